// The widening outer products through C++: builders, `create`, accessors, editable groups and
// adaptors, deeply on `UMopa2WayOp`, and `create` of every member.
#include "OuterProductTest.h"

namespace qorvel::arm_sme::test {
namespace {

using Counts = std::array<int32_t, 5>;

// Holds operands and a tile that fit `UMopa2WayOp`, for tests to combine freely. They are inputs
// of the tests and belong to no operation yet.
class WideningApiTest : public OuterProductTest {
 protected:
  WideningApiTest()
      : lhs(value("vector<[8]xi16>")),
        rhs(value("vector<[8]xi16>")),
        lhsMask(value("vector<[8]xi1>")),
        rhsMask(value("vector<[8]xi1>")),
        acc(value("vector<[4]x[4]xi32>")),
        tile(type("vector<[4]x[4]xi32>")) {}

  // The counts follow the order of the operand groups: lhs, rhs, lhs mask, rhs mask, accumulator.
  // A count is 0 for an absent group and 1 for a present one.
  static Counts counts(UMopa2WayOp op) { return op.getProperties().operandSegmentSizes; }

  Value lhs, rhs, lhsMask, rhsMask, acc;
  Type tile;
};

TEST_F(WideningApiTest, TypedBuildersPlaceTheOptionalOperands) {
  auto none = UMopa2WayOp::create(builder, loc, tile, lhs, rhs, {}, {}, {});
  EXPECT_EQ(counts(none), (Counts{1, 1, 0, 0, 0}));
  EXPECT_FALSE(none.getLhsMask() || none.getRhsMask() || none.getAcc());
  // A group starts at the sum of the counts before it: 1 + 1 + 0 + 0 = 2 for the accumulator. An
  // empty group still has a start, which is where an operand would be inserted.
  EXPECT_EQ(none.getKivOperandIndexAndLength(4), (GroupExtent{2, 0}));
  EXPECT_EQ(none.getAccMutable().size(), 0u);
  EXPECT_EQ(none.getKivOperandIndexAndLength(0), (GroupExtent{0, 1}));

  auto accOnly = UMopa2WayOp::create(builder, loc, tile, lhs, rhs, {}, {}, acc);
  EXPECT_EQ(counts(accOnly), (Counts{1, 1, 0, 0, 1}));
  // Without masks the accumulator moves up to operand 2, although its group is still number 4.
  // Code has to go through the counts, not through fixed operand numbers.
  EXPECT_EQ(accOnly.getAcc(), accOnly->getOperand(2));
  EXPECT_EQ(accOnly.getKivOperandIndexAndLength(4), (GroupExtent{2, 1}));

  ImplicitLocOpBuilder implicit(loc, builder);
  auto all = UMopa2WayOp::create(implicit, tile, lhs, rhs, lhsMask, rhsMask, acc);
  EXPECT_EQ(counts(all), (Counts{1, 1, 1, 1, 1}));
  EXPECT_EQ(all->getOperand(3), rhsMask);
  EXPECT_EQ(all->getOperand(4), acc);
  EXPECT_EQ(all.getKivOperands(2).size(), 1u);
  EXPECT_TRUE(succeeded(verify(all)));

  // The mask sits where a lone lhs mask would sit, too; the counts alone tell the two apart.
  auto rhsOnly = UMopa2WayOp::create(builder, loc, tile, lhs, rhs, {}, rhsMask, {});
  EXPECT_EQ(counts(rhsOnly), (Counts{1, 1, 0, 1, 0}));
  EXPECT_EQ(rhsOnly.getRhsMask(), rhsOnly->getOperand(2));
  EXPECT_FALSE(rhsOnly.getLhsMask());

  // The range form adds the types as given; the one-result check judges them.
  auto twoTypes = UMopa2WayOp::create(implicit, TypeRange{tile, tile}, lhs, rhs, {}, {}, {});
  EXPECT_EQ(twoTypes->getNumResults(), 2u);
  auto noType = UMopa2WayOp::create(builder, loc, TypeRange{}, lhs, rhs, {}, {}, {});
  EXPECT_EQ(noType->getNumResults(), 0u);
  // Building does not check the number of results, so both operations exist and fail in
  // verification.
  EXPECT_TRUE(failed(verify(twoTypes)) && failed(verify(noType)));
  takeDiagnostics();
}

TEST_F(WideningApiTest, TypedBuilderOverwritesARecordTheStateHolds) {
  OperationState state(loc, UMopa2WayOp::getOperationName());
  // Sevens could come from no builder call here, so a count that was kept or added to would show.
  state.getOrAddProperties<UMopa2WayOp::Properties>().operandSegmentSizes = {7, 7, 7, 7, 7};
  UMopa2WayOp::build(builder, state, tile, lhs, rhs, lhsMask, {}, {});
  EXPECT_EQ(state.getOrAddProperties<UMopa2WayOp::Properties>().operandSegmentSizes,
            (Counts{1, 1, 1, 0, 0}));
}

TEST_F(WideningApiTest, GenericBuildersTakeCountsFromAttributesOrRecord) {
  Builder b(&context);
  // The generic form does not work out counts from the operands: two operands go in and the counts
  // stay zero until an attribute or a record supplies them.
  auto bare = UMopa2WayOp::create(builder, loc, {tile}, {lhs, rhs}, {});
  EXPECT_EQ(counts(bare), (Counts{0, 0, 0, 0, 0}));

  NamedAttribute note = b.getNamedAttr("note", b.getStringAttr("x"));
  auto unrelated = UMopa2WayOp::create(builder, loc, {tile}, {lhs, rhs}, {note});
  EXPECT_EQ(counts(unrelated), (Counts{0, 0, 0, 0, 0}));
  EXPECT_EQ(unrelated->getDiscardableAttr("note"), note.getValue());

  // The snake-case name is accepted as well. Its value moves into the record, which is why the
  // attribute dictionary is empty afterwards.
  auto oldName = UMopa2WayOp::create(
      builder, loc, {tile}, {lhs, rhs, acc},
      {b.getNamedAttr("operand_segment_sizes", b.getDenseI32ArrayAttr({1, 1, 0, 0, 1}))});
  EXPECT_EQ(counts(oldName), (Counts{1, 1, 0, 0, 1}));
  EXPECT_TRUE(oldName->getAttrDictionary().empty());
  EXPECT_TRUE(succeeded(verify(oldName)));

  UMopa2WayOp::Properties record;
  record.operandSegmentSizes = {1, 1, 1, 1, 0};
  ImplicitLocOpBuilder implicit(loc, builder);
  // This overload takes the counts from the record and the remaining attributes from the list, so
  // `note` stays discardable.
  auto fromRecord =
      UMopa2WayOp::create(implicit, {tile}, {lhs, rhs, lhsMask, rhsMask}, record, {note});
  EXPECT_EQ(counts(fromRecord), (Counts{1, 1, 1, 1, 0}));
  EXPECT_EQ(fromRecord->getDiscardableAttr("note"), note.getValue());
  EXPECT_TRUE(succeeded(verify(fromRecord)));

  // A value that cannot be converted ends the process, as a builder has no way to return the
  // failure. The death test runs the call in a child process and matches its error output.
  EXPECT_DEATH(UMopa2WayOp::create(builder, loc, {tile}, {lhs, rhs},
                                   {b.getNamedAttr("operandSegmentSizes", b.getStringAttr("x"))}),
               "Property conversion failed\\.");
}

TEST_F(WideningApiTest, MutableGroupsKeepTheCountsInStep) {
  auto op = UMopa2WayOp::create(builder, loc, tile, lhs, rhs, {}, {}, {});
  // Taken before the edits, so that it can be compared with the operation after them.
  UMopa2WayOp::Adaptor before(op);
  // Appending in reverse order makes the later insertions land in front of existing groups. The
  // operands grow from lhs, rhs, acc to lhs, rhs, rhsMask, acc and then to the full five.
  op.getAccMutable().append(acc);
  op.getRhsMaskMutable().append(rhsMask);
  op.getLhsMaskMutable().append(lhsMask);
  EXPECT_EQ(counts(op), (Counts{1, 1, 1, 1, 1}));
  EXPECT_EQ(op.getLhsMask(), lhsMask);
  EXPECT_EQ(op.getRhsMask(), rhsMask);
  EXPECT_EQ(op.getAcc(), acc);
  EXPECT_TRUE(succeeded(verify(op)));
  // The adaptor keeps what it saw.
  EXPECT_EQ(before.getKivOperandIndexAndLength(4), (GroupExtent{2, 0}));
  EXPECT_FALSE(before.getAcc());
  EXPECT_TRUE(succeeded(before.verify(loc)));

  UMopa2WayOp::Adaptor after(op);
  EXPECT_EQ(after.getAcc(), acc);
  EXPECT_EQ(after.getKivOperands(3).size(), 1u);
  // The index counts within the group, not within the operation: this removes operand 4 and takes
  // the last count down to zero.
  op.getAccMutable().erase(0);
  EXPECT_EQ(counts(op), (Counts{1, 1, 1, 1, 0}));
  EXPECT_EQ(op->getNumOperands(), 4u);
}

TEST_F(WideningApiTest, AdaptorOverOperandsAndRecord) {
  UMopa2WayOp::Properties record;
  // No operation is involved: the counts alone tell the adaptor that the third of three operands
  // is the accumulator and that both mask groups are empty.
  record.operandSegmentSizes = {1, 1, 0, 0, 1};
  SmallVector<Value, 3> operands{lhs, rhs, acc};
  UMopa2WayOp::Adaptor adaptor(operands, record);
  EXPECT_EQ(adaptor.getLhs(), lhs);
  EXPECT_EQ(adaptor.getRhs(), rhs);
  EXPECT_FALSE(adaptor.getLhsMask());
  EXPECT_EQ(adaptor.getAcc(), acc);
  EXPECT_EQ(adaptor.getKivOperandIndexAndLength(4), (GroupExtent{2, 1}));
  EXPECT_TRUE(succeeded(adaptor.verify(loc)));
}

TEST_F(WideningApiTest, CreateWithoutTheDialectAnswersNull) {
  // The context has the host dialects but not this one. Types have to be parsed anew in it,
  // because those of the fixture belong to another context.
  QorvelContext bare;
  loadHostDialects(&bare);
  Block block;
  Location there = Location::unknown(&bare);
  Type input = parseType("vector<[8]xi16>", &bare),
       result = parseType("vector<[4]x[4]xi32>", &bare);
  Value a = block.addArgument(input);
  OpBuilder b(&bare);
  b.setInsertionPointToEnd(&block);
  // The operation is still created and inserted, but it has no registered class to be cast to, so
  // the typed result is null. The list of names below proves that the three operations are in the
  // block.
  EXPECT_FALSE(UMopa2WayOp::create(b, there, result, a, a, {}, {}, {}));
  // With no model to convert through, the counts stay an attribute of the operation.
  Builder attrs(&bare);
  NamedAttribute counts =
      attrs.getNamedAttr("operandSegmentSizes", attrs.getDenseI32ArrayAttr({1, 1, 0, 0, 0}));
  EXPECT_FALSE(SMopa4WayOp::create(b, there, {result}, {a, a}, {counts}));
  EXPECT_FALSE(OuterProductOp::create(b, there, a, a, {}, {}, {}, CombiningKindAttr()));
  std::vector<StringRef> names;
  for (Operation &op : block) names.push_back(op.getName().getStringRef());
  EXPECT_EQ(names, (std::vector<StringRef>{"arm_sme.umopa_2way", "arm_sme.smopa_4way",
                                           "arm_sme.outerproduct"}));
  EXPECT_EQ(block.front()->getNumOperands(), 2u);
  EXPECT_FALSE(block.front()->isRegistered());
  EXPECT_EQ(block.front()->getNextNode()->getDiscardableAttr("operandSegmentSizes"),
            counts.getValue());
  // The tile is inferred from the operand type even without the dialect: vector<[8]xi16> gives
  // vector<[8]x[8]xi16>.
  EXPECT_EQ(block.back()->getResult(0).getType(), parseType("vector<[8]x[8]xi16>", &bare));
}

// Creates one operation of class OpT in a block of its own and checks that name and class belong
// together. A failed ASSERT leaves this function alone, so the caller goes on with the next class.
template <class OpT>
void expectOwnClass(OpBuilder &builder, Location loc, Type input, Type tile, StringRef name,
                    std::set<std::string> &seen) {
  seen.insert(withoutDialect(name));
  Block block;
  Value value = block.addArgument(input);
  // Has to be set anew in this call, because the block that the previous call pointed the builder
  // to is gone.
  builder.setInsertionPointToEnd(&block);
  OpT op = OpT::create(builder, loc, tile, value, value, {}, {}, {});
  ASSERT_TRUE(op) << std::string(name);
  EXPECT_EQ(OpT::getOperationName(), name);
  EXPECT_EQ(op->getName().getStringRef(), name);
  EXPECT_TRUE(succeeded(verify(op))) << std::string(name);
  // No other class claims it.
  EXPECT_EQ(isa<FMopa2WayOp>(op.getOperation()), name == "arm_sme.fmopa_2way");
  EXPECT_EQ(isa<UsMops4WayOp>(op.getOperation()), name == "arm_sme.usmops_4way");
  op->erase();
}

TEST_F(WideningApiTest, EveryMemberCreatesItsOwnClass) {
  Type f16 = type("vector<[8]xf16>"), f32 = type("vector<[4]x[4]xf32>");
  Type i8 = type("vector<[16]xi8>");
  std::set<std::string> seen;
  expectOwnClass<FMopa2WayOp>(builder, loc, f16, f32, "arm_sme.fmopa_2way", seen);
  expectOwnClass<FMops2WayOp>(builder, loc, f16, f32, "arm_sme.fmops_2way", seen);
  expectOwnClass<SMopa2WayOp>(builder, loc, lhs.getType(), tile, "arm_sme.smopa_2way", seen);
  expectOwnClass<SMops2WayOp>(builder, loc, lhs.getType(), tile, "arm_sme.smops_2way", seen);
  expectOwnClass<UMopa2WayOp>(builder, loc, lhs.getType(), tile, "arm_sme.umopa_2way", seen);
  expectOwnClass<UMops2WayOp>(builder, loc, lhs.getType(), tile, "arm_sme.umops_2way", seen);
  expectOwnClass<SMopa4WayOp>(builder, loc, i8, tile, "arm_sme.smopa_4way", seen);
  expectOwnClass<SMops4WayOp>(builder, loc, i8, tile, "arm_sme.smops_4way", seen);
  expectOwnClass<SuMopa4WayOp>(builder, loc, i8, tile, "arm_sme.sumopa_4way", seen);
  expectOwnClass<SuMops4WayOp>(builder, loc, i8, tile, "arm_sme.sumops_4way", seen);
  expectOwnClass<UMopa4WayOp>(builder, loc, i8, tile, "arm_sme.umopa_4way", seen);
  expectOwnClass<UMops4WayOp>(builder, loc, i8, tile, "arm_sme.umops_4way", seen);
  expectOwnClass<UsMopa4WayOp>(builder, loc, i8, tile, "arm_sme.usmopa_4way", seen);
  expectOwnClass<UsMops4WayOp>(builder, loc, i8, tile, "arm_sme.usmops_4way", seen);
  // The names collected by the calls must be the whole list apart from `outerproduct`, whose
  // `create` takes a kind as well and so does not fit the helper.
  std::set<std::string> rows = outerProductRows();
  rows.erase("outerproduct");
  EXPECT_EQ(seen, rows);
}

}  // namespace
}  // namespace qorvel::arm_sme::test
