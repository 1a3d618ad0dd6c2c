// `arm_sme.get_tile`, `arm_sme.zero` and `arm_sme.copy_tile` in text, in the generic form and in
// bytecode, for every tile type, and each of their diagnostics.
#include <gtest/gtest.h>

#include "Harness.h"

namespace qorvel::arm_sme::test {
namespace {

// Integers are signless here because the operations reject signed ones, as the
// vector<[4]x[4]xsi32> error case below shows.
const char *const kTileTypes[] = {
    "vector<[16]x[16]xi8>", "vector<[8]x[8]xi16>",  "vector<[4]x[4]xi32>",
    "vector<[2]x[2]xi64>",  "vector<[1]x[1]xi128>", "vector<[8]x[8]xf16>",
    "vector<[8]x[8]xbf16>", "vector<[4]x[4]xf32>",  "vector<[2]x[2]xf64>"};

// The text has to match the printer's output to the character, including indentation and value
// numbers %0 to %4, because the tests compare it with what is printed. The empty trailing comments
// keep a formatter from joining the lines. The two tile IDs check that an attribute survives on an
// operation with an operand and on one without.
std::string functionOf(const std::string &tile) {
  return "func @f(%0: " + tile + ") {\n" +                                     //
         "  %1 = arm_sme.get_tile : " + tile + "\n" +                          //
         "  %2 = arm_sme.zero {tile_id = 3 : i32} : " + tile + "\n" +          //
         "  %3 = arm_sme.copy_tile %0 : " + tile + "\n" +                      //
         "  %4 = arm_sme.copy_tile %2 {tile_id = 0 : i32} : " + tile + "\n" +  //
         "  return %1, %4 : " + tile + ", " + tile + "\n}\n";
}

class EveryTileType : public ::testing::TestWithParam<const char *> {};

TEST_P(EveryTileType, GoesThroughTextGenericFormAndBytecodeUnchanged) {
  // Declared before the blocks, so it is destroyed after them, while their operations still have a
  // context.
  Harness h;
  std::string text = functionOf(GetParam());
  Block block;
  // Parse failures are shown with the collected diagnostics, as the boolean alone would not say
  // what was wrong.
  ASSERT_TRUE(h.parse(text, block)) << ::testing::PrintToString(h.diagnostics);
  EXPECT_EQ(Harness::print(block), text);

  std::string generic = Harness::print(block, /*generic=*/true);
  // The tile ID appears in plain braces after the operands, which is where discardable attributes
  // are printed; properties would be in angle brackets.
  EXPECT_NE(generic.find("\"arm_sme.zero\"() {tile_id = 3 : i32} : () -> "), std::string::npos)
      << generic;
  Block reread;
  ASSERT_TRUE(h.parse(generic, reread)) << ::testing::PrintToString(h.diagnostics);
  // The block read from the generic form is printed in the custom form, so equality with the first
  // text shows that both forms describe the same operations.
  EXPECT_EQ(Harness::print(reread), text);

  // Both round trips start from the same parsed block and must lead back to the original text.
  EXPECT_EQ(h.throughBytecode(block, 5), text);
  EXPECT_EQ(h.throughBytecode(block, 6), text);
  EXPECT_TRUE(h.diagnostics.empty()) << ::testing::PrintToString(h.diagnostics);
}

// One test instance is made per entry, so a failing tile type shows up by itself and does not hide
// the others.
INSTANTIATE_TEST_SUITE_P(Tiles, EveryTileType, ::testing::ValuesIn(kTileTypes));

struct ErrorCase {
  const char *text;
  // Starts with line and column, counted from 1 in the text above, so shifting the text by a
  // character changes the expectation.
  const char *diagnostic;
};

class CreationErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(CreationErrors, ReportWordForWordAtTheirPlace) {
  Harness h;
  Block block;
  EXPECT_FALSE(h.parse(GetParam().text, block));
  // Fatal when empty, because front() on an empty vector is undefined behavior.
  ASSERT_FALSE(h.diagnostics.empty());
  // Only the first diagnostic is compared; later ones caused by the same error do not matter here.
  EXPECT_EQ(h.diagnostics.front(), GetParam().diagnostic);
}

// The column tells what is blamed. In "  %t = arm_sme.get_tile : i32" the operation name starts at
// column 8 and the type at column 27, so verifier errors are expected at 2:8 and type errors at
// 2:27. With "%t:2" the name moves to column 10. Cases with several errors at once pin down the
// order of the checks, since the first one reported is the one compared.
INSTANTIATE_TEST_SUITE_P(
    Cases, CreationErrors,
    ::testing::Values(
        ErrorCase{"func @f() {\n  %t = arm_sme.get_tile : i32\n}\n",
                  "2:27: invalid kind of type specified: expected builtin.vector, but found i32"},
        ErrorCase{"func @f() {\n  %t = arm_sme.zero : vector<[4]x[8]xi32>\n}\n",
                  "2:8: 'arm_sme.zero' op result #0 must be a vector type that fits into a SME "
                  "tile, but got vector<[4]x[8]xi32>"},
        ErrorCase{"func @f() {\n  %t = arm_sme.get_tile : vector<[4]x[4]xsi32>\n}\n",
                  "2:8: 'arm_sme.get_tile' op result #0 must be a vector type that fits into a "
                  "SME tile, but got vector<[4]x[4]xsi32>"},
        ErrorCase{"func @f(%t: vector<[4]x[8]xf32>) {\n"
                  "  %c = arm_sme.copy_tile %t : vector<[4]x[8]xf32>\n}\n",
                  "2:8: 'arm_sme.copy_tile' op operand #0 must be a vector type that fits into "
                  "a SME tile, but got vector<[4]x[8]xf32>"},
        ErrorCase{"func @f() {\n  %t = arm_sme.get_tile {tile_id = 1 : i64} : "
                  "vector<[4]x[4]xi32>\n}\n",
                  "2:8: 'arm_sme.get_tile' op tile ID should be a 32-bit signless integer"},
        ErrorCase{"func @f(%t: vector<[4]x[4]xi32>) {\n  %c = arm_sme.copy_tile %t "
                  "{tile_id = 1 : index} : vector<[4]x[4]xi32>\n}\n",
                  "2:8: 'arm_sme.copy_tile' op tile ID should be a 32-bit signless integer"},
        ErrorCase{"func @f() {\n  \"arm_sme.zero\"() <{}> : () -> vector<[4]x[4]xi32>\n}\n",
                  "2:20: 'arm_sme.zero' op this operation has empty properties"},
        // The structural checks come before the types, which would fail as well here.
        ErrorCase{"func @f() {\n  %t:2 = \"arm_sme.get_tile\"() : () -> (i32, i32)\n}\n",
                  "2:10: 'arm_sme.get_tile' op requires one result"},
        ErrorCase{"func @f() {\n  %t = \"arm_sme.zero\"() ({\n  }) : () -> i32\n}\n",
                  "2:8: 'arm_sme.zero' op requires zero regions"},
        ErrorCase{"func @f(%t: vector<[4]x[8]xi32>) {\n  %c = \"arm_sme.copy_tile\"(%t, %t) : "
                  "(vector<[4]x[8]xi32>, vector<[4]x[8]xi32>) -> vector<[4]x[8]xi32>\n}\n",
                  "2:8: 'arm_sme.copy_tile' op requires a single operand"},
        // The generic form can give copy_tile a result type of its own.
        ErrorCase{"func @f(%t: vector<[4]x[4]xi32>) {\n  %c = \"arm_sme.copy_tile\"(%t) : "
                  "(vector<[4]x[4]xi32>) -> vector<[4]x[8]xi32>\n}\n",
                  "2:8: 'arm_sme.copy_tile' op result #0 must be a vector type that fits into a "
                  "SME tile, but got vector<[4]x[8]xi32>"},
        ErrorCase{"func @f(%t: vector<[4]x[4]xi32>) {\n  %c = \"arm_sme.copy_tile\"(%t) "
                  "{tile_id = 0 : i64} : (vector<[4]x[4]xi32>) -> vector<[4]x[4]xf32>\n}\n",
                  "2:8: 'arm_sme.copy_tile' op failed to verify that all of {tile, result} have "
                  "same type"},
        // The dialect has no types of its own.
        ErrorCase{"func @f() {\n  %t = arm_sme.get_tile : !arm_sme.tile\n}\n",
                  "2:27: dialect 'arm_sme' provides no type parsing hook"}));

TEST(CreationSyntax, MissingPiecesFailToParse) {
  // In order: the colon is missing, the type is missing, the stated type differs from that of the
  // operand, and the operand is not defined. The wording is left open; what matters is that
  // parsing fails and says something.
  for (const char *text : {"func @f() {\n  %t = arm_sme.get_tile vector<[4]x[4]xi32>\n}\n",
                           "func @f() {\n  %t = arm_sme.get_tile :\n}\n",
                           "func @f(%t: vector<[4]x[4]xf32>) {\n  %c = arm_sme.copy_tile %t : "
                           "vector<[4]x[4]xi32>\n}\n",
                           "func @f() {\n  %c = arm_sme.copy_tile %u : vector<[4]x[4]xi32>\n}\n"}) {
    // A new harness for each text keeps the diagnostics of one from satisfying the check for the
    // next.
    Harness h;
    Block block;
    EXPECT_FALSE(h.parse(text, block)) << text;
    EXPECT_FALSE(h.diagnostics.empty()) << text;
  }
}

TEST(CreationSyntax, TileIdOfAnotherKindIsNoTileId) {
  Harness h;
  Block block;
  // A string under the name tile_id passes verification, whereas an integer of the wrong type,
  // such as i64, is rejected in the cases above.
  ASSERT_TRUE(h.parse(
      "func @f() {\n  %t = arm_sme.zero {tile_id = \"x\"} : vector<[4]x[4]xi32>\n}\n", block));
  auto zero = cast<ZeroOp>(cast<FuncOp>(block.front()).getBody().front());
  // The accessor gives null for a value that is not an integer, so callers see the operation as
  // having no tile ID yet.
  EXPECT_FALSE(ArmSMETileOpInterface(zero).getTileId());
}

}  // namespace
}  // namespace qorvel::arm_sme::test
