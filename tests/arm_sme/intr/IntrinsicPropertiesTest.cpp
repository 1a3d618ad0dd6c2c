// The properties of the instruction-level operations: the tile id, told on one load, the tile
// mask of `arm_sme.intr.zero`, and the empty properties of `arm_sme.intr.str` and
// `arm_sme.intr.cntsd`: both conversions, access by name, hash and comparison through the
// registration model, bytecode, the unsigned accessors and the adaptors' checks.
#include <gtest/gtest.h>

#include "IntrinsicHarness.h"

namespace qorvel::arm_sme::test {
namespace {

using Load = aarch64_sme_ld1w_horiz;

// Base of the suites below. Googletest builds a new fixture object for each test, so the context,
// the block and the report count start afresh and no test sees what another left behind.
class IntrinsicProperties : public IntrinsicTest {
 protected:
  /// An emitter that counts its calls and reports at no position; it lives as long as the
  /// expression that asks for it.
  auto emitter() {
    // The count rises before the diagnostic is made, so it tells how often the code under test
    // asked for an emitter, apart from what the handler recorded. The unknown location has no
    // position, so the handler in Harness adds no "LINE:COLUMN: " prefix and the tests can compare
    // bare messages.
    return [this]() -> InFlightDiagnostic {
      ++reports;
      return emitError(h.loc());
    };
  }
  // Takes the tile id as an attribute, so a test can pass a null one or one of the wrong type and
  // still get an operation to examine. The operands come from the block's arguments and are valid.
  Load load(IntegerAttr tileId) {
    return Load::create(builder, h.loc(), predicate(), pointer(), tileId, i32());
  }
  // The registration model works on type-erased properties, so its tests reach a record through
  // `ref`, while the others call the static functions of the operation class directly.
  OperationName::Impl *model(StringRef name) { return OperationName(name, &h.context).getImpl(); }
  // Holds the address of the caller's record, not a copy: what the model writes through it shows
  // up in `props`, which has to outlive the reference.
  PropertyRef ref(Load::Properties &props) {
    return PropertyRef(TypeID::get<Load::Properties>(), &props);
  }

  // Calls of `emitter()` in the current test, summed over its whole body and not reset by
  // `takeFirst`.
  int reports = 0;
};

// One row of the two conversion suites. An empty string stands for "none" in the three text
// fields, so the code tests the first character, as in `*c.input`, before it parses one.
struct Conversion {
  const char *input;  // the attribute given, or "" for a null one
  bool succeeds;
  const char *tileId;   // the record's tile id afterwards, or "" for none
  const char *message;  // the report, or "" for none
};

// Googletest finds this overload by argument-dependent lookup and shows the input text for a
// parameter, not the bytes of the struct.
void PrintTo(const Conversion &c, std::ostream *os) { *os << c.input; }

/// Runs one conversion on a record that holds 9 : i32, and checks what it did.
class Converting : public IntrinsicProperties, public ::testing::WithParamInterface<Conversion> {
 protected:
  // Shared body of both suites; `strict` picks setPropertiesFromParsedAttr over
  // setPropertiesFromAttr. The rows differ because the two functions treat missing and surplus
  // keys differently.
  void run(bool strict) {
    const Conversion &c = GetParam();
    Load::Properties props;
    // A value that no row supplies. Afterwards 9 means the record was left alone, null that it was
    // cleared, and any other value that it was overwritten.
    props.tile_id = integer("9 : i32");
    // A null attribute is made directly; parsing the empty text would test the parser instead and
    // could leave a diagnostic of its own.
    Attribute input = *c.input ? h.attr(c.input) : Attribute();
    LogicalResult result = strict ? Load::setPropertiesFromParsedAttr(props, input, emitter())
                                  : Load::setPropertiesFromAttr(props, input, emitter());
    EXPECT_EQ(succeeded(result), c.succeeds);
    // Checked on failure as well, since a failed conversion may already have changed the record.
    // Both sides are plain attributes, so two null ones compare equal.
    EXPECT_EQ(Attribute(props.tile_id), *c.tileId ? h.attr(c.tileId) : Attribute());
    // Together with the next check: a failure asks for the emitter exactly once, and a success
    // does not touch it.
    EXPECT_EQ(reports, *c.message ? 1 : 0);
    EXPECT_EQ(h.takeFirst(), c.message);
  }
};
// Two empty classes, because googletest ties a parameter list to a suite's name and the same input
// can have a different result in each suite.
class Lenient : public Converting {};
class Strict : public Converting {};

TEST_P(Lenient, TakesTheTileIdAloneAndIgnoresTheRest) { run(/*strict=*/false); }
TEST_P(Strict, RequiresTheTileIdAndRejectsTheFirstOtherKey) { run(/*strict=*/true); }

// A missing key is no error here and keeps the 9. A value of the wrong kind, or an input that is
// no dictionary, fails and keeps it too, so a lenient failure leaves the record unchanged in these
// rows.
INSTANTIATE_TEST_SUITE_P(
    Cases, Lenient,
    ::testing::Values(
        Conversion{"{}", true, "9 : i32", ""}, Conversion{"{extra = 1 : i32}", true, "9 : i32", ""},
        Conversion{"{extra = 1 : i32, tile_id = 2 : i32}", true, "2 : i32", ""},
        // Any integer type: the verifier, not the conversion, asks for i32.
        Conversion{"{tile_id = 5 : i64}", true, "5 : i64", ""},
        Conversion{"{tile_id = \"five\"}", false, "9 : i32",
                   "Invalid attribute `tile_id` in property conversion: \"five\""},
        Conversion{"3 : i32", false, "9 : i32", "expected DictionaryAttr to set properties"},
        Conversion{"", false, "9 : i32", "expected DictionaryAttr to set properties"}));

// A strict failure can leave either value: 9 when it comes before the tile id is stored, 2 when a
// surplus key is found after that. Clipping counts bytes before escaping: the long key is cut
// after "back\slash_and_a_name_longer_than_forty_", which is 40 bytes with its single backslash,
// though the message shows 41 characters since the backslash is doubled.
INSTANTIATE_TEST_SUITE_P(
    Cases, Strict,
    ::testing::Values(
        Conversion{"{tile_id = 2 : i32}", true, "2 : i32", ""},
        // The missing key is reported, not the surplus one.
        Conversion{"{extra = 1 : i32}", false, "9 : i32",
                   "expected key entry for tile_id in DictionaryAttr to set Properties."},
        // The tile id is stored before the other keys are looked at, in the dictionary's order.
        Conversion{"{extra = 1 : i32, tile_id = 2 : i32}", false, "2 : i32",
                   "unknown key 'extra' when parsing properties dictionary"},
        Conversion{"{tile_id = 2 : i32, zzz = 1 : i32, zzzz = 1 : i32}", false, "2 : i32",
                   "unknown key 'zzz' when parsing properties dictionary"},
        // A key shows as every piece of the input does: escaped, and clipped after 40 bytes.
        Conversion{"{\"back\\\\slash_and_a_name_longer_than_forty_bytes\" = 1, tile_id = 2 : i32}",
                   false, "2 : i32",
                   "unknown key 'back\\\\slash_and_a_name_longer_than_forty_...' when parsing "
                   "properties dictionary"},
        Conversion{"{tile_id = \"five\"}", false, "9 : i32",
                   "Invalid attribute `tile_id` in property conversion: \"five\""},
        Conversion{"3 : i32", false, "9 : i32", "expected DictionaryAttr to set properties"},
        Conversion{"", false, "9 : i32", "expected DictionaryAttr to set properties"}));

// The `{}` passed last is an empty callback, so the conversions have to test it before calling it.
// The three calls take the three ways to fail: a value of the wrong kind, a missing key and a null
// input.
TEST_F(IntrinsicProperties, ConversionsWithoutAnEmitterFailSilently) {
  Load::Properties props;
  EXPECT_TRUE(failed(Load::setPropertiesFromAttr(props, h.attr("{tile_id = \"x\"}"), {})));
  EXPECT_TRUE(failed(Load::setPropertiesFromParsedAttr(props, h.attr("{}"), {})));
  EXPECT_TRUE(failed(Load::setPropertiesFromParsedAttr(props, Attribute(), {})));
  // The record began unset, so this shows that none of the three failures stored anything.
  EXPECT_FALSE(props.tile_id);
  EXPECT_TRUE(h.diagnostics.empty());
}

// Uses `tile_id` as the foreign key, so a conversion that confused the two property names would be
// caught here.
TEST_F(IntrinsicProperties, TheMaskConversionsKnowOnlyTileMask) {
  using Zero = aarch64_sme_zero;
  Zero::Properties props;
  // Succeeds without storing: to this operation `tile_id` is just another unknown key, which the
  // lenient form skips.
  EXPECT_TRUE(succeeded(Zero::setPropertiesFromAttr(props, h.attr("{tile_id = 1 : i32}"), {})));
  EXPECT_FALSE(props.tile_mask);
  EXPECT_TRUE(
      failed(Zero::setPropertiesFromParsedAttr(props, h.attr("{tile_id = 1 : i32}"), emitter())));
  EXPECT_EQ(h.takeFirst(), "expected key entry for tile_mask in DictionaryAttr to set Properties.");
  EXPECT_TRUE(failed(Zero::setPropertiesFromParsedAttr(
      props, h.attr("{tile_id = 1 : i32, tile_mask = 3 : i32}"), emitter())));
  EXPECT_EQ(h.takeFirst(), "unknown key 'tile_id' when parsing properties dictionary");
  // The call failed on `tile_id`, yet the mask was already stored. The last check of this test
  // relies on this 3 still being there.
  EXPECT_EQ(Attribute(props.tile_mask), h.attr("3 : i32"));
  EXPECT_TRUE(failed(
      Zero::setPropertiesFromAttr(props, h.attr("{tile_mask = #arm_sme.kind<sub>}"), emitter())));
  EXPECT_EQ(h.takeFirst(),
            "Invalid attribute `tile_mask` in property conversion: #arm_sme.kind<sub>");
  // A value of the wrong kind is refused before the store, so the earlier mask survives.
  EXPECT_EQ(Attribute(props.tile_mask), h.attr("3 : i32"));
}

// With no property to fill, the lenient form asks only for a dictionary, and the strict form
// treats the first key as unknown.
TEST_F(IntrinsicProperties, EmptyPropertiesTakeAnyDictionaryButStrictlyNoKey) {
  EmptyProperties none;
  // The list compiles because both functions have the same type, each taking EmptyProperties; an
  // operation with a record of its own could not join this loop.
  for (auto setLenient :
       {&aarch64_sme_str::setPropertiesFromAttr, &aarch64_sme_cntsd::setPropertiesFromAttr}) {
    EXPECT_TRUE(succeeded(setLenient(none, h.attr("{}"), emitter())));
    EXPECT_TRUE(succeeded(setLenient(none, h.attr("{tile_id = 1 : i32}"), emitter())));
    EXPECT_TRUE(failed(setLenient(none, h.attr("1 : i32"), emitter())));
    EXPECT_EQ(h.takeFirst(), "expected DictionaryAttr to set properties");
    EXPECT_TRUE(failed(setLenient(none, Attribute(), emitter())));
    EXPECT_EQ(h.takeFirst(), "expected DictionaryAttr to set properties");
  }
  // Same scheme for the strict form. Two surplus keys give one report, about the first.
  for (auto setStrict : {&aarch64_sme_str::setPropertiesFromParsedAttr,
                         &aarch64_sme_cntsd::setPropertiesFromParsedAttr}) {
    EXPECT_TRUE(succeeded(setStrict(none, h.attr("{}"), emitter())));
    EXPECT_TRUE(failed(setStrict(none, h.attr("{a = 1 : i32, b = 2 : i32}"), emitter())));
    EXPECT_EQ(h.takeFirst(), "unknown key 'a' when parsing properties dictionary");
    EXPECT_TRUE(failed(setStrict(none, Attribute(), emitter())));
    EXPECT_EQ(h.takeFirst(), "expected DictionaryAttr to set properties");
  }
  // Two failures per operation in each loop, over two operations and two loops: 2 * 2 * 2 = 8. The
  // successful calls add nothing.
  EXPECT_EQ(reports, 8);
  // No properties give a null attribute, not an empty dictionary.
  EXPECT_FALSE(aarch64_sme_str::getPropertiesAsAttr(&h.context, none));
  // The result is an optional, so this says that the name is unknown, not that its value is null.
  EXPECT_FALSE(aarch64_sme_cntsd::getInherentAttr(&h.context, none, "tile_id"));
  // The hash does not depend on the operation, since there is nothing in the record to tell two of
  // them apart.
  EXPECT_EQ(aarch64_sme_str::computePropertiesHash(none),
            aarch64_sme_cntsd::computePropertiesHash(EmptyProperties()));
  NamedAttrList list;
  aarch64_sme_str::populateInherentAttrs(&h.context, none, list);
  EXPECT_TRUE(list.empty());
}

// An unset tile id gives a null attribute, not `{}`, so callers of getPropertiesAsAttr have to
// allow for null.
TEST_F(IntrinsicProperties, TheDictionaryFormHoldsASetTileIdAlone) {
  Load::Properties props;
  EXPECT_FALSE(Load::getPropertiesAsAttr(&h.context, props));
  props.tile_id = integer("3 : i32");
  EXPECT_EQ(Load::getPropertiesAsAttr(&h.context, props), h.attr("{tile_id = 3 : i32}"));
}

// getInherentAttr answers on two levels: an empty optional for a name the operation does not know,
// and an optional holding a null attribute for a known name that is unset.
TEST_F(IntrinsicProperties, TheTileIdIsReachedByItsExactNameAlone) {
  Load::Properties props;
  // The assertion on `has_value` must come before the dereference, which would be undefined on an
  // empty optional.
  std::optional<Attribute> unset = Load::getInherentAttr(&h.context, props, "tile_id");
  ASSERT_TRUE(unset.has_value());
  EXPECT_FALSE(*unset);
  for (StringRef other : {"tile", "layout", "Tile_id", "tile_id ", "tile_mask"})
    EXPECT_FALSE(Load::getInherentAttr(&h.context, props, other).has_value()) << other;

  // The unset id is skipped instead of being added with a null value, so the same list can be
  // filled further down and then hold one entry.
  NamedAttrList list;
  Load::populateInherentAttrs(&h.context, props, list);
  EXPECT_TRUE(list.empty());
  // Setting by name takes any integer type; the i32 rule is left to the verifier.
  Load::setInherentAttr(props, "tile_id", h.attr("4 : i64"));
  EXPECT_EQ(*Load::getInherentAttr(&h.context, props, "tile_id"), h.attr("4 : i64"));
  Load::populateInherentAttrs(&h.context, props, list);
  EXPECT_EQ(list.getDictionary(&h.context), h.attr("{tile_id = 4 : i64}"));

  // A name that does not match exactly is ignored, and the 4 stays.
  Load::setInherentAttr(props, "Tile_id", h.attr("5 : i32"));
  EXPECT_EQ(Attribute(props.tile_id), h.attr("4 : i64"));
  // A value of another kind, or none, clears it without a word.
  Load::setInherentAttr(props, "tile_id", h.attr("\"x\""));
  // Unlike a failed conversion, which keeps the old value, this setter drops it. The id is set
  // again below so that the null case has something to clear.
  EXPECT_FALSE(props.tile_id);
  props.tile_id = integer("1 : i32");
  Load::setInherentAttr(props, "tile_id", Attribute());
  EXPECT_FALSE(props.tile_id);
  EXPECT_TRUE(h.diagnostics.empty());

  EXPECT_FALSE(aarch64_sme_zero::getInherentAttr(&h.context, {}, "tile_id").has_value());
  EXPECT_TRUE(aarch64_sme_zero::getInherentAttr(&h.context, {}, "tile_mask").has_value());
}

// These checks run on a list of attributes before there is an operation. An absent attribute
// passes, as in the `{}` row, and a name that belongs to another operation is not looked at,
// whatever its type.
TEST_F(IntrinsicProperties, InherentAttributeChecksAskForI32UnderTheRegisteredName) {
  struct Row {
    const char *op, *list, *message;
  };
  const Row rows[] = {
      {"arm_sme.intr.ld1w.horiz", "{}", ""},
      {"arm_sme.intr.ld1w.horiz", "{tile_mask = 1 : i64}", ""},
      {"arm_sme.intr.ld1w.horiz", "{tile_id = 1 : i32}", ""},
      {"arm_sme.intr.ld1w.horiz", "{tile_id = 1 : i64}",
       "attribute 'tile_id' failed to satisfy constraint: 32-bit signless integer attribute"},
      {"arm_sme.intr.mopa", "{tile_id = \"one\"}",
       "attribute 'tile_id' failed to satisfy constraint: 32-bit signless integer attribute"},
      {"arm_sme.intr.zero", "{tile_id = 1 : i64}", ""},
      {"arm_sme.intr.zero", "{tile_mask = 1 : si32}",
       "attribute 'tile_mask' failed to satisfy constraint: 32-bit signless integer attribute"},
      {"arm_sme.intr.str", "{tile_id = \"one\"}", ""},
  };
  for (const Row &row : rows) {
    OperationName name(row.op, &h.context);
    // Copies the entries of the parsed dictionary into a list; the cast requires that each row's
    // text is a dictionary.
    NamedAttrList list(cast<DictionaryAttr>(h.attr(row.list)).getValue());
    LogicalResult result = model(row.op)->verifyInherentAttrs(name, list, emitter());
    // An empty message marks a row that should pass.
    EXPECT_EQ(succeeded(result), !*row.message) << row.op << " " << row.list;
    EXPECT_EQ(h.takeFirst(), row.message) << row.op << " " << row.list;
  }
}

// The setter stores the 32 bits of its argument as an i32 attribute. 4294967295 has all 32 bits
// set, so the attribute prints as -1, and reading it as unsigned gives 4294967295 again.
TEST_F(IntrinsicProperties, TheTileIdReadsAsItsLow32BitsUnsigned) {
  Load op = load(IntegerAttr());
  op.setTileId(4294967295u);
  EXPECT_EQ(Attribute(op.getProperties().tile_id), h.attr("-1 : i32"));
  EXPECT_EQ(op.getTileId(), 4294967295u);
  op.setTileId(0);
  EXPECT_EQ(Attribute(op.getProperties().tile_id), h.attr("0 : i32"));
  // Written straight into the record, past the setter, which makes only i32 attributes. The getter
  // keeps the low 32 bits, 4294967303 - 4294967296 = 7, and does not object to the type; the
  // verifier does.
  op.getProperties().tile_id = integer("4294967303 : i64");  // two to the 32, plus 7
  EXPECT_EQ(op.getTileId(), 7u);
  EXPECT_EQ(verifyHooks(op),
            "'arm_sme.intr.ld1w.horiz' op attribute 'tile_id' failed to satisfy constraint: "
            "32-bit signless integer attribute");

  auto zero = aarch64_sme_zero::create(builder, h.loc(), 0u);
  zero.setTileMask(255);
  EXPECT_EQ(zero.getTileMask(), 255u);
  EXPECT_EQ(Attribute(zero.getProperties().tile_mask), h.attr("255 : i32"));
}

// Comparison goes by the attribute itself: equal value and type parsed twice are equal and hash
// alike, while 1 : i32 and 1 : i64 differ although the number is the same.
TEST_F(IntrinsicProperties, TheModelComparesHashesAndCopiesByTheHandle) {
  OperationName::Impl *impl = model("arm_sme.intr.ld1w.horiz");
  EXPECT_EQ(impl->getOpPropertyByteSize(), int(sizeof(Load::Properties)));
  EXPECT_EQ(impl->getPropertiesTypeID(), TypeID::get<Load::Properties>());
  Load::Properties unsetA, unsetB, one32, alsoOne32, one64;
  one32.tile_id = integer("1 : i32");
  alsoOne32.tile_id = integer("1 : i32");
  one64.tile_id = integer("1 : i64");
  EXPECT_TRUE(impl->compareProperties(ref(unsetA), ref(unsetB)));
  EXPECT_FALSE(impl->compareProperties(ref(unsetA), ref(one32)));
  EXPECT_TRUE(impl->compareProperties(ref(one32), ref(alsoOne32)));
  EXPECT_EQ(impl->hashProperties(ref(one32)), impl->hashProperties(ref(alsoOne32)));
  EXPECT_EQ(impl->hashProperties(ref(one32)), Load::computePropertiesHash(one32));
  EXPECT_FALSE(impl->compareProperties(ref(one32), ref(one64)));

  Load::Properties storage;
  // With a source record, initialising copies it. The storage then holds a value, which gives the
  // next call something to get rid of.
  impl->initProperties(OperationName("arm_sme.intr.ld1w.horiz", &h.context), ref(storage),
                       ref(one64));
  EXPECT_EQ(storage.tile_id, one64.tile_id);
  // A null source means a default record, so the id left by the call above is gone.
  impl->initProperties(OperationName("arm_sme.intr.ld1w.horiz", &h.context), ref(storage),
                       PropertyRef());
  EXPECT_FALSE(storage.tile_id);
  // The tile id has no default value, so filling in the defaults leaves it unset.
  impl->populateDefaultProperties(OperationName("arm_sme.intr.ld1w.horiz", &h.context),
                                  ref(storage));
  EXPECT_FALSE(storage.tile_id);
  // The destination comes first, the source second.
  impl->copyProperties(ref(storage), ref(one32));
  EXPECT_EQ(storage.tile_id, one32.tile_id);
}

// The record takes no storage, so the calls pass a null PropertyRef.
TEST_F(IntrinsicProperties, EmptyPropertiesAreAnsweredByTheModelItself) {
  for (StringRef name : {"arm_sme.intr.str", "arm_sme.intr.cntsd"}) {
    OperationName::Impl *impl = model(name);
    EXPECT_EQ(impl->getOpPropertyByteSize(), 0);
    EXPECT_EQ(impl->getPropertiesTypeID(), TypeID::get<EmptyProperties>());
    // Even `{}` is refused here, whereas the static conversion of the same operation accepts it:
    // the model answers before the operation's own function is asked.
    EXPECT_TRUE(failed(impl->setPropertiesFromAttr(OperationName(name, &h.context), PropertyRef(),
                                                   h.attr("{}"), emitter())));
    EXPECT_EQ(h.takeFirst(), "this operation has empty properties");
    EXPECT_EQ(uint64_t(impl->hashProperties(PropertyRef())), 0u);
    EXPECT_TRUE(impl->compareProperties(PropertyRef(), PropertyRef()));
  }
}

// The parameter is the bytecode version, given to both writer and reader, so a round trip stays
// within one version.
class PropertyBytecode : public IntrinsicProperties, public ::testing::WithParamInterface<int> {
 protected:
  // Writes through the interface, as generic code does, while `read` below calls the operation's
  // static function, which needs just a state and no operation.
  std::string write(Operation *op) {
    std::string bytes;
    auto writer = makeRecordWriter(bytes, GetParam());
    BytecodeOpInterface(op).writeProperties(*writer);
    return bytes;
  }
  LogicalResult read(StringRef bytes, OperationState &state) {
    auto reader = makeRecordReader(bytes, GetParam(), h.loc());
    return Load::readProperties(*reader, state);
  }
};

TEST_P(PropertyBytecode, HoldsTheOneAttributeInEveryVersion) {
  Load op = load(integer("6 : i32"));
  std::string bytes = write(op);

  OperationState fresh(h.loc(), Load::getOperationName());
  ASSERT_TRUE(succeeded(read(bytes, fresh)));
  // If reading had added no record, this call would add an unset one and the comparison with 6
  // would fail.
  EXPECT_EQ(fresh.getOrAddProperties<Load::Properties>().tile_id, op.getProperties().tile_id);

  // A state that has a record already is filled, not given a second one.
  OperationState holding(h.loc(), Load::getOperationName());
  // The address is kept to show below that reading filled this same record; a replacement would
  // leave the reference pointing at the old one.
  Load::Properties &record = holding.getOrAddProperties<Load::Properties>();
  ASSERT_TRUE(succeeded(read(bytes, holding)));
  EXPECT_EQ(&holding.getOrAddProperties<Load::Properties>(), &record);
  EXPECT_EQ(record.tile_id, op.getProperties().tile_id);

  // The bytes are the record's attribute and nothing else.
  std::string alone;
  makeRecordWriter(alone, GetParam())->writeAttribute(op.getProperties().tile_id);
  EXPECT_EQ(bytes, alone);
}

// The writer itself puts no limit on the kind of attribute, which makes it easy to produce such
// input. The 1 stored beforehand is cleared by the failed read, so a caller cannot count on the
// old value after a failure.
TEST_P(PropertyBytecode, RefusesAnAttributeOfAnotherKind) {
  std::string bytes;
  makeRecordWriter(bytes, GetParam())->writeAttribute(h.attr("\"six\""));
  OperationState state(h.loc(), Load::getOperationName());
  state.getOrAddProperties<Load::Properties>().tile_id = integer("1 : i32");
  EXPECT_TRUE(failed(read(bytes, state)));
  EXPECT_FALSE(state.getOrAddProperties<Load::Properties>().tile_id);
  EXPECT_EQ(h.takeFirst(), "expected qorvel::IntegerAttr, but got: \"six\"");
}

INSTANTIATE_TEST_SUITE_P(Versions, PropertyBytecode, ::testing::Values(5, 6));

using IntrinsicPropertiesDeathTest = IntrinsicProperties;

// The suite has its own name, ending in DeathTest, because googletest runs suites so named before
// the others. EXPECT_DEATH runs its statement in a child process, so `op`, `zero` and `writer`
// stay usable from one check to the next.
TEST_F(IntrinsicPropertiesDeathTest, AnUnsetPropertyCannotBeReadOrWritten) {
  Load op = load(IntegerAttr());
  EXPECT_DEATH(op.getTileId(), "the property 'tile_id' is unset in 'arm_sme.intr.ld1w.horiz'");
  // The pattern need match only part of the output, so these two checks leave the operation's name
  // out.
  EXPECT_DEATH(Load::Adaptor(op).getTileId(), "the property 'tile_id' is unset");
  EXPECT_DEATH(detail::aarch64_sme_ld1w_horizGenericAdaptorBase(op).getTileId(),
               "the property 'tile_id' is unset");
  std::string bytes;
  auto writer = makeRecordWriter(bytes, 6);
  EXPECT_DEATH(op.writeProperties(*writer),
               "the property 'tile_id' is unset in 'arm_sme.intr.ld1w.horiz'");
  // A null mask builds as well; reading or writing it is what stops the program.
  auto zero = aarch64_sme_zero::create(builder, h.loc(), IntegerAttr());
  EXPECT_DEATH(zero.getTileMask(), "the property 'tile_mask' is unset in 'arm_sme.intr.zero'");
  EXPECT_DEATH(aarch64_sme_zeroAdaptor(zero).getTileMask(), "the property 'tile_mask' is unset");
  EXPECT_DEATH(zero.writeProperties(*writer),
               "the property 'tile_mask' is unset in 'arm_sme.intr.zero'");
}

// An adaptor takes its copy when it is constructed, so the later change to 5 reaches the operation
// while both adaptors still read 2.
TEST_F(IntrinsicProperties, AdaptorsCopyTheRecordAndCheckItAlone) {
  Load op = load(integer("2 : i32"));
  Load::Adaptor adaptor(op);
  detail::aarch64_sme_ld1w_horizGenericAdaptorBase base(op);
  op.setTileId(5);
  EXPECT_EQ(adaptor.getTileId(), 2u);
  EXPECT_EQ(base.getTileId(), 2u);
  // Predicate, pointer and index; the tile id is a property and does not count as an operand.
  EXPECT_EQ(adaptor.getOperands().size(), 3u);
  EXPECT_TRUE(succeeded(adaptor.verify(h.loc())));

  // The operands are not looked at.
  auto wrong = Load::create(builder, h.loc(), i32(), i32(), integer("0 : i32"), i32());
  EXPECT_TRUE(succeeded(Load::Adaptor(wrong).verify(h.loc())));
  EXPECT_TRUE(h.diagnostics.empty());

  // Presence is checked here, unlike in the inherent attribute checks above, which let a missing
  // tile id pass.
  EXPECT_TRUE(failed(Load::Adaptor(load(IntegerAttr())).verify(h.loc())));
  EXPECT_EQ(h.takeFirst(), "'arm_sme.intr.ld1w.horiz' op requires attribute 'tile_id'");
  EXPECT_TRUE(failed(Load::Adaptor(load(integer("0 : i64"))).verify(h.loc())));
  EXPECT_EQ(h.takeFirst(),
            "'arm_sme.intr.ld1w.horiz' op attribute 'tile_id' failed to satisfy constraint: "
            "32-bit signless integer attribute");

  auto mop = aarch64_sme_usmops_wide::create(builder, h.loc(), IntegerAttr(), predicate(),
                                             predicate(), vector(), vector());
  EXPECT_TRUE(failed(aarch64_sme_usmops_wideAdaptor(mop).verify(h.loc())));
  EXPECT_EQ(h.takeFirst(), "'arm_sme.intr.usmops.wide' op requires attribute 'tile_id'");
  // The i8 mask reads as 1 through both adaptors, since reading does not check the type; `verify`
  // then refuses it.
  auto zero = aarch64_sme_zero::create(builder, h.loc(), integer("1 : i8"));
  EXPECT_EQ(detail::aarch64_sme_zeroGenericAdaptorBase(zero).getTileMask(), 1u);
  EXPECT_EQ(aarch64_sme_zeroAdaptor(zero).getTileMask(), 1u);
  EXPECT_TRUE(failed(aarch64_sme_zeroAdaptor(zero).verify(h.loc())));
  EXPECT_EQ(h.takeFirst(),
            "'arm_sme.intr.zero' op attribute 'tile_mask' failed to satisfy constraint: 32-bit "
            "signless integer attribute");
  // The last operand is a pointer where a valid line has an i32. With no property to check, the
  // adaptor has nothing to refuse.
  auto str = aarch64_sme_str::create(builder, h.loc(), i32(), pointer(), pointer());
  EXPECT_TRUE(succeeded(aarch64_sme_strAdaptor(str).verify(h.loc())));
  // The i1 result differs from the i64 of a valid line, and the adaptor does not look at results
  // either.
  auto count = aarch64_sme_cntsd::create(builder, h.loc(), h.type("i1"));
  EXPECT_TRUE(succeeded(aarch64_sme_cntsdAdaptor(count).verify(h.loc())));
  EXPECT_TRUE(h.diagnostics.empty());
}

}  // namespace
}  // namespace qorvel::arm_sme::test
