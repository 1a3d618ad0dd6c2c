// The records of the outer products: dictionaries, access by name, and bytecode records of
// versions 5 and 6, on `arm_sme.outerproduct` (kind and counts) and `arm_sme.sumopa_4way`
// (counts alone).
#include "OuterProductTest.h"

namespace qorvel::arm_sme::test {
namespace {

using Counts = std::array<int32_t, 5>;

// The tests below share these short attribute builders and an emitter whose errors end up in
// takeDiagnostics(), so a check can compare the exact text of a failure.
class PropertiesTest : public OuterProductTest {
 protected:
  PropertiesTest() : b(&context) {}

  // Takes any number of values, not just five, so that tests can build arrays too short or too
  // long for the record.
  Attribute counts(ArrayRef<int32_t> values) { return b.getDenseI32ArrayAttr(values); }
  DictionaryAttr dict(ArrayRef<NamedAttribute> entries) { return b.getDictionaryAttr(entries); }
  NamedAttribute entry(StringRef name, Attribute value) { return b.getNamedAttr(name, value); }
  CombiningKindAttr sub() { return CombiningKindAttr::get(&context, CombiningKind::Sub); }
  ErrorEmitter emitter() { return report; }

  Builder b;

 private:
  // Reports at the fixture's location; an emitter refers to it, so it lives as long as the test.
  struct Report {
    Location loc;
    InFlightDiagnostic operator()() const { return emitError(loc); }
  } report{loc};
};

TEST_F(PropertiesTest, DictionariesFillTheRecord) {
  // One record serves all the steps up to `outer`, so a step starts from the counts that the step
  // before it left behind.
  SuMopa4WayOp::Properties props;
  props.operandSegmentSizes = {1, 1, 0, 0, 1};
  auto set = [&](Attribute attr) {
    return succeeded(SuMopa4WayOp::setPropertiesFromAttr(props, attr, emitter()));
  };
  // Neither spelling of the counts is present. That is a success, and the record keeps what it
  // had.
  EXPECT_TRUE(set(dict({entry("other", b.getI32IntegerAttr(1))})));
  EXPECT_EQ(props.operandSegmentSizes, (Counts{1, 1, 0, 0, 1}));
  // With both spellings present, `operandSegmentSizes` wins: the counts become five ones, and the
  // {1, 1, 0, 0, 0} under the other name is passed over.
  EXPECT_TRUE(set(dict({entry("operandSegmentSizes", counts({1, 1, 1, 1, 1})),
                        entry("operand_segment_sizes", counts({1, 1, 0, 0, 0}))})));
  EXPECT_EQ(props.operandSegmentSizes, (Counts{1, 1, 1, 1, 1}));
  EXPECT_TRUE(set(dict({entry("operand_segment_sizes", counts({1, 1, 0, 0, 0}))})));
  EXPECT_EQ(props.operandSegmentSizes, (Counts{1, 1, 0, 0, 0}));
  EXPECT_EQ(takeDiagnostics(), "");

  EXPECT_FALSE(set(counts({1, 1, 0, 0, 0})));
  EXPECT_EQ(takeDiagnostics(), "expected DictionaryAttr to set properties");
  // Three values are refused for five counts. rfind with position 0 can match at the start alone,
  // so the check pins the prefix that names the entry and leaves the rest of the message open.
  EXPECT_FALSE(set(dict({entry("operandSegmentSizes", counts({1, 1, 0}))})));
  EXPECT_EQ(takeDiagnostics().rfind("for `operandSegmentSizes`: ", 0), 0u);

  OuterProductOp::Properties outer;
  EXPECT_TRUE(succeeded(OuterProductOp::setPropertiesFromAttr(
      outer, dict({entry("kind", sub()), entry("operandSegmentSizes", counts({1, 1, 0, 0, 0}))}),
      emitter())));
  EXPECT_EQ(outer.kind, sub());
  EXPECT_EQ(outer.operandSegmentSizes, (Counts{1, 1, 0, 0, 0}));
  // The conversion fails on the class of the kind, and the kind set before must survive it, as the
  // last check of the test shows.
  EXPECT_FALSE(succeeded(OuterProductOp::setPropertiesFromAttr(
      outer, dict({entry("kind", b.getI32IntegerAttr(1))}), emitter())));
  EXPECT_EQ(takeDiagnostics(), "Invalid attribute `kind` in property conversion: 1 : i32");
  EXPECT_EQ(outer.kind, sub());
}

TEST_F(PropertiesTest, RecordsAsDictionaries) {
  SuMopa4WayOp::Properties fresh;
  Attribute asAttr = SuMopa4WayOp::getPropertiesAsAttr(&context, fresh);
  EXPECT_EQ(asAttr, dict({entry("operandSegmentSizes", counts({0, 0, 0, 0, 0}))}));
  SuMopa4WayOp::Properties back;
  // Starts from fours, so equality with `fresh` proves that the zeros were really written over
  // them.
  back.operandSegmentSizes = {4, 4, 4, 4, 4};
  ASSERT_TRUE(succeeded(SuMopa4WayOp::setPropertiesFromAttr(back, asAttr, emitter())));
  EXPECT_EQ(back, fresh);

  OuterProductOp::Properties outer;
  // The kind is still null here, so the dictionary has no entry for it; zero counts, in contrast,
  // are written out, as the record above shows.
  outer.operandSegmentSizes = {1, 1, 0, 0, 1};
  EXPECT_EQ(OuterProductOp::getPropertiesAsAttr(&context, outer),
            dict({entry("operandSegmentSizes", counts({1, 1, 0, 0, 1}))}));
  outer.kind = sub();
  EXPECT_EQ(OuterProductOp::getPropertiesAsAttr(&context, outer),
            dict({entry("kind", sub()), entry("operandSegmentSizes", counts({1, 1, 0, 0, 1}))}));
}

TEST_F(PropertiesTest, InherentAttributesByName) {
  SuMopa4WayOp::Properties props;
  props.operandSegmentSizes = {1, 1, 0, 0, 1};
  // An empty optional means that the operation has no inherent attribute of that name. A filled
  // one holds the value, which may itself be null.
  std::optional<Attribute> byName =
      SuMopa4WayOp::getInherentAttr(&context, props, "operandSegmentSizes");
  ASSERT_TRUE(byName);
  EXPECT_EQ(*byName, counts({1, 1, 0, 0, 1}));
  EXPECT_EQ(SuMopa4WayOp::getInherentAttr(&context, props, "operand_segment_sizes"), byName);
  for (StringRef other : {"OperandSegmentSizes", "kind", "tile_id"})
    EXPECT_FALSE(SuMopa4WayOp::getInherentAttr(&context, props, other)) << std::string(other);

  // Five entries, the right number, but of 64 bits: the element type has to match as well as the
  // length.
  Attribute wide = DenseI64ArrayAttr::get(&context, ArrayRef<int64_t>{1, 1, 1, 1, 1});
  // A value that does not fit, be it by length, element type, class or for being null, is passed
  // over and the counts stay as they were.
  for (Attribute ignored : {counts({1, 1, 1, 1}), counts({1, 1, 1, 1, 1, 1}), wide,
                            Attribute(b.getDictionaryAttr({})), Attribute()}) {
    SuMopa4WayOp::setInherentAttr(props, "operandSegmentSizes", ignored);
    EXPECT_EQ(props.operandSegmentSizes, (Counts{1, 1, 0, 0, 1}));
  }
  SuMopa4WayOp::setInherentAttr(props, "operand_segment_sizes", counts({1, 1, 1, 1, 0}));
  EXPECT_EQ(props.operandSegmentSizes, (Counts{1, 1, 1, 1, 0}));

  NamedAttrList list;
  SuMopa4WayOp::populateInherentAttrs(&context, props, list);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list.begin()->getNameRef(), "operandSegmentSizes");

  OuterProductOp::Properties outer;
  // Equality with Attribute() needs a filled optional: the name `kind` is known and its value is
  // null. An empty optional would not compare equal.
  EXPECT_EQ(OuterProductOp::getInherentAttr(&context, outer, "kind"), Attribute());
  NamedAttrList outerList;
  OuterProductOp::populateInherentAttrs(&context, outer, outerList);
  EXPECT_EQ(outerList.size(), 1u);
  OuterProductOp::setInherentAttr(outer, "kind", sub());
  EXPECT_EQ(outer.kind, sub());
  // Unlike the counts, which keep their value when offered a misfit, the kind is cleared by an
  // attribute of another class.
  OuterProductOp::setInherentAttr(outer, "kind", b.getI32IntegerAttr(0));
  EXPECT_FALSE(outer.kind);
}

TEST_F(PropertiesTest, InherentAttributeChecks) {
  OperationName outer = *RegisteredOperationName::lookup("arm_sme.outerproduct", &context);
  OperationName widening = *RegisteredOperationName::lookup("arm_sme.sumopa_4way", &context);
  // Both entries have a class that the record could not hold, yet the one message expected below
  // is about the kind.
  NamedAttrList bad;
  bad.append("kind", b.getI32IntegerAttr(0));
  bad.append("operandSegmentSizes", b.getStringAttr("x"));
  EXPECT_FALSE(succeeded(OuterProductOp::verifyInherentAttrs(outer, bad, emitter())));
  EXPECT_EQ(takeDiagnostics(),
            "attribute 'kind' failed to satisfy constraint: Kind of combining function");
  // The same list passes here: this operation has no kind to check, and the string under
  // `operandSegmentSizes` raises no objection at this stage.
  EXPECT_TRUE(succeeded(SuMopa4WayOp::verifyInherentAttrs(widening, bad, emitter())));
  NamedAttrList good;
  good.append("kind", sub());
  EXPECT_TRUE(succeeded(OuterProductOp::verifyInherentAttrs(outer, good, emitter())));
  EXPECT_EQ(takeDiagnostics(), "");
}

TEST_F(PropertiesTest, HashFollowsEquality) {
  SuMopa4WayOp::Properties a, c;
  a.operandSegmentSizes = c.operandSegmentSizes = {1, 1, 0, 0, 1};
  EXPECT_EQ(a, c);
  EXPECT_EQ(SuMopa4WayOp::computePropertiesHash(a), SuMopa4WayOp::computePropertiesHash(c));
  // Moves a one from the last count to the fourth. The sum stays three, so the differing hashes
  // show that the place of a count matters and not just the total.
  c.operandSegmentSizes = {1, 1, 0, 1, 0};
  EXPECT_NE(a, c);
  EXPECT_NE(SuMopa4WayOp::computePropertiesHash(a), SuMopa4WayOp::computePropertiesHash(c));
  OuterProductOp::Properties x, y;
  y.kind = sub();
  EXPECT_NE(OuterProductOp::computePropertiesHash(x), OuterProductOp::computePropertiesHash(y));
}

// Reads a record written by hand, as a reader of that version sees it.
class RecordBytesTest : public PropertiesTest {
 protected:
  // Builds a new state, seeds its counts with `initial` and decodes `bytes` into it, so a test can
  // tell counts that were read from counts that were left alone. `version` has to be the one the
  // bytes were written for, since the forms differ.
  template <class OpT>
  LogicalResult read(const std::string &bytes, uint64_t version, Counts initial = {}) {
    state = std::make_unique<OperationState>(loc, OpT::getOperationName());
    state->getOrAddProperties<typename OpT::Properties>().operandSegmentSizes = initial;
    return OpT::readProperties(*makeRecordReader(bytes, version, loc), *state);
  }
  template <class OpT>
  Counts readCounts() {
    return state->getOrAddProperties<typename OpT::Properties>().operandSegmentSizes;
  }
  // Null until a test fills it. A further read() replaces it, so a reference into the record of an
  // earlier read must not be kept.
  std::unique_ptr<OperationState> state;
};

TEST_F(RecordBytesTest, Version5HoldsADenseArray) {
  std::string bytes;
  makeRecordWriter(bytes, 5)->writeAttribute(counts({1, 1, 0}));
  ASSERT_TRUE(succeeded(read<SuMopa4WayOp>(bytes, 5)));
  EXPECT_EQ(readCounts<SuMopa4WayOp>(), (Counts{1, 1, 0, 0, 0}));
  // A shorter array leaves the rest as it was.
  ASSERT_TRUE(succeeded(read<SuMopa4WayOp>(bytes, 5, {9, 9, 9, 9, 9})));
  EXPECT_EQ(readCounts<SuMopa4WayOp>(), (Counts{1, 1, 0, 9, 9}));

  bytes.clear();
  // Six counts have no room in a record of five, so the reader has to refuse them; fewer than five
  // it accepts, filling from the front.
  makeRecordWriter(bytes, 5)->writeAttribute(counts({1, 1, 0, 0, 1, 0}));
  EXPECT_TRUE(failed(read<SuMopa4WayOp>(bytes, 5)));
  EXPECT_EQ(takeDiagnostics(), "size mismatch for operand/result_segment_size");

  bytes.clear();
  makeRecordWriter(bytes, 5)->writeAttribute(b.getStringAttr("x"));
  EXPECT_TRUE(failed(read<SuMopa4WayOp>(bytes, 5)));
  EXPECT_EQ(takeDiagnostics(),
            "expected qorvel::detail::DenseArrayAttrImpl<int32_t>, but got: \"x\"");

  // `arm_sme.outerproduct` reads its kind first, which may be absent.
  bytes.clear();
  // The writes have to follow the order in which the record is read: first the kind, then the
  // counts.
  auto writer = makeRecordWriter(bytes, 5);
  writer->writeOptionalAttribute(sub());
  writer->writeAttribute(counts({1, 1, 0, 0, 1}));
  ASSERT_TRUE(succeeded(read<OuterProductOp>(bytes, 5)));
  EXPECT_EQ(state->getOrAddProperties<OuterProductOp::Properties>().kind, sub());
  EXPECT_EQ(readCounts<OuterProductOp>(), (Counts{1, 1, 0, 0, 1}));
  bytes.clear();
  writer = makeRecordWriter(bytes, 5);
  // The error expected here is about the counts, which shows that the reader accepted the absent
  // kind and went on to the next field.
  writer->writeOptionalAttribute(Attribute());
  writer->writeAttribute(counts({1, 1, 0, 0, 1, 0}));
  EXPECT_TRUE(failed(read<OuterProductOp>(bytes, 5)));
  EXPECT_EQ(takeDiagnostics(), "size mismatch for operand/result_segment_size");
}

// A kind of another class fails at either version, and leaves no kind behind.
TEST_F(RecordBytesTest, KindOfAnotherClassFails) {
  for (int64_t version : {5, 6}) {
    SCOPED_TRACE(version);
    std::string bytes;
    auto writer = makeRecordWriter(bytes, version);
    writer->writeOptionalAttribute(TileSliceLayoutAttr::get(&context, TileSliceLayout::Vertical));
    writer->writeAttribute(counts({1, 1, 0, 0, 0}));
    // Built by hand and not through read(), because the kind has to be seeded before reading.
    // Finding it null afterwards then proves that the failed read cleared it.
    state = std::make_unique<OperationState>(loc, OuterProductOp::getOperationName());
    OuterProductOp::Properties &record = state->getOrAddProperties<OuterProductOp::Properties>();
    record.kind = sub();
    EXPECT_TRUE(
        failed(OuterProductOp::readProperties(*makeRecordReader(bytes, version, loc), *state)));
    EXPECT_EQ(takeDiagnostics(),
              "expected qorvel::arm_sme::CombiningKindAttr, but got: #arm_sme.layout<vertical>");
    EXPECT_FALSE(record.kind);
  }
}

TEST_F(RecordBytesTest, OperationsWriteTheFormOfTheirVersion) {
  ASSERT_TRUE(load(function(
      "%0: vector<[16]xi8>, %1: vector<[4]x[4]xi32>",
      "  %2 = arm_sme.sumopa_4way %0, %0 acc(%1) : vector<[16]xi8>, vector<[16]xi8> into "
      "vector<[4]x[4]xi32>\n"
      "  %3 = arm_sme.outerproduct %0, %0 kind<sub> : vector<[16]xi8>, vector<[16]xi8>\n")));
  Operation *widening = firstOp(), *outer = widening->getNextNode();
  for (int64_t version : {5, 6}) {
    SCOPED_TRACE(version);
    std::string written, expected;
    SuMopa4WayOp(widening).writeProperties(*makeRecordWriter(written, version));
    auto writer = makeRecordWriter(expected, version);
    // Version 5 stores the counts as an attribute, version 6 as a sparse array. The expected bytes
    // are that form alone, with nothing in front, as this operation has no kind.
    if (version == 5)
      writer->writeAttribute(counts({1, 1, 0, 0, 1}));
    else
      writer->writeSparseArray(ArrayRef<int32_t>{1, 1, 0, 0, 1});
    EXPECT_EQ(written, expected);
    ASSERT_TRUE(succeeded(read<SuMopa4WayOp>(written, version)));
    EXPECT_EQ(readCounts<SuMopa4WayOp>(), (Counts{1, 1, 0, 0, 1}));

    // For `arm_sme.outerproduct` the bytes are read back instead of compared. It has neither masks
    // nor accumulator, hence {1, 1, 0, 0, 0}.
    written.clear();
    OuterProductOp(outer).writeProperties(*makeRecordWriter(written, version));
    ASSERT_TRUE(succeeded(read<OuterProductOp>(written, version)));
    EXPECT_EQ(state->getOrAddProperties<OuterProductOp::Properties>().kind, sub());
    EXPECT_EQ(readCounts<OuterProductOp>(), (Counts{1, 1, 0, 0, 0}));
  }
}

}  // namespace
}  // namespace qorvel::arm_sme::test
