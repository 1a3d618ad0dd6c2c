// Every outer product, with every combination of its clauses, goes from its own syntax to the
// generic form, to bytecode of versions 5 and 6, and back, unchanged.
#include "OuterProductTest.h"

namespace qorvel::arm_sme::test {
namespace {

// One row of the table: the types with which an operation is written out. The strings go into the
// text as they stand, so they need the printer's exact spelling.
struct Member {
  const char *name;
  const char *input;  // the type of `lhs` and `rhs`
  const char *mask;
  // Null when the operation derives its tile. The tests also take a null here as the sign of
  // `arm_sme.outerproduct`, the one with a kind.
  const char *tile;
};

// `arm_sme.outerproduct` derives its tile; the others write it after "into".
const Member kMembers[] = {
    {"outerproduct", "vector<[4]xf32>", "vector<[4]xi1>", nullptr},
    {"outerproduct", "vector<[16]xi8>", "vector<[16]xi1>", nullptr},
    {"outerproduct", "vector<[2]xf64>", "vector<[2]xi1>", nullptr},
    {"fmopa_2way", "vector<[8]xf16>", "vector<[8]xi1>", "vector<[4]x[4]xf32>"},
    {"fmops_2way", "vector<[8]xbf16>", "vector<[8]xi1>", "vector<[4]x[4]xf32>"},
    {"smopa_2way", "vector<[8]xi16>", "vector<[8]xi1>", "vector<[4]x[4]xi32>"},
    {"smops_2way", "vector<[8]xi16>", "vector<[8]xi1>", "vector<[4]x[4]xi32>"},
    {"umopa_2way", "vector<[8]xi16>", "vector<[8]xi1>", "vector<[4]x[4]xi32>"},
    {"umops_2way", "vector<[8]xi16>", "vector<[8]xi1>", "vector<[4]x[4]xi32>"},
    {"smopa_4way", "vector<[16]xi8>", "vector<[16]xi1>", "vector<[4]x[4]xi32>"},
    {"smops_4way", "vector<[8]xi16>", "vector<[8]xi1>", "vector<[2]x[2]xi64>"},
    {"sumopa_4way", "vector<[16]xi8>", "vector<[16]xi1>", "vector<[4]x[4]xi32>"},
    {"sumops_4way", "vector<[8]xi16>", "vector<[8]xi1>", "vector<[2]x[2]xi64>"},
    {"umopa_4way", "vector<[16]xi8>", "vector<[16]xi1>", "vector<[4]x[4]xi32>"},
    {"umops_4way", "vector<[8]xi16>", "vector<[8]xi1>", "vector<[2]x[2]xi64>"},
    {"usmopa_4way", "vector<[16]xi8>", "vector<[16]xi1>", "vector<[4]x[4]xi32>"},
    {"usmops_4way", "vector<[8]xi16>", "vector<[8]xi1>", "vector<[2]x[2]xi64>"},
};

std::string tileOf(const Member &member) {
  if (member.tile) return member.tile;
  // vector<[N]xE> gives vector<[N]x[N]xE>.
  std::string input = member.input;
  size_t close = input.find(']');
  // The 7 skips "vector<". For "vector<[4]xf32>" the bracket closes at 9, so "vector<[4]", "x" and
  // "[4]xf32>" join to "vector<[4]x[4]xf32>".
  return input.substr(0, close + 1) + "x" + input.substr(7);
}

/// The function of one operation with the clauses chosen by the bits of `clauses`: kind,
/// accumulator, masks and a discardable attribute.
std::string textOf(const Member &member, unsigned clauses) {
  std::string input = member.input, tile = tileOf(member);
  // The result is %5 because the five arguments take %0 to %4, whether or not a clause uses them.
  // Clauses are appended in the printer's order, since the text is compared with print(). For
  // example, `clauses` = 6 gives " acc(%4) masks(%2, %3)".
  std::string line = "  %5 = arm_sme." + std::string(member.name) + " %0, %1";
  if (clauses & 1) line += " kind<sub>";
  if (clauses & 2) line += " acc(%4)";
  if (clauses & 4) line += " masks(%2, %3)";
  if (clauses & 8) line += " {tile_id = 3 : i32}";
  line += " : " + input + ", " + input;
  if (member.tile) line += " into " + tile;
  std::string args = "%0: " + input + ", %1: " + input + ", %2: " + member.mask +
                     ", %3: " + member.mask + ", %4: " + tile;
  return function(args, line + "\n");
}

using RoundTripTest = OuterProductTest;

TEST_F(RoundTripTest, EveryMemberWithEveryCombinationOfClauses) {
  for (const Member &member : kMembers) {
    // Sixteen texts for a row of `arm_sme.outerproduct`, and eight for a widening row, where the
    // odd numbers are skipped: 3 * 16 + 14 * 8 = 160 in all.
    for (unsigned clauses = 0; clauses < 16; ++clauses) {
      // Only `arm_sme.outerproduct` has a kind.
      if ((clauses & 1) && member.tile) continue;
      std::string text = textOf(member, clauses);
      SCOPED_TRACE(text);
      ASSERT_TRUE(load(text)) << takeDiagnostics();
      EXPECT_EQ(print(), text);
      std::string generic = print(/*generic=*/true);
      EXPECT_NE(generic, text);
      EXPECT_EQ(throughBytecode(5), text) << takeDiagnostics();
      EXPECT_EQ(throughBytecode(6), text) << takeDiagnostics();
      // From here on print() shows the operation parsed from the generic form, so both forms are
      // checked as a starting point.
      ASSERT_TRUE(load(generic)) << takeDiagnostics();
      EXPECT_EQ(print(), text);
      EXPECT_EQ(print(/*generic=*/true), generic);
    }
  }
}

TEST_F(RoundTripTest, TheMembersAreEveryOuterProductOfTheList) {
  // The set folds the three rows of `outerproduct` into one name, so 17 rows give 15 names.
  std::set<std::string> names;
  for (const Member &member : kMembers) names.insert(member.name);
  EXPECT_EQ(names, outerProductRows());
}

TEST_F(RoundTripTest, GenericFormHoldsTheRecord) {
  // Bits 1 and 2 choose the kind and the accumulator, so the last count is one and both mask
  // counts are zero.
  ASSERT_TRUE(load(textOf(kMembers[0], 1 | 2)));
  std::string generic = print(/*generic=*/true);
  EXPECT_NE(generic.find("<{kind = #arm_sme.kind<sub>, operandSegmentSizes = array<i32: 1, 1, 0, "
                         "0, 1>}>"),
            std::string::npos)
      << generic;
  // Row 9 is `smopa_4way`, picked by position, so a row inserted above it changes what is tested.
  // Bit 4 chooses the masks, and no kind may appear before the counts.
  ASSERT_TRUE(load(textOf(kMembers[9], 4)));
  generic = print(/*generic=*/true);
  EXPECT_NE(generic.find("<{operandSegmentSizes = array<i32: 1, 1, 1, 1, 0>}>"), std::string::npos)
      << generic;
}

}  // namespace
}  // namespace qorvel::arm_sme::test
