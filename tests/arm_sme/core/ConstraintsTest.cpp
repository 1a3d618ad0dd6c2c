/*
 * Checks the type and attribute constraints of the `arm_sme` operations, and the helpers that
 * apply them to whole operand lists and to types just parsed. Most tests walk a table: types or
 * attributes are parsed from text, handed to a constraint or helper, and the outcome is compared
 * with the expected answer or the exact diagnostics. Diagnostics gather in the fixture's context
 * and are taken after each check, so one row's errors do not spill into the next. The wording and
 * the order in which errors are reported are part of what is tested, not just success or failure.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "arm_sme/core/Constraints.h"
#include "qorvel/Text.h"

namespace qorvel::arm_sme {
namespace {

using test::TestContext;
using ::testing::ElementsAre;

// Builds throwaway operations to check against. Members are destroyed in reverse order of
// declaration: first block with the operations, then arguments with the values they use, and the
// context last.
class ConstraintsTest : public ::testing::Test {
 protected:
  /// A "test.use" operation with operands of these types.
  Operation *useOf(ArrayRef<StringRef> operandTypes) {
    OperationState state(Location::unknown(context), test::UseOp::getOperationName());
    // Operands need values to refer to, so each type becomes a new argument of a separate block.
    // Earlier calls' arguments stay there, which does no harm because each operation uses just the
    // ones added for it.
    for (StringRef type : operandTypes)
      state.addOperands(arguments.addArgument(context.type(type)));
    return OpBuilder::atBlockEnd(&block).create(state);
  }

  TestContext context;
  Block arguments;
  Block block;
};

TEST_F(ConstraintsTest, TypePredicates) {
  struct Case {
    const TypeConstraint &constraint;
    StringRef type;
    bool accepted;
  };
  // For a tile, the scalable length times the element width must be 128 in both dimensions: 16 x
  // 8, 8 x 16, 4 x 32, 2 x 64 or 1 x 128. vector<[8]x[8]xi32> gives 256 and is refused, while f128
  // and i1 are refused although their products fit. SVE vectors and MOP inputs have no such
  // pairing, so vector<[16]xi64> passes for a vector. The variadic kIndices still judges one value
  // at a time, and how many there may be is left to the operand groups.
  const Case cases[] = {
      // The tile: exactly nine types.
      {kTile, "vector<[16]x[16]xi8>", true},
      {kTile, "vector<[8]x[8]xi16>", true},
      {kTile, "vector<[4]x[4]xi32>", true},
      {kTile, "vector<[2]x[2]xi64>", true},
      {kTile, "vector<[1]x[1]xi128>", true},
      {kTile, "vector<[8]x[8]xf16>", true},
      {kTile, "vector<[8]x[8]xbf16>", true},
      {kTile, "vector<[4]x[4]xf32>", true},
      {kTile, "vector<[2]x[2]xf64>", true},
      {kTile, "vector<[4]x[4]xsi32>", false},
      {kTile, "vector<[4]x[4]xui32>", false},
      {kTile, "vector<[4]x4xi32>", false},
      {kTile, "vector<4x[4]xi32>", false},
      {kTile, "vector<4x4xi32>", false},
      {kTile, "vector<[8]x[8]xi32>", false},
      {kTile, "vector<[4]x[8]xi32>", false},
      {kTile, "vector<[1]x[1]xf128>", false},
      {kTile, "vector<[16]x[16]xi1>", false},
      {kTile, "vector<[4]xi32>", false},
      {kTile, "vector<[4]x[4]x[4]xi32>", false},
      {kTile, "memref<4x4xi32>", false},
      {kTile, "i32", false},
      {kIndex, "index", true},
      {kIndex, "i64", false},
      {kIndices, "index", true},
      {kIndices, "vector<[4]xindex>", false},
      // SVE vectors: element and length are not paired.
      {kSveVector, "vector<[16]xi64>", true},
      {kSveVector, "vector<[1]xi8>", true},
      {kSveVector, "vector<[4]xi128>", true},
      {kSveVector, "vector<[8]xbf16>", true},
      {kSveVector, "vector<[2]xf64>", true},
      {kSveVector, "vector<[3]xi32>", false},
      {kSveVector, "vector<[32]xi8>", false},
      {kSveVector, "vector<16xi8>", false},
      {kSveVector, "vector<[4]x[4]xi32>", false},
      {kSveVector, "vector<[4]xsi32>", false},
      {kSveVector, "vector<[4]xi1>", false},
      {kSveVector, "vector<[1]xf128>", false},
      {kIntrSveVector, "vector<[16]xi64>", true},
      {kIntrSveVector, "vector<16xi8>", false},
      {kHalfFloatWideningInput, "vector<[8]xf16>", true},
      {kHalfFloatWideningInput, "vector<[8]xbf16>", true},
      {kHalfFloatWideningInput, "vector<[4]xf16>", false},
      {kHalfFloatWideningInput, "vector<8xf16>", false},
      {kHalfFloatWideningInput, "vector<[8]xf32>", false},
      {kAnyVector, "vector<4xi32>", true},
      {kAnyVector, "vector<[4]x[4]xi1>", true},
      {kAnyVector, "vector<2x3x4xf128>", true},
      {kAnyVector, "vector<i1>", false},
      {kAnyVector, "vector<4xtoken>", false},
      {kAnyVector, "memref<4xi32>", false},
      {kF32Tile, "vector<[4]x[4]xf32>", true},
      {kF32Tile, "vector<[4]x[4]xi32>", false},
      {kF32Tile, "vector<[4]x4xf32>", false},
      {kF32Tile, "vector<[8]x[8]xf32>", false},
      {kMemRef, "memref<f32>", true},
      {kMemRef, "memref<?xf32>", true},
      {kMemRef, "memref<?x?x4xi8>", true},
      {kMemRef, "memref<*xf32>", false},
      {kMemRef, "memref<?xtoken>", false},
      {kMemRef, "vector<[4]xi32>", false},
      {kMemRef2D, "memref<?x?xf32>", true},
      {kMemRef2D, "memref<4x4xi8>", true},
      {kMemRef2D, "memref<?xf32>", false},
      {kMemRef2D, "memref<?x?x?xf32>", false},
      {kMemRef2D, "memref<*xf32>", false},
      {kMemRef2D, "memref<?x?xtoken>", false},
      // Predicates: i1 of 16, 8, 4, 2 or 1 elements; the instructions' MOP ones not 1.
      {kSvePredicate, "vector<[1]xi1>", true},
      {kSvePredicate, "vector<[16]xi1>", true},
      {kSvePredicate, "vector<[32]xi1>", false},
      {kSvePredicate, "vector<[3]xi1>", false},
      {kSvePredicate, "vector<4xi1>", false},
      {kSvePredicate, "vector<[4]xi8>", false},
      {kSvePredicate, "vector<[4]x[4]xi1>", false},
      {kIntrPredicate, "vector<[1]xi1>", true},
      {kIntrPredicate, "vector<4xi1>", false},
      {kMopPredicate, "vector<[2]xi1>", true},
      {kMopPredicate, "vector<[16]xi1>", true},
      {kMopPredicate, "vector<[1]xi1>", false},
      {kMopPredicate, "vector<[4]xi8>", false},
      // Widening inputs and accumulators.
      {kI16WideningInput, "vector<[8]xi16>", true},
      {kI16WideningInput, "vector<[8]xsi16>", false},
      {kI16WideningInput, "vector<8xi16>", false},
      {kI16WideningInput, "vector<[16]xi8>", false},
      {kI32Tile, "vector<[4]x[4]xi32>", true},
      {kI32Tile, "vector<[4]x[4]xf32>", false},
      {kI32Tile, "vector<[2]x[2]xi64>", false},
      {kFourWayInput, "vector<[16]xi8>", true},
      {kFourWayInput, "vector<[8]xi16>", true},
      {kFourWayInput, "vector<[8]xi8>", false},
      {kFourWayInput, "vector<[16]xi16>", false},
      {kFourWayTile, "vector<[4]x[4]xi32>", true},
      {kFourWayTile, "vector<[2]x[2]xi64>", true},
      {kFourWayTile, "vector<[4]x[4]xi64>", false},
      {kFourWayTile, "vector<[2]x[2]xi32>", false},
      {kMopInput, "vector<[2]xi8>", true},
      {kMopInput, "vector<[16]xf64>", true},
      {kMopInput, "vector<[8]xbf16>", true},
      {kMopInput, "vector<[4]xi32>", false},
      {kMopInput, "vector<[1]xf32>", false},
      {kMopInput, "vector<4xf32>", false},
      // The instruction-level scalars and pointers.
      {kTavrinCompatible, "i32", true},
      {kTavrinCompatible, "f16", true},
      {kTavrinCompatible, "!tavrin.ptr", true},
      {kTavrinCompatible, "vector<[4]xi32>", true},
      {kTavrinCompatible, "vector<4xf32>", true},
      {kTavrinCompatible, "index", false},
      {kTavrinCompatible, "si32", false},
      {kTavrinCompatible, "vector<[4]x[4]xi32>", false},
      {kTavrinPointer, "!tavrin.ptr", true},
      {kTavrinPointer, "!tavrin.ptr<3>", true},
      {kTavrinPointer, "i64", false},
      {kI32, "i32", true},
      {kI32, "si32", false},
      {kI32, "ui32", false},
      {kI32, "i64", false},
      {kI32, "index", false},
  };
  // The type and the constraint's summary are added to a failure, because the table's rows would
  // otherwise look alike in the output.
  for (const Case &c : cases)
    EXPECT_EQ(c.constraint.holds(context.type(c.type)), c.accepted)
        << c.type << " against " << c.constraint.summary;
}

// Every type constraint remembers its answers in a slot of its own: asked of the same types
// twice over, in turn, each answers as its predicate does, whatever the others remembered.
TEST_F(ConstraintsTest, EachTypeConstraintRemembersInASlotOfItsOwn) {
  // The list macro names every constraint, so a row added to it is covered here without further
  // work.
  const TypeConstraint *all[] = {
#define ROW(SERIES, NAME, PREDICATE, SUMMARY) &NAME,
      ARM_SME_TYPE_CONSTRAINTS(ROW)
#undef ROW
  };
  // Asserted, so the rounds below run only if the list matches the declared count and the first
  // slot is not negative.
  ASSERT_EQ(std::size(all), kTypeConstraintCount);
  ASSERT_GE(firstTypeConstraintSlot(), 0);
  std::vector<Type> types;
  // The types are chosen to tell close constraints apart: vector<[1]xi1> passes for kSvePredicate
  // but not for kMopPredicate, and memref<?xf32> for kMemRef but not for kMemRef2D.
  for (StringRef text :
       {"index", "i32", "vector<[4]x[4]xi32>", "vector<[4]x[4]xf32>", "vector<[8]xi16>",
        "vector<[16]xi8>", "vector<[8]xf16>", "vector<[4]xi1>", "vector<[16]xi1>", "vector<[1]xi1>",
        "memref<?x?xf32>", "memref<?xf32>", "!tavrin.ptr", "vector<[2]x[2]xi64>", "vector<4xi8>"})
    types.push_back(context.type(text));
  // The first round fills the remembered answers and the second reads them back. Calling predicate
  // directly goes past the memory and gives the answer to compare with. If kIndex and kI32 shared
  // a slot, for example, the yes that one remembered for `index` would come back for the other,
  // and the comparison would fail.
  for (int round = 0; round < 2; ++round)
    for (const TypeConstraint *constraint : all)
      for (Type type : types)
        EXPECT_EQ(constraint->holds(type), constraint->predicate(type))
            << type.str() << " against " << constraint->summary << ", round " << round;
}

// Each message names the value and quotes its constraint's summary exactly, blanks included.
TEST_F(ConstraintsTest, TypeChecksWordTheirFailures) {
  struct Case {
    const TypeConstraint &constraint;
    StringRef type;
    const char *message;
  };
  // Each row pairs a constraint with a type it refuses. The messages hold only the part after the
  // operand's number, and the loop puts the rest in front.
  const Case cases[] = {
      {__qorvel_kiv_local_type_constraint_ArmSMEOps1, "vector<[4]x[8]xi32>",
       "must be a vector type that fits into a SME tile, but got vector<[4]x[8]xi32>"},
      {__qorvel_kiv_local_type_constraint_ArmSMEOps2, "i32", "must be index, but got i32"},
      {__qorvel_kiv_local_type_constraint_ArmSMEOps3, "vector<[3]xi32>",
       "must be a vector type that matches the size of a SVE vector, but got vector<[3]xi32>"},
      {__qorvel_kiv_local_type_constraint_ArmSMEOps4, "vector<[4]xf32>",
       "must be  of ranks 1scalable vector of 16-bit float or bfloat16 type values of length 8, "
       "but got vector<[4]xf32>"},
      {__qorvel_kiv_local_type_constraint_ArmSMEOps5, "i1",
       "must be vector of any non-token type values, but got i1"},
      {__qorvel_kiv_local_type_constraint_ArmSMEOps6, "vector<[4]x[4]xi32>",
       "must be vector<[4]x[4]xf32> of 32-bit float values, but got vector<[4]x[4]xi32>"},
      {__qorvel_kiv_local_type_constraint_ArmSMEOps7, "memref<*xf32>",
       "must be memref of any non-token type values, but got memref<*xf32>"},
      {__qorvel_kiv_local_type_constraint_ArmSMEOps8, "vector<[4]xi8>",
       "must be a vector type that matches the size of a SVE predicate, but got vector<[4]xi8>"},
      {__qorvel_kiv_local_type_constraint_ArmSMEOps9, "i64",
       "must be variadic of index, but got i64"},
      {__qorvel_kiv_local_type_constraint_ArmSMEOps10, "vector<[8]xf16>",
       "must be  of ranks 1scalable vector of 16-bit signless integer values of length 8, but got "
       "vector<[8]xf16>"},
      {__qorvel_kiv_local_type_constraint_ArmSMEOps11, "vector<[4]x[4]xf32>",
       "must be vector<[4]x[4]xi32> of 32-bit signless integer values, but got "
       "vector<[4]x[4]xf32>"},
      {__qorvel_kiv_local_type_constraint_ArmSMEOps12, "vector<[8]xi8>",
       "must be  of ranks 1scalable vector of 8-bit signless integer values of length 16 or  of "
       "ranks 1scalable vector of 16-bit signless integer values of length 8, but got "
       "vector<[8]xi8>"},
      {__qorvel_kiv_local_type_constraint_ArmSMEOps13, "vector<[4]x[4]xi64>",
       "must be vector<[4]x[4]xi32> of 32-bit signless integer values or vector<[2]x[2]xi64> of "
       "64-bit signless integer values, but got vector<[4]x[4]xi64>"},
      {__qorvel_kiv_local_type_constraint_ArmSMEOps14, "memref<?xf32>",
       "must be 2D memref of any non-token type values, but got memref<?xf32>"},
      {__qorvel_kiv_local_type_constraint_ArmSMEIntrinsicOps1, "index",
       "must be Tavrin dialect-compatible type, but got index"},
      {__qorvel_kiv_local_type_constraint_ArmSMEIntrinsicOps2, "vector<[32]xi1>",
       "must be a vector type that matches the size of a SVE predicate, but got vector<[32]xi1>"},
      {__qorvel_kiv_local_type_constraint_ArmSMEIntrinsicOps3, "i64",
       "must be Tavrin pointer type, but got i64"},
      {__qorvel_kiv_local_type_constraint_ArmSMEIntrinsicOps4, "si32",
       "must be 32-bit signless integer, but got si32"},
      {__qorvel_kiv_local_type_constraint_ArmSMEIntrinsicOps5, "vector<[1]xi1>",
       "must be a vector type that is a supported predicate for the SME MOP instructions, but got "
       "vector<[1]xi1>"},
      {__qorvel_kiv_local_type_constraint_ArmSMEIntrinsicOps6, "vector<[4]xi32>",
       "must be a vector type that is a supported input for the SME MOP instructions, but got "
       "vector<[4]xi32>"},
      {__qorvel_kiv_local_type_constraint_ArmSMEIntrinsicOps7, "vector<16xi8>",
       "must be a vector type that matches the size of a SVE vector, but got vector<16xi8>"},
  };
  // One operation without operands serves all rows. The check is told the type, the kind of value
  // and its number, and does not look them up, so `operand #3` need not exist.
  Operation *op = useOf({});
  for (const Case &c : cases) {
    EXPECT_TRUE(failed(c.constraint(op, context.type(c.type), "operand", 3)));
    EXPECT_THAT(context.takeDiagnostics(),
                ElementsAre(std::string("'test.use' op operand #3 ") + c.message));
  }
  // The word and the number come from the caller, so results are reported by the same check as
  // operands.
  EXPECT_TRUE(failed(kTile(op, context.type("i32"), "result", 12)));
  EXPECT_THAT(context.takeDiagnostics(),
              ElementsAre("'test.use' op result #12 must be a vector type that fits into a SME "
                          "tile, but got i32"));
  // A type that passes creates no diagnostic at all.
  EXPECT_TRUE(succeeded(kTile(op, context.type("vector<[4]x[4]xi32>"), "result", 0)));
  EXPECT_TRUE(context.takeDiagnostics().empty());
}

TEST_F(ConstraintsTest, AttributeChecks) {
  struct Case {
    const AttrConstraint &constraint;
    StringRef name;
    StringRef passes;
    StringRef fails;
    const char *message;
  };
  // The i32 constraint appears under two names, which shows that the message takes the attribute's
  // name from the caller. It looks at the type and not at the number: -7 passes, while i64 fails
  // for its width and si32 for its signedness. The enumeration attributes accept their own class
  // only, so `2 : i32` is no type size.
  const Case cases[] = {
      {__qorvel_kiv_local_attr_constraint_ArmSMEOps1, "layout", "#arm_sme.layout<vertical>",
       "#arm_sme.kind<add>",
       "attribute 'layout' failed to satisfy constraint: Layout of a tile slice"},
      {__qorvel_kiv_local_attr_constraint_ArmSMEOps2, "kind", "#arm_sme.kind<sub>",
       "#arm_sme.layout<horizontal>",
       "attribute 'kind' failed to satisfy constraint: Kind of combining function"},
      {__qorvel_kiv_local_attr_constraint_ArmSMEOps3, "type_size", "#arm_sme.type_size<double>",
       "2 : i32",
       "attribute 'type_size' failed to satisfy constraint: Size of a vector element type"},
      {__qorvel_kiv_local_attr_constraint_ArmSMEIntrinsicOps1, "tile_id", "-7 : i32", "0 : i64",
       "attribute 'tile_id' failed to satisfy constraint: 32-bit signless integer attribute"},
      {__qorvel_kiv_local_attr_constraint_ArmSMEIntrinsicOps1, "tile_mask", "255 : i32",
       "255 : si32",
       "attribute 'tile_mask' failed to satisfy constraint: 32-bit signless integer attribute"},
  };
  Operation *op = useOf({});
  // Counts how often a check asks for a diagnostic, so the test can tell that the emitter is left
  // alone when the attribute passes.
  int emitted = 0;
  auto emitter = [&] {
    ++emitted;
    return emitError(Location::unknown(context), "at the caller: ");
  };
  for (const Case &c : cases) {
    Attribute good = context.attribute(c.passes), bad = context.attribute(c.fails);
    // A null attribute passes: the constraint judges an attribute that is there and does not
    // demand one. An operation that needs it present must check that separately.
    EXPECT_TRUE(succeeded(c.constraint(Attribute(), c.name, emitter)));
    EXPECT_TRUE(succeeded(c.constraint(good, c.name, emitter)));
    EXPECT_TRUE(succeeded(c.constraint(op, good, c.name)));
    EXPECT_EQ(emitted, 0);
    EXPECT_TRUE(context.takeDiagnostics().empty());

    // With an emitter, the caller supplies the start of the message. The form that takes an
    // operation, tested below, starts with the operation's name instead and does not touch the
    // counter.
    EXPECT_TRUE(failed(c.constraint(bad, c.name, emitter)));
    EXPECT_EQ(emitted, 1);
    // Reset here because the next row again expects a count of zero after its passing checks.
    emitted = 0;
    EXPECT_THAT(context.takeDiagnostics(), ElementsAre(std::string("at the caller: ") + c.message));
    EXPECT_TRUE(failed(c.constraint(op, bad, c.name)));
    EXPECT_THAT(context.takeDiagnostics(), ElementsAre(std::string("'test.use' op ") + c.message));
    // With no emitter nothing is reported, and the check still fails.
    EXPECT_TRUE(failed(c.constraint(bad, c.name, ErrorEmitter())));
    EXPECT_TRUE(context.takeDiagnostics().empty());
  }
}

// The groups of a segmented operation: a tile, any number of indices, an optional mask.
constexpr OperandGroup kGroups[] = {{kOne, kTile}, {kMany, kIndices}, {kOptional, kAnyVector}};

// Checks the plain walk over operand groups, which stops at the first problem it finds. Operands
// are numbered across the whole operation and not within their group, so the second index after a
// tile is #2.
TEST_F(ConstraintsTest, OperandGroupsCountAcrossGroups) {
  const StringRef tile = "vector<[4]x[4]xi32>", mask = "vector<[4]x[4]xi1>";
  struct Case {
    std::vector<StringRef> types;
    // Each extent is the group's first operand and its length, so {1, 2} covers operands 1 and 2.
    // An empty group has length 0 and starts where the next one would.
    std::vector<GroupExtent> extents;
    std::vector<std::string> errors;
  };
  const std::string prefix = "'test.use' op ";
  // The row with a mask and an f32 in the last group shows that a group's count is checked before
  // its values: only the count of 2 is reported, not the f32. An empty group of one is an error,
  // while empty indices and an absent mask are fine.
  const Case cases[] = {
      {{tile, "index", "index", mask}, {{0, 1}, {1, 2}, {3, 1}}, {}},
      {{tile}, {{0, 1}, {1, 0}, {1, 0}}, {}},
      {{tile, "index", "i32", mask},
       {{0, 1}, {1, 2}, {3, 1}},
       {prefix + "operand #2 must be variadic of index, but got i32"}},
      {{tile, "index", mask, "f32"},
       {{0, 1}, {1, 1}, {2, 2}},
       {prefix + "operand group starting at #2 requires 0 or 1 element, but found 2"}},
      {{"index", "index"},
       {{0, 0}, {0, 2}, {2, 0}},
       {prefix + "operand group starting at #0 requires 1 element, but found 0"}},
      {{tile, tile, "index"},
       {{0, 2}, {2, 1}, {3, 0}},
       {prefix + "operand group starting at #0 requires 1 element, but found 2"}},
      {{tile, "index", "i1"},
       {{0, 1}, {1, 1}, {2, 1}},
       {prefix + "operand #2 must be vector of any non-token type values, but got i1"}},
  };
  for (const Case &c : cases) {
    Operation *op = useOf(c.types);
    // A row is expected to pass exactly when it lists no errors.
    EXPECT_EQ(succeeded(checkOperandGroups(op, kGroups, c.extents)), c.errors.empty());
    EXPECT_EQ(context.takeDiagnostics(), c.errors);
  }
}

// The counted walk checks every value first, whatever a group of one holds, then the results;
// only then the first group of one with another number. A group that may hold one at most is
// still reported where the walk meets it.
TEST_F(ConstraintsTest, CountedOperandGroupsReportTheCountsLast) {
  const StringRef tile = "vector<[4]x[4]xi32>", mask = "vector<[4]x[4]xi1>";
  // Two groups of one are needed to see which is reported first when both have a wrong count.
  constexpr OperandGroup kOnes[] = {{kOne, kTile}, {kOne, kIndex}, {kOptional, kAnyVector}};
  struct Case {
    std::vector<StringRef> types;
    std::vector<GroupExtent> extents;
    bool resultsOk;
    std::vector<std::string> errors;
  };
  const std::string prefix = "'test.use' op ";
  // The second row has two tiles where one belongs, yet the i32 further on is what gets reported,
  // since values come before counts. The third has the same extents with valid values and failing
  // results, and the results win. In the last row the first group also holds two, but the optional
  // group with two masks is met during the walk and is reported at #2 ahead of it.
  const Case cases[] = {
      {{tile, "index", mask}, {{0, 1}, {1, 1}, {2, 1}}, true, {}},
      {{tile, tile, "i32"},
       {{0, 2}, {2, 1}, {3, 0}},
       true,
       {prefix + "operand #2 must be index, but got i32"}},
      {{tile, tile, "index"},
       {{0, 2}, {2, 1}, {3, 0}},
       false,
       {prefix + "failed to verify that the results hold"}},
      {{tile, tile, "index"},
       {{0, 2}, {2, 1}, {3, 0}},
       true,
       {prefix + "operand group starting at #0 requires 1 element, but found 2"}},
      {{"index", "index"},
       {{0, 0}, {0, 2}, {2, 0}},
       true,
       {prefix + "operand group starting at #0 requires 1 element, but found 0"}},
      {{tile, "index", "index"},
       {{0, 1}, {1, 2}, {3, 0}},
       true,
       {prefix + "operand group starting at #1 requires 1 element, but found 2"}},
      {{tile, tile, mask, mask},
       {{0, 2}, {2, 0}, {2, 2}},
       true,
       {prefix + "operand group starting at #2 requires 0 or 1 element, but found 2"}},
  };
  for (const Case &c : cases) {
    Operation *op = useOf(c.types);
    // Takes the place of an operation's own result checks. It runs after the operands' values and
    // before the counts of the groups of one, and its failure keeps those counts from being
    // reported.
    auto checkResults = [&] {
      return c.resultsOk ? success() : emitBrokenRelation(op, "the results hold");
    };
    EXPECT_EQ(succeeded(checkCountedOperandGroups(op, kOnes, c.extents, checkResults)),
              c.errors.empty());
    // Comparing the whole list also shows that a failing walk leaves exactly one diagnostic, even
    // where several things are wrong.
    EXPECT_EQ(context.takeDiagnostics(), c.errors);
  }
}

// Callers pass the bare relation, and the helper adds `failed to verify that` and returns failure,
// so a verifier can return its result directly.
TEST_F(ConstraintsTest, BrokenRelationsAreWordedOnce) {
  EXPECT_TRUE(failed(emitBrokenRelation(useOf({}), "all of {lhs, rhs} have same type")));
  EXPECT_THAT(context.takeDiagnostics(),
              ElementsAre("'test.use' op failed to verify that all of {lhs, rhs} have same type"));
}

// A parser that tests a type before resolving operands reports at the operation's name.
TEST_F(ConstraintsTest, ParsedTypesAreReportedAtTheName) {
  // The accepted type comes first, to show that the refusal below is due to the type and not to
  // the syntax around it.
  Block &block = context.parse("func @f() {\n  %0 = test.typed : vector<[4]x[4]xi32>\n}\n");
  EXPECT_FALSE(block.empty());
  Block rejected;
  EXPECT_TRUE(failed(parseSourceString("func @f() {\n  %0 = test.typed : vector<[4]x[8]xi32>\n}\n",
                                       rejected, context)));
  // Column 8 is where `test.typed` starts, after two blanks and `%0 = `. No operation exists yet
  // at this point, so the message begins with the quoted name of the value and not with an
  // operation's name and a number.
  EXPECT_THAT(context.takeDiagnostics(),
              ElementsAre("2:8: 'result' must be a vector type that fits into a SME tile, but got "
                          "vector<[4]x[8]xi32>"));
}

}  // namespace
}  // namespace qorvel::arm_sme
