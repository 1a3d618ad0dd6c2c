// `arm_sme.tile_load`: its text, verification, builders, accessors and interfaces.
#include "TileTestSupport.h"

namespace qorvel::arm_sme::test {
namespace {

using TileLoadTest = TileTest;

// Only the base and the result are typed in the custom form. Padding and mask take theirs from the
// result: for `vector<[4]x[4]xi32>` an i32 and a `vector<[4]x[4]xi1>`, which are %3 and %4.
#define TILE " : memref<?x?xi32>, vector<[4]x[4]xi32>"

TEST_F(TileLoadTest, TextPrintsBackAndSurvivesGenericFormAndBytecode) {
  // The generic row needs `operandSegmentSizes`, the lengths of base, indices, padding and mask in
  // that order. Three of the groups vary in length, so the number of operands alone would not
  // tell, for example, a padding value from an index.
  expectRoundTrips({
      {"%22 = arm_sme.tile_load %0[%1, %2]" TILE},
      // No indices, and more indices than the memref has dimensions.
      {"%22 = arm_sme.tile_load %0[]" TILE},
      {"%22 = arm_sme.tile_load %0[%1, %2, %1]" TILE},
      {"%22 = arm_sme.tile_load %0[%1, %2], %3, %4 layout<vertical>" TILE},
      {"%22 = arm_sme.tile_load %0[%1] layout<horizontal>" TILE,
       "%22 = arm_sme.tile_load %0[%1]" TILE},
      {"%22 = arm_sme.tile_load %0[%1] layout #arm_sme.layout<vertical>" TILE,
       "%22 = arm_sme.tile_load %0[%1] layout<vertical>" TILE},
      // A discardable tile id goes between the layout clause and the colon.
      {"%22 = arm_sme.tile_load %0[%1], %3, %4 layout<vertical> {tile_id = 1 : i32}" TILE},
      // A layout in the dictionary is the operation's layout.
      {"%22 = arm_sme.tile_load %0[%1] {layout = #arm_sme.layout<vertical>}" TILE,
       "%22 = arm_sme.tile_load %0[%1] layout<vertical>" TILE},
      {"%22 = \"arm_sme.tile_load\"(%0) <{operandSegmentSizes = array<i32: 1, 0, 0, 0>}>"
       " : (memref<?x?xi32>) -> vector<[4]x[4]xi32>",
       "%22 = arm_sme.tile_load %0[]" TILE},
  });
}

TEST_F(TileLoadTest, ParseErrorsAreReportedWhereTheyArise) {
  // A padding or mask of the wrong type is caught while parsing, at the operand itself: `%12`
  // starts at column 35, and behind `%3, ` the mask `%19` starts at 39. The verifier's versions of
  // these rules can therefore only be reached through the generic form or a builder.
  expectParseErrors({
      // The result is tested before any operand is resolved: %3 is no i8.
      {"%22 = arm_sme.tile_load %0[%1], %3, %4 : memref<?x?xi32>, vector<[4]x[4]xi8>",
       "2:9: 'result' must be a vector type that fits into a SME tile, but got "
       "vector<[4]x[4]xi8>"},
      {"%22 = arm_sme.tile_load %0[%1] : vector<[4]x[4]xi32>, vector<[4]x[4]xi32>",
       "2:36: invalid kind of type specified: expected builtin.memref, but found "
       "vector<[4]x[4]xi32>"},
      {"%22 = arm_sme.tile_load %0[%1] : memref<?x?xi32>, i32",
       "2:53: invalid kind of type specified: expected builtin.vector, but found i32"},
      {"%22 = arm_sme.tile_load %0[%1] layout #arm_sme.kind<sub>" TILE,
       "2:41: invalid kind of attribute specified"},
      {"%22 = arm_sme.tile_load %0[%1] {layout = 1 : i32}" TILE,
       "2:34: 'arm_sme.tile_load' op attribute 'layout' failed to satisfy constraint: Layout of "
       "a tile slice"},
      // The types of padding and mask follow from the result's.
      {"%22 = arm_sme.tile_load %0[%1], %12, %4" TILE,
       "2:35: '%12' has type f16, but i32 is expected"},
      {"%22 = arm_sme.tile_load %0[%1], %3, %19" TILE,
       "2:39: '%19' has type vector<[4]x[8]xi1>, but vector<[4]x[4]xi1> is expected"},
  });
}

// Both rows break the rule that padding and mask come together, so they parse but would not
// verify. A lone mask prints with an empty place for the padding. A lone padding is left out
// altogether, which means the printed text no longer describes the whole operation.
TEST_F(TileLoadTest, TakenAsVerifiedItShowsPaddingAndMaskOnlyWithAMask) {
  const RoundTripRow rows[] = {
      {"%22 = arm_sme.tile_load %0[%1],, %4" TILE},
      {"%22 = arm_sme.tile_load %0[%1], %3," TILE, "%22 = arm_sme.tile_load %0[%1]" TILE},
  };
  for (const RoundTripRow &row : rows) {
    SCOPED_TRACE(row.text);
    Block *block = parse(functionOf(row.text));
    ASSERT_NE(block, nullptr) << ::testing::PrintToString(diagnostics);
    std::string text;
    tavrin::raw_string_ostream os(text);
    PrintFlags flags;
    // Tells the printer to use the custom form without verifying first. The normal path verifies,
    // and this test is about what the custom printer does with an operation that would fail.
    flags.assumeVerified = true;
    printBlock(*block, os, flags);
    EXPECT_EQ(text, functionOf(row.printed ? row.printed : row.text));
  }
  // Checked once after both rows, so it covers the parsing as well as the printing.
  EXPECT_EQ(takeDiagnostics(), std::vector<std::string>{});
}

#define OP "2:9: 'arm_sme.tile_load' op "
// Expands to the generic form up to the closing parenthesis of the operand types, and each row
// appends its own arrow and result type. COUNTS gives the lengths of base, indices, padding and
// mask and has to add up to the number of OPERANDS.
#define GENERIC(OPERANDS, COUNTS, TYPES)                                                 \
  "%22 = \"arm_sme.tile_load\"(" OPERANDS ") <{operandSegmentSizes = array<i32: " COUNTS \
  ">}> : (" TYPES ")"

TEST_F(TileLoadTest, VerificationReportsTheFirstBrokenRuleInOrder) {
  // In the row with counts 1, 2, 2, 0 the base is operand #0, the indices are #1 and #2, and the
  // padding group starts at #3 with two values, one more than an optional group may have. Unlike
  // the slice load, this operation insists on a two-dimensional base, so `memref<?xi32>` is
  // refused. The last row has both a padding without mask and an i64 tile id, and reports the
  // former.
  expectVerifyErrors({
      {"%22 = arm_sme.tile_load %9[%1] : memref<?xi32>, vector<[4]x[4]xi32>",
       OP "operand #0 must be 2D memref of any non-token type values, but got memref<?xi32>"},
      {GENERIC("%0, %1, %10, %4", "1, 1, 1, 1",
               "memref<?x?xi32>, index, token, vector<[4]x[4]xi1>") " -> vector<[4]x[4]xi32>",
       OP "operand #2 must be any non-token type, but got token"},
      {GENERIC("%0, %1, %3, %3", "1, 1, 1, 1",
               "memref<?x?xi32>, index, i32, i32") " -> vector<[4]x[4]xi32>",
       OP "operand #3 must be vector of any non-token type values, but got i32"},
      {GENERIC("%0, %1, %2, %3, %3", "1, 2, 2, 0",
               "memref<?x?xi32>, index, index, i32, i32") " -> vector<[4]x[4]xi32>",
       OP "operand group starting at #3 requires 0 or 1 element, but found 2"},
      {GENERIC("%0", "1, 0, 0, 0", "memref<?x?xi32>") " -> vector<[4]x[8]xi32>",
       OP "result #0 must be a vector type that fits into a SME tile, but got "
          "vector<[4]x[8]xi32>"},
      {GENERIC("%0", "1, 0, 0, 0", "memref<?x?xi32>") " -> i32",
       OP "result #0 must be a vector type that fits into a SME tile, but got i32"},
      {"%22 = arm_sme.tile_load %8[%1] : memref<?x?xf32>, vector<[4]x[4]xi32>",
       OP "failed to verify that all of {result, base} have same element type"},
      {GENERIC("%0, %1, %12, %4", "1, 1, 1, 1",
               "memref<?x?xi32>, index, f16, vector<[4]x[4]xi1>") " -> vector<[4]x[4]xi32>",
       OP "failed to verify that padding type matches element type of result"},
      {GENERIC("%0, %1, %3, %19", "1, 1, 1, 1",
               "memref<?x?xi32>, index, i32, vector<[4]x[8]xi1>") " -> vector<[4]x[4]xi32>",
       OP "failed to verify that mask has i1 element type and same shape as result"},
      // Padding without a mask, and a mask without padding, can be written.
      {"%22 = arm_sme.tile_load %0[%1], %3," TILE,
       OP "failed to verify that both `padding` and `mask` should be provided or neither"},
      {"%22 = arm_sme.tile_load %0[%1],, %4" TILE,
       OP "failed to verify that both `padding` and `mask` should be provided or neither"},
      // The tile id is checked last.
      {"%22 = arm_sme.tile_load %0[%1] {tile_id = 1 : i64}" TILE,
       OP "tile ID should be a 32-bit signless integer"},
      {"%22 = arm_sme.tile_load %0[%1], %3, {tile_id = 1 : i64}" TILE,
       OP "failed to verify that both `padding` and `mask` should be provided or neither"},
  });
}

TEST_F(TileLoadTest, CountsOtherThanOneForTheBaseFailAfterTheValuesAndTheResult) {
  // Counts 2, 1, 0, 0 put both memrefs into the base group, and 0, 1, 0, 0 leave it empty so that
  // the `index` counts as an index. The last two rows each have a second mistake that is reported
  // in place of the count: %1 inside the base group is no memref, and the `[4]x[8]` result fits no
  // tile.
  expectVerifyErrors({
      {GENERIC("%0, %0, %1", "2, 1, 0, 0",
               "memref<?x?xi32>, memref<?x?xi32>, index") " -> vector<[4]x[4]xi32>",
       OP "operand group starting at #0 requires 1 element, but found 2"},
      {GENERIC("%1", "0, 1, 0, 0", "index") " -> vector<[4]x[4]xi32>",
       OP "operand group starting at #0 requires 1 element, but found 0"},
      // Every value of the group is checked first, then the result.
      {GENERIC("%0, %1", "2, 0, 0, 0", "memref<?x?xi32>, index") " -> vector<[4]x[4]xi32>",
       OP "operand #1 must be 2D memref of any non-token type values, but got index"},
      {GENERIC("%0, %0", "2, 0, 0, 0",
               "memref<?x?xi32>, memref<?x?xi32>") " -> vector<[4]x[8]xi32>",
       OP "result #0 must be a vector type that fits into a SME tile, but got "
          "vector<[4]x[8]xi32>"},
  });
}

#undef GENERIC
#undef OP
#undef TILE

// Here `tile` yields a type and not a value, because this operation takes no tile operand and only
// produces one. `pad` and `mask` already have the types that go with it, i32 and
// `vector<[4]x[4]xi1>`.
class TileLoadApiTest : public TileTest {
 protected:
  Value mem() { return arg(0); }
  Value i() { return arg(1); }
  Value j() { return arg(2); }
  Value pad() { return arg(3); }
  Value mask() { return arg(4); }
  VectorType tile() { return cast<VectorType>(type("vector<[4]x[4]xi32>")); }
};

TEST_F(TileLoadApiTest, EveryBuilderHasBothCreateForms) {
  mem();  // Sets the insertion point.
  ImplicitLocOpBuilder implicit(loc(), builder);
  // The short forms take no padding and no mask, and without a layout argument the operation
  // becomes horizontal. The longer forms below take both values, with a null `Value` standing for
  // one that is absent.
  auto horizontal = TileLoadOp::create(builder, loc(), tile(), mem(), {i(), j()});
  auto vertical = TileLoadOp::create(implicit, tile(), mem(), {i()}, TileSliceLayout::Vertical);
  auto typed = TileLoadOp::create(builder, loc(), Type(tile()), mem(), {i(), j()}, pad(), mask(),
                                  TileSliceLayoutAttr());
  auto typedEnum = TileLoadOp::create(implicit, Type(tile()), mem(), ValueRange(), Value(), Value(),
                                      TileSliceLayout::Vertical);
  auto ranged = TileLoadOp::create(builder, loc(), TypeRange(tile()), mem(), {i()}, pad(), mask(),
                                   TileSliceLayoutAttr::get(&context, TileSliceLayout::Vertical));
  auto rangedEnum = TileLoadOp::create(implicit, TypeRange(tile()), mem(), {i()}, Value(), Value(),
                                       TileSliceLayout::Horizontal);
  for (TileLoadOp op : {horizontal, vertical, typed, typedEnum, ranged, rangedEnum}) {
    ASSERT_TRUE(op);
    EXPECT_TRUE(succeeded(verifyOp(op))) << ::testing::PrintToString(diagnostics);
    EXPECT_EQ(op.getType(), tile());
    EXPECT_EQ(op.getBase(), mem());
  }

  using Counts = std::array<int32_t, 4>;
  // The counts are base, indices, padding, mask, so two indices and nothing else give 1, 2, 0, 0.
  // The outer parentheses are required: the preprocessor does not treat braces as grouping and
  // would split the macro's arguments at the commas.
  EXPECT_EQ(horizontal.getProperties().operandSegmentSizes, (Counts{1, 2, 0, 0}));
  EXPECT_EQ(horizontal.getLayout(), TileSliceLayout::Horizontal);
  EXPECT_EQ(vertical.getLayout(), TileSliceLayout::Vertical);
  // A null layout attribute leaves the default to creation.
  EXPECT_EQ(typed.getLayoutAttr(), TileSliceLayoutAttr::get(&context, TileSliceLayout::Horizontal));
  EXPECT_EQ(typed.getProperties().operandSegmentSizes, (Counts{1, 2, 1, 1}));
  EXPECT_EQ(typed.getPadding(), pad());
  EXPECT_EQ(typed.getMask(), mask());
  // Null values for padding and mask add no operands, and their groups have length 0. The getters
  // then return null instead of the value of a neighbouring group.
  EXPECT_EQ(typedEnum.getProperties().operandSegmentSizes, (Counts{1, 0, 0, 0}));
  EXPECT_FALSE(typedEnum.getPadding());
  EXPECT_FALSE(typedEnum.getMask());
  EXPECT_EQ(ranged.getLayout(), TileSliceLayout::Vertical);
  EXPECT_EQ(rangedEnum.getLayout(), TileSliceLayout::Horizontal);
}

TEST_F(TileLoadApiTest, GenericBuildersTakeCountsAndLayoutFromAttributesOrARecord) {
  mem();
  // Both names belong to properties, so creation converts them into the record. The flat operand
  // list of four values is divided by 1, 1, 1, 1; with other counts the same values would land in
  // other groups.
  NamedAttribute attrs[] = {
      builder.getNamedAttr("layout", TileSliceLayoutAttr::get(&context, TileSliceLayout::Vertical)),
      builder.getNamedAttr("operandSegmentSizes", builder.getDenseI32ArrayAttr({1, 1, 1, 1}))};
  auto fromAttrs =
      TileLoadOp::create(builder, loc(), TypeRange(tile()), {mem(), i(), pad(), mask()}, attrs);
  ASSERT_TRUE(fromAttrs);
  EXPECT_TRUE(succeeded(verifyOp(fromAttrs))) << ::testing::PrintToString(diagnostics);
  EXPECT_EQ(fromAttrs.getLayout(), TileSliceLayout::Vertical);
  EXPECT_EQ(fromAttrs.getMask(), mask());

  // The record supplies the counts directly: one base and two indices for the three operands. Its
  // layout is left unset.
  TileLoadOp::Properties record;
  record.operandSegmentSizes = {1, 2, 0, 0};
  ImplicitLocOpBuilder implicit(loc(), builder);
  // `tile_id` is no property of the operation, so it travels in the attribute list next to the
  // record and is read back through the tile interface.
  auto fromRecord =
      TileLoadOp::create(implicit, TypeRange(tile()), {mem(), i(), j()}, record,
                         {builder.getNamedAttr("tile_id", builder.getI32IntegerAttr(2))});
  ASSERT_TRUE(fromRecord);
  EXPECT_TRUE(succeeded(verifyOp(fromRecord))) << ::testing::PrintToString(diagnostics);
  EXPECT_EQ(fromRecord.getIndices().size(), 2u);
  EXPECT_EQ(cast<ArmSMETileOpInterface>(fromRecord.getOperation()).getTileId(),
            builder.getI32IntegerAttr(2));
}

TEST_F(TileLoadApiTest, AGenericBuilderStopsWhenTheAttributesDoNotConvert) {
  mem();
  // `layout` has to be a layout attribute. An i32 cannot be converted, and the builder aborts
  // instead of dropping it or falling back to the default.
  NamedAttribute wrong = builder.getNamedAttr("layout", builder.getI32IntegerAttr(1));
  EXPECT_DEATH(TileLoadOp::create(builder, loc(), TypeRange(tile()), {mem()}, {wrong}),
               "Property conversion failed.");
}

// Builders do not check types, so these operations come into being and only verification refuses
// them. This is a way to reach rules that the custom syntax enforces while parsing.
TEST_F(TileLoadApiTest, BuiltWithUnsuitableValuesItFailsVerification) {
  mem();
  struct Case {
    Value padding, mask;
    Type result;
    const char *diagnostic;
  };
  VectorType i8Tile = cast<VectorType>(type("vector<[4]x[4]xi8>"));
  // The third case breaks two rules, as an i8 result also differs from the base's i32 elements.
  // The result's own type is checked first, and only that is reported.
  const Case cases[] = {
      {arg(12), mask(), tile(),
       "'arm_sme.tile_load' op failed to verify that padding type matches element type of result"},
      {pad(), arg(19), tile(),
       "'arm_sme.tile_load' op failed to verify that mask has i1 element type and same shape as "
       "result"},
      {Value(), Value(), i8Tile,
       "'arm_sme.tile_load' op result #0 must be a vector type that fits into a SME tile, but "
       "got vector<[4]x[4]xi8>"},
  };
  for (const Case &c : cases) {
    auto op = TileLoadOp::create(builder, loc(), c.result, mem(), {i()}, c.padding, c.mask,
                                 TileSliceLayout::Horizontal);
    EXPECT_TRUE(failed(verifyOp(op)));
    EXPECT_EQ(takeDiagnostics(), std::vector<std::string>{c.diagnostic});
  }
}

TEST_F(TileLoadApiTest, GroupsAreFoundThroughTheCountsOnTheOperationAndTheAdaptor) {
  mem();
  auto op = TileLoadOp::create(builder, loc(), tile(), mem(), {i(), j()});
  // Group 1 is the indices, which start behind the base and have length 2. Group 2, the padding,
  // is empty, but its start is still defined as 1 + 2 = 3, the place where a padding value would
  // go.
  EXPECT_EQ(op.getKivOperandIndexAndLength(1), GroupExtent(1, 2));
  EXPECT_EQ(op.getKivOperandIndexAndLength(2), GroupExtent(3, 0));
  EXPECT_EQ(op.getKivOperands(1).size(), 2u);

  TileLoadOp::Adaptor fromOp(op.getOperation());
  EXPECT_EQ(fromOp.getBase(), mem());
  EXPECT_EQ(fromOp.getIndices().size(), 2u);
  EXPECT_FALSE(fromOp.getMask());
  EXPECT_EQ(fromOp.getLayout(), TileSliceLayout::Horizontal);

  // This adaptor is built from loose operands and a record, without an operation. With counts 1,
  // 1, 1, 1 the mask is the group at position 3, and verification works on the same data.
  TileLoadOp::Properties record;
  record.operandSegmentSizes = {1, 1, 1, 1};
  record.layout = TileSliceLayoutAttr::get(&context, TileSliceLayout::Vertical);
  SmallVector<Value, 4> operands{mem(), i(), pad(), mask()};
  TileLoadOp::Adaptor adaptor(operands, record);
  EXPECT_EQ(adaptor.getKivOperandIndexAndLength(3), GroupExtent(3, 1));
  EXPECT_EQ(adaptor.getPadding(), pad());
  EXPECT_EQ(adaptor.getMask(), mask());
  EXPECT_EQ(adaptor.getLayout(), TileSliceLayout::Vertical);
  EXPECT_TRUE(succeeded(adaptor.verify(loc())));
}

TEST_F(TileLoadApiTest, MutableGroupsEditTheOperandsAndKeepTheCountsInStep) {
  mem();
  auto op = TileLoadOp::create(builder, loc(), tile(), mem(), {i()});
  using Counts = std::array<int32_t, 4>;
  // The edits start from counts 1, 1, 0, 0. Appending j gives 1, 2, 0, 0, the padding 1, 2, 1, 0
  // and the mask 1, 2, 1, 1, which is five operands. If an edit changed the operands but not the
  // count, later groups would be read from the wrong positions.
  op.getIndicesMutable().append(j());
  op.getPaddingMutable().assign(pad());
  op.getMaskMutable().assign(mask());
  EXPECT_EQ(op.getProperties().operandSegmentSizes, (Counts{1, 2, 1, 1}));
  EXPECT_EQ(op->getNumOperands(), 5u);
  EXPECT_EQ(op.getPadding(), pad());
  EXPECT_EQ(op.getMask(), mask());
  EXPECT_TRUE(succeeded(verifyOp(op))) << ::testing::PrintToString(diagnostics);

  // Erasing the first index leaves 1, 1, 1, 1 and clearing the padding 1, 1, 0, 1, so the operands
  // are mem, j, mask. The mask moves down to position 2 and is still found. Nothing is verified at
  // this point, since a mask without padding breaks a rule.
  op.getIndicesMutable().erase(0);
  op.getPaddingMutable().clear();
  EXPECT_EQ(op.getProperties().operandSegmentSizes, (Counts{1, 1, 0, 1}));
  EXPECT_EQ(op.getIndices()[0], j());
  EXPECT_EQ(op.getMask(), mask());
  EXPECT_FALSE(op.getPadding());
}

TEST_F(TileLoadApiTest, ALayoutClearedByNameReadsAsHorizontalAndPrintsNoClause) {
  mem();
  // Built as vertical so that reading horizontal later can only come from the attribute being
  // cleared.
  auto op = TileLoadOp::create(builder, loc(), tile(), mem(), {i()}, TileSliceLayout::Vertical);
  // Setting an inherent attribute by name to a value of the wrong kind does not abort as creation
  // does; it leaves the attribute null. The enum getter then falls back to horizontal.
  op->setInherentAttr(StringAttr::get(&context, "layout"), builder.getI32IntegerAttr(1));
  EXPECT_FALSE(op.getLayoutAttr());
  EXPECT_EQ(op.getLayout(), TileSliceLayout::Horizontal);
  // A cleared layout still verifies, so the custom form is printed.
  EXPECT_TRUE(succeeded(verifyOp(op)));
  std::string text;
  tavrin::raw_string_ostream os(text);
  // The numbers come from the enclosing block, whose arguments take %0 to %21, so the first result
  // is %22 as in the text tests.
  printOperation(op, os);
  EXPECT_EQ(text, "%22 = arm_sme.tile_load %0[%1] : memref<?x?xi32>, vector<[4]x[4]xi32>");
}

TEST_F(TileLoadApiTest, ReadsBaseAloneAndIsATileOperationOfItsResult) {
  mem();
  auto op = TileLoadOp::create(builder, loc(), Type(tile()), mem(), {i()}, pad(), mask(),
                               TileSliceLayout::Vertical);
  SmallVector<MemoryEffects::EffectInstance, 2> effects;
  op.getEffects(effects);
  ASSERT_EQ(effects.size(), 1u);
  EXPECT_EQ(effects[0].getEffect(), MemoryEffects::Read::get());
  // Padding and mask are present here but contribute no effect; only the slot of operand 0 is read
  // from.
  EXPECT_EQ(effects[0].getEffectValue(), &op->getOpOperand(0));
  EXPECT_EQ(effects[0].getStage(), 0);
  EXPECT_FALSE(effects[0].getEffectOnFullRegion());
  EXPECT_EQ(effects[0].getResource(), SideEffects::DefaultResource::get());
  EXPECT_EQ(cast<ArmSMETileOpInterface>(op.getOperation()).getTileType(), tile());

  // Counts that hold no base give no effect, rather than one on another operand.
  TileLoadOp::Properties record;
  // The one operand is the `index` i, counted as an index, and the base group is empty. Operand 0
  // exists, so a lookup by fixed position would wrongly attach the read to i; the base must be
  // found through the counts.
  record.operandSegmentSizes = {0, 1, 0, 0};
  auto noBase = TileLoadOp::create(builder, loc(), TypeRange(tile()), {i()}, record, {});
  effects.clear();
  noBase.getEffects(effects);
  EXPECT_TRUE(effects.empty());

  // Before verification the result may be missing or no vector: there is no tile type then.
  record.operandSegmentSizes = {1, 0, 0, 0};
  Type i32 = pad().getType();
  // The record now describes the single memref correctly, so only the results are out of order:
  // none in the first round and an i32 in the second.
  for (TypeRange results : {TypeRange(), TypeRange(i32)}) {
    auto unverified = TileLoadOp::create(builder, loc(), results, {mem()}, record, {});
    // The tile type is taken from the result, and null is returned when there is no vector to take
    // it from, so callers working ahead of verification need to test for it.
    EXPECT_FALSE(cast<ArmSMETileOpInterface>(unverified.getOperation()).getTileType());
  }
}

}  // namespace
}  // namespace qorvel::arm_sme::test
