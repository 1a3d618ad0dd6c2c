// `arm_sme.outerproduct` through C++: its builders and `create` functions, inference, the kind
// accessors and a kind cleared to null.
#include "OuterProductTest.h"

namespace qorvel::arm_sme::test {
namespace {

// Adds to the shared fixture one well-formed value for each operand role and the matching tile
// type. One `mask` serves as both masks, which verifies because both inputs have the same shape.
class OuterProductApiTest : public OuterProductTest {
 protected:
  // The base constructor has run by now, so the dialect is loaded and the types parse. Each
  // `value` call adds one argument to `scratch`, and these belong to no function.
  OuterProductApiTest()
      : lhs(value("vector<[4]xf32>")),
        rhs(value("vector<[4]xf32>")),
        mask(value("vector<[4]xi1>")),
        acc(value("vector<[4]x[4]xf32>")),
        tile(type("vector<[4]x[4]xf32>")) {}

  // Group sizes in operand order: lhs, rhs, lhsMask, rhsMask, acc. {1, 1, 0, 1, 0} means two
  // inputs and only the right mask.
  static std::array<int32_t, 5> counts(OuterProductOp op) {
    return op.getProperties().operandSegmentSizes;
  }
  CombiningKindAttr kindAttr(CombiningKind kind) { return CombiningKindAttr::get(&context, kind); }

  Value lhs, rhs, mask, acc;
  Type tile;
};

using Counts = std::array<int32_t, 5>;

// Entry i of `expected` and of `kinds` describes `ops[i]`, so the three arrays must be extended
// together. The overloads differ in how they take the location, the result type and the kind, yet
// all must give the same tile.
TEST_F(OuterProductApiTest, TypedBuildersAddThePresentOperands) {
  ImplicitLocOpBuilder implicit(loc, builder);
  // The second and fifth calls pass no result type, so theirs is inferred from `lhs`. An empty
  // `{}` operand is an absent one and leaves a 0 in its group.
  OuterProductOp ops[] = {
      OuterProductOp::create(builder, loc, tile, lhs, rhs, mask, mask, acc,
                             kindAttr(CombiningKind::Sub)),
      OuterProductOp::create(builder, loc, lhs, rhs, {}, {}, acc, CombiningKindAttr()),
      OuterProductOp::create(implicit, TypeRange{tile}, lhs, rhs, {}, mask, {},
                             CombiningKindAttr()),
      OuterProductOp::create(implicit, tile, lhs, rhs, mask, {}, {}, CombiningKind::Sub),
      OuterProductOp::create(builder, loc, lhs, rhs, {}, {}, {}, CombiningKind::Add),
      OuterProductOp::create(builder, loc, TypeRange{tile}, lhs, rhs, mask, mask, {},
                             CombiningKind::Sub),
  };
  const Counts expected[] = {{1, 1, 1, 1, 1}, {1, 1, 0, 0, 1}, {1, 1, 0, 1, 0},
                             {1, 1, 1, 0, 0}, {1, 1, 0, 0, 0}, {1, 1, 1, 1, 0}};
  // The second and third calls pass a null kind attribute, which has to read as `Add`.
  const CombiningKind kinds[] = {CombiningKind::Sub, CombiningKind::Add, CombiningKind::Add,
                                 CombiningKind::Sub, CombiningKind::Add, CombiningKind::Sub};
  for (size_t i = 0; i < std::size(ops); ++i) {
    SCOPED_TRACE(i);
    // Stops the test on a null operation, since the checks below dereference it.
    ASSERT_TRUE(ops[i]);
    EXPECT_EQ(counts(ops[i]), expected[i]);
    EXPECT_EQ(ops[i].getKind(), kinds[i]);
    EXPECT_EQ(ops[i].getLoc(), loc);
    EXPECT_EQ(ops[i].getType(), tile);
    EXPECT_EQ(ops[i].getLhs(), lhs);
    EXPECT_EQ(ops[i].getRhs(), rhs);
    EXPECT_EQ(bool(ops[i].getAcc()), expected[i][4] == 1);
  }
  // The mask of the third is `rhsMask`, the first optional operand there is.
  EXPECT_FALSE(ops[2].getLhsMask());
  EXPECT_EQ(ops[2].getRhsMask(), mask);
  // The flat operand list has no gaps: with counts {1, 1, 0, 1, 0} the right mask starts at 1 + 1
  // + 0 = 2, the place a left mask would otherwise take.
  EXPECT_EQ(ops[2]->getOperand(2), mask);
  // The third and fourth could not pass here: each has a single mask, and the verifier wants both
  // or neither.
  EXPECT_TRUE(succeeded(verify(ops[0])));
}

// These builders get one flat operand list and cannot tell which operand is which, so the caller
// must supply the group sizes, either as a named attribute or in a properties record.
TEST_F(OuterProductApiTest, GenericBuildersTakeCountsFromAttributesOrRecord) {
  Builder b(&context);
  // Three operands split as lhs, rhs and acc; the zeros say that the third is not a mask.
  NamedAttribute counts5 =
      b.getNamedAttr("operandSegmentSizes", b.getDenseI32ArrayAttr({1, 1, 0, 0, 1}));
  NamedAttribute kind = b.getNamedAttr("kind", kindAttr(CombiningKind::Sub));
  auto fromAttrs = OuterProductOp::create(builder, loc, {tile}, {lhs, rhs, acc}, {counts5, kind});
  // With neither a result type nor a kind given, the tile is inferred and the kind reads as `Add`.
  auto inferred = OuterProductOp::create(builder, loc, {lhs, rhs, acc}, {counts5});
  OuterProductOp::Properties record;
  // Four operands, so the counts add up to 4 and the accumulator group stays empty.
  record.operandSegmentSizes = {1, 1, 1, 1, 0};
  record.kind = kindAttr(CombiningKind::Sub);
  auto fromRecord =
      OuterProductOp::create(builder, loc, {tile}, {lhs, rhs, mask, mask}, record, {});
  auto inferredFromRecord =
      OuterProductOp::create(builder, loc, {lhs, rhs, mask, mask}, record, {});
  for (OuterProductOp op : {fromAttrs, inferred, fromRecord, inferredFromRecord}) {
    ASSERT_TRUE(op);
    EXPECT_EQ(op.getType(), tile);
    EXPECT_TRUE(succeeded(verify(op))) << takeDiagnostics();
    // Counts and kind have moved into the properties record, so none of them may remain in the
    // attribute dictionary.
    EXPECT_TRUE(op->getAttrDictionary().empty());
  }
  EXPECT_EQ(counts(fromAttrs), (Counts{1, 1, 0, 0, 1}));
  EXPECT_EQ(fromAttrs.getKind(), CombiningKind::Sub);
  EXPECT_EQ(inferred.getKind(), CombiningKind::Add);
  EXPECT_EQ(counts(fromRecord), (Counts{1, 1, 1, 1, 0}));
  EXPECT_EQ(inferredFromRecord.getKind(), CombiningKind::Sub);

  // Without attributes the counts stay zero, which the segment check then rejects.
  auto bare = OuterProductOp::create(builder, loc, {tile}, {lhs, rhs}, {});
  EXPECT_EQ(counts(bare), (Counts{0, 0, 0, 0, 0}));
  EXPECT_FALSE(succeeded(verify(bare)));
  takeDiagnostics();
}

// Only the first operand matters. A length N gives a tile of [N]x[N], scalable in both dimensions
// even when the vector is not: vector<2xf64> gives vector<[2]x[2]xf64>. The i32 passed second has
// no effect.
TEST_F(OuterProductApiTest, InferenceDerivesTheTileFromLhs) {
  SmallVector<Type, 1> inferred;
  auto infer = [&](ValueRange operands) {
    // Emptied before each call, so that the type or size checked afterwards comes from that call
    // alone.
    inferred.clear();
    return succeeded(
        OuterProductOp::inferReturnTypes(&context, loc, operands, {}, {}, {}, inferred));
  };
  ASSERT_TRUE(infer({value("vector<[16]xi8>")}));
  EXPECT_EQ(inferred[0], type("vector<[16]x[16]xi8>"));
  ASSERT_TRUE(infer({value("vector<2xf64>"), value("i32")}));
  EXPECT_EQ(inferred[0], type("vector<[2]x[2]xf64>"));
  // Nothing to derive from: fails, with one (null) type and no diagnostic.
  Value scalar = value("i32"), rank0 = value("vector<f32>");
  for (ValueRange operands : {ValueRange(), ValueRange(scalar), ValueRange(rank0)}) {
    EXPECT_FALSE(infer(operands));
    EXPECT_EQ(inferred.size(), 1u);
  }
  EXPECT_EQ(takeDiagnostics(), "");
}

// A builder that cannot complete its operation ends the process. EXPECT_DEATH runs each statement
// in a child process, so the test itself goes on.
TEST_F(OuterProductApiTest, FailedInferenceStopsTheBuilders) {
  Value scalar = value("i32");
  EXPECT_DEATH(OuterProductOp::create(builder, loc, ValueRange{}, ArrayRef<NamedAttribute>{}),
               "Failed to infer result type\\(s\\)\\.");
  EXPECT_DEATH(OuterProductOp::create(builder, loc, scalar, scalar, {}, {}, {}, CombiningKind::Add),
               "Failed to infer result type\\(s\\) of 'arm_sme.outerproduct'");
  Builder b(&context);
  // The result type is given, so inference is not what fails: an i32 integer is no combining kind
  // and cannot be converted into the record.
  EXPECT_DEATH(OuterProductOp::create(builder, loc, {tile}, {lhs, rhs},
                                      {b.getNamedAttr("kind", b.getI32IntegerAttr(1))}),
               "Property conversion failed\\.");
}

// The builder accepts the i32 tile for f32 inputs without complaint; the mismatch shows only on
// verification.
TEST_F(OuterProductApiTest, RegionStepComparesInferredAndActualTypes) {
  auto op = OuterProductOp::create(builder, loc, TypeRange{type("vector<[4]x[4]xi32>")}, lhs, rhs,
                                   {}, {}, {}, CombiningKind::Add);
  // The step is called directly because a full `verify` does not get that far: it stops at the
  // result type relation, as the second message shows.
  OperationName::Impl *model = op->getName().getImpl();
  EXPECT_TRUE(failed(model->verifyRegionInvariants(op)));
  EXPECT_EQ(takeDiagnostics(),
            "'arm_sme.outerproduct' op inferred type(s) vector<[4]x[4]xf32> are incompatible "
            "with return type(s) of operation vector<[4]x[4]xi32>");
  EXPECT_TRUE(failed(verify(op)));
  EXPECT_EQ(takeDiagnostics(),
            "'arm_sme.outerproduct' op failed to verify that resulttype is derived from `lhs` and "
            "`rhs`");
}

// A kind cleared by name stays null in the record; it reads and prints as `add`.
TEST_F(OuterProductApiTest, ClearedKindReadsAsAdd) {
  ASSERT_TRUE(load(function(
      "%0: vector<[4]xf32>",
      "  %1 = arm_sme.outerproduct %0, %0 kind<sub> : vector<[4]xf32>, vector<[4]xf32>\n")));
  auto op = cast<OuterProductOp>(firstOp());
  // An integer attribute is not a combining kind, so setting it under this name leaves the field
  // null instead of storing it.
  op->setInherentAttr(StringAttr::get(&context, "kind"), Builder(&context).getI32IntegerAttr(1));
  EXPECT_FALSE(op.getKindAttr());
  EXPECT_EQ(op.getKind(), CombiningKind::Add);
  // The adaptor has an accessor of its own, which must apply the same default as the operation's.
  EXPECT_EQ(OuterProductOp::Adaptor(op).getKind(), CombiningKind::Add);
  EXPECT_TRUE(succeeded(verify(op)));
  std::string plain =
      function("%0: vector<[4]xf32>",
               "  %1 = arm_sme.outerproduct %0, %0 : vector<[4]xf32>, vector<[4]xf32>\n");
  EXPECT_EQ(print(), plain);
  // This makes the block read back the current one. `op` stays valid because the fixture keeps the
  // earlier block alive.
  EXPECT_EQ(throughBytecode(6), plain);

  op.setKind(CombiningKind::Sub);
  EXPECT_EQ(op.getKindAttr(), kindAttr(CombiningKind::Sub));
}

// Each edit has to update the operand list and the group sizes together. The groups are filled
// from the last to the first, so every mask is inserted ahead of operands already there.
TEST_F(OuterProductApiTest, MutableGroupsKeepTheCountsInStep) {
  auto op = OuterProductOp::create(builder, loc, lhs, rhs, {}, {}, {}, CombiningKind::Add);
  // Taken before the edits; it must go on answering with the counts of that moment.
  OuterProductOp::Adaptor before(op);
  op.getAccMutable().append(acc);
  op.getLhsMaskMutable().assign(mask);
  op.getRhsMaskMutable().assign(mask);
  EXPECT_EQ(counts(op), (Counts{1, 1, 1, 1, 1}));
  EXPECT_EQ(op.getAcc(), acc);
  // The accumulator group starts after four single operands, 1 + 1 + 1 + 1 = 4, and has length 1.
  EXPECT_EQ(op.getKivOperandIndexAndLength(4), (GroupExtent{4, 1}));
  EXPECT_TRUE(succeeded(verify(op)));
  // Under the old counts {1, 1, 0, 0, 0} the same group starts at 2 and is empty.
  EXPECT_EQ(before.getKivOperandIndexAndLength(4), (GroupExtent{2, 0}));
  EXPECT_FALSE(before.getAcc());
  op.getLhsMaskMutable().clear();
  // The right mask moves from flat position 3 to 2 but is still found as group 3.
  EXPECT_EQ(counts(op), (Counts{1, 1, 0, 1, 1}));
  EXPECT_EQ(op.getKivOperands(3).size(), 1u);
  EXPECT_EQ(op.getRhsMask(), mask);
}

}  // namespace
}  // namespace qorvel::arm_sme::test
