// Names of values: any name reads, the printer numbers them, and a name is visible from its
// definition to the end of its region but never inside a function defined after it.
#include "TextTestSupport.h"

namespace qorvel::test {
namespace {

using ValueNamesTest = TextTest;

// The numbers follow the order of definition: %tile and %a_1 become %0 and %1, and the group %r:2
// becomes %2 and %3, printed as two names. So `%r#1` prints as %3, and `%tile#0` means the same as
// `%tile`. The unnamed i64 result still takes a number, %6.
TEST_F(ValueNamesTest, AnyNamesReadAndPrintNumbered) {
  EXPECT_EQ(roundTrip("%tile, %a_1 = \"test.plain\"() : () -> (i32, i32)\n"
                      "%r:2 = \"test.plain\"() : () -> (i32, i32)\n"
                      "%x.y$z = test.pair %r#1, %a_1 : i32\n"
                      "%w = test.pair %r#0, %tile#0 : i32\n"
                      "\"test.plain\"() : () -> i64\n"
                      "\"test.plain\"(%w, %x.y$z) : (i32, i32) -> ()\n"),
            "%0, %1 = \"test.plain\"() : () -> (i32, i32)\n"
            "%2, %3 = \"test.plain\"() : () -> (i32, i32)\n"
            "%4 = test.pair %3, %1 : i32\n"
            "%5 = test.pair %2, %0 : i32\n"
            "%6 = \"test.plain\"() : () -> i64\n"
            "\"test.plain\"(%5, %4) : (i32, i32) -> ()\n");
}

// In @f the arguments take %0 and %1, and the count runs on through the scope's region: %c is %2,
// %d is %3, %e is %4. Outside, %x is %0 and %y is %1, as if @f were not between them, and @g
// starts from %0 again.
TEST_F(ValueNamesTest, EachFunctionCountsFromZeroAndTheRestInOneRun) {
  EXPECT_EQ(roundTrip("%x = \"test.plain\"() : () -> i32\n"
                      "func @f(%a: i32, %b: i32) {\n"
                      "  %c = test.pair %a, %b : i32\n"
                      "  test.scope {\n"
                      "    %d = test.pair %c, %c : i32\n"
                      "  }\n"
                      "  %e = test.pair %c, %c : i32\n"
                      "  return\n"
                      "}\n"
                      "%y = test.pair %x, %x : i32\n"
                      "func @g(%a: i32) {\n"
                      "  return %a : i32\n"
                      "}\n"),
            "%0 = \"test.plain\"() : () -> i32\n"
            "func @f(%0: i32, %1: i32) {\n"
            "  %2 = test.pair %0, %1 : i32\n"
            "  test.scope {\n"
            "    %3 = test.pair %2, %2 : i32\n"
            "  }\n"
            "  %4 = test.pair %2, %2 : i32\n"
            "  return\n"
            "}\n"
            "%1 = test.pair %0, %0 : i32\n"
            "func @g(%0: i32) {\n"
            "  return %0 : i32\n"
            "}\n");
}

// The texts that must be accepted; the refused counterparts are in the next test.
TEST_F(ValueNamesTest, VisibleNamesFollowRegionsAndFunctions) {
  // A region that is not isolated sees the values around it.
  EXPECT_TRUE(
      parse("%a = \"test.plain\"() : () -> i32\n"
            "test.scope {\n"
            "  %b = test.pair %a, %a : i32\n"
            "}\n"));
  // parse fills the same member block each time, so it is emptied before the next text.
  clearBlock();
  // A name hidden by a function may be defined again inside it, and in the next function.
  EXPECT_TRUE(
      parse("%a = \"test.plain\"() : () -> i32\n"
            "func @f(%a: i32) {\n"
            "  %b = test.pair %a, %a : i32\n"
            "}\n"
            "func @g(%b: i32) {\n"
            "  %a = test.pair %b, %b : i32\n"
            "}\n"));
  // A name whose region has ended may be defined again.
  clearBlock();
  // The scope's %a is gone at its closing brace. Swapping the two definitions would be an error,
  // since the outer name would then be visible inside the scope.
  EXPECT_TRUE(
      parse("test.scope {\n"
            "  %a = \"test.plain\"() : () -> i32\n"
            "}\n"
            "%a = \"test.plain\"() : () -> i32\n"));
  // Nothing above clears the diagnostics, so this one check covers all three parses.
  EXPECT_TRUE(diagnostics.empty());
}

// The position given is that of the offending name, not of the operation it belongs to. Mismatched
// result counts are the exception: they concern the whole list of names and are reported at its
// start.
TEST_F(ValueNamesTest, MisusedNamesAreReported) {
  struct Case {
    const char *text;
    const char *error;
  };
  // Some rows depend on what is checked first. A result is not visible in its own operation's
  // region, so `%a` used there is undefined. `%r#2` is out of range for `%r:2`, whose values are
  // #0 and #1. `%a#99999999999` is refused for its number although %a is not defined either. With
  // `%r#1, %r : i64` both operands have the wrong type, but PairOp::parse resolves the left one
  // first and stops there, so there is one message. 2147483647 is 2^31 - 1, and 4294967295 must be
  // refused, not wrapped to a negative count.
  const Case cases[] = {
      {"%a = \"test.plain\"() : () -> i32\n%a = \"test.plain\"() : () -> i32",
       "2:1: value '%a' is already defined"},
      {"%a, %a = \"test.plain\"() : () -> (i32, i32)", "1:5: value '%a' is already defined"},
      {"%a = \"test.plain\"() : () -> i32\ntest.scope {\n  %a = \"test.plain\"() : () -> i32\n}",
       "3:3: value '%a' is already defined"},
      {"func @f(%a: i32, %a: i32) {\n}", "1:18: value '%a' is already defined"},
      {"\"test.plain\"() ({\n^(%a: i32, %a: i32):\n}) : () -> ()",
       "2:12: value '%a' is already defined"},
      {"\"test.plain\"(%a) : (i32) -> ()", "1:14: use of undefined value '%a'"},
      {"%a = \"test.plain\"() : () -> i32\nfunc @f() {\n  \"test.plain\"(%a) : (i32) -> ()\n}",
       "3:16: use of undefined value '%a'"},
      {"test.scope {\n  %a = \"test.plain\"() : () -> i32\n}\n\"test.plain\"(%a) : (i32) -> ()",
       "4:14: use of undefined value '%a'"},
      {"%a = \"test.plain\"() ({\n  \"test.plain\"(%a) : (i32) -> ()\n}) : () -> i32",
       "2:16: use of undefined value '%a'"},
      {"%r:2 = \"test.plain\"() : () -> (i32, i32)\n\"test.plain\"(%r#2) : (i32) -> ()",
       "2:14: use of '%r#2', but '%r' has only 2 values"},
      {"%a = \"test.plain\"() : () -> i32\n\"test.plain\"(%a#1) : (i32) -> ()",
       "2:14: use of '%a#1', but '%a' has only 1 value"},
      {"%a = \"test.plain\"() : () -> i32\n\"test.plain\"(%a) : (i64) -> ()",
       "2:14: '%a' has type i32, but i64 is expected"},
      {"%r:2 = \"test.plain\"() : () -> (i32, i32)\n%s = test.pair %r#1, %r : i64",
       "2:16: '%r#1' has type i32, but i64 is expected"},
      {"\"test.plain\"(%a#99999999999) : (i32) -> ()",
       "1:14: result number in '%a#99999999999' is too large"},
      {"%a, %b = \"test.plain\"() : () -> i32",
       "1:1: the operation has 1 result, but 2 result names are given"},
      {"%r:3 = \"test.plain\"() : () -> (i32, i32)",
       "1:1: the operation has 2 results, but 3 result names are given"},
      {"%a = \"test.plain\"() : () -> ()",
       "1:1: the operation has 0 results, but 1 result name is given"},
      {"%r:0 = \"test.plain\"() : () -> ()", "1:4: a result count must be from 1 to 2147483647"},
      {"%r:4294967295 = \"test.plain\"() : () -> ()",
       "1:4: a result count must be from 1 to 2147483647"},
      {"%r:-1 = \"test.plain\"() : () -> ()", "1:4: expected a result count, but found '-1'"},
      {"%r:0x2 = \"test.plain\"() : () -> ()", "1:4: expected a result count, but found '0x2'"},
      {"%a#1 = \"test.plain\"() : () -> i32",
       "1:1: expected a value name without '#', but found '%a#1'"},
      {"%a \"test.plain\"() : () -> i32", "1:4: expected '=', but found '\"test.plain\"'"},
      {"% = \"test.plain\"() : () -> i32", "1:1: expected a value name after '%'"},
  };
  // errorOf joins all the diagnostics of a case, so a second one would fail the comparison. It
  // also expects an empty block, which means that a valid first line, such as the first `%a` of a
  // redefinition, must not stay behind when a later line fails.
  for (const Case &c : cases) EXPECT_EQ(errorOf(c.text), c.error) << c.text;
}

}  // namespace
}  // namespace qorvel::test
