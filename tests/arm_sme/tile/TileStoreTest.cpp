// `arm_sme.tile_store`: its text, verification, builders, accessors and interfaces.
#include "TileTestSupport.h"

namespace qorvel::arm_sme::test {
namespace {

using TileStoreTest = TileTest;

// The tail of a row in custom form. The type of the base %0 comes first, then that of the stored
// tile %7, the reverse of their order as operands.
#define TYPES " : memref<?x?xi32>, vector<[4]x[4]xi32>"

// A row with a second string prints differently from how it was written. Horizontal layout is
// dropped on printing, the attribute spelling of vertical becomes the keyword form, and the
// generic form with counts 1, 1, 1, 0 prints as a store with one index and no mask.
TEST_F(TileStoreTest, TextPrintsBackAndSurvivesGenericFormAndBytecode) {
  expectRoundTrips({
      {"arm_sme.tile_store %7, %0[%1, %2]" TYPES},
      {"arm_sme.tile_store %7, %0[]" TYPES},
      {"arm_sme.tile_store %7, %0[%1, %2, %1]" TYPES},
      {"arm_sme.tile_store %7, %0[%1, %2], %4 layout<vertical>" TYPES},
      // A comma after the indices with no operand is a store without a mask.
      {"arm_sme.tile_store %7, %0[%1]," TYPES, "arm_sme.tile_store %7, %0[%1]" TYPES},
      {"arm_sme.tile_store %7, %0[%1] layout<horizontal>" TYPES,
       "arm_sme.tile_store %7, %0[%1]" TYPES},
      {"arm_sme.tile_store %7, %0[%1] layout #arm_sme.layout<vertical>" TYPES,
       "arm_sme.tile_store %7, %0[%1] layout<vertical>" TYPES},
      {"arm_sme.tile_store %7, %0[%1], %4 layout<vertical> {tile_id = 3 : i32}" TYPES},
      {"\"arm_sme.tile_store\"(%7, %0, %1) <{operandSegmentSizes = array<i32: 1, 1, 1, 0>}>"
       " : (vector<[4]x[4]xi32>, memref<?x?xi32>, index) -> ()",
       "arm_sme.tile_store %7, %0[%1]" TYPES},
  });
}

TEST_F(TileStoreTest, ParseErrorsAreReportedWhereTheyArise) {
  expectParseErrors({
      // The types come base first.
      {"arm_sme.tile_store %7, %0[%1] : vector<[4]x[4]xi32>, memref<?x?xi32>",
       "2:35: invalid kind of type specified: expected builtin.memref, but found "
       "vector<[4]x[4]xi32>"},
      {"arm_sme.tile_store %7, %0[%1] : memref<?x?xi32>, memref<?x?xi32>",
       "2:52: invalid kind of type specified: expected builtin.vector, but found "
       "memref<?x?xi32>"},
      // The tile is tested at the operation's name, before anything is resolved.
      {"arm_sme.tile_store %16, %0[%1] : memref<?x?xi32>, vector<[4]x[8]xi32>",
       "2:3: 'valueToStore' must be a vector type that fits into a SME tile, but got "
       "vector<[4]x[8]xi32>"},
      {"arm_sme.tile_store %7, %0[%1] : memref<?x?xi32>, vector<[4]x[4]xsi32>",
       "2:3: 'valueToStore' must be a vector type that fits into a SME tile, but got "
       "vector<[4]x[4]xsi32>"},
      {"arm_sme.tile_store %7, %0[%1] layout #arm_sme.kind<add>" TYPES,
       "2:40: invalid kind of attribute specified"},
      {"arm_sme.tile_store %7, %0[%1] {layout = \"vertical\"}" TYPES,
       "2:33: 'arm_sme.tile_store' op attribute 'layout' failed to satisfy constraint: Layout of "
       "a tile slice"},
      {"arm_sme.tile_store %7, %0[%1], %5" TYPES,
       "2:34: '%5' has type vector<[4]xi1>, but vector<[4]x[4]xi1> is expected"},
  });
}

#define OP "2:3: 'arm_sme.tile_store' op "
// Builds a row in generic form, where the four counts are written out and can disagree with the
// operands. They stand for tile, base, indices and mask, in that order. The caller appends the
// result part, so a row can also declare a result. In here `TYPES` is the parameter, not the macro
// above.
#define GENERIC(OPERANDS, COUNTS, TYPES)                                            \
  "\"arm_sme.tile_store\"(" OPERANDS ") <{operandSegmentSizes = array<i32: " COUNTS \
  ">}> : (" TYPES ")"

// The rows go through results, operands group by group, relations between operands, then
// `tile_id`. The counts decide what an operand is judged as: %3 of type i32 is a bad index under
// 1, 1, 1, 0 and a bad mask under 1, 1, 0, 1, though it is operand #2 both times.
TEST_F(TileStoreTest, VerificationReportsTheFirstBrokenRuleInOrder) {
  expectVerifyErrors({
      {GENERIC("%7, %0", "1, 1, 0, 0",
               "vector<[4]x[4]xi32>, memref<?x?xi32>") " -> vector<[4]x[4]xi32>",
       OP "requires zero results"},
      {GENERIC("%16, %0", "1, 1, 0, 0", "vector<[4]x[8]xi32>, memref<?x?xi32>") " -> ()",
       OP "operand #0 must be a vector type that fits into a SME tile, but got "
          "vector<[4]x[8]xi32>"},
      {"arm_sme.tile_store %7, %9[%1] : memref<?xi32>, vector<[4]x[4]xi32>",
       OP "operand #1 must be 2D memref of any non-token type values, but got memref<?xi32>"},
      {GENERIC("%7, %0, %3", "1, 1, 1, 0", "vector<[4]x[4]xi32>, memref<?x?xi32>, i32") " -> ()",
       OP "operand #2 must be variadic of index, but got i32"},
      // The mask group's first operand comes after the indices.
      {GENERIC("%7, %0, %1, %4, %4", "1, 1, 1, 2",
               "vector<[4]x[4]xi32>, memref<?x?xi32>, index, vector<[4]x[4]xi1>, "
               "vector<[4]x[4]xi1>") " -> ()",
       OP "operand group starting at #3 requires 0 or 1 element, but found 2"},
      {GENERIC("%7, %0, %3", "1, 1, 0, 1", "vector<[4]x[4]xi32>, memref<?x?xi32>, i32") " -> ()",
       OP "operand #2 must be vector of any non-token type values, but got i32"},
      {"arm_sme.tile_store %7, %8[%1] : memref<?x?xf32>, vector<[4]x[4]xi32>",
       OP "failed to verify that all of {valueToStore, base} have same element type"},
      {GENERIC("%7, %0, %5", "1, 1, 0, 1",
               "vector<[4]x[4]xi32>, memref<?x?xi32>, vector<[4]xi1>") " -> ()",
       OP "failed to verify that mask has i1 element type and same shape as valueToStore"},
      {"arm_sme.tile_store %7, %0[%1] {tile_id = 0 : i16}" TYPES,
       OP "tile ID should be a 32-bit signless integer"},
  });
}

// The number in the message is where the group starts, the sum of the counts before it. With 1, 2,
// 0, 0 the base group starts at #1 and holds #1 and #2; an empty group is reported at the place
// where it would have started.
TEST_F(TileStoreTest, CountsOtherThanOneForTheTileOrTheBaseFailBeforeTheRelations) {
  expectVerifyErrors({
      {GENERIC("%7, %7, %0", "2, 1, 0, 0",
               "vector<[4]x[4]xi32>, vector<[4]x[4]xi32>, memref<?x?xi32>") " -> ()",
       OP "operand group starting at #0 requires 1 element, but found 2"},
      {GENERIC("%0, %1", "0, 1, 1, 0", "memref<?x?xi32>, index") " -> ()",
       OP "operand group starting at #0 requires 1 element, but found 0"},
      {GENERIC("%7, %0, %8", "1, 2, 0, 0",
               "vector<[4]x[4]xi32>, memref<?x?xi32>, memref<?x?xf32>") " -> ()",
       OP "operand group starting at #1 requires 1 element, but found 2"},
      {GENERIC("%7, %1", "1, 0, 1, 0", "vector<[4]x[4]xi32>, index") " -> ()",
       OP "operand group starting at #1 requires 1 element, but found 0"},
      // Every value of a group is checked before its count.
      {GENERIC("%7, %0, %3", "1, 2, 0, 0", "vector<[4]x[4]xi32>, memref<?x?xi32>, i32") " -> ()",
       OP "operand #2 must be 2D memref of any non-token type values, but got i32"},
  });
}

#undef GENERIC
#undef OP
#undef TYPES

// The numbers index kArgumentTypes: %0 is a 2D memref of i32, %7 the i32 tile, and %4 an i1 mask
// of the tile's shape. Stores built from them therefore meet the verifier's rules on element type
// and mask.
class TileStoreApiTest : public TileTest {
 protected:
  Value mem() { return arg(0); }
  Value i() { return arg(1); }
  Value mask() { return arg(4); }
  Value tile() { return arg(7); }
};

TEST_F(TileStoreApiTest, EveryBuilderHasBothCreateForms) {
  // The first call of arg() makes the function and points `builder` into its body, so it has to
  // come before `implicit` is constructed from `builder`.
  tile();
  ImplicitLocOpBuilder implicit(loc(), builder);
  auto plain = TileStoreOp::create(builder, loc(), tile(), mem(), {i(), i()});
  auto plainImplicit = TileStoreOp::create(implicit, tile(), mem(), {});
  auto masked =
      TileStoreOp::create(builder, loc(), tile(), mem(), {i()}, mask(), TileSliceLayout::Vertical);
  // A null layout attribute is accepted and reads back as horizontal, as checked below.
  auto maskedAttr =
      TileStoreOp::create(implicit, tile(), mem(), {i()}, mask(), TileSliceLayoutAttr());
  auto ranged = TileStoreOp::create(builder, loc(), TypeRange(), tile(), mem(), {i()}, Value(),
                                    TileSliceLayoutAttr::get(&context, TileSliceLayout::Vertical));
  auto rangedEnum = TileStoreOp::create(implicit, TypeRange(), tile(), mem(), {i()}, mask(),
                                        TileSliceLayout::Horizontal);
  for (TileStoreOp op : {plain, plainImplicit, masked, maskedAttr, ranged, rangedEnum}) {
    ASSERT_TRUE(op);
    EXPECT_TRUE(succeeded(verifyOp(op))) << ::testing::PrintToString(diagnostics);
    EXPECT_EQ(op.getValueToStore(), tile());
    EXPECT_EQ(op.getBase(), mem());
    EXPECT_EQ(op.getTileType(), tile().getType());
  }
  using Counts = std::array<int32_t, 4>;
  // In the order tile, base, indices, mask, two indices and no mask give 1, 1, 2, 0.
  EXPECT_EQ(plain.getProperties().operandSegmentSizes, (Counts{1, 1, 2, 0}));
  EXPECT_EQ(plain.getLayout(), TileSliceLayout::Horizontal);
  EXPECT_FALSE(plain.getMask());
  EXPECT_EQ(plainImplicit.getProperties().operandSegmentSizes, (Counts{1, 1, 0, 0}));
  EXPECT_EQ(masked.getProperties().operandSegmentSizes, (Counts{1, 1, 1, 1}));
  EXPECT_EQ(masked.getMask(), mask());
  EXPECT_EQ(masked.getLayout(), TileSliceLayout::Vertical);
  EXPECT_EQ(maskedAttr.getLayout(), TileSliceLayout::Horizontal);
  EXPECT_EQ(ranged.getLayout(), TileSliceLayout::Vertical);

  // A result type is the builder's to add and the verifier's to refuse.
  auto withResult = TileStoreOp::create(builder, loc(), TypeRange(tile().getType()), tile(), mem(),
                                        {i()}, Value(), TileSliceLayout::Horizontal);
  EXPECT_TRUE(failed(verifyOp(withResult)));
  EXPECT_EQ(takeDiagnostics(),
            std::vector<std::string>{"'arm_sme.tile_store' op requires zero results"});
}

TEST_F(TileStoreApiTest, GenericBuildersTakeCountsAndLayoutFromAttributesOrARecord) {
  tile();
  // The counts 1, 1, 0, 1 make the third operand the mask, and the store verifies without an
  // index. The name `operand_segment_sizes` is taken here, as is the `operandSegmentSizes` of the
  // other form.
  auto fromAttrs = TileStoreOp::create(
      builder, loc(), TypeRange(), {tile(), mem(), mask()},
      {builder.getNamedAttr("operand_segment_sizes", builder.getDenseI32ArrayAttr({1, 1, 0, 1}))});
  EXPECT_TRUE(succeeded(verifyOp(fromAttrs))) << ::testing::PrintToString(diagnostics);
  EXPECT_EQ(fromAttrs.getMask(), mask());

  // Here the counts 1, 1, 1, 0 make the third operand an index instead, and they come from the
  // record with no named attributes passed.
  TileStoreOp::Properties record;
  record.operandSegmentSizes = {1, 1, 1, 0};
  record.layout = TileSliceLayoutAttr::get(&context, TileSliceLayout::Vertical);
  auto fromRecord = TileStoreOp::create(builder, loc(), TypeRange(), {tile(), mem(), i()}, record,
                                        ArrayRef<NamedAttribute>());
  EXPECT_TRUE(succeeded(verifyOp(fromRecord))) << ::testing::PrintToString(diagnostics);
  EXPECT_EQ(fromRecord.getIndices().size(), 1u);
  EXPECT_EQ(fromRecord.getLayout(), TileSliceLayout::Vertical);

  // Two counts where four are needed end the process. The statement runs in a child process, so
  // the test itself goes on.
  EXPECT_DEATH(TileStoreOp::create(builder, loc(), TypeRange(), {tile(), mem()},
                                   {builder.getNamedAttr("operandSegmentSizes",
                                                         builder.getDenseI32ArrayAttr({1, 1}))}),
               "Property conversion failed.");
}

TEST_F(TileStoreApiTest, MutableGroupsEditTheOperandsAndKeepTheCountsInStep) {
  tile();
  auto op = TileStoreOp::create(builder, loc(), tile(), mem(), {});
  using Counts = std::array<int32_t, 4>;
  // The indices sit before the mask, so each edit has to touch its own count: 1, 1, 0, 0 becomes
  // 1, 1, 2, 0 here and 1, 1, 2, 1 after the mask is assigned.
  op.getIndicesMutable().append({i(), i()});
  op.getMaskMutable().assign(mask());
  EXPECT_EQ(op.getProperties().operandSegmentSizes, (Counts{1, 1, 2, 1}));
  EXPECT_EQ(op.getMask(), mask());
  // Group 3, the mask, starts after 1 + 1 + 2 operands, hence at 4 with length 1.
  EXPECT_EQ(op.getKivOperandIndexAndLength(3), GroupExtent(4, 1));
  EXPECT_TRUE(succeeded(verifyOp(op))) << ::testing::PrintToString(diagnostics);
  // Clearing removes the mask operand itself as well as its count, which leaves 1 + 1 + 2 = 4
  // operands.
  op.getMaskMutable().clear();
  EXPECT_EQ(op.getProperties().operandSegmentSizes, (Counts{1, 1, 2, 0}));
  EXPECT_EQ(op->getNumOperands(), 4u);

  TileStoreOp::Adaptor adaptor(op.getOperation());
  EXPECT_EQ(adaptor.getValueToStore(), tile());
  EXPECT_EQ(adaptor.getIndices().size(), 2u);
  EXPECT_FALSE(adaptor.getMask());
  EXPECT_TRUE(succeeded(adaptor.verify(loc())));
}

TEST_F(TileStoreApiTest, WritesBaseAloneAndIsATileOperationOfItsOperand) {
  tile();
  auto op =
      TileStoreOp::create(builder, loc(), tile(), mem(), {i()}, mask(), TileSliceLayout::Vertical);
  SmallVector<MemoryEffects::EffectInstance, 2> effects;
  op.getEffects(effects);
  ASSERT_EQ(effects.size(), 1u);
  EXPECT_EQ(effects[0].getEffect(), MemoryEffects::Write::get());
  // Compared by address, so the effect has to name the operand slot of the base, number 1 after
  // the tile, and not just its value.
  EXPECT_EQ(effects[0].getEffectValue(), &op->getOpOperand(1));
  EXPECT_EQ(effects[0].getStage(), 0);
  EXPECT_FALSE(effects[0].getEffectOnFullRegion());
  EXPECT_EQ(effects[0].getResource(), SideEffects::DefaultResource::get());
  EXPECT_EQ(cast<ArmSMETileOpInterface>(op.getOperation()).getTileType(), tile().getType());

  // Counts that put no operand in the base group give no effect.
  TileStoreOp::Properties record;
  // This store is built but not verified, as its counts would fail on the empty base group.
  // getEffects has to cope with that and not reach for an operand 1 that is absent.
  record.operandSegmentSizes = {1, 0, 0, 0};
  auto noBase = TileStoreOp::create(builder, loc(), TypeRange(), {tile()}, record, {});
  // Emptied first, so that the entry left by the first store cannot be taken for one of `noBase`.
  effects.clear();
  noBase.getEffects(effects);
  EXPECT_TRUE(effects.empty());
}

}  // namespace
}  // namespace qorvel::arm_sme::test
