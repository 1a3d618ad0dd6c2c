// Locations and the default form of a diagnostic: the line it shows, found in a text of any size.
#include <gtest/gtest.h>

#include <string>

#include "qorvel/Context.h"
#include "qorvel/Diagnostics.h"
#include "tavrin/raw_ostream.h"

namespace qorvel {
namespace {

class DiagnosticsTest : public ::testing::Test {
 protected:
  Location at(uint64_t line, uint64_t column) {
    return Location::get(&context, StringAttr::get(&context, "t.qorvel"), line, column);
  }
  /// The default form of an error at `location`.
  std::string printed(Location location) {
    std::string text;
    tavrin::raw_string_ostream os(text);
    context.getDiagEngine().printDefault({location, DiagnosticSeverity::Error, "x"}, os);
    return text;
  }
  QorvelContext context;
};

TEST_F(DiagnosticsTest, ALocationKeepsItsContextFileAndPosition) {
  StringAttr file = StringAttr::get(&context, "t.qorvel");
  Location located = Location::get(&context, file, 3, 4);
  EXPECT_EQ(located.getContext(), &context);
  EXPECT_EQ(located.getFile(), file);
  EXPECT_TRUE(located.hasPosition());
  Location unknown = Location::unknown(&context);
  EXPECT_EQ(unknown.getContext(), &context);
  EXPECT_FALSE(unknown.getFile());
  EXPECT_FALSE(unknown.hasPosition());
  EXPECT_TRUE(bool(unknown));
  EXPECT_FALSE(bool(Location()));
  EXPECT_FALSE(located == unknown);
  EXPECT_TRUE(located == at(3, 4));
}

TEST_F(DiagnosticsTest, LinesAndColumnsPastFourBillionAreKept) {
  const uint64_t line = (uint64_t(1) << 32) + 6, column = (uint64_t(1) << 32) + 11;
  Location location = at(line, column);
  EXPECT_EQ(location.getLine(), line);
  EXPECT_EQ(location.getColumn(), column);
  EXPECT_EQ(printed(location), "t.qorvel:4294967302:4294967307: error: x\n");
}

TEST_F(DiagnosticsTest, TheLineIsFoundWhereverItLies) {
  // Line 3 begins where the second block of 4096 bytes does, line 4 spans blocks, line 3 ends
  // with a carriage return and the last line with no line break.
  std::string text =
      "first\n" + std::string(4089, 'a') + "\nthird\r\n" + std::string(5000, 'b') + "\n\nlast";
  ASSERT_EQ(text.find("third"), 4096u);
  ScopedSource source(&context, "t.qorvel", text);
  const std::string a50(50, 'a'), b50(50, 'b'), blank50(50, ' ');
  const std::pair<Location, std::string> cases[] = {
      {at(1, 1), "t.qorvel:1:1: error: x\nfirst\n^\n"},
      {at(1, 6), "t.qorvel:1:6: error: x\nfirst\n     ^\n"},
      {at(2, 4000), "t.qorvel:2:4000: error: x\n" + a50 + a50 + "\n" + blank50 + "^\n"},
      {at(3, 2), "t.qorvel:3:2: error: x\nthird\n ^\n"},
      {at(4, 4990),
       "t.qorvel:4:4990: error: x\n" + b50 + std::string(11, 'b') + "\n" + blank50 + "^\n"},
      {at(5, 1), "t.qorvel:5:1: error: x\n\n^\n"},
      {at(6, 4), "t.qorvel:6:4: error: x\nlast\n   ^\n"},
      // A column past the end of its line points just after it; a line past the end shows none.
      {at(6, 90), "t.qorvel:6:90: error: x\nlast\n    ^\n"},
      {at(7, 1), "t.qorvel:7:1: error: x\n"},
      {at(1000000, 1), "t.qorvel:1000000:1: error: x\n"},
  };
  // In an order that goes back as well as on.
  for (int pass = 0; pass < 2; ++pass)
    for (const auto &[location, expected] : cases) EXPECT_EQ(printed(location), expected);
}

}  // namespace
}  // namespace qorvel
