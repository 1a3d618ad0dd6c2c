// What registering the tile operations gives the host: inherent attribute names, interfaces and
// the traits that decide verification.
#include "TileTestSupport.h"

namespace qorvel::arm_sme::test {
namespace {

using TileRegistrationTest = TileTest;

// Asks the registered name rather than an operation, so nothing has to be built; a null answer
// means the interface was not registered for that name.
template <class Interface>
bool has(OperationName name) {
  return name.getInterface(Interface::getInterfaceID()) != nullptr;
}

// One row drives both halves of a capability: `speculatable` and `infer` are each compared with an
// interface and with a trait, so adding one half without the other fails here.
TEST_F(TileRegistrationTest, EachOperationHasItsNamesAndInterfaces) {
  struct Row {
    const char *name;
    std::vector<std::string> attributeNames;
    bool speculatable, tile, infer;
  };
  const Row rows[] = {
      {"arm_sme.extract_tile_slice", {"layout"}, true, true, true},
      {"arm_sme.insert_tile_slice", {"layout"}, true, true, true},
      {"arm_sme.load_tile_slice", {"layout"}, false, true, true},
      {"arm_sme.store_tile_slice", {"layout"}, false, true, false},
      {"arm_sme.streaming_vl", {"type_size"}, true, false, true},
      {"arm_sme.tile_load", {"layout", "operandSegmentSizes"}, false, true, false},
      {"arm_sme.tile_store", {"layout", "operandSegmentSizes"}, false, true, false},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    std::optional<RegisteredOperationName> name =
        RegisteredOperationName::lookup(row.name, &context);
    // The test stops here when the lookup fails, since the lines below dereference `name`.
    ASSERT_TRUE(name);
    std::vector<std::string> names;
    for (StringAttr attr : name->getAttributeNames()) names.emplace_back(attr.getValue());
    // The vectors compare element by element, so the order of the names counts too: `layout` comes
    // before `operandSegmentSizes`.
    EXPECT_EQ(names, row.attributeNames);
    EXPECT_TRUE(has<BytecodeOpInterface>(*name));
    EXPECT_TRUE(has<MemoryEffectOpInterface>(*name));
    EXPECT_EQ(has<ConditionallySpeculatable>(*name), row.speculatable);
    EXPECT_EQ(name->hasTrait<OpTrait::AlwaysSpeculatableImplTrait>(), row.speculatable);
    EXPECT_EQ(has<ArmSMETileOpInterface>(*name), row.tile);
    EXPECT_EQ(has<InferTypeOpInterface>(*name), row.infer);
    EXPECT_EQ(name->hasTrait<InferTypeOpInterface::Trait>(), row.infer);
    SmallVector<OpFoldResult, 1> folded;
    // The hook is called with a null operation and no operands, so it has to fail without needing
    // either and leave `folded` empty.
    EXPECT_TRUE(failed(name->getImpl()->foldHook(nullptr, {}, folded)));
    EXPECT_TRUE(folded.empty());
  }
}

TEST_F(TileRegistrationTest, TheOperandTraitsAreThoseOfEachShape) {
  auto name = [&](StringRef text) { return *RegisteredOperationName::lookup(text, &context); };
  EXPECT_TRUE(name("arm_sme.tile_load").hasTrait<OpTrait::AttrSizedOperandSegments>());
  EXPECT_TRUE(name("arm_sme.tile_load").hasTrait<OpTrait::AtLeastNOperands<1>::Impl>());
  EXPECT_TRUE(name("arm_sme.tile_store").hasTrait<OpTrait::AttrSizedOperandSegments>());
  EXPECT_TRUE(name("arm_sme.tile_store").hasTrait<OpTrait::ZeroResults>());
  EXPECT_TRUE(name("arm_sme.load_tile_slice").hasTrait<OpTrait::AtLeastNOperands<4>::Impl>());
  // The table above gives this operation `layout` as its one inherent name, so it stores no counts
  // for this trait to check.
  EXPECT_FALSE(name("arm_sme.load_tile_slice").hasTrait<OpTrait::AttrSizedOperandSegments>());
  EXPECT_TRUE(name("arm_sme.store_tile_slice").hasTrait<OpTrait::AtLeastNOperands<4>::Impl>());
  // An exact count, where the slice load and store above accept four operands or more.
  EXPECT_TRUE(name("arm_sme.insert_tile_slice").hasTrait<OpTrait::NOperands<3>::Impl>());
  EXPECT_TRUE(name("arm_sme.extract_tile_slice").hasTrait<OpTrait::NOperands<2>::Impl>());
  EXPECT_TRUE(name("arm_sme.streaming_vl").hasTrait<OpTrait::ZeroOperands>());
  // Agrees with the `tile` column of the table above, where streaming_vl is the one row with
  // false.
  EXPECT_FALSE(name("arm_sme.streaming_vl").hasTrait<ArmSMETileOpInterface::Trait>());
}

}  // namespace
}  // namespace qorvel::arm_sme::test
