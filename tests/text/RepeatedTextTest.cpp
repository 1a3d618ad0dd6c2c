// Text that a file spells again and again: the parser remembers types and dictionaries by their
// spelling and the printer remembers the text of types, attributes and records, and each must
// read and print as the text says, also where a spelling begins like a remembered one.
#include "TextTestSupport.h"

namespace qorvel::test {
namespace {

using RepeatedTextTest = TextTest;

std::string repeat(const std::string &text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

TEST_F(RepeatedTextTest, TypesThatBeginAlikeReadAsTheyAreSpelled) {
  EXPECT_EQ(roundTrip("func @f(%a: memref<?xvector<4xf16>>, %b: memref<?xvector<4xf16> >, "
                      "%c: memref<?xvector<4xf32>>, %d: memref<2xvector<4xf16>>, "
                      "%e: memref<?xvector<4xf16>>, %f: !tavrin.ptr, %g: !tavrin.ptr<3>, "
                      "%h: !tavrin.ptr <3>, %i: !tavrin.ptr) {\n"
                      "  return\n"
                      "}\n"),
            "func @f(%0: memref<?xvector<4xf16>>, %1: memref<?xvector<4xf16>>, "
            "%2: memref<?xvector<4xf32>>, %3: memref<2xvector<4xf16>>, "
            "%4: memref<?xvector<4xf16>>, %5: !tavrin.ptr, %6: !tavrin.ptr<3>, "
            "%7: !tavrin.ptr<3>, %8: !tavrin.ptr) {\n"
            "  return\n"
            "}\n");
  clearBlock();
  // Read once, a type does not make a wrong text that begins like it pass.
  EXPECT_EQ(errorOf("func @f(%a: memref<?xvector<4xf16>>, %b: memref<?xvector<4xf16>x>) {\n}\n"),
            "1:64: expected '>', but found 'x'");
}

TEST_F(RepeatedTextTest, BlanksAndCommentsInsideASpellingDoNotMakeItAnother) {
  // Each type is spelled once plainly and once with blanks or a comment inside, or after a name
  // where parameters may follow; each spelling reads as it does alone, after the other one and
  // before it. The types that are one name apart are padded past 16 bytes in the last rows, so
  // that the recent types, which look at those first, find the shorter one first.
  struct Case {
    const char *plain, *spaced, *printed, *printedSpaced;
  } cases[] = {
      {"!tavrin.ptr", "!tavrin. ptr", "!tavrin.ptr", "!tavrin.ptr"},
      {"!tavrin. ptr", "!tavrin. ptr<1>", "!tavrin.ptr", "!tavrin.ptr<1>"},
      {"!tavrin.ptr", "!tavrin.ptr <1>", "!tavrin.ptr", "!tavrin.ptr<1>"},
      {"!tavrin.ptr", "!tavrin.ptr // space one\n<1>", "!tavrin.ptr", "!tavrin.ptr<1>"},
      {"!tavrin.          ptr", "!tavrin.          ptr<2>", "!tavrin.ptr", "!tavrin.ptr<2>"},
      {"i1", "i16", "i1", "i16"},
      {"i8", "i8 // a byte\n", "i8", "i8"},
      {"vector<4xi1>", "vector<4xi1 // bits\n>", "vector<4xi1>", "vector<4xi1>"},
      {"vector<4xf32>", "vector <4 x f32>", "vector<4xf32>", "vector<4xf32>"},
      {"vector<[4]xi1>", "vector<[4]x // scalable\n i1>", "vector<[4]xi1>", "vector<[4]xi1>"},
      {"memref<?x4xi32>", "memref< ? x 4 x i32 >", "memref<?x4xi32>", "memref<?x4xi32>"},
      {"memref<2xvector<4xi16>>", "memref<2xvector<4xi16> >", "memref<2xvector<4xi16>>",
       "memref<2xvector<4xi16>>"},
      {"memref<4x!tavrin.ptr>", "memref<4x!tavrin. ptr<1>>", "memref<4x!tavrin.ptr>",
       "memref<4x!tavrin.ptr<1>>"},
  };
  for (const Case &c : cases) {
    for (bool plainFirst : {true, false}) {
      const char *first = plainFirst ? c.plain : c.spaced;
      const char *second = plainFirst ? c.spaced : c.plain;
      const char *printedFirst = plainFirst ? c.printed : c.printedSpaced;
      const char *printedSecond = plainFirst ? c.printedSpaced : c.printed;
      std::string text = std::string("func @f(%a: ") + first + ", %b: " + second +
                         ", %c: " + first + ") {\n  return\n}\n";
      EXPECT_EQ(roundTrip(text), std::string("func @f(%0: ") + printedFirst + ", %1: " +
                                     printedSecond + ", %2: " + printedFirst + ") {\n  return\n}\n")
          << text;
      clearBlock();
      diagnostics.clear();
    }
  }
}

TEST_F(RepeatedTextTest, DictionariesThatBeginAlikeReadAsTheyAreSpelled) {
  EXPECT_EQ(roundTrip("\"test.plain\"() {a = {b = 1}, c = 1} : () -> ()\n"
                      "\"test.plain\"() {a = {b = 1}, c = 2} : () -> ()\n"
                      "\"test.plain\"() {s = \"}\", t = 1} : () -> ()\n"
                      "\"test.plain\"() {s = \"}\"} : () -> ()\n"
                      "\"test.plain\"() {s = \"}\", t = 1} : () -> ()\n"
                      "test.tagged <x> {a = {b = 1}, c = 2}\n"
                      "test.tagged <y> {a = {b = 1}, c = 1}\n"),
            "\"test.plain\"() {a = {b = 1 : i64}, c = 1 : i64} : () -> ()\n"
            "\"test.plain\"() {a = {b = 1 : i64}, c = 2 : i64} : () -> ()\n"
            "\"test.plain\"() {s = \"}\", t = 1 : i64} : () -> ()\n"
            "\"test.plain\"() {s = \"}\"} : () -> ()\n"
            "\"test.plain\"() {s = \"}\", t = 1 : i64} : () -> ()\n"
            "test.tagged <x> {a = {b = 1 : i64}, c = 2 : i64}\n"
            "test.tagged <y> {a = {b = 1 : i64}, c = 1 : i64}\n");
}

TEST_F(RepeatedTextTest, ARememberedDictionaryDeepInsideOthersCountsItsLevels) {
  // At 255 levels the inner dictionary reads, as it does on its own; one more level is too many.
  std::string shallow =
      "\"test.plain\"() {a = 1} : () -> ()\n\"test.plain\"() {x = " + repeat("{a = ", 253) +
      "{a = 1}" + repeat("}", 253) + "} : () -> ()\n";
  EXPECT_TRUE(parse(shallow));
  clearBlock();
  std::string deep =
      "\"test.plain\"() {a = 1} : () -> ()\n\"test.plain\"() {x = " + repeat("{a = ", 254) +
      "{a = 1}" + repeat("}", 254) + "} : () -> ()\n";
  EXPECT_EQ(errorOf(deep), "2:1296: attributes nested deeper than 256 levels");
}

TEST_F(RepeatedTextTest, EachRecordPrintsItsOwnValues) {
  const char *text =
      "%0 = \"arith.constant\"() <{value = 1 : i32}> : () -> i32\n"
      "%1 = \"arith.constant\"() <{value = 2 : i32}> : () -> i32\n"
      "%2 = \"arith.constant\"() <{value = 1 : i32}> : () -> i32\n"
      "%3 = \"arith.constant\"() <{value = 1 : i64}> : () -> i64\n"
      "%4 = \"arith.constant\"() <{value = 2 : i32}> : () -> i32\n";
  EXPECT_EQ(roundTrip(text), text);
  EXPECT_EQ(print({.generic = true}), text);
}

TEST_F(RepeatedTextTest, OutputLongerThanAnyBufferComesOutWhole) {
  // A piece longer than the printer's buffer, among many short ones.
  std::string text = "\"test.plain\"() {note = \"" + std::string(5000, 'x') + "\"} : () -> ()\n";
  for (int i = 0; i < 300; ++i) {
    text += '%';
    text += std::to_string(i);
    text += " = \"test.plain\"() : () -> i32\n";
  }
  EXPECT_EQ(roundTrip(text), text);
}

}  // namespace
}  // namespace qorvel::test
