// Locations and the default form of a diagnostic: the line it shows, found in a text of any size.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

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

TEST_F(DiagnosticsTest, TheCaretStaysOnItsLineWhateverTheColumn) {
  // A line of 120 bytes: the window shows 100 of them, and at most 50 before the column.
  auto tens = [](int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "0123456789";
    return text;
  };
  const std::string text = tens(12) + "\nend\n";
  ScopedSource source(&context, "t.qorvel", text);
  const std::string first = tens(10) + "\n^\n";
  const std::string last = std::string("9") + tens(5) + "\n" + std::string(50, ' ') + "^\n";
  const std::string past = tens(5) + "\n" + std::string(50, ' ') + "^\n";
  const std::pair<uint64_t, std::string> cases[] = {
      {0, "t.qorvel:1:0: error: x\n" + first},
      {1, "t.qorvel:1:1: error: x\n" + first},
      {120, "t.qorvel:1:120: error: x\n" + last},
      {121, "t.qorvel:1:121: error: x\n" + past},
      {5000, "t.qorvel:1:5000: error: x\n" + past},
      {UINT64_MAX, "t.qorvel:1:18446744073709551615: error: x\n" + past},
      // The one whose window would end at 2^64 - 1, one short of wrapping.
      {UINT64_MAX - 49, "t.qorvel:1:18446744073709551566: error: x\n" + past},
      {uint64_t(1) << 63, "t.qorvel:1:9223372036854775808: error: x\n" + past},
  };
  for (const auto &[column, expected] : cases)
    EXPECT_EQ(printed(at(1, column)), expected) << "column " << column;

  // Line 0 is no position; a line past the end shows none, however far past.
  const std::pair<Location, std::string> lines[] = {
      {at(0, 5), "t.qorvel: error: x\n"},
      {at(4, 1), "t.qorvel:4:1: error: x\n"},
      {at(UINT64_MAX, UINT64_MAX),
       "t.qorvel:18446744073709551615:18446744073709551615: error: x\n"},
      {at(uint64_t(1) << 63, 0), "t.qorvel:9223372036854775808:0: error: x\n"},
  };
  for (const auto &[location, expected] : lines) EXPECT_EQ(printed(location), expected);
}

TEST_F(DiagnosticsTest, ASilenceHoldsBackItsOwnThreadsDiagnosticsUntilItEnds) {
  std::vector<std::string> delivered;
  context.getDiagEngine().setHandler(
      [&](const Diagnostic &diagnostic) { delivered.push_back(diagnostic.message); });
  Location loc = Location::unknown(&context);
  std::string firstError;
  {
    DiagnosticSilence outer(&firstError);
    emitError(loc, "a");
    {
      DiagnosticSilence inner;
      emitError(loc, "b");
    }
    EXPECT_TRUE(DiagnosticSilence::active());
    // Another thread, with a silence of its own that ends there, is heard while this one lives.
    std::thread([&] {
      EXPECT_FALSE(DiagnosticSilence::active());
      {
        DiagnosticSilence own;
        emitError(loc, "c");
      }
      emitError(loc, "d");
    }).join();
    emitError(loc, "e");
  }
  EXPECT_FALSE(DiagnosticSilence::active());
  emitError(loc, "f");
  EXPECT_EQ(firstError, "a");
  EXPECT_EQ(delivered, (std::vector<std::string>{"d", "f"}));
  context.getDiagEngine().setHandler(nullptr);
}

// A silence ended anywhere but as the innermost of its own thread would leave the freed object
// current there; the process stops instead.
TEST(DiagnosticSilenceDeathTest, EndingOnAnotherThreadStops) {
  EXPECT_DEATH(
      {
        auto *silence = new DiagnosticSilence;
        std::thread([silence] { delete silence; }).join();
      },
      "^fatal error: a DiagnosticSilence ended on a thread other than the one that made it\n$");
}

TEST(DiagnosticSilenceDeathTest, EndingBeforeASilenceMadeInsideItStops) {
  EXPECT_DEATH(
      {
        auto outer = std::make_unique<DiagnosticSilence>();
        DiagnosticSilence middle;
        DiagnosticSilence inner;
        outer.reset();
      },
      "^fatal error: a DiagnosticSilence ended before a silence made inside it\n$");
}

}  // namespace
}  // namespace qorvel
