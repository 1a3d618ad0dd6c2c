// The printer: custom syntax where the IR verifies, the generic form where it does not or where
// asked, values it cannot name, and the buffer it writes through.
#include <functional>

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
  // Alone, an operation outside functions is numbered as in the run of its block, which has not
  // reached the operations after it: their values are out of its reach, in either print.
  EXPECT_EQ(print(user), "\"test.plain\"(%0) : (i32) -> ()");
  user->setOperand(0, pair->getResult(0));
  EXPECT_EQ(print(user), "\"test.plain\"(<<unknown value>>) : (i32) -> ()");
  EXPECT_NE(TextTest::print().find(std::string("\n") + print(user) + "\n"), std::string::npos);
  EXPECT_EQ(print(pair), "%1 = test.pair %0, %0 : i32");
  user->setOperand(0, cast<FuncOp>(block.back()).getBody().getArgument(0));
  EXPECT_EQ(print(user), "\"test.plain\"(<<unknown value>>) : (i32) -> ()");
  user->setOperand(0, Value());
  EXPECT_EQ(print(user), "\"test.plain\"(<<null value>>) : (<<null type>>) -> ()");
  // The custom form is not tried on an operation that lacks an operand.
  pair->setOperand(1, Value());
  EXPECT_EQ(print(pair), "%1 = \"test.pair\"(%0, <<null value>>) : (i32, <<null type>>) -> i32");
}

// Values are numbered in the order of the IR (an operation's results, then each of its regions in
// turn), however the text meets them: before their definition, where IR that does not verify
// uses them so, or in regions that a syntax leaves out or writes in another order.
TEST_F(PrinterTest, NumbersFollowTheIrWhereverTheTextMeetsTheValues) {
  auto nth = [](Block &block, int n) {
    Operation *op = block.front();
    while (n--) op = op->getNextNode();
    return op;
  };
  auto body = [](Operation *op) -> Block & { return op->getRegion(0).front(); };
  const char *scoped =
      "func @f(%a: i32) {\n"
      "  %b = test.pair %a, %a : i32\n"
      "  test.scope {\n"
      "    %c = test.pair %b, %a : i32\n"
      "  }\n"
      "  %d = test.pair %b, %b : i32\n"
      "}\n";
  struct Case {
    const char *source;
    std::function<void(Block &)> edit;
    PrintFlags flags;
    const char *expected;
  };
  const Case cases[] = {
      // Uses of a later value of the same block and of one in a region.
      {scoped,
       [&](Block &top) {
         Block &f = body(top.front());
         nth(f, 0)->setOperand(0, nth(f, 2)->getResult(0));
         nth(f, 0)->setOperand(1, body(nth(f, 1)).front()->getResult(0));
       },
       {},
       "func @f(%0: i32) {\n"
       "  %1 = test.pair %3, %2 : i32\n"
       "  test.scope {\n"
       "    %2 = test.pair %1, %0 : i32\n"
       "  }\n"
       "  %3 = test.pair %1, %1 : i32\n"
       "}\n"},
      // An argument of a region's entry block, which `test.scope` does not write, still counts.
      {scoped,
       [&](Block &top) {
         Block &f = body(top.front());
         Value hidden = body(nth(f, 1)).addArgument(nth(f, 0)->getResult(0).getType());
         nth(f, 2)->setOperand(0, hidden);
       },
       {},
       "func @f(%0: i32) {\n"
       "  %1 = test.pair %0, %0 : i32\n"
       "  test.scope {\n"
       "    %3 = test.pair %1, %0 : i32\n"
       "  }\n"
       "  %4 = test.pair %2, %1 : i32\n"
       "}\n"},
      // Taken as verified, `test.scope` writes only its first region: the second one's values
      // still count, and one of them is shown where it is used.
      {"func @f(%a: i32) {\n"
       "  \"test.scope\"() ({\n"
       "    %b = test.pair %a, %a : i32\n"
       "  }, {\n"
       "    %c = test.pair %a, %a : i32\n"
       "  }) : () -> ()\n"
       "  %d = test.pair %a, %a : i32\n"
       "}\n",
       [&](Block &top) {
         Operation *scope = body(top.front()).front();
         scope->getNextNode()->setOperand(1, scope->getRegion(1).front().front()->getResult(0));
       },
       {.assumeVerified = true},
       "func @f(%0: i32) {\n"
       "  test.scope {\n"
       "    %1 = test.pair %0, %0 : i32\n"
       "  }\n"
       "  %3 = test.pair %0, %2 : i32\n"
       "}\n"},
      // `test.swap` writes its second region first.
      {"func @f(%a: i32) {\n"
       "  test.swap {\n"
       "    %b = test.pair %a, %a : i32\n"
       "  } {\n"
       "    %c = test.pair %a, %a : i32\n"
       "  }\n"
       "  %d = test.pair %a, %a : i32\n"
       "}\n",
       [](Block &) {},
       {},
       "func @f(%0: i32) {\n"
       "  test.swap {\n"
       "    %2 = test.pair %0, %0 : i32\n"
       "  } {\n"
       "    %1 = test.pair %0, %0 : i32\n"
       "  }\n"
       "  %3 = test.pair %0, %0 : i32\n"
       "}\n"},
      // Outside functions the run reaches as far as the operation being written: a value of a
      // later operation is out of reach, a later one of the same operation is not.
      {"%a = \"test.plain\"() : () -> i32\n"
       "\"test.plain\"(%a) : (i32) -> ()\n"
       "%b = \"test.plain\"() : () -> i32\n"
       "test.scope {\n"
       "  \"test.plain\"(%b) : (i32) -> ()\n"
       "  %c = \"test.plain\"() : () -> i32\n"
       "}\n",
       [&](Block &top) {
         nth(top, 1)->setOperand(0, nth(top, 2)->getResult(0));
         Operation *inner = body(nth(top, 3)).front();
         inner->setOperand(0, inner->getNextNode()->getResult(0));
       },
       {},
       "%0 = \"test.plain\"() : () -> i32\n"
       "\"test.plain\"(<<unknown value>>) : (i32) -> ()\n"
       "%1 = \"test.plain\"() : () -> i32\n"
       "test.scope {\n"
       "  \"test.plain\"(%2) : (i32) -> ()\n"
       "  %2 = \"test.plain\"() : () -> i32\n"
       "}\n"},
  };
  for (const Case &c : cases) {
    clearBlock();
    ASSERT_TRUE(parse(c.source)) << c.source;
    c.edit(block);
    EXPECT_EQ(print(c.flags), c.expected);
  }

  // Past a thousand, in lists of results and of operands; then the same after a use of the
  // last value at the start.
  std::string source = "func @f(%a: i32) {\n", expected = "func @f(%0: i32) {\n";
  for (int i = 1; i <= 1000; ++i) {
    source += "  %v" + std::to_string(i) + " = test.pair %a, %a : i32\n";
    expected += "  %" + std::to_string(i) + " = test.pair %0, %0 : i32\n";
  }
  source += "  %r, %s = \"test.plain\"(%v999, %v1000, %a) : (i32, i32, i32) -> (i32, i32)\n}\n";
  expected +=
      "  %1001, %1002 = \"test.plain\"(%999, %1000, %0) : (i32, i32, i32) -> (i32, i32)\n}\n";
  clearBlock();
  ASSERT_TRUE(parse(source));
  EXPECT_EQ(print(), expected);
  Block &f = body(block.front());
  f.front()->setOperand(1, f.back()->getResult(1));
  expected.replace(expected.find("%1 = test.pair %0, %0"), 21, "%1 = test.pair %0, %1002");
  EXPECT_EQ(print(), expected);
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
