// The tile interface and utilities on the dialect's own operations.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <type_traits>

#include "TestSupport.h"
#include "arm_sme/ArmSME.h"
#include "qorvel/Verifier.h"

namespace qorvel::arm_sme {
namespace {

using test::TestContext;
using ::testing::ElementsAre;

TEST(WithOperationsTest, ZeroChecksItsTileId) {
  TestContext context;
  // Parsing leaves the wrong tile ID in place, so the verifier can be run as a separate step.
  Block &file = context.parse(
      "func @f() {\n"
      "  %0 = arm_sme.zero {tile_id = 1 : i32} : vector<[4]x[4]xi32>\n"
      "  %1 = arm_sme.zero {tile_id = 1 : i64} : vector<[4]x[4]xi32>\n"
      "}\n");
  EXPECT_TRUE(failed(verify(file)));
  EXPECT_THAT(context.takeDiagnostics(),
              ElementsAre("3:8: 'arm_sme.zero' op tile ID should be a 32-bit signless integer"));
  Operation *first = TestContext::bodyOf(file).front();
  ArmSMETileOpInterface tileOp(first);
  ASSERT_TRUE(tileOp);
  // The interface hands back the attribute itself, with its type, and not a plain number.
  EXPECT_EQ(tileOp.getTileId(), context.attribute("1 : i32"));
  EXPECT_EQ(tileOp.getTileType(), first->getResult(0).getType());
}

TEST(WithOperationsTest, TileCreationIsClonedAndDeadTilesGo) {
  TestContext context;
  Block &file = context.parse(
      "func @f() {\n"
      "  %0 = arm_sme.get_tile : vector<[8]x[8]xi16>\n"
      "  %1 = arm_sme.copy_tile %0 : vector<[8]x[8]xi16>\n"
      "  %2 = arm_sme.zero : vector<[2]x[2]xf64>\n"
      "  return %2 : vector<[2]x[2]xf64>\n"
      "}\n");
  Operation *getTile = TestContext::bodyOf(file).front();
  Operation *copyTile = getTile->getNextNode();
  Operation *zero = copyTile->getNextNode();
  EXPECT_TRUE(isTriviallyCloneableTileOp(getTile));
  EXPECT_TRUE(isTriviallyCloneableTileOp(zero));
  // A copy depends on the tile it is given, so unlike get_tile and zero it does not qualify.
  EXPECT_FALSE(isTriviallyCloneableTileOp(copyTile));
  EXPECT_EQ(getTileOpOperand(copyTile), &copyTile->getOpOperand(0));

  IRRewriter rewriter(context);
  // copy_tile has no users and goes first, which leaves get_tile without users, so it goes as
  // well. The return still uses zero and keeps it.
  eraseTriviallyDeadTileOps(rewriter, FunctionOpInterface(file.front()));
  EXPECT_EQ(TestContext::print(file),
            "func @f() {\n"
            "  %0 = arm_sme.zero : vector<[2]x[2]xf64>\n"
            "  return %0 : vector<[2]x[2]xf64>\n"
            "}\n");
}

// A tile operation's own class is passed as it is where the tile interface is asked for; a class
// without the interface converts only when asked to, and gives a null handle.
TEST(WithOperationsTest, TileOperationsArePassedToTheUtilitiesAsTheyAre) {
  // is_convertible tests implicit conversion only. The negative assertion therefore fits with the
  // explicit construction at the end of this test, which compiles and gives a null handle.
  static_assert(std::is_convertible_v<ZeroOp, ArmSMETileOpInterface>);
  static_assert(std::is_convertible_v<TileStoreOp, ArmSMETileOpInterface>);
  static_assert(!std::is_convertible_v<StreamingVLOp, ArmSMETileOpInterface>);
  TestContext context;
  Block file;
  OpBuilder builder(context.get());
  builder.setInsertionPointToEnd(&file);
  Location loc = Location::unknown(context);
  auto zero = ZeroOp::create(builder, loc, cast<VectorType>(context.type("vector<[4]x[4]xf32>")));
  EXPECT_TRUE(isTriviallyCloneableTileOp(zero));
  EXPECT_TRUE(hasTileResult(zero));
  auto length = StreamingVLOp::create(builder, loc, TypeSize::Word);
  EXPECT_FALSE(ArmSMETileOpInterface(length));
}

// A function's own class is passed as it is, without a cast to the interface.
TEST(WithOperationsTest, DeadTilesGoFromAFuncOpGivenAsItIs) {
  TestContext context;
  Block file;
  OpBuilder builder(context.get());
  builder.setInsertionPointToEnd(&file);
  Location loc = Location::unknown(context);
  // The function is created at the end of the file block, so it is already in place when its body
  // is filled.
  FuncOp func =
      FuncOp::create(builder, loc, "f", {context.type("memref<?x?xf32>"), builder.getIndexType()});
  Value base = func.getBody().getArgument(0), i = func.getBody().getArgument(1);
  // Insertion moves into the body here; without this the tile operations would be placed after the
  // function instead of inside it.
  builder.setInsertionPointToEnd(&func.getBody());
  auto tile = cast<VectorType>(context.type("vector<[4]x[4]xf32>"));
  // Its one user is the copy below, whose result is unused, so both disappear. The second zero
  // stays because the store uses it.
  auto dead = ZeroOp::create(builder, loc, tile);
  CopyTileOp::create(builder, loc, dead.getResult());
  auto stored = ZeroOp::create(builder, loc, tile);
  TileStoreOp::create(builder, loc, stored.getResult(), base, {i, i});

  IRRewriter rewriter(context);
  // The FuncOp is passed directly, so the call compiles only while it converts implicitly to the
  // parameter type.
  eraseTriviallyDeadTileOps(rewriter, func);
  EXPECT_EQ(TestContext::print(file),
            "func @f(%0: memref<?x?xf32>, %1: index) {\n"
            "  %2 = arm_sme.zero : vector<[4]x[4]xf32>\n"
            "  arm_sme.tile_store %2, %0[%1, %1] : memref<?x?xf32>, vector<[4]x[4]xf32>\n"
            "}\n");
}

}  // namespace
}  // namespace qorvel::arm_sme
