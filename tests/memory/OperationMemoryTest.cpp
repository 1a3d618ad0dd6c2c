// Memory of operations comes back to the process whichever threads make and free them: a block
// freed on a thread that did not make it, and a thread that ends, leave nothing behind. Each test
// runs one way of spreading the work over threads many times and fails when resident memory grows
// with the count.
#include <gtest/gtest.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "arm_sme/ArmSME.h"

namespace qorvel {
namespace {

// A sanitizer's allocator holds freed blocks back on purpose, so resident memory says nothing
// about ours there: under one, each pattern runs for the sanitizer's checks alone.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

/// What each pattern may add to resident memory: the allocator's own slack, far below what
/// memory kept per module or per thread adds over the counts below.
constexpr int64_t kAllowedGrowth = 4 << 20;

int64_t residentBytes() {
  std::ifstream statm("/proc/self/statm");
  int64_t size = 0, resident = 0;
  statm >> size >> resident;
  return resident * int64_t(sysconf(_SC_PAGESIZE));
}

/// A function of 30 steps of nine operations each, in custom and generic form.
std::string moduleText() {
  std::string text =
      "func @f(%mem: memref<?x?xf32>, %i: index, %m: vector<[4]xi1>, %ptr: !tavrin.ptr, "
      "%s: i32) {\n";
  const char *tile = "vector<[4]x[4]xf32>";
  for (int n = 0; n < 30; ++n) {
    std::string k = std::to_string(n), id = std::to_string(n % 4);
    text += "  %t" + k + " = arm_sme.tile_load %mem[%i, %i] : memref<?x?xf32>, " + tile + "\n";
    text += "  %v" + k + " = arm_sme.extract_tile_slice %t" + k +
            "[%i] layout<vertical> : vector<[4]xf32> from " + tile + "\n";
    text += "  %o" + k + " = arm_sme.outerproduct %v" + k + ", %v" + k + " acc(%t" + k +
            ") masks(%m, %m) : vector<[4]xf32>, vector<[4]xf32>\n";
    text += "  %z" + k + " = arm_sme.zero {tile_id = " + id + " : i32} : " + tile + "\n";
    text += "  %x" + k + " = arm_sme.insert_tile_slice %v" + k + ", %o" + k +
            "[%i] : vector<[4]xf32> into " + tile + "\n";
    text += "  %y" + k + " = arm_sme.load_tile_slice %mem[%i, %i], %m, %x" + k +
            ", %i : memref<?x?xf32>, vector<[4]xi1>, " + tile + "\n";
    text += "  arm_sme.tile_store %y" + k + ", %mem[%i, %i] : memref<?x?xf32>, " + tile + "\n";
    for (const char *intrinsic : {"ld1w.horiz", "st1w.vert"})
      text += std::string("  \"arm_sme.intr.") + intrinsic + "\"(%m, %ptr, %s) <{tile_id = " + id +
              " : i32}> : (vector<[4]xi1>, !tavrin.ptr, i32) -> ()\n";
  }
  return text + "}\n";
}

class OperationMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    loadHostDialects(&context);
    context.getOrLoadDialect<arm_sme::ArmSMEDialect>();
  }

  std::unique_ptr<Block> parse(const std::string &text) {
    auto block = std::make_unique<Block>();
    EXPECT_TRUE(succeeded(parseSourceString(text, *block, &context, "module")));
    return block;
  }

  /// Runs `pattern` once so that the context and the allocator have made what they keep, then
  /// `rounds` more times, and expects resident memory to grow by no more than its slack. Under a
  /// sanitizer it runs twice.
  template <class Pattern>
  void expectFlat(int rounds, Pattern pattern) {
    pattern();
    if (kSanitized) return pattern();
    int64_t before = residentBytes();
    for (int round = 0; round < rounds; ++round) pattern();
    EXPECT_LE(residentBytes() - before, kAllowedGrowth);
  }

  QorvelContext context;
  const std::string module = moduleText();
};

TEST_F(OperationMemory, ModulesParsedOnOneThreadAndFreedOnAnother) {
  // The two threads hand over at most two modules, so that only a few live at once.
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::unique_ptr<Block>> handed;
  auto pattern = [&] {
    constexpr int kModules = 250;
    std::thread freer([&] {
      for (int n = 0; n < kModules; ++n) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return !handed.empty(); });
        std::unique_ptr<Block> block = std::move(handed.front());
        handed.pop_front();
        changed.notify_all();
        lock.unlock();
        block.reset();
      }
    });
    for (int n = 0; n < kModules; ++n) {
      std::unique_ptr<Block> block = parse(module);
      std::unique_lock<std::mutex> lock(mutex);
      changed.wait(lock, [&] { return handed.size() < 2; });
      handed.push_back(std::move(block));
      changed.notify_all();
    }
    freer.join();
  };
  expectFlat(3, pattern);
}

TEST_F(OperationMemory, ANewThreadForEachModule) {
  expectFlat(500, [&] { std::thread([&] { parse(module); }).join(); });
}

TEST_F(OperationMemory, ShortThreadsOfOneOperationEach) {
  const std::string single = "func @f() {\n}\n";
  expectFlat(5000, [&] { std::thread([&] { parse(single); }).join(); });
}

TEST_F(OperationMemory, AWaveOfModulesFreedOnAnotherThreadIsReusedByTheNext) {
  std::vector<std::unique_ptr<Block>> modules;
  auto wave = [&] {
    std::thread([&] {
      for (int n = 0; n < 250; ++n) modules.push_back(parse(module));
    }).join();
    int64_t resident = residentBytes();
    modules.clear();
    return resident;
  };
  int64_t first = wave();
  int64_t second = wave();
  if (!kSanitized) {
    EXPECT_LE(second - first, kAllowedGrowth);
  }
}

}  // namespace
}  // namespace qorvel
