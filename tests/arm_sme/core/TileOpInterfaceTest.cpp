/*
 * Tests the tile-id check and the accessors of the tile interface on the small test operations.
 * The fixture builds operations directly, without the parser, so an invalid one can exist until a
 * test verifies it. Tests then compare the result and the diagnostics that the context recorded,
 * taking them after each call so that the next comparison starts from an empty list.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "arm_sme/TileOpInterface.h"
#include "qorvel/Verifier.h"

namespace qorvel::arm_sme {
namespace {

using test::TestContext;
using ::testing::ElementsAre;

class TileOpInterfaceTest : public ::testing::Test {
 protected:
  /// An operation at the end of the block, with the results and operands given, carrying
  /// "tile_id" unless it is null.
  template <class OpT>
  Operation *make(TypeRange results, ValueRange operands = {}, Attribute tileId = {}) {
    OpBuilder builder = OpBuilder::atBlockEnd(&block);
    OperationState state(Location::unknown(context), OpT::getOperationName());
    state.addTypes(results);
    state.addOperands(operands);
    // Without this test an omitted argument would be added as a null attribute.
    if (tileId) state.addAttribute("tile_id", tileId);
    return builder.create(state);
  }

  // The order of these members matters. The context comes first because tile is initialised from
  // it and the blocks must be destroyed before it. The block follows arguments so that its
  // operations go before the values they use.
  TestContext context;
  Block arguments;  // values for the operations' operands
  Block block;
  Type tile = context.type("vector<[4]x[4]xi32>");
};

TEST_F(TileOpInterfaceTest, AcceptsOnlyA32BitSignlessTileId) {
  struct Case {
    StringRef tileId;
    bool valid;
  };
  // The type alone decides, not the value: -1 passes as i32, while 0 fails as i64, index or an
  // explicitly signed or unsigned type.
  const Case cases[] = {
      {"0 : i32", true},  {"3 : i32", true},    {"-1 : i32", true},  {"0 : i64", false},
      {"0 : i16", false}, {"0 : index", false}, {"0 : si32", false}, {"0 : ui32", false},
      {"0 : i1", false},  {"\"za0.s\"", true},  // not an integer attribute, so not a tile id
  };
  for (const Case &c : cases) {
    Operation *op = make<test::TileUpdateOp>(tile, {}, context.attribute(c.tileId));
    std::vector<std::string> expected;
    // For a valid id the list stays empty, which asserts that nothing was reported.
    if (!c.valid) expected = {"'test.tile_update' op tile ID should be a 32-bit signless integer"};
    EXPECT_EQ(succeeded(verifyOperationHasValidTileId(op)), c.valid) << c.tileId;
    EXPECT_EQ(context.takeDiagnostics(), expected) << c.tileId;
    // The operation's own verification runs the same check.
    EXPECT_EQ(succeeded(verify(op)), c.valid) << c.tileId;
    EXPECT_EQ(context.takeDiagnostics(), expected) << c.tileId;
  }
}

TEST_F(TileOpInterfaceTest, AnOperationWithoutTileIdVerifies) {
  Operation *op = make<test::TileUpdateOp>(tile);
  EXPECT_TRUE(succeeded(verify(op)));
  EXPECT_FALSE(ArmSMETileOpInterface(op).getTileId());
}

TEST_F(TileOpInterfaceTest, TileIdIsTheIntegerAttributeNamedTileId) {
  Operation *op = make<test::TileUpdateOp>(tile);
  ArmSMETileOpInterface tileOp(op);
  ASSERT_TRUE(tileOp);
  auto one = cast<IntegerAttr>(context.attribute("1 : i32"));
  auto two = cast<IntegerAttr>(context.attribute("2 : i32"));

  tileOp.setTileId(one);
  EXPECT_EQ(tileOp.getTileId(), one);
  EXPECT_EQ(op->getDiscardableAttr("tile_id"), one);
  // Setting a null id leaves the present one in place, so this setter cannot clear an id.
  tileOp.setTileId(IntegerAttr());
  EXPECT_EQ(tileOp.getTileId(), one);
  tileOp.setTileId(two);
  EXPECT_EQ(tileOp.getTileId(), two);
  // The operation class answers the same as the interface.
  EXPECT_EQ(test::TileUpdateOp(op).getTileId(), two);

  // Written past the interface, a string under the same name reads back as no tile id and not as
  // an error.
  op->setAttr("tile_id", StringAttr::get(context, "za1.s"));
  EXPECT_FALSE(tileOp.getTileId());
}

TEST_F(TileOpInterfaceTest, EachClassNamesItsTile) {
  Type memref = context.type("memref<?x?xi32>");
  // Differs from the fixture's tile, so the two answers below cannot be confused.
  Type other = context.type("vector<[2]x[2]xf64>");
  Operation *update = make<test::TileUpdateOp>(tile);
  // The tile is the first operand and the memref the second; with no results, the type has to come
  // from the operands.
  Operation *write =
      make<test::TileWriteOp>({}, {arguments.addArgument(other), arguments.addArgument(memref)});
  EXPECT_EQ(ArmSMETileOpInterface(update).getTileType(), tile);
  EXPECT_EQ(ArmSMETileOpInterface(write).getTileType(), other);
}

TEST_F(TileOpInterfaceTest, OperationsWithoutTheInterfaceAreNotChecked) {
  // This i64 id would be rejected on a TileUpdateOp, but passes here because UseOp lacks the
  // interface.
  Operation *op = make<test::UseOp>(tile, {}, context.attribute("0 : i64"));
  EXPECT_FALSE(ArmSMETileOpInterface(op));
  EXPECT_FALSE(isa<ArmSMETileOpInterface>(op));
  EXPECT_TRUE(succeeded(verifyOperationHasValidTileId(op)));
  EXPECT_TRUE(context.takeDiagnostics().empty());
}

// The tile-id check comes last: an operation that fails an earlier check reports that alone.
TEST_F(TileOpInterfaceTest, EarlierFailuresHideTheTileIdCheck) {
  // Carries two faults: a [4]x[8] shape that is no tile, and an i64 tile id. ElementsAre with one
  // message proves that the second is not reported.
  Operation *op = make<test::TileUpdateOp>(context.type("vector<[4]x[8]xi32>"), {},
                                           context.attribute("0 : i64"));
  EXPECT_TRUE(failed(verify(op)));
  EXPECT_THAT(context.takeDiagnostics(),
              ElementsAre("'test.tile_update' op result #0 must be a vector type that fits into "
                          "a SME tile, but got vector<[4]x[8]xi32>"));
}

TEST_F(TileOpInterfaceTest, InterfaceIsKnownByItsQualifiedName) {
  // The ID follows from the qualified name as text, so renaming the interface or moving it to
  // another namespace has to be matched in this string.
  EXPECT_EQ(ArmSMETileOpInterface::getInterfaceID(),
            qorvel::detail::typeIDForName("qorvel::arm_sme::ArmSMETileOpInterface"));
}

}  // namespace
}  // namespace qorvel::arm_sme
