// Attributes: integers, strings, dense arrays, dictionaries and dialect attributes, read and
// written back, and the errors of each.
#include "TextTestSupport.h"

namespace qorvel::test {
namespace {

using AttributeSyntaxTest = TextTest;

// Runs parseAttribute on short texts and checks the attribute it returns, its printed form, or the
// one diagnostic it leaves. The tests share the fixture's context, in which equal attributes
// compare equal, and its diagnostics list, whose entries read line:column: message, counted from
// 1. Tables of cases carry the two broad tests, one for accepted text and one for rejected text;
// the smaller tests cover values, large dictionaries and comments.
TEST_F(AttributeSyntaxTest, EverySpellingPrintsInItsOneForm) {
  struct Case {
    const char *text;
    const char *printed;
  };
  // A signless integer may be written as signed or unsigned and prints as signed: 255 in i8 has
  // all eight bits set, so it prints as -1, and 18446744073709551615, which is 2^64 - 1, is -1 as
  // an index. Hex digits in string escapes are read in either case and written in upper case.
  // Dictionary names sort by byte: the empty name, then '9', '_' and 'a', and a-b comes before
  // a.b$c because '-' precedes '.'. Quotes stay on a name that is empty, starts with a digit or
  // holds a character such as '-'.
  const Case cases[] = {
      // Integers: decimal, with their type; signed unless the type is unsigned or the signless i1.
      {"5 : i32", "5 : i32"},
      {"5", "5 : i64"},
      {"-1 : i8", "-1 : i8"},
      {"255 : i8", "-1 : i8"},
      {"0xff : index", "255 : index"},
      {"-0x10 : i32", "-16 : i32"},
      {"1 : i1", "1 : i1"},
      {"-1 : i1", "1 : i1"},
      // si1 holds 0 and -1, and is signed like every signed type.
      {"-1 : si1", "-1 : si1"},
      {"0 : si1", "0 : si1"},
      {"1 : ui1", "1 : ui1"},
      {"255 : ui8", "255 : ui8"},
      {"-128 : si8", "-128 : si8"},
      {"127 : si8", "127 : si8"},
      {"340282366920938463463374607431768211455 : ui128",
       "340282366920938463463374607431768211455 : ui128"},
      {"-170141183460469231731687303715884105728 : si128",
       "-170141183460469231731687303715884105728 : si128"},
      {"0xFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF : i128", "-1 : i128"},
      {"18446744073709551615 : index", "-1 : index"},
      // Strings escape '"', '\' and every byte outside printable ASCII.
      {R"("text")", R"("text")"},
      {R"("a\"b\\c\0a\ff~")", R"("a\"b\\c\0A\FF~")"},
      {R"("")", R"("")"},
      // Dense arrays.
      {"array<i32: 1, 2, 0>", "array<i32: 1, 2, 0>"},
      {"array<i32>", "array<i32>"},
      {"array<i64: 7>", "array<i64: 7>"},
      {"array<i1: 1, 0>", "array<i1: 1, 0>"},
      {"array<i8: 255, -128>", "array<i8: -1, -128>"},
      // Dictionaries: in name order, a name quoted only where it must be.
      {"{}", "{}"},
      {R"({b = 1 : i32, a = "x"})", R"({a = "x", b = 1 : i32})"},
      {R"({"any name" = "x", a = 1 : i32})", R"({a = 1 : i32, "any name" = "x"})"},
      {R"({"a.b$c" = 1, "_x" = 2, "9lives" = 3, "" = 4, "a-b" = 5})",
       R"({"" = 4 : i64, "9lives" = 3 : i64, _x = 2 : i64, "a-b" = 5 : i64, a.b$c = 1 : i64})"},
      {"{outer = {inner = array<i8>}}", "{outer = {inner = array<i8>}}"},
      // A dialect's attribute: '#', the namespace, '.', and what the dialect writes.
      {"#test.level<3>", "#test.level<3 : i64>"},
      {"{l = #test.level<-2 : i64>}", "{l = #test.level<-2 : i64>}"},
      {"#test.mode<fast>", R"("mode:fast")"},
  };
  for (const Case &c : cases) {
    Attribute attr = parseAttribute(c.text, &context);
    // Stops here on a null attribute, which the lines below would use; the message looks at the
    // list first because front() on an empty one is undefined.
    ASSERT_TRUE(attr) << c.text << ": " << (diagnostics.empty() ? "" : diagnostics.front());
    EXPECT_EQ(attr.str(), c.printed) << c.text;
    // The printed form must read back as the same attribute: 255 : i8 prints as -1 : i8, and that
    // text has to give an equal attribute.
    EXPECT_EQ(parseAttribute(attr.str(), &context), attr) << c.text;
  }
  EXPECT_TRUE(diagnostics.empty());
}

TEST_F(AttributeSyntaxTest, ValuesAreTheContextsAttributes) {
  Builder builder(&context);
  EXPECT_EQ(parseAttribute("7 : i32", &context), builder.getI32IntegerAttr(7));
  EXPECT_EQ(parseAttribute("-3 : index", &context), builder.getIndexAttr(-3));
  EXPECT_EQ(parseAttribute("array<i32: 4, -5>", &context), builder.getDenseI32ArrayAttr({4, -5}));
  // The escapes are hex byte values: 41 is 'A' and 42 is 'B'.
  EXPECT_EQ(parseAttribute(R"("\41\42")", &context), builder.getStringAttr("AB"));
  EXPECT_EQ(parseAttribute("#test.level<9>", &context), LevelAttr::get(&context, 9));
  auto wide =
      cast<IntegerAttr>(parseAttribute("0x123456789abcdef0123456789abcdef : ui128", &context));
  // C++ has no 128-bit literal, so the value is joined from two 64-bit halves. The high half is
  // not zero, so a parser that kept only the low 64 bits would fail the comparison.
  unsigned __int128 expected =
      ((unsigned __int128)0x0123456789abcdefULL << 64) | 0x0123456789abcdefULL;
  EXPECT_TRUE(wide.getValue().bits == expected);
}

TEST_F(AttributeSyntaxTest, MalformedAttributesAreReportedWhereTheyGoWrong) {
  struct Case {
    const char *text;
    const char *error;
  };
  // The column is that of the token at fault, even where the type decides the error: 300 : i8 is
  // reported at the integer, and in array<i8: 1,> the '>' is the 13th character. At the end of
  // input it is one past the last character, so the 12 characters of {a = 1 : i32 give 1:13.
  // Messages repeat an integer as it was spelled, hex included.
  const Case cases[] = {
      {"300 : i8", "1:1: integer 300 does not fit in i8"},
      {"-129 : i8", "1:1: integer -129 does not fit in i8"},
      {"128 : si8", "1:1: integer 128 does not fit in si8"},
      {"-1 : ui8", "1:1: integer -1 does not fit in ui8"},
      {"2 : i1", "1:1: integer 2 does not fit in i1"},
      {"0x10000000000000000 : index", "1:1: integer 0x10000000000000000 does not fit in index"},
      {"340282366920938463463374607431768211456",
       "1:1: integer 340282366920938463463374607431768211456 does not fit in 128 bits"},
      {"0x1ffffffffffffffffffffffffffffffff : i128",
       "1:1: integer 0x1ffffffffffffffffffffffffffffffff does not fit in 128 bits"},
      {"1 : i200", "1:1: integers of more than 128 bits cannot be written, but found i200"},
      {"1 : f32", "1:5: expected an integer or index type for an integer, but found f32"},
      {R"("abc)", "1:1: string is not closed on its line"},
      {"\"ab\ncd\"", "1:1: string is not closed on its line"},
      {R"("a\qb")", R"(1:3: unknown escape in string: expected \", \\ or two hex digits)"},
      {R"("a\4")", R"(1:3: unknown escape in string: expected \", \\ or two hex digits)"},
      {"array<f32: 1>",
       "1:7: expected i1, i8, i16, i32 or i64 as array element type, but found f32"},
      {"array<si8: 1>",
       "1:7: expected i1, i8, i16, i32 or i64 as array element type, but found si8"},
      {"array<i8: 256>", "1:11: integer 256 does not fit in i8"},
      {"array<i8: 1,>", "1:13: expected an integer, but found '>'"},
      {"array<i8 1>", "1:10: expected '>', but found '1'"},
      {"{a = 1, a = 2}", "1:9: name 'a' is repeated in the dictionary"},
      {R"({a = 1, "a" = 2})", "1:9: name 'a' is repeated in the dictionary"},
      {"{a = }", "1:6: expected an attribute, but found '}'"},
      {"{a 1}", "1:4: expected '=', but found '1'"},
      {"{1 = 1}", "1:2: expected an attribute name, but found '1'"},
      {"{a = 1 : i32", "1:13: expected ',' or '}', but found end of input"},
      {"5 : i32 extra", "1:9: expected end of input after the attribute, but found 'extra'"},
      {"", "1:1: expected an attribute, but found end of input"},
      {"#nope.x", "1:1: dialect 'nope' is not loaded"},
      {"#test", "1:1: expected a dialect namespace and '.' after '#'"},
      // A dialect's hook that reports stands alone; one that fails without a word is reported.
      {"#test.zzz", "1:7: unknown test attribute 'zzz'"},
      {"#test.level<\"x\">", "1:7: a level is an integer"},
      {"#test.quiet", "1:1: failed to parse an attribute of dialect 'test'"},
      {"#test.42", "1:1: failed to parse an attribute of dialect 'test'"},
      {"#tavrin.x", "1:1: dialect 'tavrin' provides no attribute parsing hook"},
  };
  for (const Case &c : cases) {
    // Emptied for every case, so that the count below is of this text's errors alone.
    diagnostics.clear();
    EXPECT_FALSE(parseAttribute(c.text, &context)) << c.text;
    // Exactly one: a follow-up error after the first fails the case, and so does a silent failure,
    // before front() is called on an empty list.
    ASSERT_EQ(diagnostics.size(), 1u) << c.text;
    EXPECT_EQ(diagnostics.front(), c.error) << c.text;
  }
}

// The names k0 to k39 are distinct and not in byte order, as k10 sorts before k2, and the repeated
// k17 comes last, far from its first use.
TEST_F(AttributeSyntaxTest, RepeatedNameInALargeDictionaryIsFound) {
  std::string text = "{";
  for (int i = 0; i < 40; ++i) {
    text += 'k';
    text += std::to_string(i);
    text += " = 1, ";
  }
  text += "k17 = 2}";
  EXPECT_FALSE(parseAttribute(text, &context));
  ASSERT_EQ(diagnostics.size(), 1u);
  // The error points at the second k17. The last piece, k17 = 2}, has 8 characters, so it starts
  // at offset size - 8, and columns count from 1: the text is 359 characters long, which gives
  // column 352.
  EXPECT_EQ(diagnostics.front(), "1:" + std::to_string(text.size() - 8 + 1) +
                                     ": name 'k17' is repeated in the dictionary");
}

// A comment ends at its line break, so the entry on the next line is still read, and b=2 needs no
// blanks around '='.
TEST_F(AttributeSyntaxTest, CommentsAndBlanksSeparateTokens) {
  Attribute attr = parseAttribute("{ // the first\n  a = 1 : i32 , // and more\n b=2}", &context);
  ASSERT_TRUE(attr);
  EXPECT_EQ(attr.str(), "{a = 1 : i32, b = 2 : i64}");
}

}  // namespace
}  // namespace qorvel::test
