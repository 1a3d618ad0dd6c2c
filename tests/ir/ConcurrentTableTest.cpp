// The table behind the uniquer and the operation names: values whose hashes collide are all kept
// and found, through every copy into a bigger table; a replaced value stays replaced; and threads
// that add the same values at once, in buckets they share and while the table is copied, get one
// value each, made once.
#include <gtest/gtest.h>

#include <atomic>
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
  // The table keeps 32 bits of a hash, from bit 25 up: hashes that differ only below them, and
  // hashes that are equal, share one chain of buckets, which the table must neither lose through
  // its copies nor grow without end.
  for (uint64_t spread : {uint64_t(0), uint64_t(1), uint64_t(1) << 25}) {
    SCOPED_TRACE(spread);
    constexpr int kCount = 3000;
    std::vector<int> numbers(kCount);
    ConcurrentTable table;
    for (int n = 0; n < kCount; ++n) {
      numbers[n] = n;
      uint64_t hash = 0x9e3779b97f4a7c15u + uint64_t(n % 7) * spread;
      int made = 0;
      const void *value = table.findOrAdd(
          hash, [&](const void *v) { return *static_cast<const int *>(v) == n; },
          [&] {
            ++made;
            return &numbers[n];
          });
      ASSERT_EQ(value, &numbers[n]);
      ASSERT_EQ(made, 1) << n;
    }
    EXPECT_EQ(table.size(), size_t(kCount));
    for (int n = 0; n < kCount; ++n)
      ASSERT_EQ(findNumber(table, 0x9e3779b97f4a7c15u + uint64_t(n % 7) * spread, n), &numbers[n])
          << n;
    EXPECT_EQ(findNumber(table, 0x9e3779b97f4a7c15u, kCount), nullptr);
  }
}

TEST(ConcurrentTable, AReplacedValueStaysReplacedThroughCopies) {
  constexpr int kCount = 2000;
  std::vector<int> numbers(kCount), replacements(kCount);
  auto hashOf = [](int n) { return uint64_t(n) * 0xff51afd7ed558ccdu; };
  ConcurrentTable table;
  for (int n = 0; n < kCount; ++n) {
    numbers[n] = replacements[n] = n;
    table.insert(hashOf(n), &numbers[n]);
    // Every third value is replaced soon after it is added, before the table's later copies.
    if (n % 3 == 0)
      table.assign(
          hashOf(n), [&](const void *v) { return v == &numbers[n]; }, &replacements[n]);
  }
  EXPECT_EQ(table.size(), size_t(kCount));
  for (int n = 0; n < kCount; ++n)
    ASSERT_EQ(findNumber(table, hashOf(n), n), n % 3 == 0 ? &replacements[n] : &numbers[n]) << n;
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

}  // namespace
}  // namespace qorvel::detail
