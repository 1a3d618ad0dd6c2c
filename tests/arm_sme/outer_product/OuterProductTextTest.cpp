// `arm_sme.outerproduct` in text: its clauses, its type checks and its verification, each row
// a function of one operation beside what it prints or reports.
#include "OuterProductTest.h"

namespace qorvel::arm_sme::test {
namespace {

// The arguments of most rows: two inputs, two masks and an accumulator.
const std::string kArgs =
    "%0: vector<[4]xf32>, %1: vector<[4]xf32>, %2: vector<[4]xi1>, %3: vector<[4]xi1>, "
    "%4: vector<[4]x[4]xf32>";
// The syntax spells out only the types of `lhs` and `rhs`; the types of the masks, accumulator and
// result are derived.
const std::string kTypes = " : vector<[4]xf32>, vector<[4]xf32>";

// One case: the function's arguments, the operation's line without indent or newline, and either
// the line it prints as or the diagnostic it causes.
struct Row {
  std::string arguments;
  std::string line;
  std::string expected;
};

using OuterProductTextTest = OuterProductTest;

// Clauses may be written in any order but print as kind, acc, masks, then the attribute
// dictionary. What equals the default disappears: `kind<add>`, and the empty `acc()` and
// `masks(,)`, print as nothing.
TEST_F(OuterProductTextTest, ClausesPrintInOneOrderWithDefaultsLeftOut) {
  const Row rows[] = {
      {kArgs, "%5 = arm_sme.outerproduct %0, %1 masks(%2, %3) acc(%4) kind<sub>" + kTypes,
       "%5 = arm_sme.outerproduct %0, %1 kind<sub> acc(%4) masks(%2, %3)" + kTypes},
      {kArgs, "%5 = arm_sme.outerproduct %0, %1 acc(%4) kind<sub> masks(%2, %3)" + kTypes,
       "%5 = arm_sme.outerproduct %0, %1 kind<sub> acc(%4) masks(%2, %3)" + kTypes},
      {kArgs, "%5 = arm_sme.outerproduct %0, %1 kind<add>" + kTypes,
       "%5 = arm_sme.outerproduct %0, %1" + kTypes},
      {kArgs, "%5 = arm_sme.outerproduct %0, %1 kind #arm_sme.kind<sub>" + kTypes,
       "%5 = arm_sme.outerproduct %0, %1 kind<sub>" + kTypes},
      {kArgs, "%5 = arm_sme.outerproduct %0, %1 acc() masks(,)" + kTypes,
       "%5 = arm_sme.outerproduct %0, %1" + kTypes},
      // An inherent attribute in the dictionary goes to the record.
      {kArgs, "%5 = arm_sme.outerproduct %0, %1 {kind = #arm_sme.kind<sub>}" + kTypes,
       "%5 = arm_sme.outerproduct %0, %1 kind<sub>" + kTypes},
      {kArgs, "%5 = arm_sme.outerproduct %0, %1 acc(%4) {tile_id = 7 : i32}" + kTypes,
       "%5 = arm_sme.outerproduct %0, %1 acc(%4) {tile_id = 7 : i32}" + kTypes},
      // The tile follows the length of `lhs`, scalable or not.
      {"%0: vector<[16]xi8>, %1: vector<[16]xi8>, %2: vector<[16]x[16]xi8>",
       "%3 = arm_sme.outerproduct %0, %1 acc(%2) : vector<[16]xi8>, vector<[16]xi8>",
       "%3 = arm_sme.outerproduct %0, %1 acc(%2) : vector<[16]xi8>, vector<[16]xi8>"},
  };
  // Each row gets its own block. Loading also verifies, so every form accepted here is a valid
  // operation and not merely one that parses.
  for (const Row &row : rows) {
    ASSERT_TRUE(load(function(row.arguments, "  " + row.line + "\n"))) << takeDiagnostics();
    EXPECT_EQ(print(), function(row.arguments, "  " + row.expected + "\n")) << row.line;
  }
}

// Looks at the operation itself, since the printed text alone would not show how the operands are
// grouped.
TEST_F(OuterProductTextTest, ParsedOperationHoldsTheClauses) {
  ASSERT_TRUE(load(function(
      kArgs, "  %5 = arm_sme.outerproduct %0, %1 masks(%2, %3) kind<sub>" + kTypes + "\n")));
  auto op = cast<OuterProductOp>(firstOp());
  EXPECT_EQ(op.getKind(), CombiningKind::Sub);
  // The function's arguments are numbered first, so %2 and %3 are block arguments 2 and 3.
  EXPECT_EQ(op.getLhsMask(), body().getArgument(2));
  EXPECT_EQ(op.getRhsMask(), body().getArgument(3));
  EXPECT_FALSE(op.getAcc());
  // Both masks are present and the accumulator is not: 1 + 1 + 1 + 1 + 0 = 4 operands.
  EXPECT_EQ(op.getProperties().operandSegmentSizes, (std::array<int32_t, 5>{1, 1, 1, 1, 0}));
  EXPECT_EQ(op.getType(), type("vector<[4]x[4]xf32>"));

  ASSERT_TRUE(load(function(kArgs, "  %5 = arm_sme.outerproduct %0, %1" + kTypes + "\n")));
  // `load` has opened a new block, so the operation must be fetched again; the old handle still
  // points into the previous one.
  op = cast<OuterProductOp>(firstOp());
  // Without a kind clause the parser stores an explicit `add`. The attribute accessor would show a
  // null if the field had been left unset.
  EXPECT_EQ(op.getKindAttr(), CombiningKindAttr::get(&context, CombiningKind::Add));
  EXPECT_EQ(op.getProperties().operandSegmentSizes, (std::array<int32_t, 5>{1, 1, 0, 0, 0}));
}

// Errors found while parsing. Most messages lack the "'arm_sme.outerproduct' op" prefix that the
// verifier puts before its own.
TEST_F(OuterProductTextTest, ParserReportsAtItsPlace) {
  const Row rows[] = {
      {kArgs, "%5 = arm_sme.outerproduct %0, %1 acc() acc(%4)" + kTypes,
       "2:8: `acc` clause can appear at most once in the expansion of the oilist directive"},
      {kArgs, "%5 = arm_sme.outerproduct %0, %1 masks(%2, %3) acc(%4) masks(,)" + kTypes,
       "2:8: `masks` clause can appear at most once in the expansion of the oilist directive"},
      {kArgs, "%5 = arm_sme.outerproduct %0, %1 kind<sub> acc(%4) kind<sub>" + kTypes,
       "2:8: `kind` clause can appear at most once in the expansion of the oilist directive"},
      {kArgs, "%5 = arm_sme.outerproduct %0, %1 kind #arm_sme.layout<vertical>" + kTypes,
       "2:41: invalid kind of attribute specified"},
      {kArgs, "%5 = arm_sme.outerproduct %0, %1 {kind = 1 : i32}" + kTypes,
       "2:36: 'arm_sme.outerproduct' op attribute 'kind' failed to satisfy constraint: Kind of "
       "combining function"},
      {"%0: i32, %1: vector<[4]xf32>", "%2 = arm_sme.outerproduct %0, %1 : i32, vector<[4]xf32>",
       "2:38: invalid kind of type specified: expected builtin.vector, but found i32"},
      {"%0: vector<4xf32>, %1: vector<4xf32>",
       "%2 = arm_sme.outerproduct %0, %1 : vector<4xf32>, vector<4xf32>",
       "2:8: 'lhs' must be a vector type that matches the size of a SVE vector, but got "
       "vector<4xf32>"},
      {"%0: vector<[3]xf32>, %1: vector<[3]xf32>",
       "%2 = arm_sme.outerproduct %0, %1 : vector<[3]xf32>, vector<[3]xf32>",
       "2:8: 'lhs' must be a vector type that matches the size of a SVE vector, but got "
       "vector<[3]xf32>"},
      {"%0: vector<[4]xf32>, %1: vector<[4]xui32>",
       "%2 = arm_sme.outerproduct %0, %1 : vector<[4]xf32>, vector<[4]xui32>",
       "2:8: 'rhs' must be a vector type that matches the size of a SVE vector, but got "
       "vector<[4]xui32>"},
  };
  // The diagnostics are joined by newlines, so equality also demands that each row reports exactly
  // one.
  for (const Row &row : rows)
    EXPECT_EQ(errorsOf(function(row.arguments, "  " + row.line + "\n")), row.expected) << row.line;
}

// `masks` needs two slots with one comma between them, though a slot may be empty, and `acc` takes
// at most one operand. The last two lack what must follow the keyword. Only the failure and the
// presence of some message are tested, not its wording.
TEST_F(OuterProductTextTest, MalformedClausesFail) {
  for (const char *clauses : {"masks(%2)", "masks(%2, %3, %2)", "acc(%4, %4)", "acc", "kind"}) {
    std::string line = "  %5 = arm_sme.outerproduct %0, %1 " + std::string(clauses) + kTypes;
    EXPECT_FALSE(load(function(kArgs, line + "\n"))) << clauses;
    // Reading the diagnostics also clears them, so one case cannot satisfy this check for the
    // next.
    EXPECT_FALSE(takeDiagnostics().empty()) << clauses;
  }
}

// These rows parse, and the verifier then rejects them. Each expects a single message, so
// verification has to stop at the first rule that fails.
TEST_F(OuterProductTextTest, VerifierReportsTheFirstBrokenRule) {
  // In the second row the tile follows `lhs` alone and is a valid vector<[4]x[4]xf32>, so the
  // differing `rhs` is caught only by the same-type rule. `masks(%2, )` and `masks(, %3)` leave
  // one mask group empty, which the syntax allows and the verifier does not. A `tile_id` is
  // checked for its integer type, whatever its value: 0 as i64 fails.
  const Row rows[] = {
      // Element type and length are tested apart: i8 by 4 passes the parser, not the tile.
      {"%0: vector<[4]xi8>, %1: vector<[4]xi8>",
       "%2 = arm_sme.outerproduct %0, %1 : vector<[4]xi8>, vector<[4]xi8>",
       "2:8: 'arm_sme.outerproduct' op result #0 must be a vector type that fits into a SME "
       "tile, but got vector<[4]x[4]xi8>"},
      {"%0: vector<[4]xf32>, %1: vector<[8]xf16>",
       "%2 = arm_sme.outerproduct %0, %1 : vector<[4]xf32>, vector<[8]xf16>",
       "2:8: 'arm_sme.outerproduct' op failed to verify that all of {lhs, rhs} have same type"},
      {kArgs, "%5 = arm_sme.outerproduct %0, %1 masks(%2, )" + kTypes,
       "2:8: 'arm_sme.outerproduct' op failed to verify that both `lhsMask` and `rhsMask` "
       "should be provided or neither"},
      {kArgs, "%5 = arm_sme.outerproduct %0, %1 masks(, %3)" + kTypes,
       "2:8: 'arm_sme.outerproduct' op failed to verify that both `lhsMask` and `rhsMask` "
       "should be provided or neither"},
      {kArgs, "%5 = arm_sme.outerproduct %0, %1 {tile_id = 0 : i64}" + kTypes,
       "2:8: 'arm_sme.outerproduct' op tile ID should be a 32-bit signless integer"},
  };
  for (const Row &row : rows)
    EXPECT_EQ(errorsOf(function(row.arguments, "  " + row.line + "\n")), row.expected) << row.line;
}

// Operands in the generic form, which the custom syntax cannot write: wrong counts and types.
TEST_F(OuterProductTextTest, VerifierChecksGroupsThenRelations) {
  // %3, %5 and %6 are wrong on purpose: a mask of length 8 for inputs of length 4, a tile of i32
  // for f32 inputs, and a scalar. The rest fit together.
  const std::string args =
      "%0: vector<[4]xf32>, %1: vector<[4]xf32>, %2: vector<[4]xi1>, %3: vector<[8]xi1>, "
      "%4: vector<[4]x[4]xf32>, %5: vector<[4]x[4]xi32>, %6: i32";
  // Writes the operation with explicit group sizes and types, so that nothing is derived. The
  // result is %7 because the arguments take %0 to %6.
  auto generic = [](const std::string &operands, const std::string &counts,
                    const std::string &types, const std::string &result) {
    return "%7 = \"arm_sme.outerproduct\"(" + operands +
           ") <{operandSegmentSizes = array<i32: " + counts + ">}> : (" + types + ") -> " + result;
  };
  const std::string v = "vector<[4]xf32>", tile = "vector<[4]x[4]xf32>";
  const std::string prefix = "2:8: 'arm_sme.outerproduct' op ";
  // In each row the counts add up to the number of operands, so it is the split into groups that
  // is wrong and not the total. The number after # is the sum of the counts before the group: 1,
  // 1, 2, 0, 0 reports #2. With 1, 0, 0, 0, 1 operand #1 belongs to the accumulator group, so its
  // type is reported ahead of the missing `rhs`. The rows with 2, 0, 0, 0, 0 fix the order: a bad
  // operand type or result type is reported before the size of the `lhs` group.
  const Row rows[] = {
      {args,
       generic("%0, %1, %2, %2", "1, 1, 2, 0, 0", v + ", " + v + ", vector<[4]xi1>, vector<[4]xi1>",
               tile),
       prefix + "operand group starting at #2 requires 0 or 1 element, but found 2"},
      {args,
       generic("%0, %1, %2, %2, %4, %4", "1, 1, 1, 1, 2",
               v + ", " + v + ", vector<[4]xi1>, vector<[4]xi1>, " + tile + ", " + tile, tile),
       prefix + "operand group starting at #4 requires 0 or 1 element, but found 2"},
      // `lhs` and `rhs` hold one value each; that is checked after the result, before the
      // relations.
      {args, generic("%0, %1", "2, 0, 0, 0, 0", v + ", " + v, tile),
       prefix + "operand group starting at #0 requires 1 element, but found 2"},
      {args, generic("%0, %1", "0, 2, 0, 0, 0", v + ", " + v, tile),
       prefix + "operand group starting at #0 requires 1 element, but found 0"},
      {args, generic("%0, %1, %1", "1, 2, 0, 0, 0", v + ", " + v + ", " + v, tile),
       prefix + "operand group starting at #1 requires 1 element, but found 2"},
      {args, generic("%0, %1", "1, 0, 0, 0, 1", v + ", " + v, tile),
       prefix + "operand #1 must be a vector type that fits into a SME tile, but got " + v},
      {args, generic("%0, %6", "2, 0, 0, 0, 0", v + ", i32", tile),
       prefix + "operand #1 must be a vector type that matches the size of a SVE vector, but got "
                "i32"},
      {args, generic("%0, %1", "2, 0, 0, 0, 0", v + ", " + v, "vector<[4]x[4]xi8>"),
       prefix + "result #0 must be a vector type that fits into a SME tile, but got "
                "vector<[4]x[4]xi8>"},
      {args,
       generic("%0, %1, %3, %3", "1, 1, 1, 1, 0", v + ", " + v + ", vector<[8]xi1>, vector<[8]xi1>",
               tile),
       prefix + "failed to verify that lhsMask has i1 element type and same shape as lhs"},
      {args,
       generic("%0, %1, %2, %3", "1, 1, 1, 1, 0", v + ", " + v + ", vector<[4]xi1>, vector<[8]xi1>",
               tile),
       prefix + "failed to verify that rhsMask has i1 element type and same shape as rhs"},
      {args, generic("%0, %1", "1, 1, 0, 0, 0", v + ", " + v, "vector<[4]x[4]xi32>"),
       prefix + "failed to verify that resulttype is derived from `lhs` and `rhs`"},
      {args, generic("%0, %1, %5", "1, 1, 0, 0, 1", v + ", " + v + ", vector<[4]x[4]xi32>", tile),
       prefix + "failed to verify that acctype is derived from `lhs` and `rhs`"},
  };
  // A changed order of checks in the verifier shows up here as a different message, because
  // several rows break more than one rule.
  for (const Row &row : rows)
    EXPECT_EQ(errorsOf(function(row.arguments, "  " + row.line + "\n")), row.expected) << row.line;
}

}  // namespace
}  // namespace qorvel::arm_sme::test
