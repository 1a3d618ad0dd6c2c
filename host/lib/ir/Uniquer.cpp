// The lock-free tables and the sharded uniquer.
#include "Uniquer.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

#include "tavrin/ErrorHandling.h"
#include "tavrin/Hashing.h"

namespace qorvel::detail {

//===----------------------------------------------------------------------===//
// Locks
//===----------------------------------------------------------------------===//

namespace {
/// Tells the processor that this thread waits for another, so that it spends less on the wait.
inline void pauseHint() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

// How many times a thread looks at a taken lock before it lets other threads run: about as long
// as a holder keeps it. Past that, the holder is copying a big table or was preempted.
constexpr int kSpins = 100;
// How many times it lets other threads run before it sleeps between looks.
constexpr int kYields = 100;
}  // namespace

void SpinLock::lockContended() {
  for (int round = 0;; ++round) {
    // Reading only, so that the line stays shared until the holder lets go.
    for (int spin = 0; spin < kSpins; ++spin) {
      if (!held_.load(std::memory_order_relaxed) && tryLock()) return;
      pauseHint();
    }
    if (round < kYields)
      std::this_thread::yield();
    else
      std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
}

//===----------------------------------------------------------------------===//
// Tables
//===----------------------------------------------------------------------===//

namespace {
unsigned log2Of(size_t powerOfTwo) {
  unsigned bits = 0;
  while ((size_t(1) << bits) < powerOfTwo) ++bits;
  return bits;
}
}  // namespace

ConcurrentTable::Table::Table(size_t buckets)
    : mask(buckets - 1), shift(32 - std::min(log2Of(buckets), 32u)) {}

ConcurrentTable::Table *ConcurrentTable::Table::make(size_t buckets) {
  void *memory =
      ::operator new(sizeof(Table) + buckets * sizeof(Bucket), std::align_val_t(alignof(Table)));
  auto *table = new (memory) Table(buckets);
  std::uninitialized_value_construct_n(table->buckets(), buckets);
  return table;
}

void ConcurrentTable::Table::destroy(Table *table) {
  // Buckets hold only atomics of plain values, which need no destruction.
  table->~Table();
  ::operator delete(table, std::align_val_t(alignof(Table)));
}

void ConcurrentTable::Table::place(uint32_t tag, const void *value) {
  for (size_t b = home(tag);; b = (b + 1) & mask) {
    Bucket &bucket = buckets()[b];
    for (int i = 0; i < Bucket::kSlots; ++i) {
      if (bucket.values[i].load(std::memory_order_relaxed)) continue;
      bucket.tags[i].store(tag, std::memory_order_relaxed);
      bucket.values[i].store(value, std::memory_order_relaxed);
      if (i == Bucket::kSlots - 1) fullBuckets.fetch_add(1, std::memory_order_relaxed);
      return;
    }
  }
}

ConcurrentTable::~ConcurrentTable() {
  Table *table = current_.load(std::memory_order_relaxed);
  while (table) {
    Table *previous = table->previous;
    Table::destroy(table);
    table = previous;
  }
}

const void *ConcurrentTable::add(uint64_t hash, function_ref<bool(const void *)> isEqual,
                                 function_ref<const void *()> make, bool replace) {
  uint32_t tag = tagOf(hash);
  for (;;) {
    Table *table = current_.load(std::memory_order_acquire);
    if (!table) {
      start();
      continue;
    }
    Bucket *buckets = table->buckets();
    size_t b = table->home(tag);
    for (size_t left = table->mask + 1; left--; b = (b + 1) & table->mask) {
      Bucket &bucket = buckets[b];
      // A look without the lock first, so that only the bucket the value goes in is locked.
      int i = 0;
      for (; i < Bucket::kSlots; ++i) {
        const void *value = bucket.values[i].load(std::memory_order_acquire);
        if (!value) break;
        if (bucket.tags[i].load(std::memory_order_relaxed) == tag && isEqual(value)) {
          if (!replace) return value;
          break;
        }
      }
      if (i == Bucket::kSlots) continue;
      bucket.lock.lock();
      // A thread that copies the table sets `copying` before it reads the first bucket, and
      // waits for each bucket's adder to let go before it reads that bucket: so either this
      // thread sees `copying` set, or the copy has this bucket as this thread leaves it. That
      // needs the four accesses, the lock's taking, this load, the store of `copying` and the
      // look at the lock, to be sequentially consistent.
      if (table->copying.load(std::memory_order_seq_cst)) {
        bucket.lock.unlock();
        break;
      }
      // Under the lock: the slots that were free may have been taken meanwhile.
      for (; i < Bucket::kSlots; ++i) {
        const void *value = bucket.values[i].load(std::memory_order_relaxed);
        if (!value) break;
        if (bucket.tags[i].load(std::memory_order_relaxed) == tag && isEqual(value)) {
          if (replace) bucket.values[i].store(value = make(), std::memory_order_release);
          bucket.lock.unlock();
          return value;
        }
      }
      if (i == Bucket::kSlots) {
        bucket.lock.unlock();
        continue;
      }
      const void *made = make();
      bucket.tags[i].store(tag, std::memory_order_relaxed);
      bucket.values[i].store(made, std::memory_order_release);
      bucket.lock.unlock();
      if (i == Bucket::kSlots - 1 && table->fillBucket()) grow(table, /*wait=*/false);
      return made;
    }
    // The table is being copied into a bigger one, or every bucket is full: once the table has
    // grown, the value goes into the new one.
    grow(table, /*wait=*/true);
  }
}

void ConcurrentTable::start() {
  Table *first = Table::make(1);
  Table *none = nullptr;
  if (!current_.compare_exchange_strong(none, first, std::memory_order_acq_rel,
                                        std::memory_order_acquire))
    Table::destroy(first);
}

void ConcurrentTable::grow(Table *full, bool wait) {
  if (current_.load(std::memory_order_acquire) != full) return;
  if (wait)
    full->growing.lock();
  else if (!full->growing.tryLock())
    return;
  std::lock_guard<SpinLock> lock(full->growing, std::adopt_lock);
  // Only the holder of the table's `growing` replaces it.
  if (current_.load(std::memory_order_relaxed) != full) return;
  Table *bigger = Table::make(2 * (full->mask + 1));
  full->copying.store(true, std::memory_order_seq_cst);
  Bucket *buckets = full->buckets();
  for (size_t b = 0; b <= full->mask; ++b) {
    Bucket &bucket = buckets[b];
    // Reading only: the copy takes no bucket's line from its adders.
    for (int spin = 0; bucket.lock.isHeld(); ++spin)
      if (spin < kSpins)
        pauseHint();
      else
        std::this_thread::yield();
    for (int i = 0; i < Bucket::kSlots; ++i) {
      const void *value = bucket.values[i].load(std::memory_order_acquire);
      if (!value) break;
      bigger->place(bucket.tags[i].load(std::memory_order_relaxed), value);
    }
  }
  bigger->previous = full;
  current_.store(bigger, std::memory_order_release);
}

void ConcurrentTable::insert(uint64_t hash, const void *value) {
  add(
      hash, [](const void *) { return false; }, [&] { return value; }, /*replace=*/false);
}

void ConcurrentTable::assign(uint64_t hash, function_ref<bool(const void *)> isEqual,
                             const void *value) {
  add(
      hash, isEqual, [&] { return value; }, /*replace=*/true);
}

//===----------------------------------------------------------------------===//
// Lanes
//===----------------------------------------------------------------------===//

LaneArena::~LaneArena() {
  while (Chunk *chunk = last_) {
    last_ = chunk->previous;
    ::operator delete(chunk);
  }
}

void *LaneArena::allocate(size_t size, size_t align) {
  // A size that no chunk can hold, with its header and alignment, would wrap below.
  if (align == 0 || (align & (align - 1)) || size > kLargestRequest)
    tavrin::report_fatal_error("Arena::allocate was given a size or an alignment it cannot serve");
  std::lock_guard<SpinLock> lock(lock_);
  auto fits = [&]() -> void * {
    uintptr_t at = (reinterpret_cast<uintptr_t>(next_) + align - 1) & ~uintptr_t(align - 1);
    if (!next_ || at > reinterpret_cast<uintptr_t>(end_) ||
        reinterpret_cast<uintptr_t>(end_) - at < size)
      return nullptr;
    next_ = reinterpret_cast<char *>(at + size);
    return reinterpret_cast<void *>(at);
  };
  if (void *memory = fits()) return memory;
  // What is left of the last chunk is given up.
  size_t chunkSize = last_ ? std::min(2 * last_->size, kLargestChunk) : kFirstChunk;
  chunkSize = std::max(chunkSize, sizeof(Chunk) + size + align);
  last_ = new (::operator new(chunkSize)) Chunk{last_, chunkSize};
  next_ = reinterpret_cast<char *>(last_ + 1);
  end_ = reinterpret_cast<char *>(last_) + chunkSize;
  return fits();
}

//===----------------------------------------------------------------------===//
// Uniquer
//===----------------------------------------------------------------------===//

size_t Uniquer::laneOfThisThread() {
  constexpr size_t kLanes = size_t(1) << kLaneBits;
#if defined(__linux__)
  // Threads that run at once run on different processors, so they seldom share a lane: only on
  // machines of more processors than lanes, or when one moves to another processor meanwhile.
  // The lane's lock makes that safe.
  if (int cpu = sched_getcpu(); cpu >= 0) return size_t(cpu) % kLanes;
#endif
  size_t thread = std::hash<std::thread::id>{}(std::this_thread::get_id());
  return tavrin::mix64(thread) >> (64 - kLaneBits);
}

const void *Uniquer::create(ConcurrentTable &shard, uint64_t hash,
                            function_ref<bool(const void *)> isEqual,
                            function_ref<const void *(Arena &)> construct) {
  return shard.findOrAdd(hash, isEqual, [&] { return construct(lanes_[laneOfThisThread()]); });
}

}  // namespace qorvel::detail
