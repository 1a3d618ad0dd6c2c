// The widening outer products in text: the family deeply on `arm_sme.smopa_4way`, then one
// table over all the members.
#include "OuterProductTest.h"

namespace qorvel::arm_sme::test {
namespace {

// Feeds small functions of text to the parser, printer and verifier and compares whole strings, so
// a change in wording, position or clause order fails a test. `function` wraps an argument list
// and one operation into a source text, `load` and `print` take it through a round trip, and
// `errorsOf` gives the message a text provokes, or an empty string. The first tests share the
// strings below and examine one operation closely. The later ones walk `kMembers`, where each name
// refers to the `Variant` holding its types and message texts.
const std::string kArgs =
    "%0: vector<[16]xi8>, %1: vector<[16]xi8>, %2: vector<[16]xi1>, %3: vector<[16]xi1>, "
    "%4: vector<[4]x[4]xi32>";
// Only the two inputs and the result are spelled. The masks and the accumulator get no type of
// their own in this form, so tests can add or drop clauses without touching this string.
const std::string kTypes = " : vector<[16]xi8>, vector<[16]xi8> into vector<[4]x[4]xi32>";
// The result is `%5` because `kArgs` takes `%0` to `%4`. Another argument there would shift the
// number, and the printed text would no longer match.
const std::string kOp = "%5 = arm_sme.smopa_4way %0, %1";

// `line` carries no indentation or newline, as the tests add both. `expected` is an operation's
// line in the first test and a whole error message in the others.
struct Row {
  std::string arguments;
  std::string line;
  std::string expected;
};

using WideningTextTest = OuterProductTest;

TEST_F(WideningTextTest, ClausesPrintAccumulatorFirst) {
  // The clauses are read in either order but printed in one. Empty clauses count as absent, so
  // `acc() masks(,)` leaves nothing behind. In the last row the counts 1, 1, 0, 0, 1 mean one
  // `lhs`, one `rhs`, no masks and one accumulator, which `acc(%4)` already says.
  const Row rows[] = {
      {kArgs, kOp + " masks(%2, %3) acc(%4)" + kTypes, kOp + " acc(%4) masks(%2, %3)" + kTypes},
      {kArgs, kOp + " acc() masks(,)" + kTypes, kOp + kTypes},
      {kArgs, kOp + " masks(%2, %3) {tile_id = 1 : i32}" + kTypes,
       kOp + " masks(%2, %3) {tile_id = 1 : i32}" + kTypes},
      // The counts in the dictionary go to the record, and are never printed.
      {kArgs, kOp + " acc(%4) {operandSegmentSizes = array<i32: 1, 1, 0, 0, 1>}" + kTypes,
       kOp + " acc(%4)" + kTypes},
  };
  for (const Row &row : rows) {
    // `print` works on what `load` produced, so a failed load ends the test instead of comparing
    // stale or empty output.
    ASSERT_TRUE(load(function(row.arguments, "  " + row.line + "\n"))) << takeDiagnostics();
    EXPECT_EQ(print(), function(row.arguments, "  " + row.expected + "\n")) << row.line;
  }
}

TEST_F(WideningTextTest, ParsedOperationHoldsTheGroups) {
  ASSERT_TRUE(load(function(kArgs, "  " + kOp + " masks(%2, %3) acc(%4)" + kTypes + "\n")));
  auto op = cast<SMopa4WayOp>(firstOp());
  // The groups are counted in the order `lhs`, `rhs`, `lhsMask`, `rhsMask`, `acc`. The generic
  // texts further down write their counts in this order too.
  EXPECT_EQ(op.getProperties().operandSegmentSizes, (std::array<int32_t, 5>{1, 1, 1, 1, 1}));
  EXPECT_EQ(op.getLhsMask(), body().getArgument(2));
  EXPECT_EQ(op.getRhsMask(), body().getArgument(3));
  EXPECT_EQ(op.getAcc(), body().getArgument(4));
  // The accumulator is group 4. It starts after the groups before it, 1 + 1 + 1 + 1 = 4, and holds
  // one value; without masks it would start at 2.
  EXPECT_EQ(op.getKivOperandIndexAndLength(4), (GroupExtent{4, 1}));
}

// A lone mask parses and prints in place, though it does not verify.
TEST_F(WideningTextTest, LoneMaskPrintsInItsPlace) {
  // The comma is required even with one side empty, since it alone tells which of the two masks
  // was given.
  for (const char *masks : {"masks(%2, )", "masks(, %3)"}) {
    std::string text = function(kArgs, "  " + kOp + " " + masks + kTypes + "\n");
    Block parsed;
    // Parsing has to succeed for a text that the verifier refuses below, so the pairing of the
    // masks is a rule of verification and not of syntax.
    ASSERT_TRUE(succeeded(parseSourceString(text, parsed, &context))) << takeDiagnostics();
    std::string printed;
    tavrin::raw_string_ostream os(printed);
    PrintFlags flags;
    // The operation printed here does not pass verification, and the comparison below expects the
    // short form with its clauses all the same.
    flags.assumeVerified = true;
    printBlock(parsed, os, flags);
    EXPECT_EQ(printed, text);
    EXPECT_EQ(errorsOf(text),
              "2:8: 'arm_sme.smopa_4way' op failed to verify that both `lhsMask` and `rhsMask` "
              "should be provided or neither");
  }
}

TEST_F(WideningTextTest, ParserReportsAtItsPlace) {
  // The message is compared character by character, spacing included. Column 8 is where the
  // operation's name starts: two spaces of indentation, then `%2 = `.
  const std::string lhs =
      "2:8: 'lhs' must be  of ranks 1scalable vector of 8-bit signless integer "
      "values of length 16 or  of ranks 1scalable vector of 16-bit signless "
      "integer values of length 8, but got ";
  // Repeated clauses and types that break a constraint are reported at the operation's name, even
  // if the clause is empty. A type that is no vector at all is reported where it stands: `i16`
  // begins in column 53. A vector of rank 0 gets past that check and is refused by the constraint
  // on `rhs`.
  const Row rows[] = {
      {kArgs, kOp + " acc(%4) masks(%2, %3) acc()" + kTypes,
       "2:8: `acc` clause can appear at most once in the expansion of the oilist directive"},
      {kArgs, kOp + " masks(,) masks(,)" + kTypes,
       "2:8: `masks` clause can appear at most once in the expansion of the oilist directive"},
      {"%0: vector<[8]xf16>, %1: vector<[8]xf16>",
       "%2 = arm_sme.smopa_4way %0, %1 : vector<[8]xf16>, vector<[8]xf16> into "
       "vector<[4]x[4]xi32>",
       lhs + "vector<[8]xf16>"},
      {"%0: vector<[16]xui8>, %1: vector<[16]xui8>",
       "%2 = arm_sme.smopa_4way %0, %1 : vector<[16]xui8>, vector<[16]xui8> into "
       "vector<[4]x[4]xi32>",
       lhs + "vector<[16]xui8>"},
      // Only the first wrong type is reported.
      {"%0: vector<16xi8>, %1: vector<16xi8>",
       "%2 = arm_sme.smopa_4way %0, %1 : vector<16xi8>, vector<16xi8> into vector<[4]x4xi32>",
       lhs + "vector<16xi8>"},
      {"%0: vector<[16]xi8>, %1: i16",
       "%2 = arm_sme.smopa_4way %0, %1 : vector<[16]xi8>, i16 into vector<[4]x[4]xi32>",
       "2:53: invalid kind of type specified: expected builtin.vector, but found i16"},
      {"%0: vector<[16]xi8>, %1: vector<i8>",
       "%2 = arm_sme.smopa_4way %0, %1 : vector<[16]xi8>, vector<i8> into vector<[4]x[4]xi32>",
       "2:8: 'rhs' must be vector of any non-token type values, but got vector<i8>"},
      {"%0: vector<[16]xi8>, %1: vector<[16]xi8>",
       "%2 = arm_sme.smopa_4way %0, %1 : vector<[16]xi8>, vector<[16]xi8> into "
       "vector<[4]x4xi32>",
       "2:8: 'result' must be vector<[4]x[4]xi32> of 32-bit signless integer values or "
       "vector<[2]x[2]xi64> of 64-bit signless integer values, but got vector<[4]x4xi32>"},
  };
  for (const Row &row : rows)
    EXPECT_EQ(errorsOf(function(row.arguments, "  " + row.line + "\n")), row.expected) << row.line;
}

TEST_F(WideningTextTest, MalformedClausesFail) {
  // In turn: a mask list without its comma, two accumulators, a clause this operation does not
  // have, and a surplus parenthesis. Only the failure and the presence of some message are
  // required, so the wording is free to change.
  for (const char *clauses : {"masks(%2)", "acc(%4, %4)", "kind<sub>", "acc(%4)) "}) {
    std::string line = "  " + kOp + " " + clauses + kTypes;
    EXPECT_FALSE(load(function(kArgs, line + "\n"))) << clauses;
    EXPECT_FALSE(takeDiagnostics().empty()) << clauses;
  }
  std::string noInto = "  " + kOp + " : vector<[16]xi8>, vector<[16]xi8> vector<[4]x[4]xi32>";
  EXPECT_FALSE(load(function(kArgs, noInto + "\n")));
  EXPECT_FALSE(takeDiagnostics().empty());
}

// The rows pin the order of the checks as well as their texts. Several break more than one rule,
// and the expected message belongs to the one checked first.
TEST_F(WideningTextTest, VerifierReportsTheFirstBrokenRule) {
  const std::string prefix = "2:8: 'arm_sme.smopa_4way' op ";
  const std::string args =
      "%0: vector<[16]xi8>, %1: vector<[8]xi16>, %2: vector<[16]xi1>, %3: vector<[8]xi1>, "
      "%4: vector<[4]x[4]xi32>, %5: vector<[2]x[2]xi64>, %6: f16";
  // The generic form spells every operand type and count, so it can state what the short form
  // cannot, such as two values in one group or an accumulator whose type differs from the
  // result's.
  auto generic = [](const std::string &operands, const std::string &counts,
                    const std::string &types, const std::string &result) {
    return "%7 = \"arm_sme.smopa_4way\"(" + operands +
           ") <{operandSegmentSizes = array<i32: " + counts + ">}> : (" + types + ") -> " + result;
  };
  const std::string i8 = "vector<[16]xi8>", m16 = "vector<[16]xi1>", m8 = "vector<[8]xi1>";
  const std::string t32 = "vector<[4]x[4]xi32>", t64 = "vector<[2]x[2]xi64>";
  // The size rule multiplies by 4: 16-bit inputs need 64-bit elements in the tile, 8-bit inputs
  // need 32-bit ones, and the first two rows cross these. Operand types come before the result's
  // type, and that before the rules relating types to each other. Operand numbers count values and
  // not groups: with no masks, the accumulator `%6` is operand #2, while behind two masks it is
  // operand #4.
  const Row rows[] = {
      {args, "%7 = arm_sme.smopa_4way %1, %1 : vector<[8]xi16>, vector<[8]xi16> into " + t32,
       prefix + "failed to verify that tile element size equals input element size * 4"},
      {args, "%7 = arm_sme.smopa_4way %0, %0 : " + i8 + ", " + i8 + " into " + t64,
       prefix + "failed to verify that tile element size equals input element size * 4"},
      {args, "%7 = arm_sme.smopa_4way %0, %1 : " + i8 + ", vector<[8]xi16> into " + t32,
       prefix + "failed to verify that all of {lhs, rhs} have same type"},
      {args, generic("%0, %6", "1, 1, 0, 0, 0", i8 + ", f16", t32),
       prefix + "operand #1 must be vector of any non-token type values, but got f16"},
      {args, generic("%1, %0", "1, 1, 0, 0, 0", "vector<[8]xi16>, " + i8, "vector<[4]xi32>"),
       prefix + "result #0 must be vector<[4]x[4]xi32> of 32-bit signless integer values or "
                "vector<[2]x[2]xi64> of 64-bit signless integer values, but got vector<[4]xi32>"},
      {args, generic("%4, %0", "1, 1, 0, 0, 0", t32 + ", " + i8, "vector<[4]xi32>"),
       prefix + "operand #0 must be  of ranks 1scalable vector of 8-bit signless integer values "
                "of length 16 or  of ranks 1scalable vector of 16-bit signless integer values of "
                "length 8, but got vector<[4]x[4]xi32>"},
      // A lone mask of the wrong shape is reported as such, before the pairing.
      {args, generic("%0, %0, %3", "1, 1, 1, 0, 0", i8 + ", " + i8 + ", " + m8, t32),
       prefix + "failed to verify that lhsMask has i1 element type and same shape as lhs"},
      {args,
       generic("%0, %0, %2, %3", "1, 1, 1, 1, 0", i8 + ", " + i8 + ", " + m16 + ", " + m8, t32),
       prefix + "failed to verify that rhsMask has i1 element type and same shape as rhs"},
      {args, generic("%0, %0, %5", "1, 1, 0, 0, 1", i8 + ", " + i8 + ", " + t64, t32),
       prefix + "failed to verify that `result` and `acc` have the same type"},
      {args,
       generic("%0, %0, %2, %2", "1, 1, 2, 0, 0", i8 + ", " + i8 + ", " + m16 + ", " + m16, t32),
       prefix + "operand group starting at #2 requires 0 or 1 element, but found 2"},
      {args,
       generic("%0, %0, %2, %2, %4, %4", "1, 1, 1, 1, 2",
               i8 + ", " + i8 + ", " + m16 + ", " + m16 + ", " + t32 + ", " + t32, t32),
       prefix + "operand group starting at #4 requires 0 or 1 element, but found 2"},
      {args,
       generic("%0, %0, %2, %2, %6", "1, 1, 1, 1, 1",
               i8 + ", " + i8 + ", " + m16 + ", " + m16 + ", f16", t32),
       prefix + "operand #4 must be vector of any non-token type values, but got f16"},
      {args, generic("%0, %0, %6", "1, 1, 0, 0, 1", i8 + ", " + i8 + ", f16", t32),
       prefix + "operand #2 must be vector of any non-token type values, but got f16"},
      // Two values of `lhs`: both pass their check, then the count fails.
      {args, generic("%0, %0, %0", "2, 1, 0, 0, 0", i8 + ", " + i8 + ", " + i8, t32),
       prefix + "operand group starting at #0 requires 1 element, but found 2"},
      {args, generic("%0, %0", "1, 0, 0, 0, 1", i8 + ", " + i8, t32),
       prefix + "operand group starting at #1 requires 1 element, but found 0"},
      {args,
       "%7 = arm_sme.smopa_4way %0, %0 {tile_id = 2 : i64} : " + i8 + ", " + i8 + " into " + t32,
       prefix + "tile ID should be a 32-bit signless integer"},
  };
  for (const Row &row : rows)
    EXPECT_EQ(errorsOf(function(row.arguments, "  " + row.line + "\n")), row.expected) << row.line;
}

// What tells the members apart: the types of `lhs` and of the result, and the factor.
struct Variant {
  // `otherInput` is a second input type valid with the same `tile`, or null if there is none.
  const char *input, *otherInput, *tile;
  // These are the constraint texts that follow "must be " in a message. `lhsSummary` starts with a
  // space of its own, which gives the double space seen in the full messages.
  const char *lhsSummary, *resultSummary;
  // The tile's element is this many times as wide as an input element.
  unsigned factor;
};
// Both inputs have 16-bit elements and share the 32-bit tile, 16 * 2 = 32, hence the second input
// type.
const Variant kFloat2Way{"vector<[8]xf16>",
                         "vector<[8]xbf16>",
                         "vector<[4]x[4]xf32>",
                         " of ranks 1scalable vector of 16-bit float or bfloat16 type values of "
                         "length 8",
                         "vector<[4]x[4]xf32> of 32-bit float values",
                         2};
const Variant kInt2Way{"vector<[8]xi16>",
                       nullptr,
                       "vector<[4]x[4]xi32>",
                       " of ranks 1scalable vector of 16-bit signless integer values of length 8",
                       "vector<[4]x[4]xi32> of 32-bit signless integer values",
                       2};
// 16-bit inputs are also accepted here, but need a 64-bit tile. They do not fit `otherInput`,
// which shares `tile`, and are tested separately.
const Variant k4Way{"vector<[16]xi8>",
                    nullptr,
                    "vector<[4]x[4]xi32>",
                    " of ranks 1scalable vector of 8-bit signless integer values of length 16 "
                    "or  of ranks 1scalable vector of 16-bit signless integer values of length 8",
                    "vector<[4]x[4]xi32> of 32-bit signless integer values or vector<[2]x[2]xi64> "
                    "of 64-bit signless integer values",
                    4};

struct Member {
  const char *name;
  // A reference, so the variant has to outlive the member; the constants above have static
  // storage.
  const Variant &variant;
};
const Member kMembers[] = {
    {"fmopa_2way", kFloat2Way}, {"fmops_2way", kFloat2Way}, {"smopa_2way", kInt2Way},
    {"smops_2way", kInt2Way},   {"umopa_2way", kInt2Way},   {"umops_2way", kInt2Way},
    {"smopa_4way", k4Way},      {"smops_4way", k4Way},      {"sumopa_4way", k4Way},
    {"sumops_4way", k4Way},     {"umopa_4way", k4Way},      {"umops_4way", k4Way},
    {"usmopa_4way", k4Way},     {"usmops_4way", k4Way},
};

// Gives both inputs the same type and leaves out the clauses, so a wrong `input` is wrong for
// `lhs` first. The indentation puts the operation at 2:8, which the expected messages rely on.
std::string oneOp(const std::string &name, const std::string &input, const std::string &tile) {
  return function(
      "%0: " + input + ", %1: " + input,
      "  %2 = arm_sme." + name + " %0, %1 : " + input + ", " + input + " into " + tile + "\n");
}

TEST_F(WideningTextTest, TheMembersAreEveryWideningRowOfTheList) {
  std::set<std::string> names = outerProductRows(), members;
  // This row is not a widening operation and has no place in `kMembers`.
  names.erase("outerproduct");
  for (const Member &member : kMembers) members.insert(member.name);
  // Equality works both ways: a new row without a member fails here, and so does a member without
  // a row.
  EXPECT_EQ(members, names);
}

TEST_F(WideningTextTest, EveryMemberChecksItsVariantsTypes) {
  for (const Member &member : kMembers) {
    const Variant &v = member.variant;
    std::string name = member.name;
    SCOPED_TRACE(name);
    EXPECT_EQ(errorsOf(oneOp(name, v.input, v.tile)), "");
    if (v.otherInput) {
      EXPECT_EQ(errorsOf(oneOp(name, v.otherInput, v.tile)), "");
    }
    // `vector<[4]xi32>` is an input of no variant, so one wrong type serves the whole table.
    EXPECT_EQ(errorsOf(oneOp(name, "vector<[4]xi32>", v.tile)),
              "2:8: 'lhs' must be " + std::string(v.lhsSummary) + ", but got vector<[4]xi32>");
    EXPECT_EQ(
        errorsOf(oneOp(name, v.input, "vector<[4]x4xi32>")),
        "2:8: 'result' must be " + std::string(v.resultSummary) + ", but got vector<[4]x4xi32>");
    // The same wrong type in generic form reaches the verifier, which names the operand by number
    // where the parser names it `lhs`.
    std::string generic = function(
        "%0: vector<[4]xi32>",
        "  %1 = \"arm_sme." + name +
            "\"(%0, %0) <{operandSegmentSizes = array<i32: 1, 1, 0, 0, 0>}> : (vector<[4]xi32>, "
            "vector<[4]xi32>) -> " +
            v.tile + "\n");
    EXPECT_EQ(errorsOf(generic), "2:8: 'arm_sme." + name + "' op operand #0 must be " +
                                     std::string(v.lhsSummary) + ", but got vector<[4]xi32>");
    // Only these members accept two input widths, so only they can pair a valid input with a valid
    // tile of the wrong width: 16 * 4 = 64, so the 32-bit tile fails and the 64-bit one passes.
    if (v.factor == 4) {
      EXPECT_EQ(errorsOf(oneOp(name, "vector<[8]xi16>", "vector<[4]x[4]xi32>")),
                "2:8: 'arm_sme." + name +
                    "' op failed to verify that tile element size equals input element size * 4");
      EXPECT_EQ(errorsOf(oneOp(name, "vector<[8]xi16>", "vector<[2]x[2]xi64>")), "");
    }
  }
}

}  // namespace
}  // namespace qorvel::arm_sme::test
