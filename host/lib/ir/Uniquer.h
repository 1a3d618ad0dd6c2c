// Tables that many threads read at once without a lock and add to at once, and the uniquer of
// types and attributes that is made of them.
#ifndef QORVEL_IR_UNIQUER_H
#define QORVEL_IR_UNIQUER_H

#include <atomic>
#include <cstdint>

#include "qorvel/Context.h"

namespace qorvel::detail {

/// A lock held for a few hundred instructions at a time: far less than a sleep and a wake cost.
/// A thread that finds it taken spins a while, then lets other threads run, then sleeps a little
/// between looks; so letting go is a plain store, with nobody to wake.
class SpinLock {
 public:
  void lock() {
    if (!tryLock()) lockContended();
  }
  /// Takes the lock if it is free. Taking it and `isHeld` are sequentially consistent, which a
  /// table's copy relies on (see `ConcurrentTable::add`): on some processors an acquire would let
  /// them pass a store to another variable.
  bool tryLock() {
    bool expected = false;
    return held_.compare_exchange_strong(expected, true, std::memory_order_seq_cst,
                                         std::memory_order_relaxed);
  }
  void unlock() { held_.store(false, std::memory_order_release); }
  /// Whether a thread holds it; a look for a thread that must not start while one does.
  bool isHeld() const { return held_.load(std::memory_order_seq_cst); }

 private:
  void lockContended();

  std::atomic<bool> held_{false};
};

/// A table of pointers by a 64-bit hash. Any thread may look up at any time with no lock and no
/// write, and any number may add at once: a value goes into a bucket of five slots that fills one
/// cache line with its lock, so a thread that adds writes only the line it has just read, and two
/// threads that add the same value at once get the first. A slot, once taken, always holds a
/// value: a value may be replaced by another of the same hash, never removed.
///
/// When more than a quarter of its buckets are full, which leaves a table about 0.6 full, one
/// thread copies it into a table of twice the size, which then takes its place. While it copies,
/// a thread that would add to the old table waits for the new one; a thread that looks up reads
/// the old one, which is kept until the owner goes, since a reader may still be walking it: that
/// costs at most the size of the table in use.
///
/// A slot keeps 32 bits of the hash, from bit 25 up, which also choose its home bucket: a user
/// that splits values between tables by the top bits of their hash keeps all 32 for the table.
class ConcurrentTable {
 public:
  ConcurrentTable() = default;
  ConcurrentTable(const ConcurrentTable &) = delete;
  ConcurrentTable &operator=(const ConcurrentTable &) = delete;
  ~ConcurrentTable();

  /// The first value of this hash that `isEqual` accepts, or null. A value that another thread
  /// is adding at the same time may not be seen yet: `findOrAdd` is sure.
  template <class IsEqual>
  const void *find(uint64_t hash, const IsEqual &isEqual) const {
    const Table *table = current_.load(std::memory_order_acquire);
    if (!table) return nullptr;
    uint32_t tag = tagOf(hash);
    const Bucket *buckets = table->buckets();
    for (size_t b = table->home(tag), left = table->mask + 1; left--; b = (b + 1) & table->mask) {
      const Bucket &bucket = buckets[b];
      for (int i = 0; i < Bucket::kSlots; ++i) {
        const void *value = bucket.values[i].load(std::memory_order_acquire);
        if (!value) return nullptr;
        if (bucket.tags[i].load(std::memory_order_relaxed) == tag && isEqual(value)) return value;
      }
    }
    return nullptr;
  }
  /// The value of this hash that `isEqual` accepts, or else the one that `make` gives, added.
  /// `make` runs at most once; it and `isEqual` may run with the bucket's lock held, so neither
  /// adds to this table: one that did could wait for itself.
  const void *findOrAdd(uint64_t hash, function_ref<bool(const void *)> isEqual,
                        function_ref<const void *()> make) {
    return add(hash, isEqual, make, /*replace=*/false);
  }
  /// Adds `value` under `hash`, equal to no value there.
  void insert(uint64_t hash, const void *value);
  /// Puts `value` in the place of the value that `isEqual` accepts, or adds it. A reader sees
  /// either the old value or the new one.
  void assign(uint64_t hash, function_ref<bool(const void *)> isEqual, const void *value);
  /// How many values it holds, counted slot by slot without a lock: for tests and statistics. A
  /// value that another thread is adding at the same time may not be counted yet.
  size_t size() const {
    const Table *table = current_.load(std::memory_order_acquire);
    size_t count = 0;
    for (size_t b = 0; table && b <= table->mask; ++b)
      for (const auto &value : table->buckets()[b].values) count += value.load() != nullptr;
    return count;
  }

 private:
  struct alignas(64) Bucket {
    static constexpr int kSlots = 5;
    SpinLock lock;  // held by a thread that adds to the bucket
    std::atomic<uint32_t> tags[kSlots];
    std::atomic<const void *> values[kSlots];
  };
  static_assert(sizeof(Bucket) == 64, "a bucket fills one cache line");

  /// A header and its buckets in one block of memory.
  struct Table {
    explicit Table(size_t buckets);
    static Table *make(size_t buckets);
    static void destroy(Table *table);
    Bucket *buckets() { return reinterpret_cast<Bucket *>(this + 1); }
    const Bucket *buckets() const { return reinterpret_cast<const Bucket *>(this + 1); }
    size_t home(uint32_t tag) const { return size_t(uint64_t(tag) >> shift); }
    /// Puts a value in the first free slot from its home bucket on, with no lock: for a table
    /// that no other thread sees yet.
    void place(uint32_t tag, const void *value);
    /// Counts one more full bucket; true when more than a quarter of them are full.
    bool fillBucket() {
      return fullBuckets.fetch_add(1, std::memory_order_relaxed) + 1 > (mask + 1) / 4;
    }

    // What a look-up reads, and what an adder reads after it has locked its bucket.
    const size_t mask;
    const unsigned shift;  // from a tag to its home bucket
    // Set once a thread has started to copy the table into a bigger one.
    std::atomic<bool> copying{false};
    Table *previous = nullptr;  // the table this one took the place of, owned
    // What adding a value writes, on a line of its own.
    alignas(64) std::atomic<size_t> fullBuckets{0};
    SpinLock growing;  // held by the thread that copies it
  };
  static_assert(sizeof(Table) % alignof(Bucket) == 0, "the buckets follow the header aligned");

  static uint32_t tagOf(uint64_t hash) { return uint32_t(hash >> 25); }
  const void *add(uint64_t hash, function_ref<bool(const void *)> isEqual,
                  function_ref<const void *()> make, bool replace);
  /// The first table, made unless another thread made it.
  void start();
  /// Replaces `full` by a bigger table, unless another thread did. With `wait`, it waits for a
  /// thread that is doing so; without, it leaves the work to that thread.
  void grow(Table *full, bool wait);

  std::atomic<Table *> current_{nullptr};
};

/// Context memory that a thread takes storages from: the lane of the processor it runs on, so
/// that threads that make storages at once seldom write one cache line. Chunks of twice the size of
/// the one before, from 256 bytes to 64 KiB, so that a lane that holds a few storages costs
/// little. Its lock is taken for each allocation, which a storage's construction may make more
/// than one of.
class alignas(64) LaneArena final : public Arena {
 public:
  LaneArena() = default;
  LaneArena(const LaneArena &) = delete;
  LaneArena &operator=(const LaneArena &) = delete;
  ~LaneArena() override;
  void *allocate(size_t size, size_t align) override;

 private:
  struct Chunk {
    Chunk *previous;
    size_t size;  // with this header
  };
  static constexpr size_t kFirstChunk = 256, kLargestChunk = 64 * 1024;
  // Beyond any size a storage asks for, and far from wrapping with a chunk's header.
  static constexpr size_t kLargestRequest = SIZE_MAX / 4;

  SpinLock lock_;
  // The free bytes of the last chunk.
  char *next_ = nullptr, *end_ = nullptr;
  Chunk *last_ = nullptr;
};
static_assert(sizeof(LaneArena) == 64, "a lane takes one cache line");

/// The set of a context's uniqued storages, keyed by a hash and an equality test. It is split
/// by hash into shards, each a table of its own, so that growing one table holds up few threads;
/// a hit takes no lock and writes nothing.
class Uniquer {
 public:
  /// The storage of this hash that `isEqual` accepts, made by `construct` when there is none.
  /// Two threads asking for the same new storage get the same one. `construct` must make no
  /// storage of this uniquer.
  template <class IsEqual>
  const void *getOrCreate(uint64_t hash, const IsEqual &isEqual,
                          function_ref<const void *(Arena &)> construct) {
    ConcurrentTable &shard = shards_[hash >> (64 - kShardBits)];
    if (const void *found = shard.find(hash, isEqual)) return found;
    return create(shard, hash, isEqual, construct);
  }
  /// How many storages it holds, counted: for tests and statistics.
  size_t size() const {
    size_t total = 0;
    for (const ConcurrentTable &shard : shards_) total += shard.size();
    return total;
  }

 private:
  static constexpr unsigned kShardBits = 7, kLaneBits = 6;

  /// The lane that this thread takes memory from now: the one of the processor it runs on, where
  /// the system tells, else one by the thread's identity.
  static size_t laneOfThisThread();
  const void *create(ConcurrentTable &shard, uint64_t hash,
                     function_ref<bool(const void *)> isEqual,
                     function_ref<const void *(Arena &)> construct);

  ConcurrentTable shards_[size_t(1) << kShardBits];
  LaneArena lanes_[size_t(1) << kLaneBits];
};

}  // namespace qorvel::detail

#endif
