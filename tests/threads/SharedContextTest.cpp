// Threads that share one fresh context: what they build through the typed builders is what one
// thread builds alone, the uniquer hands every thread the same storage while its tables grow under
// them and while they all ask for it at the same moment, and printing makes nothing in the context.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <latch>
#include <thread>
#include <vector>

#include "ContextImpl.h"
#include "Kernel.h"
#include "Storages.h"

namespace qorvel {
namespace {

constexpr int kThreads = 8;

std::string print(Block &block, bool generic = false) {
  std::string out;
  tavrin::raw_string_ostream os(out);
  PrintFlags flags;
  flags.generic = generic;
  printBlock(block, os, flags);
  return out;
}

/// Builds function `number`, verifies it and gives its text, or what went wrong.
std::string buildAndPrint(QorvelContext *context, long number) {
  Block file;
  char name[32];
  std::snprintf(name, sizeof name, "k%ld", number);
  bench::buildKernel(file, context, name, number);
  if (failed(verify(file))) return std::string(name) + " does not verify";
  return print(file) + print(file, /*generic=*/true);
}

TEST(SharedContext, ThreadsBuildWhatOneThreadBuildsAlone) {
  constexpr long kPerThread = 40;
  std::vector<std::string> expected(kThreads * kPerThread);
  for (long n = 0; n < long(expected.size()); ++n)
    expected[n] = buildAndPrint(bench::makeContext().get(), n);

  auto shared = bench::makeContext();
  std::vector<std::vector<std::string>> texts(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (long i = 0; i < kPerThread; ++i)
        texts[t].push_back(buildAndPrint(shared.get(), t * kPerThread + i));
    });
  for (std::thread &thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t)
    for (long i = 0; i < kPerThread; ++i) EXPECT_EQ(texts[t][i], expected[t * kPerThread + i]);
}

TEST(SharedContext, EveryThreadGetsTheSameStorageWhileTheTablesGrow) {
  // Each thread asks for the same new attributes, types and operation names in its own order,
  // so that most of them are made by one thread while others look for them.
  constexpr int kCount = 4096;  // a power of two, so that each odd stride visits every index
  QorvelContext context;
  std::vector<std::vector<const void *>> seen(kThreads, std::vector<const void *>(3 * kCount));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      Type i32 = IntegerType::get(&context, 32);
      for (int step = 0; step < kCount; ++step) {
        int i = (step * (2 * t + 1) + t * 977) % kCount;
        seen[t][i] = IntegerAttr::get(i32, i).getAsOpaquePointer();
        seen[t][kCount + i] = VectorType::get({i + 1, 4}, i32).getAsOpaquePointer();
        seen[t][2 * kCount + i] = OperationName("t.op" + std::to_string(i), &context).getImpl();
      }
    });
  for (std::thread &thread : threads) thread.join();
  for (int t = 1; t < kThreads; ++t) EXPECT_EQ(seen[t], seen[0]) << "thread " << t;
  for (int i = 0; i < kCount; ++i) {
    Type i32 = IntegerType::get(&context, 32);
    ASSERT_EQ(seen[0][i], IntegerAttr::get(i32, i).getAsOpaquePointer());
    ASSERT_EQ(cast<IntegerAttr>(Attribute::getFromOpaquePointer(seen[0][i])).getInt(), i);
    ASSERT_EQ(seen[0][2 * kCount + i],
              OperationName("t.op" + std::to_string(i), &context).getImpl());
  }
  std::vector<const void *> sorted = seen[0];
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
}

TEST(SharedContext, ThreadsThatMakeTheSameNewStoragesAtOnceGetOneEach) {
  // Every thread starts at once and asks for the same new storages in the same order, so that
  // most of them are made by several threads in the same instant and all but one lose the race.
  constexpr long kNumbers = 3000;
  auto context = bench::makeContext();
  using Made = std::array<const void *, bench::kStoragesPerNumber>;
  std::vector<std::vector<Made>> seen(kThreads, std::vector<Made>(kNumbers));
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (long n = 0; n < kNumbers; ++n) seen[t][n] = bench::makeStorages(context.get(), n);
    });
  for (std::thread &thread : threads) thread.join();
  for (int t = 1; t < kThreads; ++t) ASSERT_EQ(seen[t], seen[0]) << "thread " << t;

  std::vector<const void *> all;
  Type f32 = Float32Type::get(context.get());
  for (long n = 0; n < kNumbers; ++n) {
    const Made &made = seen[0][n];
    ASSERT_EQ(made, bench::makeStorages(context.get(), n)) << n;
    auto wide = cast<IntegerAttr>(Attribute::getFromOpaquePointer(made[0]));
    auto narrow = cast<IntegerAttr>(Attribute::getFromOpaquePointer(made[1]));
    auto name = cast<StringAttr>(Attribute::getFromOpaquePointer(made[2]));
    auto memref = cast<MemRefType>(Type::getFromOpaquePointer(made[3]));
    auto vector = cast<VectorType>(Type::getFromOpaquePointer(made[4]));
    auto dictionary = cast<DictionaryAttr>(Attribute::getFromOpaquePointer(made[5]));
    ASSERT_EQ(wide.getInt(), n);
    ASSERT_TRUE(wide.getType().isInteger(64));
    ASSERT_EQ(narrow.getInt(), n);
    ASSERT_TRUE(narrow.getType().isInteger(32));
    // Joined by append, where g++ 12's release build sees an overlapping copy in `"s" + ...`.
    std::string expectedName = "s";
    expectedName += std::to_string(n);
    ASSERT_EQ(name.getValue(), expectedName);
    ASSERT_EQ(memref, MemRefType::get({ShapedType::kDynamic, n + 1}, f32));
    ASSERT_EQ(vector.getShape(), ArrayRef<int64_t>({n + 1, 4}));
    ASSERT_EQ(vector.getScalableDims(), ArrayRef<bool>({true, false}));
    ASSERT_EQ(dictionary.size(), 1u);
    ASSERT_EQ(dictionary.get(name.getValue()), wide);
    all.insert(all.end(), made.begin(), made.end());
  }
  std::sort(all.begin(), all.end());
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
}

TEST(SharedContext, PrintingAndVerifyingMakeNothingInTheContext) {
  auto context = bench::makeContext();
  detail::ContextImpl &impl = context->getImpl();
  Block file;
  // The outer product's record has segment counts; the constant's and the function's, one
  // attribute each; the instruction's, a tile id.
  bench::buildKernel(file, context.get(), "once", 1);
  size_t types = impl.types.size(), attributes = impl.attributes.size();
  ASSERT_TRUE(succeeded(verify(file)));
  std::string custom = print(file), generic = print(file, /*generic=*/true);
  EXPECT_NE(generic.find("operandSegmentSizes = array<i32: 1, 1, 1, 1, 1>"), std::string::npos)
      << generic;
  EXPECT_EQ(impl.types.size(), types);
  EXPECT_EQ(impl.attributes.size(), attributes);
  // What is printed reads back to the same text.
  Block read;
  ASSERT_TRUE(succeeded(parseSourceString(generic, read, context.get(), "generic")));
  EXPECT_EQ(print(read), custom);
}

}  // namespace
}  // namespace qorvel
