// The table behind the uniquer and the operation names: values whose hashes collide are all kept
// and found, through every copy into a bigger table; a replaced value stays replaced; threads
// that add the same values at once, in buckets they share and while the table is copied, get one
// value each, made once; a look-up beside them finds what was added before it. And the lanes that
// the uniquer's storages take memory from.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <latch>
#include <thread>
#include <vector>

#include "Uniquer.h"

namespace qorvel::detail {
namespace {

/// Finds the value that points at `key`'s number.
const void *findNumber(const ConcurrentTable &table, uint64_t hash, int key) {
  return table.find(hash,
                    [&](const void *value) { return *static_cast<const int *>(value) == key; });
}

TEST(ConcurrentTable, KeepsAndFindsValuesWhoseHashesCollide) {
  // The table keeps 32 bits of a hash, from bit 25 up, which also choose the home bucket: hashes
  // that differ only below them, and equal hashes, share one chain of buckets, which must lose
  // nothing through the table's copies; a home in the last bucket makes the chain wrap around.
  struct Case {
    uint64_t base, spread;
  } cases[] = {
      {0x9e3779b97f4a7c15u, 0},          // all equal
      {0x9e3779b97f4a7c15u, 1},          // seven hashes, one tag
      {0x9e3779b97f4a7c15u, 1u << 25},   // seven tags side by side
      {uint64_t(0xffffffffu) << 25, 0},  // the last bucket's, all equal
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.base << " " << c.spread);
    constexpr int kCount = 3000;
    std::vector<int> numbers(kCount);
    auto hashOf = [&](int n) { return c.base + uint64_t(n % 7) * c.spread; };
    ConcurrentTable table;
    for (int n = 0; n < kCount; ++n) {
      numbers[n] = n;
      int made = 0;
      const void *value = table.findOrAdd(
          hashOf(n), [&](const void *v) { return *static_cast<const int *>(v) == n; },
          [&] {
            ++made;
            return &numbers[n];
          });
      ASSERT_EQ(value, &numbers[n]);
      ASSERT_EQ(made, 1) << n;
    }
    EXPECT_EQ(table.size(), size_t(kCount));
    for (int n = 0; n < kCount; ++n) ASSERT_EQ(findNumber(table, hashOf(n), n), &numbers[n]) << n;
    EXPECT_EQ(findNumber(table, hashOf(0), kCount), nullptr);
  }
}

/// Values added in order, every third one replaced as soon as it is added: what the operation
/// names do when a registration takes the place of an unregistered name.
struct EveryThirdReplaced {
  explicit EveryThirdReplaced(int count) : numbers(count), replacements(count) {
    for (int n = 0; n < count; ++n) numbers[n] = replacements[n] = n;
  }
  static uint64_t hashOf(int n) { return uint64_t(n) * 0xff51afd7ed558ccdu; }
  void add(ConcurrentTable &table, int n) {
    table.insert(hashOf(n), &numbers[n]);
    if (n % 3 == 0)
      table.assign(
          hashOf(n), [&](const void *v) { return v == &numbers[n]; }, &replacements[n]);
  }
  /// Whether a look-up for `n` gave its value: for a replaced one the new value, or with `oldToo`
  /// the old one as well.
  bool found(const void *value, int n, bool oldToo) const {
    if (n % 3 != 0) return value == &numbers[n];
    return value == &replacements[n] || (oldToo && value == &numbers[n]);
  }
  std::vector<int> numbers, replacements;
};

TEST(ConcurrentTable, AReplacedValueStaysReplacedThroughCopies) {
  constexpr int kCount = 2000;
  EveryThirdReplaced values(kCount);
  auto hashOf = EveryThirdReplaced::hashOf;
  ConcurrentTable table;
  // Each replacement comes before the table's later copies.
  for (int n = 0; n < kCount; ++n) values.add(table, n);
  EXPECT_EQ(table.size(), size_t(kCount));
  for (int n = 0; n < kCount; ++n)
    ASSERT_TRUE(values.found(findNumber(table, hashOf(n), n), n, /*oldToo=*/false)) << n;
  // A value that nothing equals is added.
  int extra = kCount;
  table.assign(
      hashOf(extra), [](const void *) { return false; }, &extra);
  EXPECT_EQ(findNumber(table, hashOf(extra), extra), &extra);
  EXPECT_EQ(table.size(), size_t(kCount + 1));
}

TEST(Uniquing, ThreadsThatAddTheSameValuesToOneTableGetOneEachMadeOnce) {
  // Few distinct hashes, so that the threads meet in the same buckets, and enough values that the
  // table is copied many times while they add.
  constexpr int kThreads = 8, kCount = 4096;
  std::vector<int> numbers(kCount);
  for (int n = 0; n < kCount; ++n) numbers[n] = n;
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::atomic<int>> makes(kCount);
    std::vector<std::vector<const void *>> seen(kThreads, std::vector<const void *>(kCount));
    ConcurrentTable table;
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        start.arrive_and_wait();
        for (int step = 0; step < kCount; ++step) {
          // Each odd stride visits every number, in an order of its own.
          int n = (step * (2 * (t % 4) + 1)) % kCount;
          uint64_t hash = uint64_t(n % 509) * 0xc4ceb9fe1a85ec53u;
          seen[t][n] = table.findOrAdd(
              hash, [&](const void *v) { return *static_cast<const int *>(v) == n; },
              [&]() -> const void * {
                makes[n].fetch_add(1);
                return &numbers[n];
              });
        }
      });
    for (std::thread &thread : threads) thread.join();
    for (int n = 0; n < kCount; ++n) {
      ASSERT_EQ(makes[n].load(), 1) << n;
      for (int t = 0; t < kThreads; ++t) ASSERT_EQ(seen[t][n], &numbers[n]) << t << " " << n;
    }
    EXPECT_EQ(table.size(), size_t(kCount));
  }
}

TEST(Uniquing, ALookUpBesideAddersAndCopiesFindsEveryValueAddedBeforeIt) {
  // One thread adds values in order and replaces every third one at once; the others look up
  // values added before they look, while the table is copied under them: each is there, the
  // replaced ones as the old value or the new.
  constexpr int kReaders = 4, kCount = 20000;
  EveryThirdReplaced values(kCount);
  ConcurrentTable table;
  std::atomic<int> added{0};
  std::atomic<bool> missed{false};
  std::vector<std::thread> readers;
  for (int r = 0; r < kReaders; ++r)
    readers.emplace_back([&, r] {
      unsigned pick = 12345u * unsigned(r + 1);
      for (int n; (n = added.load(std::memory_order_acquire)) < kCount;) {
        if (n == 0) continue;
        pick = pick * 1103515245u + 12345u;
        int k = int(pick % unsigned(n));
        const void *found = findNumber(table, EveryThirdReplaced::hashOf(k), k);
        if (!values.found(found, k, /*oldToo=*/true)) missed = true;
      }
    });
  for (int n = 0; n < kCount; ++n) {
    values.add(table, n);
    added.store(n + 1, std::memory_order_release);
  }
  for (std::thread &reader : readers) reader.join();
  EXPECT_FALSE(missed.load());
}

TEST(LaneArena, ServesEveryAlignmentAndLargeRequestsBetweenSmallOnes) {
  LaneArena arena;
  std::vector<std::pair<char *, size_t>> blocks;
  for (size_t align : {1, 2, 8, 16, 64, 4096})
    for (size_t size : {size_t(1), size_t(24), size_t(300), size_t(100000), size_t(3)}) {
      auto *memory = static_cast<char *>(arena.allocate(size, align));
      ASSERT_NE(memory, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(memory) % align, 0u) << size << " " << align;
      std::fill(memory, memory + size, char(blocks.size()));
      blocks.push_back({memory, size});
    }
  // No block overlaps another: each still holds what was written into it.
  for (size_t i = 0; i < blocks.size(); ++i)
    for (size_t j = 0; j < blocks[i].second; ++j) ASSERT_EQ(blocks[i].first[j], char(i)) << i;
}

TEST(LaneArenaDeathTest, RefusesASizeOrAnAlignmentItCannotServe) {
  LaneArena arena;
  EXPECT_DEATH(arena.allocate(SIZE_MAX - 8, 8), "Arena::allocate was given a size or an alignment");
  EXPECT_DEATH(arena.allocate(8, 0), "Arena::allocate was given a size or an alignment");
  EXPECT_DEATH(arena.allocate(8, 24), "Arena::allocate was given a size or an alignment");
}

}  // namespace
}  // namespace qorvel::detail
