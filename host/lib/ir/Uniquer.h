// Tables that many threads read at once without a lock, and the uniquer of types and attributes
// that is made of them.
#ifndef QORVEL_IR_UNIQUER_H
#define QORVEL_IR_UNIQUER_H

#include <atomic>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <mutex>
#include <vector>

#include "qorvel/Context.h"

namespace qorvel::detail {

/// A table of pointers by a 64-bit hash. Any thread may look up at any time with no lock and no
/// write; inserting and replacing are for the holder of the owner's lock. A slot, once taken,
/// keeps its hash and always holds a value: a value may be replaced by another of the same hash,
/// never removed. A table that fills is copied into one of twice the size and the old one kept
/// until the owner goes, since a reader may still be walking it, which costs at most the size of
/// the table in use.
class ConcurrentTable {
  struct Table;

 public:
  ConcurrentTable() = default;
  ConcurrentTable(const ConcurrentTable &) = delete;
  ConcurrentTable &operator=(const ConcurrentTable &) = delete;
  ~ConcurrentTable();

  /// The first value of this hash that `isEqual` accepts, or null. A value that another thread
  /// is inserting at the same time may not be seen yet: look again under the lock to be sure.
  template <class IsEqual>
  const void *find(uint64_t hash, const IsEqual &isEqual) const {
    const Table *table = current_.load(std::memory_order_acquire);
    if (!table) return nullptr;
    for (size_t i = hash & table->mask;; i = (i + 1) & table->mask) {
      const Slot &slot = table->slots[i];
      const void *value = slot.value.load(std::memory_order_acquire);
      if (!value) return nullptr;
      if (slot.hash.load(std::memory_order_relaxed) == hash && isEqual(value)) return value;
    }
  }

  /// A bigger table, made before the owner's lock is taken, so that a thread that grows the
  /// table does not keep the others waiting while its memory is allocated and cleared.
  using Room = std::unique_ptr<Table>;
  /// The capacity that the next insert needs when the table in use is too full for it, or 0;
  /// under the owner's lock.
  size_t roomNeeded() const;
  /// An empty table of `capacity`, a power of two; with no lock.
  static Room makeRoom(size_t capacity);
  /// Adds `value` under `hash`, growing the table into `room` when it must grow and `room` is
  /// big enough; under the owner's lock.
  void insert(uint64_t hash, const void *value, Room *room = nullptr);
  /// Puts `value` in the place of the value that `isEqual` accepts, or adds it; under the owner's
  /// lock. A reader sees either the old value or the new one.
  void assign(uint64_t hash, function_ref<bool(const void *)> isEqual, const void *value);
  /// How many values it holds; under the owner's lock.
  size_t size() const { return count_; }

 private:
  struct Slot {
    std::atomic<uint64_t> hash{0};
    std::atomic<const void *> value{nullptr};
  };
  struct Table {
    explicit Table(size_t capacity) : mask(capacity - 1), slots(new Slot[capacity]) {}
    size_t mask;
    std::unique_ptr<Slot[]> slots;
  };
  void place(Table &table, uint64_t hash, const void *value);

  // What readers load, alone on its cache line so that a writer's bookkeeping does not take the
  // line from them.
  alignas(64) std::atomic<const Table *> current_{nullptr};
  // Owned here, the table in use last; read and changed under the owner's lock only.
  alignas(64) std::vector<std::unique_ptr<Table>> tables_;
  size_t count_ = 0;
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
/// wake cost. A thread that finds it taken spins a while, then sleeps until the holder lets go.
class ShardMutex {
 public:
  void lock() {
    uint32_t expected = kFree;
    if (!state_.compare_exchange_strong(expected, kHeld, std::memory_order_acquire,
                                        std::memory_order_relaxed))
      lockContended();
  }
  void unlock() {
    if (state_.exchange(kFree, std::memory_order_release) == kSleepers) state_.notify_one();
  }

 private:
  // Held with sleepers means that a thread may be asleep: the one that lets go wakes one.
  enum : uint32_t { kFree, kHeld, kSleepers };
  // How many times a thread looks at a taken lock before it sleeps: about as long as a holder
  // keeps it, and far less than a sleep.
  static constexpr int kSpins = 100;

  void lockContended() {
    // Spin while the holder is likely to let go soon, reading only, so that the line stays
    // shared until it is free.
    for (int spin = 0; spin < kSpins; ++spin) {
      uint32_t state = state_.load(std::memory_order_relaxed);
      if (state == kFree && state_.compare_exchange_weak(state, kHeld, std::memory_order_acquire,
                                                         std::memory_order_relaxed))
        return;
      pauseHint();
    }
    // Then sleep. Whoever takes the lock from here on leaves it marked as having sleepers, since
    // it cannot tell whether another thread still sleeps on it.
    while (state_.exchange(kSleepers, std::memory_order_acquire) != kFree)
      state_.wait(kSleepers, std::memory_order_relaxed);
  }

  std::atomic<uint32_t> state_{kFree};
};

/// Context memory of one shard of the uniquer, taken under the shard's lock.
class ShardArena final : public Arena {
 public:
  void *allocate(size_t size, size_t align) override { return resource_.allocate(size, align); }

 private:
  std::pmr::monotonic_buffer_resource resource_{1024};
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
    Shard &shard = shards_[hash >> (64 - kShardBits)];
    if (const void *found = shard.table.find(hash, isEqual)) return found;
    return create(shard, hash, isEqual, construct);
  }
  /// How many storages it holds, counted shard by shard under their locks.
  size_t size() {
    size_t total = 0;
    for (Shard &shard : shards_) {
      std::lock_guard<ShardMutex> lock(shard.mutex);
      total += shard.table.size();
    }
    return total;
  }

 private:
  static constexpr unsigned kShardBits = 5;
  // The capacity from which a table that must grow is made without the lock; a smaller one is
  // made under it, which is quicker than letting go of the lock and taking it again.
  static constexpr size_t kRoomWithoutLock = 1024;
  struct Shard {
    ConcurrentTable table;
    ShardMutex mutex;
    ShardArena arena;
  };
  static const void *create(Shard &shard, uint64_t hash, function_ref<bool(const void *)> isEqual,
                            function_ref<const void *(Arena &)> construct);

  Shard shards_[1u << kShardBits];
};

}  // namespace qorvel::detail

#endif
