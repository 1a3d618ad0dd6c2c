// Operations a second for each stage: parse, verify, print, bytecode write and read, and
// building through `create`.
#include <benchmark/benchmark.h>

#include "Workload.h"
#include "arm_sme/ArmSME.h"

namespace {
using namespace qorvel;

// Times six stages with Google Benchmark over one shared fixture, which is built on first use and
// holds the workload's text, its parsed block and its bytecode. Each benchmark fetches the fixture
// before its timed loop, so building it is not measured, and ends with setRate, which turns
// iterations into operations a second. Create takes only the context from the fixture and builds
// its own operations.
constexpr long kOperations = 20000;

/// A context with every dialect loaded and the workload parsed once.
struct Fixture {
  Fixture() {
    loadHostDialects(&context);
    context.getOrLoadDialect<arm_sme::ArmSMEDialect>();
    // 20000 operations become 2000 steps in 200 functions, exactly the count that setRate reports;
    // 150 would give only 100, since makeWorkload drops a partly filled last function.
    text = bench::makeWorkload(kOperations);
    if (failed(parseSourceString(text, block, &context, "workload.qorvel")) ||
        failed(writeBytecodeFile(block, bytes)))
      std::abort();
  }
  // Declared before the block so that it is destroyed after it: members go in reverse order, and
  // the block's operations refer to the context.
  QorvelContext context;
  std::string text;
  Block block;
  std::string bytes;
};

Fixture &fixture() {
  static Fixture instance;
  return instance;
}

void setRate(benchmark::State &state) {
  // Needs the finished loop's iteration count: 50 iterations make 1,000,000 operations, which
  // kIsRate divides by the measured time.
  state.counters["ops"] = benchmark::Counter(double(kOperations) * double(state.iterations()),
                                             benchmark::Counter::kIsRate);
}

void Parse(benchmark::State &state) {
  Fixture &f = fixture();
  for (auto _ : state) {
    // A new block each iteration keeps parsed operations from piling up; destroying it is part of
    // the timed loop.
    Block block;
    benchmark::DoNotOptimize(parseSourceString(f.text, block, &f.context, "workload.qorvel"));
  }
  setRate(state);
}

void Verify(benchmark::State &state) {
  Fixture &f = fixture();
  for (auto _ : state) benchmark::DoNotOptimize(verify(f.block));
  setRate(state);
}

void Print(benchmark::State &state) {
  Fixture &f = fixture();
  for (auto _ : state) {
    std::string out;
    tavrin::raw_string_ostream os(out);
    PrintFlags flags;
    flags.assumeVerified = true;
    printBlock(f.block, os, flags);
    benchmark::DoNotOptimize(out.data());
  }
  setRate(state);
}

void WriteBytecode(benchmark::State &state) {
  Fixture &f = fixture();
  for (auto _ : state) {
    std::string out;
    benchmark::DoNotOptimize(writeBytecodeFile(f.block, out));
  }
  setRate(state);
}

void ReadBytecode(benchmark::State &state) {
  Fixture &f = fixture();
  for (auto _ : state) {
    Block block;
    benchmark::DoNotOptimize(readBytecodeFile(f.bytes, block, &f.context));
  }
  setRate(state);
}

/// Builds tiles and slices through the operations' `create` functions.
void Create(benchmark::State &state) {
  Fixture &f = fixture();
  QorvelContext &context = f.context;
  Location loc = Location::unknown(&context);
  Type i32 = IntegerType::get(&context, 32);
  VectorType tile = VectorType::get({4, 4}, i32, {true, true});
  for (auto _ : state) {
    Block block;
    OpBuilder builder(&context);
    builder.setInsertionPointToEnd(&block);
    Value index = arith::ConstantIndexOp::create(builder, loc, 0).getOperation()->getResult(0);
    // Each turn creates two operations, so 10000 turns make the 20000 that setRate counts; the
    // index constant above is one more, left uncounted.
    for (long i = 0; i < kOperations / 2; ++i) {
      Value zero = arm_sme::ZeroOp::create(builder, loc, tile).getResult();
      Value slice = arm_sme::ExtractTileSliceOp::create(builder, loc, zero, index,
                                                        arm_sme::TileSliceLayout::Vertical)
                        .getResult();
      benchmark::DoNotOptimize(slice);
    }
  }
  setRate(state);
}

BENCHMARK(Parse)->Unit(benchmark::kMillisecond);
BENCHMARK(Verify)->Unit(benchmark::kMillisecond);
BENCHMARK(Print)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteBytecode)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadBytecode)->Unit(benchmark::kMillisecond);
BENCHMARK(Create)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
