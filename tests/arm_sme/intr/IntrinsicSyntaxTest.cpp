// The instruction-level operations in the generic form and in bytecode: every one goes through
// text and both bytecode versions unchanged, and the properties dictionary is read as
// the operations' conversions say.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "IntrinsicHarness.h"

namespace qorvel::arm_sme::test {
namespace {

// Adds no state of its own; the test body makes its harness, so no diagnostics carry over from one
// instruction to the next.
class EveryInstruction : public ::testing::TestWithParam<Instruction> {};

TEST_P(EveryInstruction, GoesThroughTextAndBytecodeUnchanged) {
  Harness h;
  std::string text = functionOf(validLine(GetParam()));
  Block block;
  ASSERT_TRUE(h.parse(text, block)) << ::testing::PrintToString(h.diagnostics);
  // The line from validLine has to be spelled exactly as the printer writes it, since the input is
  // also the expected output here and for both bytecode versions.
  EXPECT_EQ(Harness::print(block), text);
  EXPECT_EQ(h.throughBytecode(block, 5), text);
  EXPECT_EQ(h.throughBytecode(block, 6), text);
  // Parsing and both round trips may succeed and still leave a diagnostic behind; this catches one
  // from any of them.
  EXPECT_TRUE(h.diagnostics.empty()) << ::testing::PrintToString(h.diagnostics);
}

INSTANTIATE_TEST_SUITE_P(All, EveryInstruction, ::testing::ValuesIn(kInstructions), nameOf);

// Drops only the lines that begin with two slashes in the first column, because rfind from
// position 0 can match nowhere else. Indented or trailing comments stay. Each kept line ends in a
// newline, even if the last one in the text had none.
std::string withoutComments(const std::string &text) {
  std::istringstream lines(text);
  std::string kept, line;
  while (std::getline(lines, line))
    if (line.rfind("//", 0) != 0) kept += line + "\n";
  return kept;
}

TEST(Example, ReadsVerifiesAndPrintsAsWritten) {
  std::ifstream file(ARM_SME_EXAMPLES_DIR "/instructions.qorvel");
  ASSERT_TRUE(file) << "examples/instructions.qorvel is missing";
  std::stringstream contents;
  contents << file.rdbuf();
  // Only the expectation loses its comments. The parser below is given the file as it stands, so
  // reading past them is tested too.
  std::string expected = withoutComments(contents.str());

  Harness h;
  Block block;
  ASSERT_TRUE(h.parse(contents.str(), block)) << ::testing::PrintToString(h.diagnostics);
  EXPECT_EQ(Harness::print(block), expected);
  EXPECT_EQ(h.throughBytecode(block, 5), expected);
  EXPECT_EQ(h.throughBytecode(block, 6), expected);
  // Each instruction appears once.
  for (const Instruction &op : kInstructions) {
    // The closing quote and the parenthesis keep a name from matching a longer one: the search for
    // arm_sme.intr.mopa does not stop at arm_sme.intr.mopa.wide.
    std::string call = std::string("\"") + op.name + "\"(";
    size_t first = expected.find(call);
    // Needed beside the next check: for a missing name both searches return npos and would compare
    // equal.
    EXPECT_NE(first, std::string::npos) << op.name;
    EXPECT_EQ(expected.rfind(call), first) << op.name;
  }
}

// A pair of spellings for one operation. The second differs from the first where reading drops,
// moves or rewrites something, and equals it where all is kept.
struct Reading {
  const char *line;
  const char *printed;  // as the printer writes the line back
};

// GoogleTest finds this by the namespace of its argument and shows the row's text in a failure
// instead of the bytes of the struct.
void PrintTo(const Reading &r, std::ostream *os) { *os << r.line; }

class PropertiesInText : public ::testing::TestWithParam<Reading> {};

TEST_P(PropertiesInText, AreReadAsTheLenientConversionSays) {
  Harness h;
  Block block;
  ASSERT_TRUE(h.parse(functionOf(GetParam().line), block))
      << ::testing::PrintToString(h.diagnostics);
  EXPECT_EQ(Harness::print(block), functionOf(GetParam().printed));
}

// No name function is given, so the tests are numbered by row, and inserting a row renumbers those
// after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, PropertiesInText,
    ::testing::Values(
        // Keys other than the property's are ignored, and not kept.
        Reading{"\"arm_sme.intr.ld1b.horiz\"(%0, %1, %2) <{extra = 1 : i32, tile_id = 4 : i32}> : "
                "(vector<[4]xi1>, !tavrin.ptr, i32) -> ()",
                "\"arm_sme.intr.ld1b.horiz\"(%0, %1, %2) <{tile_id = 4 : i32}> : "
                "(vector<[4]xi1>, !tavrin.ptr, i32) -> ()"},
        // An inherent name in the attribute dictionary lands in the record.
        Reading{"\"arm_sme.intr.st1q.vert\"(%0, %1, %2) {tile_id = 5 : i32} : "
                "(vector<[4]xi1>, !tavrin.ptr, i32) -> ()",
                "\"arm_sme.intr.st1q.vert\"(%0, %1, %2) <{tile_id = 5 : i32}> : "
                "(vector<[4]xi1>, !tavrin.ptr, i32) -> ()"},
        // Discardable attributes stay beside the property.
        Reading{"\"arm_sme.intr.mops\"(%0, %0, %3, %3) <{tile_id = 1 : i32}> {note = \"x\"} : "
                "(vector<[4]xi1>, vector<[4]xi1>, vector<[4]xf32>, vector<[4]xf32>) -> ()",
                "\"arm_sme.intr.mops\"(%0, %0, %3, %3) <{tile_id = 1 : i32}> {note = \"x\"} : "
                "(vector<[4]xi1>, vector<[4]xi1>, vector<[4]xf32>, vector<[4]xf32>) -> ()"},
        Reading{
            "\"arm_sme.intr.str\"(%2, %1, %2) {note = 1 : i32} : (i32, !tavrin.ptr, i32) -> ()",
            "\"arm_sme.intr.str\"(%2, %1, %2) {note = 1 : i32} : (i32, !tavrin.ptr, i32) -> ()"},
        // A mask is any 32 bits: written unsigned, printed signed.
        Reading{"\"arm_sme.intr.zero\"() <{tile_mask = 4294967295 : i32}> : () -> ()",
                "\"arm_sme.intr.zero\"() <{tile_mask = -1 : i32}> : () -> ()"}));

struct Rejection {
  const char *line;
  const char *diagnostic;
};

void PrintTo(const Rejection &r, std::ostream *os) { *os << r.line; }

class RejectedText : public ::testing::TestWithParam<Rejection> {};

// A dictionary that does not convert is reported where it begins.
TEST_P(RejectedText, ReportsWordForWordAtItsPlace) {
  Harness h;
  Block block;
  EXPECT_FALSE(h.parse(functionOf(GetParam().line), block));
  EXPECT_EQ(h.takeFirst(), GetParam().diagnostic);
}

// The spelling decides who reports an i64 tile_id. In the plain attribute dictionary it is refused
// while reading, at the dictionary, as the read.vert row shows; between angle brackets it converts
// and is left to the verifier. An operation without properties refuses even an empty pair of angle
// brackets.
INSTANTIATE_TEST_SUITE_P(
    Cases, RejectedText,
    ::testing::Values(
        Rejection{"\"arm_sme.intr.ld1w.vert\"(%0, %1, %2) <{tile_id = \"one\"}> : "
                  "(vector<[4]xi1>, !tavrin.ptr, i32) -> ()",
                  "2:40: 'arm_sme.intr.ld1w.vert' op Invalid attribute `tile_id` in property "
                  "conversion: \"one\""},
        Rejection{"\"arm_sme.intr.zero\"() <{tile_mask = #arm_sme.layout<vertical>}> : () -> ()",
                  "2:25: 'arm_sme.intr.zero' op Invalid attribute `tile_mask` in property "
                  "conversion: #arm_sme.layout<vertical>"},
        Rejection{"\"arm_sme.intr.read.vert\"(%3, %0, %2) {tile_id = 1 : i64} : "
                  "(vector<[4]xf32>, vector<[4]xi1>, i32) -> vector<[4]xf32>",
                  "2:40: 'arm_sme.intr.read.vert' op attribute 'tile_id' failed to satisfy "
                  "constraint: 32-bit signless integer attribute"},
        Rejection{"%4 = \"arm_sme.intr.cntsd\"() <{}> : () -> i64",
                  "2:31: 'arm_sme.intr.cntsd' op this operation has empty properties"},
        Rejection{"\"arm_sme.intr.str\"(%2, %1, %2) <{tile_id = 0 : i32}> : "
                  "(i32, !tavrin.ptr, i32) -> ()",
                  "2:34: 'arm_sme.intr.str' op this operation has empty properties"},
        Rejection{"arm_sme.intr.zero",
                  "2:3: custom op 'arm_sme.intr.zero' has no custom syntax; write its name "
                  "quoted, in the generic form"}));

}  // namespace
}  // namespace qorvel::arm_sme::test
