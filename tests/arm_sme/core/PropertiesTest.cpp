// The property functions of every kind of record, and of the empty properties, on one class of
// each: what they do with anything but a dictionary, and with no one to report to.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "arm_sme/ArmSME.h"

namespace qorvel::arm_sme {
namespace {

using test::TestContext;

/// A class's static conversion into a fresh record, and its check of inherent attributes.
struct PropertyClass {
  StringRef name;
  // Plain function pointers let classes with different Properties types share one array.
  LogicalResult (*convert)(Attribute, ErrorEmitter);
  LogicalResult (*verifyInherent)(OperationName, NamedAttrList &, ErrorEmitter);
};

// Hides the class's own Properties type behind a common signature. The record is dropped on
// return, so callers see just the result and whatever was reported.
template <class OpT>
LogicalResult convertInto(Attribute attr, ErrorEmitter emitError) {
  typename OpT::Properties props{};
  return OpT::setPropertiesFromAttr(props, attr, emitError);
}

// verifyInherentAttrs already has the common signature and is taken directly, while
// setPropertiesFromAttr needs the convertInto wrapper for its typed first parameter.
template <class OpT>
PropertyClass propertyClass() {
  return {OpT::getOperationName(), &convertInto<OpT>, &OpT::verifyInherentAttrs};
}

class PropertiesTest : public ::testing::Test {
 protected:
  /// A reporter's work, counted.
  InFlightDiagnostic report() {
    // Counted apart from the recorded diagnostics, so a test can tell how often the reporter was
    // called as well as what was emitted.
    ++calls;
    return emitError(Location::unknown(context));
  }

  TestContext context;
  int calls = 0;
};

TEST_F(PropertiesTest, OnlyADictionarySetsProperties) {
  const PropertyClass classes[] = {
      propertyClass<GetTileOp>(),          propertyClass<CopyTileOp>(),
      propertyClass<ExtractTileSliceOp>(), propertyClass<TileLoadOp>(),
      propertyClass<StreamingVLOp>(),      propertyClass<OuterProductOp>(),
      propertyClass<SMopa4WayOp>(),        propertyClass<aarch64_sme_ld1w_horiz>(),
      propertyClass<aarch64_sme_zero>(),   propertyClass<aarch64_sme_str>(),
  };
  // A null attribute, a builtin integer and an attribute of the dialect itself. The layout is
  // refused as well, because it stands in place of the whole dictionary and not as an entry in
  // one.
  const Attribute notDictionaries[] = {Attribute(), context.attribute("1 : i32"),
                                       context.attribute("#arm_sme.layout<vertical>")};
  for (const PropertyClass &c : classes) {
    for (Attribute attr : notDictionaries) {
      // The null attribute has no text to print, hence the test before str().
      SCOPED_TRACE(std::string(c.name) + " given " + (attr ? attr.str() : "null"));
      calls = 0;
      EXPECT_TRUE(failed(c.convert(attr, [&] { return report(); })));
      EXPECT_EQ(calls, 1);
      // Taking the diagnostics also empties the list, so the check after the silent call sees just
      // what that call added.
      EXPECT_THAT(context.takeDiagnostics(),
                  ::testing::ElementsAre("expected DictionaryAttr to set properties"));
      EXPECT_TRUE(failed(c.convert(attr, ErrorEmitter())));
      EXPECT_TRUE(context.takeDiagnostics().empty());
    }
    // An empty dictionary succeeds for each class listed, so a missing entry is not a failure at
    // this stage.
    EXPECT_TRUE(succeeded(c.convert(context.attribute("{}"), ErrorEmitter())));
  }
}

// Each way a conversion or a check of inherent attributes can fail calls a given reporter once,
// and with none fails all the same, reporting nothing.
TEST_F(PropertiesTest, FailuresCallTheirReporterOnceOrNotAtAll) {
  struct Conversion {
    PropertyClass of;
    StringRef dictionary;
  };
  // Each row is a real dictionary with one bad entry, such as an integer where a layout belongs.
  // TileLoadOp appears three times: for its layout, and for its segment sizes under both spellings
  // of the name, once with a single-element array and once with no array at all.
  const Conversion conversions[] = {
      {propertyClass<ExtractTileSliceOp>(), "{layout = 1 : i32}"},
      {propertyClass<TileLoadOp>(), "{layout = #arm_sme.kind<sub>}"},
      {propertyClass<TileLoadOp>(), "{operandSegmentSizes = array<i32: 1>}"},
      {propertyClass<TileLoadOp>(), "{operand_segment_sizes = 4 : i32}"},
      {propertyClass<StreamingVLOp>(), "{type_size = #arm_sme.kind<add>}"},
      {propertyClass<OuterProductOp>(), "{kind = #arm_sme.layout<vertical>}"},
      {propertyClass<SMopa4WayOp>(), "{operandSegmentSizes = array<i64: 1, 1, 0, 0, 0>}"},
      {propertyClass<aarch64_sme_ld1w_horiz>(), "{tile_id = \"za0.s\"}"},
      {propertyClass<aarch64_sme_zero>(), "{tile_mask = #arm_sme.kind<sub>}"},
  };
  for (const Conversion &c : conversions) {
    SCOPED_TRACE(std::string(c.of.name) + " given " + std::string(c.dictionary));
    Attribute dictionary = context.attribute(c.dictionary);
    calls = 0;
    EXPECT_TRUE(failed(c.of.convert(dictionary, [&] { return report(); })));
    EXPECT_EQ(calls, 1);
    // Just the number of messages is compared, since the rows fail for different reasons.
    EXPECT_EQ(context.takeDiagnostics().size(), 1u);
    EXPECT_TRUE(failed(c.of.convert(dictionary, ErrorEmitter())));
    EXPECT_TRUE(context.takeDiagnostics().empty());
  }

  struct Check {
    PropertyClass of;
    StringRef name, value;
  };
  // Here the bad value arrives as a named attribute and not through a dictionary. The last two
  // rows are integers of the wrong type: 64 bits wide for tile_id, and explicitly signed for
  // tile_mask.
  const Check checks[] = {
      {propertyClass<ExtractTileSliceOp>(), "layout", "#arm_sme.kind<add>"},
      {propertyClass<TileLoadOp>(), "layout", "0 : i32"},
      {propertyClass<StreamingVLOp>(), "type_size", "#arm_sme.layout<vertical>"},
      {propertyClass<OuterProductOp>(), "kind", "#arm_sme.type_size<byte>"},
      {propertyClass<aarch64_sme_ld1w_horiz>(), "tile_id", "0 : i64"},
      {propertyClass<aarch64_sme_zero>(), "tile_mask", "255 : si32"},
  };
  for (const Check &c : checks) {
    SCOPED_TRACE(std::string(c.of.name) + " given " + std::string(c.name) + " = " +
                 std::string(c.value));
    OperationName name(c.of.name, context);
    NamedAttrList attrs;
    // The list holds this one attribute, so the single diagnostic expected below can come from
    // nothing else.
    attrs.append(StringAttr::get(context, c.name), context.attribute(c.value));
    calls = 0;
    EXPECT_TRUE(failed(c.of.verifyInherent(name, attrs, [&] { return report(); })));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(context.takeDiagnostics().size(), 1u);
    // The list is passed by non-const reference and used again, so this failure also depends on
    // the first call having left the bad attribute in place.
    EXPECT_TRUE(failed(c.of.verifyInherent(name, attrs, ErrorEmitter())));
    EXPECT_TRUE(context.takeDiagnostics().empty());
  }
}

}  // namespace
}  // namespace qorvel::arm_sme
