/*
 * Exercises the ArmSME tile helpers on types and on operations: classifying vector and element
 * types, sizing and ordering tiles, finding the tile operand or result of an operation, building a
 * loop over tile slices, and erasing dead tile operations. The type queries are driven by tables,
 * while the operation tests parse or build a small function, run a helper on it, and compare
 * handles, printed text or recorded erasures. Most tests share a fixture whose context makes the
 * types and parses the functions. Calls that have no answer are run as death tests that match the
 * message printed on the way out.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <map>
#include <set>

#include "TestSupport.h"
#include "arm_sme/Utils.h"
#include "qorvel/Text.h"
#include "qorvel/Verifier.h"

namespace qorvel::arm_sme {
namespace {

using test::TestContext;

class UtilsTest : public ::testing::Test {
 protected:
  // The cast requires the text to name a vector type, so scalar types go through context.type
  // directly.
  VectorType vectorType(StringRef text) { return cast<VectorType>(context.type(text)); }

  // GoogleTest constructs a new fixture object for each test, so diagnostics and parsed functions
  // do not carry over from one test to the next.
  TestContext context;
};

TEST_F(UtilsTest, TileTypes) {
  using T = ArmSMETileType;
  struct Case {
    StringRef type;
    std::optional<ArmSMETileType> tile;  // empty: not a tile type
    // True only for shapes larger than one tile whose two scalable dimensions are whole multiples
    // of it. For f32 the tile is [4]x[4], so [8]x[8] counts; for i16 it is [8]x[8], so [16]x[12]
    // does not, because 12 is not a multiple of 8. An exact tile is listed as false.
    bool multiple;
  };
  // The negative rows each break one rule or more: a fixed dimension, an element type that tiles
  // do not hold, a rank other than two, or dimensions that are too small or not whole multiples.
  const Case cases[] = {
      {"vector<[16]x[16]xi8>", T::ZAB, false}, {"vector<[16]x[16]xui8>", T::ZAB, false},
      {"vector<[8]x[8]xi16>", T::ZAH, false},  {"vector<[8]x[8]xf16>", T::ZAH, false},
      {"vector<[8]x[8]xbf16>", T::ZAH, false}, {"vector<[4]x[4]xi32>", T::ZAS, false},
      {"vector<[4]x[4]xsi32>", T::ZAS, false}, {"vector<[4]x[4]xf32>", T::ZAS, false},
      {"vector<[2]x[2]xi64>", T::ZAD, false},  {"vector<[2]x[2]xf64>", T::ZAD, false},
      {"vector<[1]x[1]xi128>", T::ZAQ, false}, {"vector<[1]x[1]xf128>", T::ZAQ, false},
      {"vector<[4]x4xf32>", {}, false},        {"vector<4x[4]xf32>", {}, false},
      {"vector<[16]x[16]xi1>", {}, false},     {"vector<[4]x[4]xindex>", {}, false},
      {"vector<[4]x[4]x[4]xf32>", {}, false},  {"vector<[4]xf32>", {}, false},
      {"vector<[2]x[4]xf32>", {}, false},      {"vector<[2]x[2]xf16>", {}, false},
      {"vector<[8]x[8]xf32>", {}, true},       {"vector<[16]x[8]xi16>", {}, true},
      {"vector<[16]x[12]xi16>", {}, false},    {"vector<[32]x[16]xi8>", {}, true},
      {"vector<[8]x[2]xf32>", {}, false},      {"vector<[8]x8xf32>", {}, false},
      {"vector<[2]x[2]xf128>", {}, true},      {"vector<[8]x[8]x[8]xi16>", {}, false},
  };
  for (const Case &c : cases) {
    VectorType type = vectorType(c.type);
    // The yes-or-no query must agree with the optional one, so both expectations come from the
    // same field.
    EXPECT_EQ(isValidSMETileVectorType(type), c.tile.has_value()) << c.type;
    EXPECT_EQ(getSMETileType(type), c.tile) << c.type;
    EXPECT_EQ(isMultipleOfSMETileVectorType(type), c.multiple) << c.type;
  }
  // A null type is legal input to these two queries and counts as no tile.
  EXPECT_FALSE(isValidSMETileVectorType(VectorType()));
  EXPECT_EQ(getSMETileType(VectorType()), std::nullopt);
}

TEST_F(UtilsTest, ElementTypes) {
  struct Case {
    StringRef type;
    bool valid;
    // The count is 128 divided by the bit width, rounded down: i32 gives 4, i24 gives 5, and i256
    // gives 0 because it is wider than the slice.
    unsigned sliceElements;  // at the minimum vector length
  };
  const Case cases[] = {
      {"i8", true, 16},   {"si8", true, 16}, {"ui8", true, 16}, {"i16", true, 8},
      {"i32", true, 4},   {"i64", true, 2},  {"i128", true, 1}, {"f16", true, 8},
      {"bf16", true, 8},  {"f32", true, 4},  {"f64", true, 2},  {"f128", true, 1},
      {"i1", false, 128}, {"i4", false, 32}, {"i24", false, 5}, {"i256", false, 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(isValidSMETileElementType(context.type(c.type)), c.valid) << c.type;
    // The count is checked for the invalid rows too, since it depends on the bit width alone and
    // not on whether a tile can hold the element.
    EXPECT_EQ(getSMETileSliceMinNumElts(context.type(c.type)), c.sliceElements) << c.type;
  }
  // These types have no bit width of their own, so just the validity query is asked; the slice
  // count stops the process for index, as the death test below shows.
  for (StringRef other : {"index", "token", "!tavrin.ptr", "vector<[16]xi8>", "memref<?xi8>"})
    EXPECT_FALSE(isValidSMETileElementType(context.type(other))) << other;
  EXPECT_FALSE(isValidSMETileElementType(Type()));
}

TEST_F(UtilsTest, TileTypeForElement) {
  // Both dimensions of the result are the slice count of the element, so f64 gives 128 / 64 = 2
  // and a [2]x[2] vector. Signedness and float format are kept: si32 stays si32, and bf16 does not
  // turn into f16.
  const std::pair<StringRef, StringRef> cases[] = {
      {"bf16", "vector<[8]x[8]xbf16>"},
      {"i8", "vector<[16]x[16]xi8>"},
      {"si32", "vector<[4]x[4]xsi32>"},
      {"f64", "vector<[2]x[2]xf64>"},
      {"f128", "vector<[1]x[1]xf128>"},
      // Not a tile element, but the rule still gives an answer.
      {"i1", "vector<[128]x[128]xi1>"},
  };
  for (auto [element, tile] : cases)
    EXPECT_EQ(getSMETileTypeForElement(context.type(element)), context.type(tile)) << element;
}

TEST_F(UtilsTest, SizesAndTileOrder) {
  EXPECT_EQ(getSizeInBytes(TypeSize::Byte), 1u);
  EXPECT_EQ(getSizeInBytes(TypeSize::Half), 2u);
  EXPECT_EQ(getSizeInBytes(TypeSize::Word), 4u);
  EXPECT_EQ(getSizeInBytes(TypeSize::Double), 8u);

  // ZAB, with the narrowest elements, counts as the greatest tile and ZAQ as the least.
  using T = ArmSMETileType;
  // Listed from greatest to least, so a smaller index means a greater tile. ZAH at 1 against ZAD
  // at 3 gives 1 <= 3, which is true, and the reverse pair gives false.
  const T order[] = {T::ZAB, T::ZAH, T::ZAS, T::ZAD, T::ZAQ};
  // Running over the full square covers both directions of a pair and the equal pairs, where the
  // answer must be true.
  for (size_t a = 0; a < 5; ++a)
    for (size_t b = 0; b < 5; ++b)
      EXPECT_EQ(isTileTypeGreaterOrEqual(order[a], order[b]), a <= b) << a << " vs " << b;
}

using UtilsDeathTest = UtilsTest;

// The alias reuses the fixture under a suite name ending in DeathTest, which GoogleTest runs ahead
// of the other suites. The statement inside EXPECT_DEATH runs in a child process, so stopping
// there does not end the test program.
TEST_F(UtilsDeathTest, CallsWithoutAnAnswerStop) {
  EXPECT_DEATH(getSMETileSliceMinNumElts(context.type("index")),
               "getSMETileSliceMinNumElts: index has no bit width");
  // A vector is refused as an element although its own elements have a width.
  EXPECT_DEATH(getSMETileTypeForElement(context.type("vector<4xi8>")),
               "getSMETileTypeForElement: vector<4xi8> has no bit width");
  // The slice count alone would be 0 for i256; building a tile type from it is refused instead of
  // giving zero-sized dimensions.
  EXPECT_DEATH(getSMETileTypeForElement(context.type("i256")),
               "getSMETileTypeForElement: i256 is wider than a tile slice");
  EXPECT_DEATH(getSizeInBytes(static_cast<TypeSize>(4)), "getSizeInBytes: 4 is not a TypeSize");
}

TEST(UtilsLoopDeathTest, LoopNeedsArith) {
  // A bare context is used in place of TestContext so that the set of loaded dialects is under the
  // test's control: scf and vector are present, arith is left out.
  QorvelContext context;
  context.getOrLoadDialect<scf::SCFDialect>();
  context.getOrLoadDialect<vector::VectorDialect>();
  const int64_t shape[] = {4, 4};
  const bool scalable[] = {true, true};
  Block block;
  Value tile = block.addArgument(VectorType::get(shape, IntegerType::get(&context, 32), scalable));
  PatternRewriter rewriter(&context);
  // The body just hands the tile back, so it adds no operation that could be the cause of the
  // stop.
  auto body = [](OpBuilder &, Location, Value, Value current) { return current; };
  EXPECT_DEATH(createLoopOverTileSlices(rewriter, Location::unknown(&context), tile, body),
               "createLoopOverTileSlices: the arith dialect is not loaded");
}

TEST_F(UtilsTest, OperandsAndResultsOfTileOperations) {
  // The five operations differ in where a tile enters and leaves: made from nothing, updated from
  // another tile, read from memory, written to memory, and made next to a second result.
  Block &file = context.parse(
      "func @f(%0: vector<[4]xi32>, %1: vector<[4]x[4]xi32>, %2: index, %3: memref<?x?xi32>) {\n"
      "  %4 = \"test.tile_update\"() : () -> vector<[4]x[4]xi32>\n"
      "  %5 = \"test.tile_update\"(%0, %1, %2) : (vector<[4]xi32>, vector<[4]x[4]xi32>, index) -> "
      "vector<[4]x[4]xi32>\n"
      "  %6 = \"test.tile_read\"(%3) : (memref<?x?xi32>) -> vector<[4]x[4]xi32>\n"
      "  \"test.tile_write\"(%1, %3) : (vector<[4]x[4]xi32>, memref<?x?xi32>) -> ()\n"
      "  %7, %8 = \"test.tile_update\"() : () -> (vector<[4]xi32>, vector<[2]x[2]xf64>)\n"
      "}\n");
  // Collected in program order, so the indices below follow the lines of the text.
  std::vector<Operation *> ops;
  for (Operation &op : TestContext::bodyOf(file)) ops.push_back(&op);
  // Fatal on mismatch, because ops[4] would otherwise read past the end of the vector.
  ASSERT_EQ(ops.size(), 5u);
  Operation *fresh = ops[0], *update = ops[1], *read = ops[2], *write = ops[3],
            *twoResults = ops[4];

  // Only a pure operation that makes its tile from nothing may be copied in place of itself.
  EXPECT_TRUE(isTriviallyCloneableTileOp(fresh));
  EXPECT_FALSE(isTriviallyCloneableTileOp(update));
  EXPECT_FALSE(isTriviallyCloneableTileOp(read));
  EXPECT_FALSE(isTriviallyCloneableTileOp(write));
  // Having no operands is not enough: this operation has none either, but it gives two results.
  EXPECT_FALSE(isTriviallyCloneableTileOp(twoResults));
  EXPECT_FALSE(isTriviallyCloneableTileOp(ArmSMETileOpInterface()));

  EXPECT_TRUE(hasTileResult(fresh));
  EXPECT_TRUE(hasTileResult(read));
  EXPECT_FALSE(hasTileResult(write));
  // The tile is the second result and the first is a one-dimensional vector, so looking at the
  // first result alone would miss it.
  EXPECT_TRUE(hasTileResult(twoResults));
  EXPECT_FALSE(hasTileResult(ArmSMETileOpInterface()));

  EXPECT_EQ(getTileOpOperand(fresh), nullptr);
  // The answer is the operand slot and not its value. Slot 0 holds vector<[4]xi32>, which is no
  // tile, so the search must go on to slot 1.
  EXPECT_EQ(getTileOpOperand(update), &update->getOpOperand(1));
  EXPECT_EQ(getTileOpOperand(read), nullptr);
  EXPECT_EQ(getTileOpOperand(write), &write->getOpOperand(0));
  EXPECT_EQ(getTileOpOperand(ArmSMETileOpInterface()), nullptr);
}

/// Makes the next tile of a loop over tile slices from the current one and the slice index.
constexpr auto updateTile = [](OpBuilder &builder, Location location, Value index, Value current) {
  OperationState state(location, test::TileUpdateOp::getOperationName());
  // The tile comes first and the index second, which is why the expected text below shows (%8,
  // %7).
  state.addOperands({current, index});
  // The result keeps the type of the incoming tile, so it can be yielded as the value carried to
  // the next iteration.
  state.addTypes(current.getType());
  return builder.create(state)->getResult(0);
};

TEST_F(UtilsTest, LoopOverTileSlicesVerifiesPrintsAndReadsBack) {
  Block &file = context.parse(
      "func @f(%0: vector<[4]x[4]xi32>) {\n"
      "  \"test.use\"() : () -> ()\n"
      "}\n");
  Block &body = TestContext::bodyOf(file);
  Operation *marker = body.front();
  PatternRewriter rewriter(context);
  // Building in front of an existing operation shows both where the loop lands and whether the
  // insertion point is put back.
  rewriter.setInsertionPoint(marker);
  scf::ForOp loop = createLoopOverTileSlices(rewriter, Location::unknown(context),
                                             body.getArgument(0), updateTile);
  ASSERT_TRUE(loop);
  // What the caller builds next goes after the loop.
  EXPECT_EQ(rewriter.getInsertionBlock(), &body);
  // The point must be the marker again, so the operation created next lands between the loop and
  // the marker.
  EXPECT_EQ(rewriter.getInsertionPoint(), marker);
  OperationState use(Location::unknown(context), test::UseOp::getOperationName());
  use.addOperands(loop->getResult(0));
  rewriter.create(use);

  // The upper bound is the minimum slice count times vscale: for i32 that is 4 * vscale, so a
  // vscale of 2 gives 8 iterations. Operations and value numbers are compared literally, so
  // creating the constants in another order changes this text.
  const std::string expected =
      "func @f(%0: vector<[4]x[4]xi32>) {\n"
      "  %1 = \"arith.constant\"() <{value = 1 : index}> : () -> index\n"
      "  %2 = \"arith.constant\"() <{value = 4 : index}> : () -> index\n"
      "  %3 = \"vector.vscale\"() : () -> index\n"
      "  %4 = \"arith.constant\"() <{value = 0 : index}> : () -> index\n"
      "  %5 = \"arith.muli\"(%2, %3) : (index, index) -> index\n"
      "  %6 = \"scf.for\"(%4, %5, %1, %0) ({\n"
      "  ^(%7: index, %8: vector<[4]x[4]xi32>):\n"
      "    %9 = \"test.tile_update\"(%8, %7) : (vector<[4]x[4]xi32>, index) -> "
      "vector<[4]x[4]xi32>\n"
      "    \"scf.yield\"(%9) : (vector<[4]x[4]xi32>) -> ()\n"
      "  }) : (index, index, index, vector<[4]x[4]xi32>) -> vector<[4]x[4]xi32>\n"
      "  \"test.use\"(%6) : (vector<[4]x[4]xi32>) -> ()\n"
      "  \"test.use\"() : () -> ()\n"
      "}\n";
  EXPECT_TRUE(succeeded(verify(file)));
  EXPECT_EQ(TestContext::print(file), expected);
  // Parsing the expected text and printing it again must change nothing, which ties the printer to
  // the parser.
  EXPECT_EQ(TestContext::print(context.parse(expected)), expected);

  std::string bytes;
  ASSERT_TRUE(succeeded(writeBytecodeFile(file, bytes)));
  Block read;
  ASSERT_TRUE(succeeded(readBytecodeFile(bytes, read, context)));
  EXPECT_EQ(TestContext::print(read), expected);
  // Checked last so that it covers verification, both parses and the bytecode round trip.
  EXPECT_TRUE(context.takeDiagnostics().empty());
}

TEST_F(UtilsTest, LoopWithoutInsertionPointLeavesNone) {
  // Holds nothing but the argument; the rewriter is never pointed at this block or at another one.
  Block arguments;
  Value tile = arguments.addArgument(context.type("vector<[2]x[2]xf64>"));
  PatternRewriter rewriter(context);
  OpBuilder *given = nullptr;
  Block *insertion = nullptr;
  scf::ForOp loop =
      createLoopOverTileSlices(rewriter, Location::unknown(context), tile,
                               [&](OpBuilder &builder, Location, Value, Value current) {
                                 given = &builder;
                                 insertion = builder.getInsertionBlock();
                                 return current;
                               });
  // The callback gets the caller's rewriter itself and not a temporary builder.
  EXPECT_EQ(given, static_cast<OpBuilder *>(&rewriter));
  // While the callback runs, insertion is inside the loop, although the rewriter had no insertion
  // point before and has none afterwards.
  EXPECT_EQ(insertion, loop.getBody());
  EXPECT_EQ(rewriter.getInsertionBlock(), nullptr);
  // The callback returns a value without building a terminator, so the yield comes from the
  // helper.
  EXPECT_EQ(loop.getBody()->back()->getName().getStringRef(), "scf.yield");
  EXPECT_EQ(loop.getInitArgs()[0], tile);

  // Nothing was inserted anywhere: destroy what was made, each after its users.
  Operation *upperBound = loop.getUpperBound().getDefiningOp();
  // The loop uses the bounds and the step, and the upper bound uses the minimum count and vscale,
  // so users come before the values they use. Destroying a constant first would leave an operand
  // that refers to a destroyed result.
  Operation *made[] = {loop,
                       upperBound,
                       upperBound->getOperand(0).getDefiningOp(),
                       upperBound->getOperand(1).getDefiningOp(),
                       loop.getLowerBound().getDefiningOp(),
                       loop.getStep().getDefiningOp()};
  for (Operation *op : made) op->destroy();
}

/// Remembers each operation that a rewriter erases.
struct ErasureRecorder : RewriterBase::Listener {
  void notifyOperationErased(Operation *op) override {
    // The name is copied into a string while the operation is still alive, so the map does not
    // depend on it later.
    ++erasedByName[std::string(op->getName().getStringRef())];
    // The pointer serves as identity only. Comparing the size of this set with the count shows
    // whether one operation was reported twice.
    distinct.insert(op);
    ++count;
  }
  std::map<std::string, int> erasedByName;
  std::set<Operation *> distinct;
  size_t count = 0;
};

TEST_F(UtilsTest, ErasesDeadTileOperationsAndWhatFeedsThem) {
  // Values are named by number in this text and renumbered on printing, so %5 here appears as %3
  // in the expected result.
  Block &file = context.parse(
      "func @f(%0: vector<[4]xi32>, %1: index, %2: memref<?x?xi32>) {\n"
      // Dead, and then the tile it consumed.
      "  %3 = \"test.tile_update\"() : () -> vector<[4]x[4]xi32>\n"
      "  %4 = \"test.tile_update\"(%0, %3, %1) : (vector<[4]xi32>, vector<[4]x[4]xi32>, index) -> "
      "vector<[4]x[4]xi32>\n"
      // Used by an operation that is not a tile operation, and stored.
      "  %5 = \"test.tile_update\"() : () -> vector<[4]x[4]xi32>\n"
      "  \"test.use\"(%5) : (vector<[4]x[4]xi32>) -> ()\n"
      "  %6 = \"test.tile_read\"(%2) : (memref<?x?xi32>) -> vector<[4]x[4]xi32>\n"
      "  \"test.tile_write\"(%5, %2) : (vector<[4]x[4]xi32>, memref<?x?xi32>) -> ()\n"
      // Dead, with both operands from one tile operation.
      "  %7 = \"test.tile_update\"() : () -> vector<[4]x[4]xi32>\n"
      "  %8 = \"test.tile_update\"(%7, %7) : (vector<[4]x[4]xi32>, vector<[4]x[4]xi32>) -> "
      "vector<[4]x[4]xi32>\n"
      // Dead, fed by operations that are not tile operations.
      "  %9 = \"arith.constant\"() <{value = 0 : index}> : () -> index\n"
      "  %10 = \"test.tile_update\"(%9) : (index) -> vector<[4]x[4]xi32>\n"
      "  %11 = \"test.use\"() : () -> vector<[4]x[4]xi32>\n"
      "  %12 = \"test.tile_update\"(%11) : (vector<[4]x[4]xi32>) -> vector<[4]x[4]xi32>\n"
      "}\n");
  ErasureRecorder recorder;
  // Erasures are seen through the listener, so the helper has to erase through this rewriter for
  // the counts to hold.
  IRRewriter rewriter(context, &recorder);
  eraseTriviallyDeadTileOps(rewriter, FunctionOpInterface(file.front()));

  EXPECT_EQ(TestContext::print(file),
            "func @f(%0: vector<[4]xi32>, %1: index, %2: memref<?x?xi32>) {\n"
            "  %3 = \"test.tile_update\"() : () -> vector<[4]x[4]xi32>\n"
            "  \"test.use\"(%3) : (vector<[4]x[4]xi32>) -> ()\n"
            "  \"test.tile_write\"(%3, %2) : (vector<[4]x[4]xi32>, memref<?x?xi32>) -> ()\n"
            "  %4 = \"arith.constant\"() <{value = 0 : index}> : () -> index\n"
            "  %5 = \"test.use\"() : () -> vector<[4]x[4]xi32>\n"
            "}\n");
  // The six updates are %3, %4, %7, %8, %10 and %12, and the read is %6. %7 feeds both operands of
  // %8 and must still be erased once. %9 and %11 lose their users but stay, as they are not tile
  // operations.
  const std::map<std::string, int> expected = {{"test.tile_read", 1}, {"test.tile_update", 6}};
  EXPECT_EQ(recorder.erasedByName, expected);
  EXPECT_EQ(recorder.count, 7u);
  EXPECT_EQ(recorder.distinct.size(), 7u);
}

TEST_F(UtilsTest, ErasesALongDeadChainOnASmallStack) {
  // Each operation consumes the one before it, so at first only the last is dead and each erasure
  // frees one more. With 512 KiB of stack, a recursion with one call per link would have about 5
  // bytes for each frame.
  constexpr int kLength = 100000;
  Block file;
  Type tileType = context.type("vector<[4]x[4]xi32>");
  OpBuilder detached(context.get());
  FuncOp function = FuncOp::create(detached, Location::unknown(context), "chain", TypeRange());
  file.push_back(function);
  OpBuilder builder = OpBuilder::atBlockEnd(&function.getBody());
  Value tile;
  for (int i = 0; i < kLength; ++i) {
    OperationState state(Location::unknown(context), test::TileUpdateOp::getOperationName());
    // The first operation has no predecessor, and the null value makes it start the chain without
    // operands.
    if (tile) state.addOperands(tile);
    state.addTypes(tileType);
    tile = builder.create(state)->getResult(0);
  }

  ErasureRecorder recorder;
  IRRewriter rewriter(context, &recorder);
  // A pthread entry point takes a single pointer, so the arguments are bundled here. The bundle
  // lives on this stack frame, which has to outlast the thread.
  struct Work {
    IRRewriter *rewriter;
    FuncOp function;
  } work{&rewriter, function};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  // The small stack is what makes the depth matter; on a default stack a recursive walk might get
  // through.
  pthread_attr_setstacksize(&attributes, 512 * 1024);
  pthread_t thread;
  ASSERT_EQ(pthread_create(
                &thread, &attributes,
                [](void *argument) -> void * {
                  auto *work = static_cast<Work *>(argument);
                  eraseTriviallyDeadTileOps(*work->rewriter,
                                            FunctionOpInterface(work->function.getOperation()));
                  return nullptr;
                },
                &work),
            0);
  // The join has to come before the recorder and the function are read, since the other thread
  // writes to both.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);

  EXPECT_EQ(recorder.count, size_t(kLength));
  EXPECT_TRUE(function.getBody().empty());
}

}  // namespace
}  // namespace qorvel::arm_sme
