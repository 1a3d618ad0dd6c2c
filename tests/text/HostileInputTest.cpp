// Input meant to hurt: deep nesting, huge counts and sizes, floods of errors. Each is an error at
// once, with one diagnostic, and no crash.
#include <sys/mman.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../../host/lib/text/Lexer.h"
#include "TextTestSupport.h"
#include "tavrin/raw_ostream.h"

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

TEST_F(HostileInputTest, EveryPieceOfTheInputThatAMessageQuotesIsClippedAndEscaped) {
  const std::string v = repeat("v", 100000), nines = repeat("9", 100000);
  auto clipped = [](const std::string &piece) { return piece.substr(0, 40) + "..."; };
  const std::string value = clipped("%" + v);
  const std::string defined = "%" + v + " = \"test.plain\"() : () -> i32\n";
  const std::pair<std::string, std::string> cases[] = {
      {v, "1:1: unregistered operation '" + clipped(v) + "'"},
      {"\"" + v + "\"() : () -> ()", "1:1: unregistered operation '" + clipped(v) + "'"},
      // A backslash of the name is doubled, so that it shows apart from an escaped byte.
      {"\"x\\\\x18\"() : () -> ()", "1:1: unregistered operation 'x\\\\x18'"},
      {"\"x\\18\"() : () -> ()", "1:1: unregistered operation 'x\\x18'"},
      {"\"test.plain\"(%" + v + ") : (i32) -> ()", "1:14: use of undefined value '" + value + "'"},
      {"%" + v + "#1 = \"test.plain\"() : () -> i32",
       "1:1: expected a value name without '#', but found '" + value + "'"},
      {"%a = \"test.plain\"() : () -> i32\n\"test.plain\"(%a#" + nines + ") : (i32) -> ()",
       "2:14: result number in '" + clipped("%a#" + nines) + "' is too large"},
      {defined + defined, "2:1: value '" + value + "' is already defined"},
      {defined + "\"test.plain\"(%" + v + "#1) : (i32) -> ()",
       "2:14: use of '" + value + "#1', but '" + value + "' has only 1 value"},
      {defined + "\"test.plain\"(%" + v + ") : (i64) -> ()",
       "2:14: '" + value + "' has type i32, but i64 is expected"},
      {"func " + v + "() {\n}", "1:6: expected a symbol name, but found '" + clipped(v) + "'"},
      {"func @" + v + ".x() {\n}",
       "1:6: expected a symbol name of letters, digits and '_', but found '" + clipped("@" + v) +
           "'"},
      {"\"test.plain\"() {" + v + " = 1, " + v + " = 2} : () -> ()",
       "1:" + std::to_string(23 + v.size()) + ": name '" + clipped(v) +
           "' is repeated in the dictionary"},
      {"\"test.plain\"() {\"a\\\\b\" = 1, \"a\\\\b\" = 2} : () -> ()",
       "1:29: name 'a\\\\b' is repeated in the dictionary"},
      {"\"test.plain\"() {a = #" + v + ".x} : () -> ()",
       "1:21: dialect '" + clipped(v) + "' is not loaded"},
      {"\"test.plain\"() : () -> !" + v + ".x", "1:24: dialect '" + clipped(v) + "' is not loaded"},
      {"\"test.plain\"() : () -> i" + nines,
       "1:24: integer width must be from 1 to 65535, but found '" + clipped("i" + nines) + "'"},
      {"\"test.plain\"() : () -> \"a\\\\b\"", "1:24: expected a type, but found '\"a\\\\\\\\b\"'"},
  };
  for (const auto &[text, expected] : cases)
    EXPECT_EQ(errorOf(text), expected) << text.substr(0, 80);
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

TEST(LineCounter, LinesAndColumnsGoPastFourBillion) {
  // The parser's own count, over a text of 2^32 + 64 bytes that the system maps without memory
  // of its own: zeros, but for two line breaks.
  const uint64_t k4G = uint64_t(1) << 32;
  size_t size = size_t(k4G) + 64;
  void *mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(mapped, MAP_FAILED);
  char *text = static_cast<char *>(mapped);
  text[3] = '\n';
  text[k4G + 20] = '\n';
  text::LineCounter lines(StringRef(text, size));
  auto position = [&](uint64_t offset) {
    text::LineCounter::Position p = lines.positionOf(text + offset);
    return std::make_pair(p.line, p.column);
  };
  EXPECT_EQ(position(2), std::make_pair(uint64_t(1), uint64_t(3)));
  EXPECT_EQ(position(k4G + 10), std::make_pair(uint64_t(2), k4G + 7));
  EXPECT_EQ(position(k4G + 30), std::make_pair(uint64_t(3), uint64_t(10)));
  EXPECT_EQ(position(k4G + 15), std::make_pair(uint64_t(2), k4G + 12));
  EXPECT_EQ(position(size), std::make_pair(uint64_t(3), uint64_t(44)));
  munmap(mapped, size);
}

TEST(LineCounter, PlacesBehindTheCounterAreFoundAsAhead) {
  // Lines of every length from 0 to 7, and a text that ends without a line break.
  std::string text;
  for (int length = 0; length < 8; ++length) text += std::string(size_t(length), 'a') + "\n";
  text += "end";
  std::vector<std::pair<uint64_t, uint64_t>> ahead;
  text::LineCounter forward(text);
  for (size_t i = 0; i <= text.size(); ++i) {
    text::LineCounter::Position p = forward.positionOf(text.data() + i);
    ahead.emplace_back(p.line, p.column);
  }
  EXPECT_EQ(ahead[text.size()], std::make_pair(uint64_t(9), uint64_t(4)));
  text::LineCounter backward(text);
  for (size_t i = text.size() + 1; i-- > 0;) {
    text::LineCounter::Position p = backward.positionOf(text.data() + i);
    EXPECT_EQ(std::make_pair(p.line, p.column), ahead[i]) << i;
  }
  // Back and forth, as late questions come between those in order.
  for (size_t i : {30, 3, 35, 0, 20, 19, 39, 1}) {
    text::LineCounter::Position p = backward.positionOf(text.data() + i);
    EXPECT_EQ(std::make_pair(p.line, p.column), ahead[i]) << i;
  }
}

TEST_F(HostileInputTest, FilesThatAreNoTextSayWhatTheyBeginWith) {
  // The first error as the default handler writes it, with the line it shows.
  auto shown = [&](StringRef text) {
    ScopedSource source(&context, "t.qorvel", text);
    errorOf(text);
    std::string printed;
    tavrin::raw_string_ostream os(printed);
    if (!raw.empty()) context.getDiagEngine().printDefault(raw.front(), os);
    raw.clear();
    return printed;
  };
  const std::pair<std::string, std::string> cases[] = {
      // PNG, ELF and gzip: the byte is named, and the line is echoed with its bytes escaped.
      {std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
       "t.qorvel:1:1: error: unexpected character '\\x89'\n\\x89PNG\n^\n"},
      {std::string("\x7f"
                   "ELF\x02\x01\x01\0\0\0",
                   10),
       "t.qorvel:1:1: error: unexpected character '\\x7f'\n"
       "\\x7fELF\\x02\\x01\\x01\\x00\\x00\\x00\n^\n"},
      {std::string("\x1f\x8b\x08\0", 4),
       "t.qorvel:1:1: error: unexpected character '\\x1f'\n\\x1f\\x8b\\x08\\x00\n^\n"},
      // Byte-order marks, which an editor hides.
      {"\xef\xbb\xbf"
       "func @f() {\n}\n",
       "t.qorvel:1:1: error: unexpected character '\\xef': the text begins with a UTF-8 "
       "byte-order mark, which it may not hold\n\\xef\\xbb\\xbffunc @f() {\n^\n"},
      {std::string("\xff\xfe"
                   "f\0u\0",
                   6),
       "t.qorvel:1:1: error: unexpected character '\\xff': the text begins with a UTF-16 "
       "byte-order mark, but must be UTF-8\n\\xff\\xfef\\x00u\\x00\n^\n"},
      {std::string("\xfe\xff\0f", 4),
       "t.qorvel:1:1: error: unexpected character '\\xfe': the text begins with a UTF-16 "
       "byte-order mark, but must be UTF-8\n\\xfe\\xff\\x00f\n^\n"},
      // Elsewhere a mark is a byte like any other; a printable byte is shown as itself, but the
      // backslash, doubled in the message as in every piece of the input that one quotes.
      {"func @f() {\n\xef\xbb\xbf}\n",
       "t.qorvel:2:1: error: unexpected character '\\xef'\n\\xef\\xbb\\xbf}\n^\n"},
      {"func @f() {\n  & }\n", "t.qorvel:2:3: error: unexpected character '&'\n  & }\n  ^\n"},
      {"func @f() {\n  \\ }\n", "t.qorvel:2:3: error: unexpected character '\\\\'\n  \\ }\n  ^\n"},
      // A terminal's escape sequence and a NUL in a line are shown escaped, the tab as itself,
      // and the caret stands under the escaped column.
      {"func @f() {\n  \x1b[31mred\n}\n",
       "t.qorvel:2:3: error: unexpected character '\\x1b'\n  \\x1b[31mred\n  ^\n"},
      {"\t\"test.plain\"() {a = \"\x1b[2J\", a = 2} : () -> ()\n",
       "t.qorvel:1:30: error: name 'a' is repeated in the dictionary\n"
       "\t\"test.plain\"() {a = \"\\x1b[2J\", a = 2} : () -> ()\n\t" +
           std::string(31, ' ') + "^\n"},
      {std::string("\"test.plain\"() {a = \"\0\"} :\0 () -> ()", 36),
       "t.qorvel:1:27: error: unexpected character '\\x00'\n"
       "\"test.plain\"() {a = \"\\x00\"} :\\x00 () -> ()\n" +
           std::string(29, ' ') + "^\n"},
  };
  for (const auto &[text, expected] : cases) EXPECT_EQ(shown(text), expected) << text;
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

TEST_F(HostileInputTest, CompletionPointStandsForTheTokenAtItOrAfterTheTriviaBeforeIt) {
  // Three lines and the end: the position is given by its offset in the text.
  const std::string text =
      "\"test.plain\"() : () -> ()\n"
      "// note\n"
      "  \"test.plain\"(  ) : () -> ()\n";
  const std::pair<size_t, std::string> cases[] = {
      {14, "1:15: expected ':', but found the completion point"},
      {29, "2:4: expected an operation, but found the completion point"},
      {34, "3:1: expected an operation, but found the completion point"},
      {49, "3:16: expected ')', but found the completion point"},
      {64, "4:1: expected an operation, but found the completion point"},
  };
  ParserConfig config;
  for (const auto &[offset, expected] : cases) {
    config.completionPoint = text.data() + offset;
    EXPECT_EQ(errorOf(text, config), expected) << offset;
  }
  // Inside a token the position stands for nothing, and the rest reads as it would without it.
  config.completionPoint = text.data() + 4;
  EXPECT_TRUE(parse(text, config));
  EXPECT_TRUE(diagnostics.empty());
  EXPECT_EQ(print(), "\"test.plain\"() : () -> ()\n\"test.plain\"() : () -> ()\n");
}

TEST_F(HostileInputTest, TextEndingInATokenIsNotReadPast) {
  const std::pair<std::string, std::string> cases[] = {
      {"\"test.plain\"(%a", "1:16: expected ')', but found end of input"},
      {"\"test.plain\"(%a#1", "1:18: expected ')', but found end of input"},
      {"\"test.plain\"(%a#", "1:16: expected a dialect namespace and '.' after '#'"},
      {"\"test.plain\"(%", "1:14: expected a value name after '%'"},
      {"\"test.plain\"(%a // c", "1:21: expected ')', but found end of input"},
      {"\"test.plain\"(%a \n", "2:1: expected ')', but found end of input"},
      {"\"test.plain\"() : () -> vector", "1:30: expected '<', but found end of input"},
  };
  for (const auto &[text, expected] : cases) {
    // Held in a buffer of its own size, so that a read past its end leaves the allocation.
    std::unique_ptr<char[]> buffer(new char[text.size()]);
    std::memcpy(buffer.get(), text.data(), text.size());
    EXPECT_EQ(errorOf(StringRef(buffer.get(), text.size())), expected) << text;
  }
}

}  // namespace
}  // namespace qorvel::test
