// Where the writer puts a file: after what the string holds, and nowhere when it refuses; and
// the numbers it gives values, which start afresh in each function and reach into regions.
#include "BytecodeTestSupport.h"

namespace bctest {
namespace {

class WriterOutputTest : public BytecodeTest {
 protected:
  /// Parses the text, writes it, reads the bytes back and prints them: the text comes back,
  /// every value under the number it had.
  void expectReadBackAsWritten(const char *text) {
    Block block, into;
    parse(text, block);
    std::string bytes = write(block);
    ASSERT_TRUE(succeeded(readBytecodeFile(bytes, into, &context, "in.qbc"))) << allMessages();
    EXPECT_EQ(print(into), text);
  }
};

TEST_F(WriterOutputTest, AFileGoesAfterWhatTheStringHolds) {
  Block block;
  parse("func @f(%0: i32) {\n  return %0 : i32\n}\n", block);
  std::string alone = write(block);
  std::string after = "held";
  ASSERT_TRUE(succeeded(writeBytecodeFile(block, after))) << allMessages();
  EXPECT_EQ(after, "held" + alone);
}

TEST_F(WriterOutputTest, ARefusedFileLeavesTheStringAsItWas) {
  Block block;
  // Written in full before it is refused: the function goes out, then the record that cannot.
  parse("func @f(%0: i32) {\n  return %0 : i32\n}\n", block);
  create(block, "test.plain");
  std::string out = "held";
  EXPECT_TRUE(failed(writeBytecodeFile(block, out)));
  EXPECT_EQ(out, "held");
}

TEST_F(WriterOutputTest, ValuesAroundAndInsideFunctionsKeepTheirNumbers) {
  // A value from before a function is used after it; the functions number from %0 and use the
  // same numbers for different values.
  const char *text =
      "%0 = \"arith.constant\"() <{value = 7 : i32}> : () -> i32\n"
      "func @first(%0: i32) {\n"
      "  %1 = \"arith.muli\"(%0, %0) : (i32, i32) -> i32\n"
      "  return %1 : i32\n"
      "}\n"
      "%1 = \"arith.muli\"(%0, %0) : (i32, i32) -> i32\n"
      "func @second(%0: index, %1: i32) {\n"
      "  %2 = \"arith.muli\"(%1, %1) : (i32, i32) -> i32\n"
      "  %3 = \"arith.muli\"(%0, %0) : (index, index) -> index\n"
      "  return %3, %2 : index, i32\n"
      "}\n"
      "%2 = \"arith.muli\"(%1, %0) : (i32, i32) -> i32\n";
  expectReadBackAsWritten(text);
}

TEST_F(WriterOutputTest, ValuesFromAroundARegionAreUsedInsideIt) {
  // The region is not a function: its operations see the function's argument and the results
  // before it, at any depth.
  const char *text =
      "func @f(%0: i32) {\n"
      "  %1 = \"arith.muli\"(%0, %0) : (i32, i32) -> i32\n"
      "  \"test.wrap\"(%1) ({\n"
      "    %2 = \"arith.muli\"(%1, %0) : (i32, i32) -> i32\n"
      "    \"test.wrap\"() ({\n"
      "      %3 = \"arith.muli\"(%2, %1) : (i32, i32) -> i32\n"
      "      %4 = \"arith.muli\"(%3, %0) : (i32, i32) -> i32\n"
      "    }) : () -> ()\n"
      "  }) : (i32) -> ()\n"
      "  %5 = \"arith.muli\"(%1, %0) : (i32, i32) -> i32\n"
      "  return %5 : i32\n"
      "}\n";
  expectReadBackAsWritten(text);
}

}  // namespace
}  // namespace bctest
