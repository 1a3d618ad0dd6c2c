// Input meant to hurt: deep nesting, huge counts and sizes, floods of errors. Each is an error at
// once, with one diagnostic, and no crash.
#include <cstring>
#include <memory>

#include "TextTestSupport.h"

namespace qorvel::test {
namespace {

using HostileInputTest = TextTest;

std::string repeat(StringRef piece, size_t times) {
  std::string text;
  text.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) text.append(piece);
  return text;
}

TEST_F(HostileInputTest, RegionsNestUpTo256Levels) {
  EXPECT_TRUE(parse(repeat("test.scope {\n", 256) + repeat("}\n", 256)));
  clearBlock();
  EXPECT_EQ(errorOf(repeat("test.scope {\n", 257) + repeat("}\n", 257)),
            "257:12: regions nested deeper than 256 levels");
  EXPECT_EQ(errorOf(repeat("\"test.plain\"() ({\n", 200000)),
            "257:17: regions nested deeper than 256 levels");
}

TEST_F(HostileInputTest, AttributesNestUpTo256Levels) {
  // 255 dictionaries around an integer are 256 attributes.
  EXPECT_TRUE(parseAttribute(repeat("{a = ", 255) + "1" + repeat("}", 255), &context));
  EXPECT_FALSE(parseAttribute(repeat("{a = ", 256) + "1" + repeat("}", 256), &context));
  EXPECT_FALSE(parseAttribute(repeat("{a = ", 200000), &context));
  EXPECT_FALSE(parseAttribute(repeat("[", 200000), &context));
  ASSERT_EQ(diagnostics.size(), 3u);
  EXPECT_EQ(diagnostics[0], "1:1281: attributes nested deeper than 256 levels");
  EXPECT_EQ(diagnostics[1], "1:1281: attributes nested deeper than 256 levels");
  EXPECT_EQ(diagnostics[2], "1:1: expected an attribute, but found '['");
}

TEST_F(HostileInputTest, TypesNestUpTo256Levels) {
  EXPECT_FALSE(parseType(repeat("vector<", 200000), &context));
  ASSERT_EQ(diagnostics.size(), 1u);
  EXPECT_EQ(diagnostics[0], "1:1793: types nested deeper than 256 levels");
}

TEST_F(HostileInputTest, ParsingStopsAtTheFirstError) {
  EXPECT_EQ(errorOf(repeat("bogus line\n", 100000)), "1:1: unregistered operation 'bogus'");
  EXPECT_EQ(errorOf("%a = \"test.plain\"() : () -> i32\n" +
                    repeat("\"test.plain\"(%b) : (i32) -> ()\n", 100000)),
            "2:14: use of undefined value '%b'");
}

TEST_F(HostileInputTest, LongTokensAreShownByTheirStart) {
  EXPECT_EQ(errorOf("\"test.plain\"() : () -> " + repeat("x", 100000)),
            "1:24: expected a type, but found '" + repeat("x", 40) + "...'");
  EXPECT_EQ(
      errorOf("%a = \"arith.constant\"() <{value = " + repeat("9", 100000) + "}> : () -> i64"),
      "1:35: integer " + repeat("9", 40) + "... does not fit in 128 bits");
}

TEST_F(HostileInputTest, TextEndingInsideTheParametersOfALongNameIsNotReadPast) {
  const std::string name = repeat("L", 200);
  const std::pair<std::string, std::string> cases[] = {
      {name + "vector<", "1:11: expected a type, but found '" + repeat("L", 40) + "...'"},
      {"!test." + name + "<", "1:11: dialect 'test' provides no type parsing hook"},
  };
  for (const auto &[type, expected] : cases) {
    // Held in a buffer of its own size, so that a read past its end leaves the allocation.
    std::string text = "func@f(%0:" + type;
    std::unique_ptr<char[]> buffer(new char[text.size()]);
    std::memcpy(buffer.get(), text.data(), text.size());
    EXPECT_EQ(errorOf(StringRef(buffer.get(), text.size())), expected);
  }
}

TEST_F(HostileInputTest, ManyOperationsReadAndPrintBack) {
  std::string text = "func @f(%0: i32) {\n";
  for (int i = 1; i <= 50000; ++i)
    text += "  %" + std::to_string(i) + " = test.pair %" + std::to_string(i - 1) + ", %0 : i32\n";
  text += "  return %50000 : i32\n}\n";
  EXPECT_EQ(roundTrip(text), text);
}

TEST_F(HostileInputTest, CompletionOffersTheDialectsTokens) {
  std::vector<std::string> offered;
  std::string text = "\"test.plain\"() {a = #test.";
  ParserConfig config;
  config.completionPoint = text.data() + text.size();
  config.offeredTokens = &offered;
  EXPECT_EQ(errorOf(text, config), "1:27: no mnemonic");
  EXPECT_EQ(offered, (std::vector<std::string>{"level", "mode", "quiet"}));

  // The position may sit in the blanks before the token it stands for.
  offered.clear();
  text = "\"test.plain\"() {a = #test. \n";
  config.completionPoint = text.data() + 27;
  EXPECT_EQ(errorOf(text, config), "1:28: no mnemonic");
  EXPECT_EQ(offered.size(), 3u);

  // Elsewhere nothing is offered, and the position reads as nothing the parser expected.
  offered.clear();
  text = "\"test.plain\"() : () -> ()";
  config.completionPoint = text.data() + 17;
  EXPECT_EQ(errorOf(text, config), "1:18: expected '(', but found the completion point");
  EXPECT_TRUE(offered.empty());
}

}  // namespace
}  // namespace qorvel::test
