// The properties records of the tile operations: defaults, both conversions with a dictionary,
// access by name, hashing, comparison and copying, bytecode below version 6 and from 6 on, and
// the operation state's records.
#include "TileTestSupport.h"

namespace qorvel::arm_sme::test {
namespace {

// Fixture for tests that work on properties records directly. Its helpers build attributes in the
// one `context` of the fixture, so equal attributes compare equal with `==`. Diagnostics pile up
// until `takeDiagnostics()` returns and empties them, which is why a test that expects silence
// ends by comparing that list with an empty one.
class TilePropertiesTest : public TileTest {
 protected:
  TileSliceLayoutAttr layout(TileSliceLayout value) {
    return TileSliceLayoutAttr::get(&context, value);
  }
  // A valid attribute of this dialect that fits no field of the records here. The tests use it
  // wherever a value of the wrong class is needed.
  Attribute kindSub() { return CombiningKindAttr::get(&context, CombiningKind::Sub); }
  DictionaryAttr dict(ArrayRef<NamedAttribute> entries) {
    return DictionaryAttr::get(&context, entries);
  }
  NamedAttribute named(StringRef name, Attribute value) {
    return builder.getNamedAttr(name, value);
  }
  // Takes any number of values, so a test can also build arrays too short or too long for the four
  // counts of a record.
  Attribute counts(ArrayRef<int32_t> values) { return builder.getDenseI32ArrayAttr(values); }
  /// Reports at no position.
  std::function<InFlightDiagnostic()> emitter = [this] { return emitError(loc()); };
  // Spells a null attribute as "null", so a conversion that yields no attribute can be compared as
  // text like the others.
  static std::string text(Attribute attr) { return attr ? attr.str() : "null"; }

  /// A tile_load record: vertical, counts (1, 2, 0, 0).
  TileLoadOp::Properties loadRecord() {
    TileLoadOp::Properties props;
    // Vertical is the layout that a missing field does not read as, so a lost layout shows up as a
    // difference.
    props.layout = layout(TileSliceLayout::Vertical);
    props.operandSegmentSizes = {1, 2, 0, 0};
    return props;
  }
  // The lookup result is dereferenced unchecked, so `name` must be an operation registered in
  // `context`.
  OperationName::Impl *model(StringRef name) {
    return RegisteredOperationName::lookup(name, &context)->getImpl();
  }
};

using Counts = std::array<int32_t, 4>;

// Neither source states a layout: the text has no `layout<...>` clause, and the default still has
// to be found on the operations after parsing and after a trip through bytecode.
TEST_F(TilePropertiesTest, EveryLayoutIsHorizontalOnceCreatedWhereverItCameFrom) {
  std::string body =
      "%22 = arm_sme.tile_load %0[%1] : memref<?x?xi32>, vector<[4]x[4]xi32>\n"
      "  arm_sme.tile_store %7, %0[%1] : memref<?x?xi32>, vector<[4]x[4]xi32>\n"
      "  %23 = arm_sme.load_tile_slice %0[%1], %5, %7, %1 : memref<?x?xi32>, vector<[4]xi1>, "
      "vector<[4]x[4]xi32>\n"
      "  arm_sme.store_tile_slice %7, %1, %5, %0[%1] : memref<?x?xi32>, vector<[4]xi1>, "
      "vector<[4]x[4]xi32>\n"
      "  %24 = arm_sme.insert_tile_slice %6, %7[%1] : vector<[4]xi32> into vector<[4]x[4]xi32>\n"
      "  %25 = arm_sme.extract_tile_slice %7[%1] : vector<[4]xi32> from vector<[4]x[4]xi32>";
  Block *parsed = parse(functionOf(body));
  ASSERT_NE(parsed, nullptr);
  std::string bytes;
  // Version 5 takes the encoding used below version 6, where the counts are a dense array
  // attribute.
  ASSERT_TRUE(succeeded(writeBytecodeFile(*parsed, bytes, 5)));
  Block read;
  ASSERT_TRUE(succeeded(readBytecodeFile(bytes, read, &context)));
  for (Block *file : {parsed, &read}) {
    Block &function = file->front()->getRegion(0).front();
    unsigned seen = 0;
    for (Operation &op : function) {
      // The terminator comes from `functionOf`, not from `body`, and has no layout to check.
      if (op.getName().getStringRef() == "return") continue;
      SCOPED_TRACE(op.getName().getStringRef());
      EXPECT_EQ(op.getInherentAttr("layout"), Attribute(layout(TileSliceLayout::Horizontal)));
      ++seen;
    }
    // Guards against a loop that passes because it met nothing: `body` holds four operations with
    // results and two stores, 4 + 2 = 6.
    EXPECT_EQ(seen, 6u);
  }
  EXPECT_EQ(takeDiagnostics(), std::vector<std::string>{});
}

/// The layout of an operation of one of the classes, read through its typed accessor.
template <class... Ops>
std::optional<TileSliceLayout> layoutOf(Operation *op) {
  // The fold below tries each class in turn. An operation has one class, so at most one branch
  // assigns, and the result stays empty when none of `Ops` matches.
  std::optional<TileSliceLayout> layout;
  ((isa<Ops>(op) ? (void)(layout = cast<Ops>(op).getLayout()) : (void)0), ...);
  return layout;
}

// Starts from vertical operations, so that the horizontal reading and the missing clause can come
// only from the clearing, not from what was parsed.
TEST_F(TilePropertiesTest, ALayoutClearedByNameReadsAsHorizontalAndPrintsNoClause) {
  const char *vertical =
      "%22 = arm_sme.tile_load %0[%1] layout<vertical> : memref<?x?xi32>, vector<[4]x[4]xi32>\n"
      "  arm_sme.tile_store %7, %0[%1] layout<vertical> : memref<?x?xi32>, vector<[4]x[4]xi32>\n"
      "  %23 = arm_sme.load_tile_slice %0[%1], %5, %7, %1 layout<vertical> : memref<?x?xi32>, "
      "vector<[4]xi1>, vector<[4]x[4]xi32>\n"
      "  arm_sme.store_tile_slice %7, %1, %5, %0[%1] layout<vertical> : memref<?x?xi32>, "
      "vector<[4]xi1>, vector<[4]x[4]xi32>\n"
      "  %24 = arm_sme.insert_tile_slice %6, %7[%1] layout<vertical> : vector<[4]xi32> into "
      "vector<[4]x[4]xi32>\n"
      "  %25 = arm_sme.extract_tile_slice %7[%1] layout<vertical> : vector<[4]xi32> from "
      "vector<[4]x[4]xi32>";
  const char *cleared =
      "%22 = arm_sme.tile_load %0[%1] : memref<?x?xi32>, vector<[4]x[4]xi32>\n"
      "  arm_sme.tile_store %7, %0[%1] : memref<?x?xi32>, vector<[4]x[4]xi32>\n"
      "  %23 = arm_sme.load_tile_slice %0[%1], %5, %7, %1 : memref<?x?xi32>, vector<[4]xi1>, "
      "vector<[4]x[4]xi32>\n"
      "  arm_sme.store_tile_slice %7, %1, %5, %0[%1] : memref<?x?xi32>, vector<[4]xi1>, "
      "vector<[4]x[4]xi32>\n"
      "  %24 = arm_sme.insert_tile_slice %6, %7[%1] : vector<[4]xi32> into vector<[4]x[4]xi32>\n"
      "  %25 = arm_sme.extract_tile_slice %7[%1] : vector<[4]xi32> from vector<[4]x[4]xi32>";
  Block *block = parse(functionOf(vertical));
  ASSERT_NE(block, nullptr);
  for (Operation &op : block->front()->getRegion(0).front()) {
    if (op.getName().getStringRef() == "return") continue;
    SCOPED_TRACE(op.getName().getStringRef());
    // An `i32` is not a layout attribute, so the setter by name stores null. The 1 is not
    // converted to a layout value.
    op.setInherentAttr(StringAttr::get(&context, "layout"), builder.getI32IntegerAttr(1));
    // An optional holding a null attribute means the name is known but unset. An empty optional
    // would mean that the operation has no such inherent attribute.
    EXPECT_EQ(op.getInherentAttr("layout"), std::optional<Attribute>(Attribute()));
    // The typed accessor differs from the access by name above: it turns the null field into
    // `Horizontal`.
    EXPECT_EQ((layoutOf<TileLoadOp, TileStoreOp, LoadTileSliceOp, StoreTileSliceOp,
                        InsertTileSliceOp, ExtractTileSliceOp>(&op)),
              TileSliceLayout::Horizontal);
  }
  // A cleared layout passes its check, so the operations print in their own syntax.
  EXPECT_TRUE(succeeded(verify(*block)));
  // Comparing the whole text also proves that clearing the layout changed nothing else, such as
  // operands, types or value numbers.
  EXPECT_EQ(print(*block), functionOf(cleared));
}

/// A generic adaptor base reads the layout of the record it is given, a cleared one as
/// `Horizontal`.
template <class Base>
void expectBaseReadsLayout(QorvelContext *context) {
  typename Base::Properties props;
  // Both checks on this base run before `props.layout` is assigned, so they hold whether a base
  // copies its record or refers to it.
  Base cleared(DictionaryAttr(), props);
  EXPECT_FALSE(cleared.getLayoutAttr());
  EXPECT_EQ(cleared.getLayout(), TileSliceLayout::Horizontal);
  props.layout = TileSliceLayoutAttr::get(context, TileSliceLayout::Vertical);
  Base vertical(DictionaryAttr(), props);
  EXPECT_EQ(vertical.getLayoutAttr(), props.layout);
  EXPECT_EQ(vertical.getLayout(), TileSliceLayout::Vertical);
}

// Each operation has its own base class, so the template has to be instantiated for all six to
// cover their accessors.
TEST_F(TilePropertiesTest, EveryGenericAdaptorBaseReadsTheLayoutOfItsRecord) {
  expectBaseReadsLayout<detail::TileLoadOpGenericAdaptorBase>(&context);
  expectBaseReadsLayout<detail::TileStoreOpGenericAdaptorBase>(&context);
  expectBaseReadsLayout<detail::LoadTileSliceOpGenericAdaptorBase>(&context);
  expectBaseReadsLayout<detail::StoreTileSliceOpGenericAdaptorBase>(&context);
  expectBaseReadsLayout<detail::InsertTileSliceOpGenericAdaptorBase>(&context);
  expectBaseReadsLayout<detail::ExtractTileSliceOpGenericAdaptorBase>(&context);
}

// Conversion merges into the record it is given. Starting from vertical and (1, 2, 0, 0) shows
// which fields a dictionary leaves alone.
TEST_F(TilePropertiesTest, ADictionarySetsOnlyTheFieldsItNames) {
  struct Case {
    const char *name;
    DictionaryAttr dict;
    Counts counts;
  };
  // The counts answer to two names. With the older one alone they become (1, 0, 1, 1). With both
  // present `operandSegmentSizes` wins, giving (1, 3, 0, 0), and the older entry has no effect. An
  // unknown name such as `tile_id` is ignored without a diagnostic.
  const Case cases[] = {
      {"empty", dict({}), {1, 2, 0, 0}},
      {"other names only", dict({named("tile_id", builder.getI32IntegerAttr(0))}), {1, 2, 0, 0}},
      {"the older name",
       dict({named("operand_segment_sizes", counts({1, 0, 1, 1}))}),
       {1, 0, 1, 1}},
      {"both names",
       dict({named("operand_segment_sizes", counts({1, 0, 1, 1})),
             named("operandSegmentSizes", counts({1, 3, 0, 0}))}),
       {1, 3, 0, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh record for each case, because conversion changes it in place and one case would
    // otherwise leak into the next.
    TileLoadOp::Properties props = loadRecord();
    EXPECT_TRUE(succeeded(TileLoadOp::setPropertiesFromAttr(props, c.dict, emitter)));
    EXPECT_EQ(props.operandSegmentSizes, c.counts);
    // No case names the layout, so it must survive even where the counts are replaced.
    EXPECT_EQ(props.layout, layout(TileSliceLayout::Vertical));
  }
  TileLoadOp::Properties props;
  EXPECT_TRUE(succeeded(TileLoadOp::setPropertiesFromAttr(
      props, dict({named("layout", layout(TileSliceLayout::Vertical))}), emitter)));
  EXPECT_EQ(props.layout, layout(TileSliceLayout::Vertical));
  EXPECT_EQ(takeDiagnostics(), std::vector<std::string>{});
}

TEST_F(TilePropertiesTest, ADictionaryThatDoesNotConvertSaysWhy) {
  TileLoadOp::Properties props = loadRecord();
  // An array attribute is not a dictionary, so the conversion fails before any field is looked up.
  EXPECT_TRUE(failed(TileLoadOp::setPropertiesFromAttr(props, counts({1}), emitter)));
  EXPECT_TRUE(failed(
      TileLoadOp::setPropertiesFromAttr(props, dict({named("layout", kindSub())}), emitter)));
  // The rejected value was not stored: the layout is still the one from `loadRecord()`.
  EXPECT_EQ(props.layout, layout(TileSliceLayout::Vertical));
  ExtractTileSliceOp::Properties slice;
  // The same `i32` passed to `setInherentAttr` would silently clear the field. Conversion from a
  // dictionary reports it and fails instead.
  EXPECT_TRUE(failed(ExtractTileSliceOp::setPropertiesFromAttr(
      slice, dict({named("layout", builder.getI32IntegerAttr(1))}), emitter)));
  StreamingVLOp::Properties vl;
  EXPECT_TRUE(failed(StreamingVLOp::setPropertiesFromAttr(
      vl, dict({named("type_size", layout(TileSliceLayout::Vertical))}), emitter)));
  // One message for each failed call, in call order. The wording quotes the field name and the
  // offending attribute, so changing either the text or the order of the calls above breaks this
  // list.
  EXPECT_EQ(
      takeDiagnostics(),
      (std::vector<std::string>{
          "expected DictionaryAttr to set properties",
          "Invalid attribute `layout` in property conversion: #arm_sme.kind<sub>",
          "Invalid attribute `layout` in property conversion: 1 : i32",
          "Invalid attribute `type_size` in property conversion: #arm_sme.layout<vertical>"}));

  // The host's own conversion words why the counts do not convert, after a prefix.
  EXPECT_TRUE(failed(TileLoadOp::setPropertiesFromAttr(
      props, dict({named("operandSegmentSizes", counts({1, 2}))}), emitter)));
  // The earlier messages were already taken, so exactly one is left, from the counts of the wrong
  // length.
  std::vector<std::string> messages = takeDiagnostics();
  ASSERT_EQ(messages.size(), 1u);
  // `rfind` with position 0 can match only at the start, so this tests for a prefix. The text
  // after it belongs to the host and is not pinned; the next check only requires that there is
  // some.
  EXPECT_EQ(messages[0].rfind("for `operandSegmentSizes`: ", 0), 0u) << messages[0];
  EXPECT_GT(messages[0].size(), std::string("for `operandSegmentSizes`: ").size());
}

TEST_F(TilePropertiesTest, ARecordBecomesADictionaryOfItsSetFields) {
  TileLoadOp::Properties load;
  load.operandSegmentSizes = {1, 0, 0, 1};
  // The unset layout is left out of the dictionary. The counts are plain integers with no unset
  // state, so they appear even when all are zero, as the store below shows.
  EXPECT_EQ(text(TileLoadOp::getPropertiesAsAttr(&context, load)),
            "{operandSegmentSizes = array<i32: 1, 0, 0, 1>}");
  EXPECT_EQ(text(TileStoreOp::getPropertiesAsAttr(&context, TileStoreOp::Properties())),
            "{operandSegmentSizes = array<i32: 0, 0, 0, 0>}");
  EXPECT_EQ(text(TileLoadOp::getPropertiesAsAttr(&context, loadRecord())),
            "{layout = #arm_sme.layout<vertical>, operandSegmentSizes = array<i32: 1, 2, 0, 0>}");
  // With no field set the result is a null attribute, not an empty dictionary. Callers must be
  // ready for null from records that have no counts.
  EXPECT_EQ(text(ExtractTileSliceOp::getPropertiesAsAttr(&context, {})), "null");
  ExtractTileSliceOp::Properties slice;
  slice.layout = layout(TileSliceLayout::Horizontal);
  EXPECT_EQ(text(ExtractTileSliceOp::getPropertiesAsAttr(&context, slice)),
            "{layout = #arm_sme.layout<horizontal>}");
  EXPECT_EQ(text(StreamingVLOp::getPropertiesAsAttr(&context, {})), "null");
  StreamingVLOp::Properties vl;
  vl.type_size = TypeSizeAttr::get(&context, TypeSize::Half);
  EXPECT_EQ(text(StreamingVLOp::getPropertiesAsAttr(&context, vl)),
            "{type_size = #arm_sme.type_size<half>}");

  // And back.
  StreamingVLOp::Properties back;
  // The round trip starts from an empty record, so equality proves that the dictionary carried the
  // field.
  EXPECT_TRUE(succeeded(StreamingVLOp::setPropertiesFromAttr(
      back, StreamingVLOp::getPropertiesAsAttr(&context, vl), emitter)));
  EXPECT_EQ(back, vl);
  TileLoadOp::Properties loadBack;
  EXPECT_TRUE(succeeded(TileLoadOp::setPropertiesFromAttr(
      loadBack, TileLoadOp::getPropertiesAsAttr(&context, loadRecord()), emitter)));
  EXPECT_EQ(loadBack, loadRecord());
}

TEST_F(TilePropertiesTest, FieldsAreReachedByName) {
  TileLoadOp::Properties props = loadRecord();
  // Reading works under both spellings of the counts and builds the same array attribute from the
  // four integers.
  EXPECT_EQ(TileLoadOp::getInherentAttr(&context, props, "operandSegmentSizes"),
            std::optional<Attribute>(counts({1, 2, 0, 0})));
  EXPECT_EQ(TileLoadOp::getInherentAttr(&context, props, "operand_segment_sizes"),
            std::optional<Attribute>(counts({1, 2, 0, 0})));
  EXPECT_EQ(TileLoadOp::getInherentAttr(&context, props, "layout"),
            std::optional<Attribute>(layout(TileSliceLayout::Vertical)));
  // An unset field is a null attribute, not no value.
  EXPECT_EQ(InsertTileSliceOp::getInherentAttr(&context, {}, "layout"),
            std::optional<Attribute>(Attribute()));
  // The tile id is no inherent attribute of any of them.
  EXPECT_EQ(TileLoadOp::getInherentAttr(&context, props, "tile_id"), std::nullopt);
  EXPECT_EQ(TileStoreOp::getInherentAttr(&context, {}, "tile_id"), std::nullopt);
  EXPECT_EQ(LoadTileSliceOp::getInherentAttr(&context, {}, "tile_id"), std::nullopt);
  EXPECT_EQ(StoreTileSliceOp::getInherentAttr(&context, {}, "tile_id"), std::nullopt);
  EXPECT_EQ(InsertTileSliceOp::getInherentAttr(&context, {}, "tile_id"), std::nullopt);
  EXPECT_EQ(ExtractTileSliceOp::getInherentAttr(&context, {}, "tile_id"), std::nullopt);
  EXPECT_EQ(StreamingVLOp::getInherentAttr(&context, {}, "tile_id"), std::nullopt);
  // Names match by exact case, so `Type_size` is unknown and yields no value, unlike an unset
  // `type_size`, which would yield a null attribute.
  EXPECT_EQ(StreamingVLOp::getInherentAttr(&context, {}, "Type_size"), std::nullopt);

  // A value of another kind clears a field; counts change only for an array of four.
  TileLoadOp::setInherentAttr(props, "layout", builder.getI32IntegerAttr(1));
  EXPECT_FALSE(props.layout);
  // Setting by name returns no result to check here. Three values do not fit the four counts, so
  // the old (1, 2, 0, 0) stays; an integer, tried next, is ignored too.
  TileLoadOp::setInherentAttr(props, "operandSegmentSizes", counts({1, 1, 1}));
  EXPECT_EQ(props.operandSegmentSizes, (Counts{1, 2, 0, 0}));
  TileLoadOp::setInherentAttr(props, "operandSegmentSizes", builder.getI32IntegerAttr(1));
  EXPECT_EQ(props.operandSegmentSizes, (Counts{1, 2, 0, 0}));
  // Four values under the older name do replace the counts, which shows that the setter accepts
  // both spellings as the getter does.
  TileLoadOp::setInherentAttr(props, "operand_segment_sizes", counts({1, 1, 1, 1}));
  EXPECT_EQ(props.operandSegmentSizes, (Counts{1, 1, 1, 1}));
  TileLoadOp::setInherentAttr(props, "layout", layout(TileSliceLayout::Vertical));
  EXPECT_EQ(props.layout, layout(TileSliceLayout::Vertical));
  StreamingVLOp::Properties vl;
  StreamingVLOp::setInherentAttr(vl, "type_size", TypeSizeAttr::get(&context, TypeSize::Byte));
  EXPECT_EQ(vl.type_size, TypeSizeAttr::get(&context, TypeSize::Byte));
  // The type size follows the rule for the layout: an attribute of another class sets the field to
  // null.
  StreamingVLOp::setInherentAttr(vl, "type_size", kindSub());
  EXPECT_FALSE(vl.type_size);
}

TEST_F(TilePropertiesTest, InherentAttributesAreListedAndCheckedInDeclarationOrder) {
  NamedAttrList list;
  TileLoadOp::populateInherentAttrs(&context, loadRecord(), list);
  EXPECT_EQ(text(list.getDictionary(&context)),
            "{layout = #arm_sme.layout<vertical>, operandSegmentSizes = array<i32: 1, 2, 0, 0>}");
  // The order is checked on the list itself, since the dictionary's text alone would not show in
  // what order the entries were added.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list.begin()[0].getNameRef(), "layout");
  NamedAttrList unset;
  // This record has only a layout and it is unset. Unset fields are skipped rather than listed as
  // null, so the list stays empty.
  LoadTileSliceOp::populateInherentAttrs(&context, {}, unset);
  EXPECT_TRUE(unset.empty());
  EXPECT_EQ(TileLoadOp::getAttributeNames(),
            (ArrayRef<StringRef>{"layout", "operandSegmentSizes"}));
  EXPECT_EQ(StoreTileSliceOp::getAttributeNames(), (ArrayRef<StringRef>{"layout"}));
  EXPECT_EQ(StreamingVLOp::getAttributeNames(), (ArrayRef<StringRef>{"type_size"}));

  OperationName load = *RegisteredOperationName::lookup("arm_sme.tile_load", &context);
  OperationName vl = *RegisteredOperationName::lookup("arm_sme.streaming_vl", &context);
  NamedAttrList wrong(ArrayRef<NamedAttribute>{named("layout", kindSub())});
  EXPECT_TRUE(failed(TileLoadOp::verifyInherentAttrs(load, wrong, emitter)));
  NamedAttrList wrongSize(
      ArrayRef<NamedAttribute>{named("type_size", builder.getI32IntegerAttr(4))});
  EXPECT_TRUE(failed(StreamingVLOp::verifyInherentAttrs(vl, wrongSize, emitter)));
  // An integer under `operandSegmentSizes` passes here: this check covers the layout but reports
  // nothing about the class of the counts.
  NamedAttrList fine(
      ArrayRef<NamedAttribute>{named("operandSegmentSizes", builder.getI32IntegerAttr(4))});
  EXPECT_TRUE(succeeded(TileLoadOp::verifyInherentAttrs(load, fine, emitter)));
  EXPECT_EQ(takeDiagnostics(),
            (std::vector<std::string>{
                "attribute 'layout' failed to satisfy constraint: Layout of a tile slice",
                "attribute 'type_size' failed to satisfy constraint: Size of a vector element "
                "type"}));
}

// Goes through the registered model, which sees records untyped, as a type id and an address. The
// id in each `PropertyRef` must therefore belong to the operation whose model is called.
TEST_F(TilePropertiesTest, RecordsCompareHashAndCopyThroughTheModel) {
  OperationName::Impl *load = model("arm_sme.tile_load");
  TypeID id = TypeID::get<TileLoadOp::Properties>();
  TileLoadOp::Properties a = loadRecord(), b = loadRecord(), c = loadRecord();
  // Changes just the last count, (1, 2, 0, 0) to (1, 2, 0, 1), so comparison and hash must take in
  // the array to its end to tell `a` from `c`.
  c.operandSegmentSizes[3] = 1;
  PropertyRef refA(id, &a), refB(id, &b), refC(id, &c);
  EXPECT_TRUE(load->compareProperties(refA, refB));
  EXPECT_EQ(load->hashProperties(refA), load->hashProperties(refB));
  EXPECT_FALSE(load->compareProperties(refA, refC));
  EXPECT_NE(load->hashProperties(refA), load->hashProperties(refC));
  // The destination comes first. The copy writes through `refA` into the local `a`, which is why
  // `a` itself is compared afterwards.
  load->copyProperties(refA, refC);
  EXPECT_EQ(a, c);

  OperationName::Impl *extract = model("arm_sme.extract_tile_slice");
  TypeID sliceId = TypeID::get<ExtractTileSliceOp::Properties>();
  ExtractTileSliceOp::Properties h, v;
  // Both layouts are set explicitly. The slice record holds nothing else, so the layout alone has
  // to separate the two in comparison and hash.
  h.layout = layout(TileSliceLayout::Horizontal);
  v.layout = layout(TileSliceLayout::Vertical);
  EXPECT_FALSE(extract->compareProperties(PropertyRef(sliceId, &h), PropertyRef(sliceId, &v)));
  EXPECT_NE(extract->hashProperties(PropertyRef(sliceId, &h)),
            extract->hashProperties(PropertyRef(sliceId, &v)));
  EXPECT_EQ(extract->getOpPropertyByteSize(), int(sizeof(ExtractTileSliceOp::Properties)));
}

// Adds record-level bytecode helpers. Expected bytes come from the same kind of writer at the same
// version, driven by hand, so the tests pin the sequence of writer calls and not literal bytes.
class TileBytecodeRecordTest : public TilePropertiesTest {
 protected:
  /// The bytes of a tile_load record, written as the writer of `version` writes them.
  std::string written(TileLoadOp op, int64_t version) {
    std::string bytes;
    op.writeProperties(*makeRecordWriter(bytes, version));
    return bytes;
  }
  // `write` makes the writer calls that the expected record consists of. It can also produce
  // records that no operation would write, such as counts of the wrong length.
  template <class Write>
  std::string bytesOf(int64_t version, Write write) {
    std::string bytes;
    write(*makeRecordWriter(bytes, version));
    return bytes;
  }
  // The record ends up in the properties of `state`, so a caller reads it back with
  // `getOrAddProperties`, also after a failure.
  template <class OpT>
  LogicalResult read(StringRef bytes, int64_t version, OperationState &state) {
    return OpT::readProperties(*makeRecordReader(bytes, version, loc()), state);
  }
};

TEST_F(TileBytecodeRecordTest, CountsAreADenseArrayBelowSixAndSparseFromSixOn) {
  arg(0);
  auto op = TileLoadOp::create(builder, loc(), cast<VectorType>(type("vector<[4]x[4]xi32>")),
                               arg(0), {arg(1), arg(2)}, TileSliceLayout::Vertical);
  Attribute vertical = layout(TileSliceLayout::Vertical);
  // One base, two indices, and neither padding nor mask, matching the operands given to `create`
  // above.
  const int32_t values[] = {1, 2, 0, 0};
  // Order matters as much as encoding: the layout comes first, as an optional attribute, and the
  // counts follow. Below version 6 they are a full attribute; from 6 on they are a sparse array of
  // integers.
  EXPECT_EQ(written(op, 5), bytesOf(5, [&](DialectBytecodeWriter &w) {
              w.writeOptionalAttribute(vertical);
              w.writeAttribute(counts(values));
            }));
  EXPECT_EQ(written(op, 6), bytesOf(6, [&](DialectBytecodeWriter &w) {
              w.writeOptionalAttribute(vertical);
              w.writeSparseArray(ArrayRef<int32_t>(values));
            }));
  for (int64_t version : {5, 6}) {
    SCOPED_TRACE(version);
    OperationState state(loc(), "arm_sme.tile_load");
    EXPECT_TRUE(succeeded(read<TileLoadOp>(written(op, version), version, state)));
    // Each version must read back what it wrote, so both encodings lead to the same record, layout
    // and counts alike.
    EXPECT_EQ(state.getOrAddProperties<TileLoadOp::Properties>(), op.getProperties());
  }
  EXPECT_EQ(takeDiagnostics(), std::vector<std::string>{});
}

TEST_F(TileBytecodeRecordTest, ADenseArrayMayBeShortButNotLong) {
  OperationState shortState(loc(), "arm_sme.tile_load");
  std::string shortArray = bytesOf(5, [&](DialectBytecodeWriter &w) {
    w.writeOptionalAttribute(Attribute());
    w.writeAttribute(counts({1, 3, 1}));
  });
  EXPECT_TRUE(succeeded(read<TileLoadOp>(shortArray, 5, shortState)));
  auto &props = shortState.getOrAddProperties<TileLoadOp::Properties>();
  // The three values read fill the front and the last count keeps its initial zero.
  EXPECT_EQ(props.operandSegmentSizes, (Counts{1, 3, 1, 0}));
  // An absent layout stays unset until creation fills it.
  EXPECT_FALSE(props.layout);

  OperationState longState(loc(), "arm_sme.tile_store");
  EXPECT_TRUE(failed(read<TileStoreOp>(bytesOf(5,
                                               [&](DialectBytecodeWriter &w) {
                                                 w.writeOptionalAttribute(Attribute());
                                                 // Five values cannot fit four counts, so reading
                                                 // fails, even though the extra value is zero.
                                                 w.writeAttribute(counts({1, 1, 0, 0, 0}));
                                               }),
                                       5, longState)));
  EXPECT_EQ(takeDiagnostics(),
            std::vector<std::string>{"size mismatch for operand/result_segment_size"});
}

TEST_F(TileBytecodeRecordTest, AnAttributeOfTheWrongClassIsNamed) {
  OperationState load(loc(), "arm_sme.tile_load");
  EXPECT_TRUE(failed(read<TileLoadOp>(bytesOf(5,
                                              [&](DialectBytecodeWriter &w) {
                                                // The layout is read before the counts, so the valid
                                                // counts after it do not rescue the record.
                                                w.writeOptionalAttribute(kindSub());
                                                w.writeAttribute(counts({1, 0, 0, 0}));
                                              }),
                                      5, load)));
  // A layout of the wrong class is not stored; the field is still null after the failure.
  EXPECT_FALSE(load.getOrAddProperties<TileLoadOp::Properties>().layout);
  OperationState store(loc(), "arm_sme.tile_store");
  EXPECT_TRUE(failed(read<TileStoreOp>(bytesOf(5,
                                               [&](DialectBytecodeWriter &w) {
                                                 w.writeOptionalAttribute(Attribute());
                                                 // An absent layout is allowed, so this record gets
                                                 // past its first field and fails on the counts.
                                                 w.writeAttribute(builder.getI32IntegerAttr(1));
                                               }),
                                       5, store)));
  OperationState vl(loc(), "arm_sme.streaming_vl");
  EXPECT_TRUE(failed(read<StreamingVLOp>(
      bytesOf(6, [&](DialectBytecodeWriter &w) { w.writeAttribute(kindSub()); }), 6, vl)));
  // Each message names the expected C++ class in full and then prints the attribute found, so
  // renaming one of these classes changes the text.
  EXPECT_EQ(takeDiagnostics(),
            (std::vector<std::string>{
                "expected qorvel::arm_sme::TileSliceLayoutAttr, but got: #arm_sme.kind<sub>",
                "expected qorvel::detail::DenseArrayAttrImpl<int32_t>, but got: 1 : i32",
                "expected qorvel::arm_sme::TypeSizeAttr, but got: #arm_sme.kind<sub>"}));
}

TEST_F(TileBytecodeRecordTest, ASliceOperationAndTheVectorLengthWriteTheirOneField) {
  arg(0);
  auto insert =
      InsertTileSliceOp::create(builder, loc(), arg(6), arg(7), arg(1), TileSliceLayout::Vertical);
  auto vl = StreamingVLOp::create(builder, loc(), TypeSize::Double);
  // Neither record has counts, the one part whose encoding depends on the version, so the same
  // writer calls are expected on both sides of 6.
  for (int64_t version : {5, 6}) {
    SCOPED_TRACE(version);
    std::string insertBytes, vlBytes;
    insert.writeProperties(*makeRecordWriter(insertBytes, version));
    vl.writeProperties(*makeRecordWriter(vlBytes, version));
    EXPECT_EQ(insertBytes, bytesOf(version, [&](DialectBytecodeWriter &w) {
                w.writeOptionalAttribute(layout(TileSliceLayout::Vertical));
              }));
    EXPECT_EQ(vlBytes, bytesOf(version, [&](DialectBytecodeWriter &w) {
                // Written as a required attribute, unlike the layout above, which is optional and
                // may be absent.
                w.writeAttribute(TypeSizeAttr::get(&context, TypeSize::Double));
              }));
    OperationState insertState(loc(), "arm_sme.insert_tile_slice");
    OperationState vlState(loc(), "arm_sme.streaming_vl");
    EXPECT_TRUE(succeeded(read<InsertTileSliceOp>(insertBytes, version, insertState)));
    EXPECT_TRUE(succeeded(read<StreamingVLOp>(vlBytes, version, vlState)));
    EXPECT_EQ(insertState.getOrAddProperties<InsertTileSliceOp::Properties>(),
              insert.getProperties());
    EXPECT_EQ(vlState.getOrAddProperties<StreamingVLOp::Properties>(), vl.getProperties());
  }
}

TEST_F(TilePropertiesTest, AStateOwnsTheRecordItAddsAndCopiesOneItIsLent) {
  arg(0);
  OperationState owned(loc(), "arm_sme.extract_tile_slice");
  // The first call creates an empty record inside the state. The second must return the same
  // address, or changes made through an earlier reference would be lost.
  auto &record = owned.getOrAddProperties<ExtractTileSliceOp::Properties>();
  EXPECT_FALSE(record.layout);
  EXPECT_EQ(&owned.getOrAddProperties<ExtractTileSliceOp::Properties>(), &record);
  EXPECT_EQ(owned.getRawProperties().data(), &record);

  OperationState lent(loc(), "arm_sme.tile_store");
  TileStoreOp::Properties mine;
  mine.operandSegmentSizes = {1, 1, 1, 0};
  // The state keeps a pointer to `mine` and does not copy it yet, so `mine` must stay alive until
  // the operation is created.
  lent.useProperties(mine);
  EXPECT_EQ(lent.getRawProperties().data(), &mine);
  // Three operands, stored value, base and one index, agree with the lent counts: 1 + 1 + 1 + 0 =
  // 3.
  lent.addOperands({arg(7), arg(0), arg(1)});
  auto op = cast<TileStoreOp>(builder.create(lent));
  // Changing the lent record after creation must not reach the operation, which by then holds its
  // own copy with (1, 1, 1, 0).
  mine.operandSegmentSizes = {0, 0, 0, 0};
  EXPECT_EQ(op.getProperties().operandSegmentSizes, (Counts{1, 1, 1, 0}));
  // The lent record had no layout; creation filled the default.
  EXPECT_EQ(op.getLayoutAttr(), layout(TileSliceLayout::Horizontal));
  // The default went into the operation's copy, so the lender's record is left as it was.
  EXPECT_FALSE(mine.layout);
  EXPECT_TRUE(succeeded(verifyOp(op))) << ::testing::PrintToString(diagnostics);
}

}  // namespace
}  // namespace qorvel::arm_sme::test
