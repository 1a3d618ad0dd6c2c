// What the dialect registers: every operation name in its order with its inherent attribute
// names, and for the instruction-level ones the traits that their models answer, their interface
// maps and the hooks that do nothing. The counts come from the operation list itself.
#include <gtest/gtest.h>

#include <set>
#include <string_view>
#include <utility>

#include "IntrinsicHarness.h"

namespace qorvel::arm_sme::test {
namespace {

// One expected row. The inherent names are compared as a vector, so their order counts as much as
// their spelling: outerproduct has to give "kind" before "operandSegmentSizes".
struct Registered {
  const char *name;
  std::vector<std::string> inherent;
};

const std::vector<std::string> kSegments = {"operandSegmentSizes"};
const std::vector<std::string> kLayout = {"layout"};
const std::vector<std::string> kTileId = {"tile_id"};

/// A row of the operation list: the operation's name, and whether it has a record of its own.
struct Row {
  // The view points at the string literal that the list passes as NAME, so it stays valid for the
  // whole run and can be read in constant expressions.
  std::string_view name;
  bool record;
};
// Each entry of the list expands to one row, in the order of Ops.def; the class and the shape are
// dropped. The two macros differ only in the flag, which is how a row learns whether it has a
// record.
constexpr Row kRows[] = {
#define ARM_SME_OP(CLASS, NAME, SHAPE) {NAME, true},
#define ARM_SME_OP_NO_RECORD(CLASS, NAME, SHAPE) {NAME, false},
#include "arm_sme/Ops.def"
};

/// How many rows of the list name an instruction-level operation, and how many of those have a
/// record.
constexpr std::pair<size_t, size_t> countInstructionRows() {
  size_t instructions = 0, records = 0;
  for (const Row &row : kRows) {
    // The prefix ends in a dot, so arm_sme.intr.zero is counted and arm_sme.zero is not.
    if (!row.name.starts_with("arm_sme.intr.")) continue;
    ++instructions;
    // The flag adds 1 or 0. By the table below, 43 rows are instruction-level, and the 41 that
    // have an inherent name are the ones expected to have a record.
    records += row.record;
  }
  return {instructions, records};
}

/// Every operation, in registration order.
const std::vector<Registered> &allOperations() {
  // Built on the first call and shared afterwards. A new operation needs a row at the place where
  // it is registered, since the test compares whole sequences: first the 25 dialect-level names,
  // then the instruction-level ones, each group alphabetical.
  static const std::vector<Registered> all = {
      {"arm_sme.copy_tile", {}},
      {"arm_sme.extract_tile_slice", kLayout},
      {"arm_sme.fmopa_2way", kSegments},
      {"arm_sme.fmops_2way", kSegments},
      {"arm_sme.get_tile", {}},
      {"arm_sme.insert_tile_slice", kLayout},
      {"arm_sme.load_tile_slice", kLayout},
      {"arm_sme.outerproduct", {"kind", "operandSegmentSizes"}},
      {"arm_sme.smopa_2way", kSegments},
      {"arm_sme.smopa_4way", kSegments},
      {"arm_sme.smops_2way", kSegments},
      {"arm_sme.smops_4way", kSegments},
      {"arm_sme.store_tile_slice", kLayout},
      {"arm_sme.streaming_vl", {"type_size"}},
      {"arm_sme.sumopa_4way", kSegments},
      {"arm_sme.sumops_4way", kSegments},
      {"arm_sme.tile_load", {"layout", "operandSegmentSizes"}},
      {"arm_sme.tile_store", {"layout", "operandSegmentSizes"}},
      {"arm_sme.umopa_2way", kSegments},
      {"arm_sme.umopa_4way", kSegments},
      {"arm_sme.umops_2way", kSegments},
      {"arm_sme.umops_4way", kSegments},
      {"arm_sme.usmopa_4way", kSegments},
      {"arm_sme.usmops_4way", kSegments},
      {"arm_sme.zero", {}},
      {"arm_sme.intr.cntsd", {}},
      {"arm_sme.intr.ld1b.horiz", kTileId},
      {"arm_sme.intr.ld1b.vert", kTileId},
      {"arm_sme.intr.ld1d.horiz", kTileId},
      {"arm_sme.intr.ld1d.vert", kTileId},
      {"arm_sme.intr.ld1h.horiz", kTileId},
      {"arm_sme.intr.ld1h.vert", kTileId},
      {"arm_sme.intr.ld1q.horiz", kTileId},
      {"arm_sme.intr.ld1q.vert", kTileId},
      {"arm_sme.intr.ld1w.horiz", kTileId},
      {"arm_sme.intr.ld1w.vert", kTileId},
      {"arm_sme.intr.mopa", kTileId},
      {"arm_sme.intr.mopa.wide", kTileId},
      {"arm_sme.intr.mops", kTileId},
      {"arm_sme.intr.mops.wide", kTileId},
      {"arm_sme.intr.read.horiz", kTileId},
      {"arm_sme.intr.read.vert", kTileId},
      {"arm_sme.intr.smopa.wide", kTileId},
      {"arm_sme.intr.smopa.za32", kTileId},
      {"arm_sme.intr.smops.wide", kTileId},
      {"arm_sme.intr.smops.za32", kTileId},
      {"arm_sme.intr.st1b.horiz", kTileId},
      {"arm_sme.intr.st1b.vert", kTileId},
      {"arm_sme.intr.st1d.horiz", kTileId},
      {"arm_sme.intr.st1d.vert", kTileId},
      {"arm_sme.intr.st1h.horiz", kTileId},
      {"arm_sme.intr.st1h.vert", kTileId},
      {"arm_sme.intr.st1q.horiz", kTileId},
      {"arm_sme.intr.st1q.vert", kTileId},
      {"arm_sme.intr.st1w.horiz", kTileId},
      {"arm_sme.intr.st1w.vert", kTileId},
      {"arm_sme.intr.str", {}},
      {"arm_sme.intr.sumopa.wide", kTileId},
      {"arm_sme.intr.sumops.wide", kTileId},
      {"arm_sme.intr.umopa.wide", kTileId},
      {"arm_sme.intr.umopa.za32", kTileId},
      {"arm_sme.intr.umops.wide", kTileId},
      {"arm_sme.intr.umops.za32", kTileId},
      {"arm_sme.intr.usmopa.wide", kTileId},
      {"arm_sme.intr.usmops.wide", kTileId},
      {"arm_sme.intr.write.horiz", kTileId},
      {"arm_sme.intr.write.vert", kTileId},
      {"arm_sme.intr.zero", {"tile_mask"}},
  };
  return all;
}

// Copies the names into owned strings, keeping their order, so that they compare directly with
// Registered::inherent and a mismatch prints as readable text.
std::vector<std::string> inherentNamesOf(OperationName name) {
  std::vector<std::string> names;
  for (StringAttr attr : name.getAttributeNames()) names.emplace_back(attr.getValue());
  return names;
}

// The dialect registers every operation of the list, each with its inherent names, in the list's
// order and with nothing else of its own among them.
TEST(Registration, RegistersEveryOperationInOrderWithItsInherentNames) {
  Harness h;
  // An operation added to Ops.def but not to the table above stops the test here, before the
  // longer comparisons.
  ASSERT_EQ(allOperations().size(), std::size(kRows));
  std::vector<std::string> registered, expected;
  // The context may hold operations of other dialects too, so only the names in this namespace are
  // collected.
  for (OperationName name : h.context.getRegisteredOperations())
    if (name.getDialectNamespace() == "arm_sme") registered.emplace_back(name.getStringRef());
  for (const Registered &op : allOperations()) {
    expected.push_back(op.name);
    std::optional<RegisteredOperationName> name =
        RegisteredOperationName::lookup(op.name, &h.context);
    // The lookup gives an empty optional for an unregistered name, and the next line dereferences
    // it, so the test has to stop here.
    ASSERT_TRUE(name) << op.name;
    EXPECT_EQ(inherentNamesOf(*name), op.inherent) << op.name;
  }
  // The lookups above show only that each expected name exists. Comparing the two sequences also
  // catches an extra operation or a changed order.
  EXPECT_EQ(registered, expected);
}

// Neither the dialect nor any of its operations has canonicalization patterns: each adds none to
// the set it is given.
TEST(Registration, AddsNoCanonicalizationPatterns) {
  Harness h;
  // One set is handed to the dialect and then to each operation in turn, so a single check at the
  // end covers them all.
  RewritePatternSet patterns(&h.context);
  h.context.getLoadedDialect<ArmSMEDialect>()->getCanonicalizationPatterns(patterns);
  size_t operations = 0;
  for (OperationName name : h.context.getRegisteredOperations()) {
    if (name.getDialectNamespace() != "arm_sme") continue;
    name.getImpl()->getCanonicalizationPatterns(patterns, &h.context);
    ++operations;
  }
  // Without this count the test would also pass if the loop had skipped everything, because the
  // set would be empty then too.
  EXPECT_EQ(operations, std::size(kRows));
  EXPECT_TRUE(patterns.empty());
}

// Each instruction-level operation is a class of its own, and each one with a property has a
// record type of its own; the other two have the empty properties.
TEST(Registration, GivesEachInstructionItsOwnIdentities) {
  Harness h;
  // Type identities are kept as plain addresses. Inserting one that is already there returns false
  // in second, so a clash is reported under the name of the operation that repeats it.
  std::set<const void *> classes, records;
  for (const Instruction &op : kInstructions) {
    OperationName::Impl *impl = OperationName(op.name, &h.context).getImpl();
    EXPECT_TRUE(classes.insert(impl->getTypeID().getAsOpaquePointer()).second) << op.name;
    TypeID record = impl->getPropertiesTypeID();
    // These two families share one properties type, so putting it in the set would fail on the
    // second of them. It is compared directly instead.
    if (op.family == Family::Cntsd || op.family == Family::Str)
      EXPECT_EQ(record, TypeID::get<EmptyProperties>()) << op.name;
    else
      EXPECT_TRUE(records.insert(record.getAsOpaquePointer()).second) << op.name;
  }
  // The loop runs over kInstructions, while these totals come from Ops.def. A row absent from
  // kInstructions would leave the sets one short, 42 classes against 43, so the equalities also
  // check that table for completeness.
  auto [instructions, withRecords] = countInstructionRows();
  EXPECT_EQ(classes.size(), instructions);
  EXPECT_EQ(records.size(), withRecords);
}

/// What the trait query of an operation of each family answers true for.
struct FamilyTraits {
  // The rows of traitsOf fill these by position, so reordering the fields changes the meaning of
  // each row there. Having no result is not stored; the test derives it as the opposite of
  // oneResult.
  bool oneResult, bytecode, memoryEffects, zeroOperands, threeOperands, fourOperands;
};

// Bytecode is expected exactly where the family has a property, so not for Cntsd and Str. Memory
// effects are expected of Store and Str alone; Load and Read answer false.
FamilyTraits traitsOf(Family family) {
  switch (family) {
    case Family::Cntsd:
      return {true, false, false, true, false, false};
    case Family::Load:
    case Family::Write:
      return {false, true, false, false, true, false};
    case Family::Store:
      return {false, true, true, false, true, false};
    case Family::Read:
      return {true, true, false, false, true, false};
    case Family::Str:
      return {false, false, true, false, true, false};
    case Family::Zero:
      return {false, true, false, true, false, false};
    case Family::OuterProduct:
      return {false, true, false, false, false, true};
  }
  // The switch has no default, so a family without a case ends here and is expected to answer
  // false throughout.
  return {};
}

class EveryModel : public ::testing::TestWithParam<Instruction> {
 protected:
  // A function that returns a value cannot use ASSERT_TRUE, so a failed lookup is recorded and a
  // name built from the string is returned instead of dereferencing an empty optional.
  OperationName name() {
    std::optional<RegisteredOperationName> found =
        RegisteredOperationName::lookup(GetParam().name, &h.context);
    EXPECT_TRUE(found) << GetParam().name;
    return found ? OperationName(*found) : OperationName(GetParam().name, &h.context);
  }
  // GoogleTest builds a new fixture for each test, so every instruction gets its own context. As a
  // member, it also outlives the blocks that the test bodies declare.
  Harness h;
};

TEST_P(EveryModel, AnswersTheTraitsOfItsFamilyAndNoOther) {
  OperationName op = name();
  FamilyTraits expected = traitsOf(GetParam().family);
  // These three hold for every family and so have no field in FamilyTraits.
  EXPECT_TRUE(op.hasTrait<OpTrait::ZeroRegions>());
  EXPECT_TRUE(op.hasTrait<OpTrait::ZeroSuccessors>());
  EXPECT_TRUE(op.hasTrait<OpTrait::OpInvariants>());
  EXPECT_EQ(op.hasTrait<OpTrait::OneResult>(), expected.oneResult);
  EXPECT_EQ(op.hasTrait<OpTrait::OneTypedResult<Type>::Impl>(), expected.oneResult);
  EXPECT_EQ(op.hasTrait<OpTrait::ZeroResults>(), !expected.oneResult);
  EXPECT_EQ(op.hasTrait<BytecodeOpInterface::Trait>(), expected.bytecode);
  EXPECT_EQ(op.hasTrait<MemoryEffectOpInterface::Trait>(), expected.memoryEffects);
  EXPECT_EQ(op.hasTrait<OpTrait::ZeroOperands>(), expected.zeroOperands);
  EXPECT_EQ(op.hasTrait<OpTrait::NOperands<3>::Impl>(), expected.threeOperands);
  EXPECT_EQ(op.hasTrait<OpTrait::NOperands<4>::Impl>(), expected.fourOperands);

  EXPECT_FALSE(op.hasTrait<ArmSMETileOpInterface::Trait>());
  EXPECT_FALSE(op.hasTrait<ConditionallySpeculatable::Trait>());
  EXPECT_FALSE(op.hasTrait<OpTrait::AlwaysSpeculatableImplTrait>());
  EXPECT_FALSE(op.hasTrait<InferTypeOpInterface::Trait>());
  EXPECT_FALSE(op.hasTrait<OpTrait::AttrSizedOperandSegments>());
  EXPECT_FALSE(op.hasTrait<OpTrait::OneOperand>());
  // Traits are matched by identity and not by implication: a load has exactly three operands, yet
  // answers false here, because it carries NOperands<3> and not this one.
  EXPECT_FALSE(op.hasTrait<OpTrait::AtLeastNOperands<3>::Impl>());
  // An interface's identity is not its trait's.
  EXPECT_FALSE(op.hasTrait(BytecodeOpInterface::getInterfaceID()));
  EXPECT_FALSE(op.hasTrait(MemoryEffectOpInterface::getInterfaceID()));
}

TEST_P(EveryModel, MapsTheInterfacesOfItsFamilyAndNoOther) {
  OperationName op = name();
  FamilyTraits expected = traitsOf(GetParam().family);
  EXPECT_EQ(op.getInterface(BytecodeOpInterface::getInterfaceID()) != nullptr, expected.bytecode);
  EXPECT_EQ(op.getInterface(MemoryEffectOpInterface::getInterfaceID()) != nullptr,
            expected.memoryEffects);
  // The size rules out interfaces that the lines below do not name. A store maps two, a load one
  // and cntsd none.
  EXPECT_EQ(op.getImpl()->getInterfaceMap().size(),
            size_t(expected.bytecode) + size_t(expected.memoryEffects));
  EXPECT_FALSE(op.getInterface(ArmSMETileOpInterface::getInterfaceID()));
  EXPECT_FALSE(op.getInterface(ConditionallySpeculatable::getInterfaceID()));
  EXPECT_FALSE(op.getInterface(InferTypeOpInterface::getInterfaceID()));
}

TEST_P(EveryModel, FoldsNothingAndAddsNoDefaults) {
  OperationName op = name();
  Block block;
  std::string text = functionOf(validLine(GetParam()));
  ASSERT_TRUE(h.parse(text, block)) << ::testing::PrintToString(h.diagnostics);
  // The block holds the function; the first operation of the first block in its region is the
  // instruction under test.
  Operation *parsed = block.front()->getRegion(0).front().front();
  SmallVector<OpFoldResult, 1> results;
  // The list starts with one null entry, so a hook that appended or cleared results would change
  // the size checked below, even if it reported failure.
  results.emplace_back(Attribute());
  EXPECT_TRUE(failed(op.getImpl()->foldHook(parsed, {}, results)));
  EXPECT_EQ(results.size(), 1u);
  NamedAttrList attrs;
  op.getImpl()->populateDefaultAttrs(op, attrs);
  EXPECT_TRUE(attrs.empty());
  EXPECT_TRUE(succeeded(op.getImpl()->verifyRegionInvariants(parsed)));
}

// The last argument gives each test its name from its row, so a failure names the instruction and
// not an index.
INSTANTIATE_TEST_SUITE_P(All, EveryModel, ::testing::ValuesIn(kInstructions), nameOf);

}  // namespace
}  // namespace qorvel::arm_sme::test
