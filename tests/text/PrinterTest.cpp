// The printer: custom syntax where the IR verifies, the generic form where it does not or where
// asked, values it cannot name, and the buffer it writes through.
#include "OutputBuffer.h"
#include "TextTestSupport.h"
#include "tavrin/raw_ostream.h"

namespace qorvel::test {
namespace {

using PrinterTest = TextTest;

constexpr const char *kMismatchedPair =
    "%a = \"test.plain\"() : () -> i32\n"
    "%b = \"test.plain\"() : () -> i64\n"
    "%c = \"test.pair\"(%a, %b) : (i32, i64) -> i32\n";

TEST_F(PrinterTest, WhatDoesNotVerifyIsWrittenGenericAndSilently) {
  ASSERT_TRUE(parse(kMismatchedPair));
  EXPECT_EQ(print(),
            "%0 = \"test.plain\"() : () -> i32\n"
            "%1 = \"test.plain\"() : () -> i64\n"
            "%2 = \"test.pair\"(%0, %1) : (i32, i64) -> i32\n");
  EXPECT_TRUE(diagnostics.empty()) << diagnostics.front();
  // Taken as verified, the operation's own syntax is used whatever it holds.
  EXPECT_EQ(print({.assumeVerified = true}),
            "%0 = \"test.plain\"() : () -> i32\n"
            "%1 = \"test.plain\"() : () -> i64\n"
            "%2 = test.pair %0, %1 : i32\n");
}

TEST_F(PrinterTest, GenericFlagKeepsOnlyFuncAndReturnInTheirSyntax) {
  ASSERT_TRUE(
      parse("func @f(%a: i32) {\n"
            "  %b = test.pair %a, %a : i32\n"
            "  test.scope {\n"
            "    test.tagged <x> {n = 1}\n"
            "  }\n"
            "  return %b : i32\n"
            "}\n"));
  EXPECT_EQ(print({.generic = true}),
            "func @f(%0: i32) {\n"
            "  %1 = \"test.pair\"(%0, %0) : (i32, i32) -> i32\n"
            "  \"test.scope\"() ({\n"
            "    \"test.tagged\"() {n = 1 : i64, tag = \"x\"} : () -> ()\n"
            "  }) : () -> ()\n"
            "  return %1 : i32\n"
            "}\n");
  std::string generic = print({.generic = true});
  clearBlock();
  EXPECT_EQ(roundTrip(generic),
            "func @f(%0: i32) {\n"
            "  %1 = test.pair %0, %0 : i32\n"
            "  test.scope {\n"
            "    test.tagged <x> {n = 1 : i64}\n"
            "  }\n"
            "  return %1 : i32\n"
            "}\n");
}

TEST_F(PrinterTest, OneOperationIsNumberedAsInItsFunction) {
  ASSERT_TRUE(
      parse("func @f(%a: i32) {\n"
            "  %b = test.pair %a, %a : i32\n"
            "  test.scope {\n"
            "    %c = test.pair %b, %a : i32\n"
            "  }\n"
            "}\n"));
  Operation *scope = cast<FuncOp>(block.front()).getBody().back();
  std::string text;
  tavrin::raw_string_ostream os(text);
  printOperation(scope, os);
  EXPECT_EQ(text, "test.scope {\n  %2 = test.pair %1, %0 : i32\n}");
}

TEST_F(PrinterTest, ValuesOutOfReachAreShownAsSuch) {
  ASSERT_TRUE(
      parse("%a = \"test.plain\"() : () -> i32\n"
            "\"test.plain\"(%a) : (i32) -> ()\n"
            "%p = test.pair %a, %a : i32\n"
            "func @f(%x: i32) {\n"
            "  \"test.plain\"(%x) : (i32) -> ()\n"
            "}\n"));
  Operation *user = block.front()->getNextNode();
  Operation *pair = user->getNextNode();
  // A function names only its own values, whatever was numbered before it.
  Operation *inner = cast<FuncOp>(block.back()).getBody().front();
  inner->setOperand(0, block.front()->getResult(0));
  EXPECT_EQ(TextTest::print(),
            "%0 = \"test.plain\"() : () -> i32\n"
            "\"test.plain\"(%0) : (i32) -> ()\n"
            "%1 = test.pair %0, %0 : i32\n"
            "func @f(%0: i32) {\n"
            "  \"test.plain\"(<<unknown value>>) : (i32) -> ()\n"
            "}\n");
  auto print = [](Operation *op) {
    std::string text;
    tavrin::raw_string_ostream os(text);
    printOperation(op, os);
    return text;
  };
  // Alone, an operation outside functions is numbered as in the run of its block.
  EXPECT_EQ(print(user), "\"test.plain\"(%0) : (i32) -> ()");
  user->setOperand(0, cast<FuncOp>(block.back()).getBody().getArgument(0));
  EXPECT_EQ(print(user), "\"test.plain\"(<<unknown value>>) : (i32) -> ()");
  user->setOperand(0, Value());
  EXPECT_EQ(print(user), "\"test.plain\"(<<null value>>) : (<<null type>>) -> ()");
  // The custom form is not tried on an operation that lacks an operand.
  pair->setOperand(1, Value());
  EXPECT_EQ(print(pair), "%1 = \"test.pair\"(%0, <<null value>>) : (i32, <<null type>>) -> i32");
}

// A stream that, the first time a print hands it text, prints the same block itself: a second
// print of the same IR that starts and ends in the middle of the first, as another thread's may.
class InterruptingStream final : public tavrin::raw_ostream {
 public:
  explicit InterruptingStream(Block &block) : block_(block) {}
  std::string text, interruption;

 private:
  void writeToSink(const char *data, size_t size) override {
    if (!interrupted_) {
      interrupted_ = true;
      tavrin::raw_string_ostream os(interruption);
      printBlock(block_, os);
    }
    text.append(data, size);
  }
  Block &block_;
  bool interrupted_ = false;
};

TEST_F(PrinterTest, APrintOnlyReadsTheIr) {
  // Long enough for the printer to hand text on before it is done.
  std::string source = "func @f(%a: i32) {\n  %v0 = test.pair %a, %a : i32\n";
  std::string expected = "func @f(%0: i32) {\n  %1 = test.pair %0, %0 : i32\n";
  for (int i = 1; i < 300; ++i) {
    source +=
        "  %v" + std::to_string(i) + " = test.pair %a, %v" + std::to_string(i - 1) + " : i32\n";
    expected +=
        "  %" + std::to_string(i + 1) + " = test.pair %0, %" + std::to_string(i) + " : i32\n";
  }
  // Then a small function, numbered afresh, and a value outside functions.
  source +=
      "}\n"
      "func @g(%b: i32) {\n"
      "  %c = test.pair %b, %b : i32\n"
      "}\n"
      "%x = \"test.plain\"() : () -> i32\n";
  expected +=
      "}\n"
      "func @g(%0: i32) {\n"
      "  %1 = test.pair %0, %0 : i32\n"
      "}\n"
      "%0 = \"test.plain\"() : () -> i32\n";
  ASSERT_TRUE(parse(source));
  InterruptingStream os(block);
  printBlock(block, os);
  EXPECT_EQ(os.interruption, expected);
  EXPECT_EQ(os.text, expected);
}

// Texts of every length around the block size, each in a heap block of exactly its size, so
// that a read past one is an AddressSanitizer report; written where the buffer has room, and
// where it is nearly full and must be passed on first.
TEST(OutputBufferTest, PaddedTextsAreWrittenWholeFromAnyText) {
  for (size_t size : {0, 1, 3, 15, 16, 17, 31, 32, 33, 48, 63, 64, 65, 100}) {
    std::unique_ptr<char[]> exact = std::make_unique<char[]>(size);
    for (size_t i = 0; i < size; ++i) exact[i] = char('a' + i % 26);
    std::string_view original(exact.get(), size);
    text::PaddedText padded(original);
    for (size_t before : {0, 4000, 4090, 4095}) {
      std::string out;
      {
        tavrin::raw_string_ostream target(out);
        text::OutputBuffer buffer(target);
        buffer << std::string(before, '.');
        buffer.writePadded(padded.ref());
        buffer.writePadded(padded.ref().prefix(size / 2));
        const char number[4] = {'%', '4', '2', '!'};
        buffer.writeBlock(number, 3);
      }
      EXPECT_EQ(out, std::string(before, '.') + std::string(original) +
                         std::string(original.substr(0, size / 2)) + "%42")
          << size << " bytes after " << before;
    }
  }
}

TEST_F(PrinterTest, AttributeNamesAndStringsAreWrittenToReadBack) {
  const char *text =
      "\"test.plain\"() {_c.d = array<i8: -1>, \"a b\" = \"q\\\"\\\\\\0A\", e = {\"\" = 1 : i1}} : "
      "() -> ()\n"
      "test.tagged #test.level<4 : i64> {\"x y\" = -5 : si4}\n";
  EXPECT_EQ(roundTrip(text), text);
}

}  // namespace
}  // namespace qorvel::test
