// Building the instruction-level operations through `create`: every builder of each shape in
// both forms, the conversion of raw named attributes, and the memory effects of the stores and
// of `arm_sme.intr.str`.
#include <gtest/gtest.h>

#include "IntrinsicHarness.h"

namespace qorvel::arm_sme::test {
namespace {

// Pairs the inherited builder, which needs a location on each call, with one that already carries
// it, so a test can reach both forms of every `create` it covers.
class IntrinsicBuilders : public IntrinsicTest {
 protected:
  IntrinsicBuilders() : implicit(h.loc(), builder) {}
  // Copies the operand range into a vector so that a test can compare count and order with a
  // literal list in a single EXPECT_EQ.
  std::vector<Value> operandsOf(Operation *op) {
    std::vector<Value> values;
    for (Value v : op->getOperands()) values.push_back(v);
    return values;
  }
  // Initialised from `h` and `builder`, which belong to the base class and therefore exist by the
  // time this member is constructed.
  ImplicitLocOpBuilder implicit;
};

// The eight calls are the product of three choices: location passed or implied, result types
// passed or left out, and tile id as an attribute or as a plain unsigned. All must give the same
// operation.
TEST_F(IntrinsicBuilders, LoadsAndStoresTakeTheTileIdAfterTheAddress) {
  IntegerAttr three = integer("3 : i32");
  aarch64_sme_ld1h_vert built[] = {
      aarch64_sme_ld1h_vert::create(builder, h.loc(), predicate(), pointer(), three, i32()),
      aarch64_sme_ld1h_vert::create(implicit, predicate(), pointer(), three, i32()),
      aarch64_sme_ld1h_vert::create(builder, h.loc(), TypeRange(), predicate(), pointer(), three,
                                    i32()),
      aarch64_sme_ld1h_vert::create(implicit, TypeRange(), predicate(), pointer(), three, i32()),
      aarch64_sme_ld1h_vert::create(builder, h.loc(), predicate(), pointer(), 3u, i32()),
      aarch64_sme_ld1h_vert::create(implicit, predicate(), pointer(), 3u, i32()),
      aarch64_sme_ld1h_vert::create(builder, h.loc(), {}, predicate(), pointer(), 3u, i32()),
      aarch64_sme_ld1h_vert::create(implicit, {}, predicate(), pointer(), 3u, i32()),
  };
  for (aarch64_sme_ld1h_vert op : built) {
    ASSERT_TRUE(op);
    // The tile id sits between address and slice index in the argument list but is no operand, so
    // the operands are just predicate, address, slice index.
    EXPECT_EQ(operandsOf(op), (std::vector<Value>{predicate(), pointer(), i32()}));
    // Holds for the `3u` forms too: the builder turns the number into the same attribute that the
    // text "3 : i32" parses to.
    EXPECT_EQ(op.getProperties().tile_id, three);
    EXPECT_EQ(verifyHooks(op), "");
  }
  // 4294967295 is 2^32 - 1, the largest value an unsigned 32-bit argument can carry. It has to
  // come back unchanged, not as -1 or sign-extended, and the hooks put no upper bound on the tile
  // id.
  auto store = aarch64_sme_st1q_horiz::create(implicit, predicate(), pointer(), 4294967295u, i32());
  EXPECT_EQ(store.getTileId(), 4294967295u);
  EXPECT_EQ(verifyHooks(store), "");
}

// A read produces a value, so its result type has to be supplied; the calls pass it as a bare
// Type, as a TypeRange and as a braced list. In the argument list the tile id stands between
// predicate and slice index, and it leaves no gap in the operands.
TEST_F(IntrinsicBuilders, ReadsTakeTheResultTypeFirstAndTheTileIdBeforeTheSliceIndex) {
  Type type = vector().getType();
  aarch64_sme_read_vert built[] = {
      aarch64_sme_read_vert::create(builder, h.loc(), type, vector(), predicate(),
                                    integer("1 : i32"), i32()),
      aarch64_sme_read_vert::create(implicit, TypeRange(type), vector(), predicate(),
                                    integer("1 : i32"), i32()),
      aarch64_sme_read_vert::create(builder, h.loc(), type, vector(), predicate(), 1u, i32()),
      aarch64_sme_read_vert::create(implicit, {type}, vector(), predicate(), 1u, i32()),
  };
  for (aarch64_sme_read_vert op : built) {
    ASSERT_TRUE(op);
    EXPECT_EQ(operandsOf(op), (std::vector<Value>{vector(), predicate(), i32()}));
    EXPECT_EQ(op.getTileId(), 1u);
    EXPECT_EQ(op->getResult(0).getType(), type);
    EXPECT_EQ(verifyHooks(op), "");
  }
}

// Here the property comes ahead of the operands, unlike in loads and reads. Each pair of calls
// differs in builder, in whether an empty result list is given, and in number against attribute,
// and both calls must agree.
TEST_F(IntrinsicBuilders, WritesOuterProductsAndZeroTakeThePropertyFirst) {
  auto write = aarch64_sme_write_horiz::create(builder, h.loc(), 2u, i32(), predicate(), vector());
  auto writeToo = aarch64_sme_write_horiz::create(implicit, {}, integer("2 : i32"), i32(),
                                                  predicate(), vector());
  for (aarch64_sme_write_horiz op : {write, writeToo}) {
    EXPECT_EQ(operandsOf(op), (std::vector<Value>{i32(), predicate(), vector()}));
    EXPECT_EQ(op.getTileId(), 2u);
    EXPECT_EQ(verifyHooks(op), "");
  }
  auto mop = aarch64_sme_sumopa_wide::create(builder, h.loc(), 7u, predicate(), predicate(),
                                             vector(), vector());
  auto mopToo = aarch64_sme_sumopa_wide::create(implicit, TypeRange(), integer("7 : i32"),
                                                predicate(), predicate(), vector(), vector());
  for (aarch64_sme_sumopa_wide op : {mop, mopToo}) {
    EXPECT_EQ(operandsOf(op), (std::vector<Value>{predicate(), predicate(), vector(), vector()}));
    EXPECT_EQ(op.getTileId(), 7u);
    EXPECT_EQ(verifyHooks(op), "");
  }
  // The mask is the operation's whole input: it lives in the property, so there are no operands,
  // and 255 reads back the same from all three forms.
  for (auto zero : {aarch64_sme_zero::create(builder, h.loc(), 255u),
                    aarch64_sme_zero::create(implicit, integer("255 : i32")),
                    aarch64_sme_zero::create(implicit, {}, 255u)}) {
    EXPECT_EQ(zero->getNumOperands(), 0u);
    EXPECT_EQ(zero.getTileMask(), 255u);
    EXPECT_EQ(verifyHooks(zero), "");
  }
}

// With no property to fill, the arguments of `str` map one to one onto its operands, and `cntsd`
// takes nothing but its result type.
TEST_F(IntrinsicBuilders, StrAndCntsdHaveNoProperty) {
  auto str = aarch64_sme_str::create(builder, h.loc(), i32(), pointer(), i32());
  EXPECT_EQ(operandsOf(str), (std::vector<Value>{i32(), pointer(), i32()}));
  EXPECT_EQ(verifyHooks(str), "");
  auto strToo = aarch64_sme_str::create(implicit, TypeRange(), i32(), pointer(), i32());
  EXPECT_EQ(verifyHooks(strToo), "");
  auto count = aarch64_sme_cntsd::create(builder, h.loc(), h.type("i64"));
  EXPECT_EQ(verifyHooks(count), "");
  auto countToo = aarch64_sme_cntsd::create(implicit, TypeRange(h.type("i64")));
  EXPECT_EQ(verifyHooks(countToo), "");
}

// `create` accepts a null attribute, extra results and wrong operand counts without complaint;
// each mistake surfaces only when the hooks run. Code that builds these operations therefore
// cannot take a returned handle as proof of validity.
TEST_F(IntrinsicBuilders, NothingIsCheckedUntilVerification) {
  // The i32 values stand where predicate and address belong, yet the report is about the missing
  // attribute: that check comes before any complaint about the operands.
  auto unset = aarch64_sme_st1h_horiz::create(builder, h.loc(), i32(), i32(), IntegerAttr(), i32());
  EXPECT_EQ(verifyHooks(unset), "'arm_sme.intr.st1h.horiz' op requires attribute 'tile_id'");
  // Only the record counts: a discardable attribute of the name is not the tile id.
  unset->setDiscardableAttr(builder.getStringAttr("tile_id"), integer("0 : i32"));
  EXPECT_EQ(verifyHooks(unset), "'arm_sme.intr.st1h.horiz' op requires attribute 'tile_id'");
  auto withResult = aarch64_sme_st1h_horiz::create(builder, h.loc(), {h.type("i32")}, predicate(),
                                                   pointer(), 0u, i32());
  EXPECT_EQ(verifyHooks(withResult), "'arm_sme.intr.st1h.horiz' op requires zero results");
  auto countTwice = aarch64_sme_cntsd::create(builder, h.loc(), {h.type("i64"), h.type("i64")});
  EXPECT_EQ(verifyHooks(countTwice), "'arm_sme.intr.cntsd' op requires one result");
  // The builder taking result types, operands and named attributes as lists is the one that can
  // give `zero` an operand; the forms with fixed arguments have no place for it.
  auto zeroWithOperand =
      aarch64_sme_zero::create(builder, h.loc(), {}, ValueRange{i32()}, ArrayRef<NamedAttribute>{});
  EXPECT_EQ(verifyHooks(zeroWithOperand), "'arm_sme.intr.zero' op requires zero operands");
  // The tile id is present and valid, so the operand count is what the verifier reaches: three
  // given where `mopa` needs four.
  auto mopOfThree =
      aarch64_sme_mopa::create(builder, h.loc(), {}, {predicate(), predicate(), vector()},
                               {builder.getNamedAttr("tile_id", integer("0 : i32"))});
  EXPECT_EQ(verifyHooks(mopOfThree), "'arm_sme.intr.mopa' op requires 4 operands, but found 3");
}

// One row of the table below. It holds only text, because the rows are made before any test has a
// context; the test parses the strings in its own.
struct Generic {
  const char *attributes;  // the named attributes given, as a dictionary
  const char *tileId;      // the tile id of the created operation, or "" for none
  const char *verdict;     // the verifier's first diagnostic, or "" when it verifies
};

// Found by googletest through argument-dependent lookup when it describes a parameter. Without it,
// the struct would be shown as raw bytes.
void PrintTo(const Generic &g, std::ostream *os) { *os << g.attributes; }

class GenericBuilder : public IntrinsicBuilders, public ::testing::WithParamInterface<Generic> {};

TEST_P(GenericBuilder, ConvertsTheNamedAttributesIntoTheRecord) {
  // The list is a view, not a copy: its entries belong to the dictionary made by `h.attr`, and
  // must stay valid after the temporary handle is gone.
  ArrayRef<NamedAttribute> list = cast<DictionaryAttr>(h.attr(GetParam().attributes)).getValue();
  auto op =
      aarch64_sme_ld1d_vert::create(builder, h.loc(), {}, {predicate(), pointer(), i32()}, list);
  ASSERT_TRUE(op);
  // An empty string gives a null attribute, which is what the record holds when no tile id was
  // supplied.
  Attribute expected = *GetParam().tileId ? h.attr(GetParam().tileId) : Attribute();
  EXPECT_EQ(Attribute(op.getProperties().tile_id), expected);
  // The tile id is held once, in the record; every other attribute stays discardable.
  EXPECT_FALSE(op->getDiscardableAttr("tile_id"));
  // Nothing may be lost or doubled. For `{note = "x", tile_id = 1 : i32}` one attribute stays
  // discardable and one is in the record, 1 + 1 = 2 given; for `{note = "x"}` it is 1 + 0 = 1.
  EXPECT_EQ(op->getDiscardableAttrDictionary().size() + (expected ? 1 : 0), list.size());
  EXPECT_EQ(verifyHooks(op), GetParam().verdict);
}

// The i64 row marks the border between the two checks: any integer attribute fits the record, so
// conversion succeeds and the width is rejected later by the verifier. An attribute that is no
// integer fails at conversion instead, as the death test shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, GenericBuilder,
    ::testing::Values(
        Generic{"{}", "", "'arm_sme.intr.ld1d.vert' op requires attribute 'tile_id'"},
        Generic{"{note = \"x\"}", "", "'arm_sme.intr.ld1d.vert' op requires attribute 'tile_id'"},
        Generic{"{note = \"x\", tile_id = 1 : i32}", "1 : i32", ""},
        Generic{"{tile_id = 1 : i64}", "1 : i64",
                "'arm_sme.intr.ld1d.vert' op attribute 'tile_id' failed to satisfy constraint: "
                "32-bit signless integer attribute"}));

using IntrinsicBuildersDeathTest = IntrinsicBuilders;

// A string cannot become the record's integer attribute, and the list builder has no way to return
// that failure, so it ends the process. EXPECT_DEATH runs each call in a child process, which
// leaves this one intact. The `^` ties the match to the start of the error output.
TEST_F(IntrinsicBuildersDeathTest, AFailedConversionStopsTheProcessWithoutADiagnostic) {
  NamedAttribute wrong = builder.getNamedAttr("tile_id", builder.getStringAttr("one"));
  EXPECT_DEATH(aarch64_sme_mopa::create(builder, h.loc(), {},
                                        {predicate(), predicate(), vector(), vector()}, {wrong}),
               "^fatal error: Property conversion failed\\.\n");
  EXPECT_DEATH(
      aarch64_sme_zero::create(builder, h.loc(), {}, {},
                               {builder.getNamedAttr("tile_mask", builder.getStringAttr("x"))}),
      "^fatal error: Property conversion failed\\.\n");
}

// The same string attribute that ends the process for `mopa` is harmless here: these operations
// have no field called `tile_id` to convert it into, so it is kept as given and the verifier
// ignores it.
TEST_F(IntrinsicBuilders, WithoutARecordNamedAttributesStayDiscardable) {
  NamedAttribute odd = builder.getNamedAttr("tile_id", builder.getStringAttr("one"));
  auto str = aarch64_sme_str::create(builder, h.loc(), {}, {i32(), pointer(), i32()}, {odd});
  EXPECT_EQ(str->getDiscardableAttr("tile_id"), builder.getStringAttr("one"));
  EXPECT_EQ(verifyHooks(str), "");
  auto count = aarch64_sme_cntsd::create(implicit, {h.type("i64")}, {}, {odd});
  EXPECT_EQ(count->getDiscardableAttr("tile_id"), builder.getStringAttr("one"));
  EXPECT_EQ(verifyHooks(count), "");
  auto countToo =
      aarch64_sme_cntsd::create(builder, h.loc(), {h.type("i64")}, {}, EmptyProperties(), {odd});
  EXPECT_EQ(countToo->getDiscardableAttr("tile_id"), builder.getStringAttr("one"));
}

// Changing the caller's record to 5 afterwards must leave the operation at 4. A default record
// holds a null mask, which again is reported only by the verifier.
TEST_F(IntrinsicBuilders, TheBuilderFromARecordCopiesItAtCreation) {
  aarch64_sme_write_vert::Properties record;
  record.tile_id = integer("4 : i32");
  auto op = aarch64_sme_write_vert::create(builder, h.loc(), {}, {i32(), predicate(), vector()},
                                           record, {});
  record.tile_id = integer("5 : i32");
  EXPECT_EQ(op.getTileId(), 4u);
  EXPECT_EQ(verifyHooks(op), "");
  auto zero = aarch64_sme_zero::create(implicit, {}, {}, aarch64_sme_zero::Properties(), {});
  EXPECT_EQ(verifyHooks(zero), "'arm_sme.intr.zero' op requires attribute 'tile_mask'");
}

// Calls `build` alone, so no operation is created and the state can be inspected. It holds the
// address of `none` instead of a copy, tagged with the record's type, so a caller must keep the
// record alive until the state has been used.
TEST_F(IntrinsicBuilders, TheBuilderFromAnEmptyRecordLendsItToTheState) {
  EmptyProperties none;
  OperationState count(h.loc(), aarch64_sme_cntsd::getOperationName());
  aarch64_sme_cntsd::build(builder, count, {h.type("i64")}, {}, none, {});
  OperationState str(h.loc(), aarch64_sme_str::getOperationName());
  aarch64_sme_str::build(builder, str, {}, {i32(), pointer(), i32()}, none, {});
  for (OperationState *state : {&count, &str}) {
    EXPECT_EQ(state->getRawProperties().getTypeID(), TypeID::get<EmptyProperties>());
    EXPECT_EQ(state->getRawProperties().data(), &none);
  }
}

TEST(IntrinsicCreate, AnswersNullForAnOperationOfAnotherClass) {
  // Without the dialect the name is not registered: the operation is made, but is no load.
  QorvelContext context;
  loadHostDialects(&context);
  Block block;
  block.addArgument(IntegerType::get(&context, 32));
  OpBuilder builder(&context);
  builder.setInsertionPointToEnd(&block);
  Value v = block.getArgument(0);
  // A null handle does not mean that nothing happened: the operation is already in the block, as
  // the checks below confirm, but the caller gets no handle to it.
  EXPECT_FALSE(aarch64_sme_ld1b_horiz::create(builder, Location::unknown(&context), v, v, 0u, v));
  EXPECT_FALSE(aarch64_sme_str::create(builder, Location::unknown(&context), v, v, v));
  ASSERT_FALSE(block.empty());
  EXPECT_EQ(block.front()->getName().getStringRef(), "arm_sme.intr.ld1b.horiz");
}

// Both operations have their address as operand 1, between two other operands, and the effect
// names that operand slot rather than the value in it.
TEST_F(IntrinsicBuilders, StoresAndStrWriteThroughTheirAddress) {
  auto store = aarch64_sme_st1b_vert::create(builder, h.loc(), predicate(), pointer(), 0u, i32());
  auto str = aarch64_sme_str::create(builder, h.loc(), i32(), pointer(), i32());
  for (Operation *op : {store.getOperation(), str.getOperation()}) {
    MemoryEffectOpInterface effects(op);
    ASSERT_TRUE(effects) << op->getName().getStringRef();
    SmallVector<MemoryEffects::EffectInstance, 2> list;
    // The list starts with an unrelated entry and is filled twice, to show that `getEffects`
    // appends and never clears: 1 + 1 + 1 = 3 entries, with the first untouched.
    list.emplace_back(MemoryEffects::Read::get());
    effects.getEffects(list);
    effects.getEffects(list);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].getEffect(), MemoryEffects::Read::get());
    for (unsigned i = 1; i < 3; ++i) {
      EXPECT_EQ(list[i].getEffect(), MemoryEffects::Write::get());
      EXPECT_EQ(list[i].getEffectValue(), &op->getOpOperand(1));
      EXPECT_EQ(list[i].getResource(), SideEffects::DefaultResource::get());
      EXPECT_EQ(list[i].getStage(), 0);
      EXPECT_FALSE(list[i].getEffectOnFullRegion());
      EXPECT_FALSE(list[i].getParameters());
    }
  }
  // The load does not implement the interface at all, which is a different answer from
  // implementing it and listing no effects, as in the next test.
  auto load = aarch64_sme_ld1b_vert::create(builder, h.loc(), predicate(), pointer(), 0u, i32());
  EXPECT_FALSE(MemoryEffectOpInterface(load.getOperation()));
}

// With one operand or none, there is no operand 1 to name, so `getEffects` has to look at the
// operand count first and leave the list empty.
TEST_F(IntrinsicBuilders, AStoreWithoutItsAddressDeclaresNothing) {
  // Such an operation does not verify; asking for its effects must still be safe.
  auto store = aarch64_sme_st1w_horiz::create(
      builder, h.loc(), {}, {predicate()}, {builder.getNamedAttr("tile_id", integer("0 : i32"))});
  auto str = aarch64_sme_str::create(builder, h.loc(), {}, ValueRange(), {});
  for (Operation *op : {store.getOperation(), str.getOperation()}) {
    SmallVector<MemoryEffects::EffectInstance, 1> list;
    MemoryEffectOpInterface(op).getEffects(list);
    EXPECT_TRUE(list.empty()) << op->getName().getStringRef();
  }
}

}  // namespace
}  // namespace qorvel::arm_sme::test
