// Tables that many threads read at once without a lock, and the uniquer of types and attributes
// that is made of them.
#ifndef QORVEL_IR_UNIQUER_H
#define QORVEL_IR_UNIQUER_H

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "qorvel/Context.h"

namespace qorvel::detail {

/// A table of pointers by a 64-bit hash, in two parts that may lie apart in memory: the head,
/// which readers load, and the body, which the writers keep. Any thread may look up at any time
/// with no lock and no write; inserting and replacing are for the holder of the owner's lock. A
/// slot, once taken, keeps its hash and always holds a value: a value may be replaced by another
/// of the same hash, never removed. A table that fills is copied into one of twice the size and
/// the old one kept until the owner goes, since a reader may still be walking it, which costs at
/// most the size of the table in use.
class TableHead {
 public:
  TableHead() = default;
  TableHead(const TableHead &) = delete;
  TableHead &operator=(const TableHead &) = delete;

  /// The first value of this hash that `isEqual` accepts, or null. A value that another thread
  /// is inserting at the same time may not be seen yet: look again under the lock to be sure.
  template <class IsEqual>
  const void *find(uint64_t hash, const IsEqual &isEqual) const {
    const Table *table = current_.load(std::memory_order_acquire);
    if (!table) return nullptr;
    const Slot *slots = table->slots.get();
    for (size_t i = hash & table->mask;; i = (i + 1) & table->mask) {
      const Slot &slot = slots[i];
      const void *value = slot.value.load(std::memory_order_acquire);
      if (!value) return nullptr;
      if (slot.hash.load(std::memory_order_relaxed) == hash && isEqual(value)) return value;
    }
  }

 private:
  friend class TableBody;
  struct Slot {
    std::atomic<uint64_t> hash{0};
    std::atomic<const void *> value{nullptr};
  };
  struct Table {
    explicit Table(size_t capacity) : mask(capacity - 1), slots(new Slot[capacity]) {}
    size_t capacity() const { return mask + 1; }
    const size_t mask;
    const std::unique_ptr<Slot[]> slots;
    // The table this one took the place of, kept for the readers that may still walk it.
    std::unique_ptr<Table> previous;
  };

  std::atomic<const Table *> current_{nullptr};
};

/// What the writers of a table keep, under the owner's lock: the tables, which the head only
/// points at, and how many values they hold.
class TableBody {
  using Table = TableHead::Table;

 public:
  TableBody() = default;
  TableBody(const TableBody &) = delete;
  TableBody &operator=(const TableBody &) = delete;
  ~TableBody();

  /// A bigger table, made before the owner's lock is taken, so that a thread that grows the
  /// table does not keep the others waiting while its memory is allocated and cleared.
  using Room = std::unique_ptr<Table>;
  /// The capacity that the next insert needs when the table in use is too full for it, or 0.
  size_t roomNeeded() const;
  /// An empty table of `capacity`, a power of two; with no lock.
  static Room makeRoom(size_t capacity);
  /// Adds `value` under `hash`, growing the table into `room` when it must grow and `room` is
  /// big enough.
  void insert(TableHead &head, uint64_t hash, const void *value, Room *room = nullptr);
  /// Puts `value` in the place of the value that `isEqual` accepts, or adds it. A reader sees
  /// either the old value or the new one.
  void assign(TableHead &head, uint64_t hash, function_ref<bool(const void *)> isEqual,
              const void *value);
  /// How many values it holds.
  size_t size() const { return count_; }

 private:
  static void place(Table &table, uint64_t hash, const void *value);

  // The table in use, which owns the ones before it.
  Room last_;
  size_t count_ = 0;
};

/// A head and its body side by side.
class ConcurrentTable {
 public:
  template <class IsEqual>
  const void *find(uint64_t hash, const IsEqual &isEqual) const {
    return head_.find(hash, isEqual);
  }
  /// Adds `value` under `hash`; under the owner's lock.
  void insert(uint64_t hash, const void *value) { body_.insert(head_, hash, value); }
  /// Puts `value` in the place of the value that `isEqual` accepts, or adds it; under the owner's
  /// lock. A reader sees either the old value or the new one.
  void assign(uint64_t hash, function_ref<bool(const void *)> isEqual, const void *value) {
    body_.assign(head_, hash, isEqual, value);
  }
  /// How many values it holds; under the owner's lock.
  size_t size() const { return body_.size(); }

 private:
  // What readers load, alone on its cache line so that a writer's bookkeeping does not take the
  // line from them.
  alignas(64) TableHead head_;
  alignas(64) TableBody body_;
};

/// Tells the processor that this thread waits for another, so that it spends less on the wait.
inline void pauseHint() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

/// The lock of a shard, held for a few hundred instructions at a time: far less than a sleep and a
/// wake cost. A thread that finds it taken spins a while, then lets other threads run, then sleeps
/// a little between looks; so letting go is a plain store, with nobody to wake.
class ShardMutex {
 public:
  void lock() {
    bool expected = false;
    if (!held_.compare_exchange_strong(expected, true, std::memory_order_acquire,
                                       std::memory_order_relaxed))
      lockContended();
  }
  void unlock() { held_.store(false, std::memory_order_release); }

 private:
  // How many times a thread looks at a taken lock before it lets other threads run: about as long
  // as a holder keeps it. Past that, the holder is growing a big table or was preempted.
  static constexpr int kSpins = 100;
  // How many times it lets other threads run before it sleeps between looks.
  static constexpr int kYields = 100;

  void lockContended() {
    for (int round = 0;; ++round) {
      // Reading only, so that the line stays shared until the holder lets go.
      for (int spin = 0; spin < kSpins; ++spin) {
        bool held = held_.load(std::memory_order_relaxed);
        if (!held && held_.compare_exchange_weak(held, true, std::memory_order_acquire,
                                                 std::memory_order_relaxed))
          return;
        pauseHint();
      }
      if (round < kYields)
        std::this_thread::yield();
      else
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  }

  std::atomic<bool> held_{false};
};

/// Context memory of one shard of the uniquer, taken under the shard's lock: chunks of twice the
/// size of the one before, from 256 bytes to 64 KiB, so that a shard that holds a few storages
/// costs little.
class ShardArena final : public Arena {
 public:
  ShardArena() = default;
  ShardArena(const ShardArena &) = delete;
  ShardArena &operator=(const ShardArena &) = delete;
  ~ShardArena() override;
  void *allocate(size_t size, size_t align) override {
    uintptr_t at = (reinterpret_cast<uintptr_t>(next_) + align - 1) & ~uintptr_t(align - 1);
    if (next_ && at <= reinterpret_cast<uintptr_t>(end_) &&
        reinterpret_cast<uintptr_t>(end_) - at >= size) {
      next_ = reinterpret_cast<char *>(at + size);
      return reinterpret_cast<void *>(at);
    }
    return allocateInNewChunk(size, align);
  }

 private:
  struct Chunk {
    Chunk *previous;
    size_t size;  // with this header
  };
  void *allocateInNewChunk(size_t size, size_t align);
  static constexpr size_t kFirstChunk = 256, kLargestChunk = 64 * 1024;

  // The free bytes of the last chunk.
  char *next_ = nullptr, *end_ = nullptr;
  Chunk *last_ = nullptr;
};

/// The set of a context's uniqued storages, keyed by a hash and an equality test. It is split
/// by hash into shards, each with its own table, lock and memory, so that threads making
/// different storages seldom meet; a hit takes no lock and writes nothing.
class Uniquer {
 public:
  /// The storage of this hash that `isEqual` accepts, made by `construct` from the shard's arena
  /// when there is none. Two threads asking for the same new storage get the same one.
  template <class IsEqual>
  const void *getOrCreate(uint64_t hash, const IsEqual &isEqual,
                          function_ref<const void *(Arena &)> construct) {
    size_t index = hash >> (64 - kShardBits);
    if (const void *found = heads_[index].find(hash, isEqual)) return found;
    return create(index, hash, isEqual, construct);
  }
  /// How many storages it holds, counted shard by shard under their locks.
  size_t size() {
    size_t total = 0;
    for (Shard &shard : shards_) {
      std::lock_guard<ShardMutex> lock(shard.mutex);
      total += shard.body.size();
    }
    return total;
  }

 private:
  static constexpr unsigned kShardBits = 7;
  static constexpr size_t kShards = size_t(1) << kShardBits;
  // The capacity from which a table that must grow is made without the lock; a smaller one is
  // made under it, which is quicker than letting go of the lock and taking it again.
  static constexpr size_t kRoomWithoutLock = 1024;
  // What a thread that makes a storage changes, besides the table and the storage: one cache
  // line, which it takes from the thread that made the shard's storage before.
  struct alignas(64) Shard {
    TableBody body;
    ShardMutex mutex;
    ShardArena arena;
  };
  static_assert(sizeof(Shard) == 64, "a shard takes one cache line");

  const void *create(size_t index, uint64_t hash, function_ref<bool(const void *)> isEqual,
                     function_ref<const void *(Arena &)> construct);

  // Readers load only the heads, eight to a cache line, which change only when a table grows.
  alignas(64) TableHead heads_[kShards];
  Shard shards_[kShards];
};

}  // namespace qorvel::detail

#endif
