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
  const std::string a100(100, 'a'), b100(100, 'b'), blank99(99, ' ');
  const std::pair<Location, std::string> cases[] = {
      {at(1, 1), "t.qorvel:1:1: error: x\nfirst\n^\n"},
      {at(1, 6), "t.qorvel:1:6: error: x\nfirst\n     ^\n"},
      {at(2, 4000), "t.qorvel:2:4000: error: x\n" + a100 + "\n" + blank99 + "^\n"},
      {at(3, 2), "t.qorvel:3:2: error: x\nthird\n ^\n"},
      {at(4, 4990), "t.qorvel:4:4990: error: x\n" + b100 + "\n" + blank99 + "^\n"},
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

TEST_F(DiagnosticsTest, AShortLineShowsWholeAndALongOneAsAWindowThatHoldsTheColumn) {
  // Lines of 1, 88, 100, 101 and 120 bytes, each counting 0123456789 over and over from its
  // start, so that the bytes shown tell where the window begins.
  auto digits = [](size_t length) {
    std::string text;
    for (size_t i = 0; i < length; ++i) text += char('0' + i % 10);
    return text;
  };
  const size_t lengths[] = {1, 88, 100, 101, 120};
  std::string text;
  for (size_t length : lengths) text += digits(length) + "\n";
  text += "end\n";
  ScopedSource source(&context, "t.qorvel", text);
  struct Case {
    uint64_t line, column;
    size_t from, to, caret;  // the bytes of the line shown, and the caret's place under them
  } cases[] = {
      {1, 1, 0, 1, 0},
      {1, 2, 0, 1, 1},
      // Up to 100 bytes, a line is shown whole wherever the column is.
      {2, 1, 0, 88, 0},
      {2, 44, 0, 88, 43},
      {2, 84, 0, 88, 83},
      {2, 88, 0, 88, 87},
      {2, 89, 0, 88, 88},
      {3, 1, 0, 100, 0},
      {3, 50, 0, 100, 49},
      {3, 100, 0, 100, 99},
      {3, 101, 0, 100, 100},
      // A longer one as the 100 bytes furthest left that hold the column: from the line's
      // start while they can, its last 100 bytes for a column at the end or past it.
      {4, 1, 0, 100, 0},
      {4, 50, 0, 100, 49},
      {4, 100, 0, 100, 99},
      {4, 101, 1, 101, 99},
      {4, 102, 1, 101, 100},
      {5, 0, 0, 100, 0},
      {5, 110, 10, 110, 99},
      {5, 120, 20, 120, 99},
      // Columns past the end are taken as just past it, however far past; none wraps.
      {5, 121, 20, 120, 100},
      {5, 5000, 20, 120, 100},
      {5, UINT64_MAX, 20, 120, 100},
      {5, UINT64_MAX - 49, 20, 120, 100},
      {5, uint64_t(1) << 63, 20, 120, 100},
  };
  for (const Case &c : cases) {
    std::string line = digits(lengths[c.line - 1]);
    EXPECT_EQ(printed(at(c.line, c.column)), "t.qorvel:" + std::to_string(c.line) + ":" +
                                                 std::to_string(c.column) + ": error: x\n" +
                                                 line.substr(c.from, c.to - c.from) + "\n" +
                                                 std::string(c.caret, ' ') + "^\n")
        << "line " << c.line << ", column " << c.column;
  }

  // Line 0 is no position; a line past the end shows none, however far past.
  const std::pair<Location, std::string> lines[] = {
      {at(0, 5), "t.qorvel: error: x\n"},
      {at(8, 1), "t.qorvel:8:1: error: x\n"},
      {at(UINT64_MAX, UINT64_MAX),
       "t.qorvel:18446744073709551615:18446744073709551615: error: x\n"},
      {at(uint64_t(1) << 63, 0), "t.qorvel:9223372036854775808:0: error: x\n"},
  };
  for (const auto &[location, expected] : lines) EXPECT_EQ(printed(location), expected);
}

TEST_F(DiagnosticsTest, ATypeOrAnAttributeLongerThanTheBoundShowsItsFirstBytes) {
  ASSERT_EQ(kShownTypeBytes, 1000u);
  auto ones = [](int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "1x";
    return text;
  };
  Type i1 = IntegerType::get(&context, 1), i10 = IntegerType::get(&context, 10);
  Type i32 = IntegerType::get(&context, 32);
  auto vector = [&](size_t rank, Type element) {
    return VectorType::get(std::vector<int64_t>(rank, 1), element);
  };
  auto string = [&](size_t size, char c) {
    return StringAttr::get(&context, std::string(size, c));
  };
  auto dictionary = [&](const std::string &name) {
    NamedAttribute entry(StringAttr::get(&context, name), IntegerAttr::get(i32, 1));
    return DictionaryAttr::get(&context, {entry});
  };
  const std::string a999(999, 'a');
  struct Case {
    Type type;
    Attribute attr;
    std::string shown;
  } cases[] = {
      // Exactly 1000 bytes, then one more: `vector<`, 495 dimensions and `i1>` or `i10>`.
      {vector(495, i1), {}, "vector<" + ones(495) + "i1>"},
      {vector(495, i10), {}, "vector<" + ones(495) + "i10..."},
      {vector(1000000, i1), {}, "vector<" + ones(496) + "1..."},
      {{}, string(998, 'a'), '"' + std::string(998, 'a') + '"'},
      {{}, string(999, 'a'), '"' + a999 + "..."},
      // A byte shown as an escape counts as the three bytes it takes.
      {{},
       string(600, '\x01'),
       [] {
         std::string text = "\"";
         for (int i = 0; i < 333; ++i) text += "\\01";
         return text + "...";
       }()},
      // A long name of an entry is bare or quoted as all of its bytes say.
      {{}, dictionary(std::string(2000, 'a')), "{" + a999 + "..."},
      {{}, dictionary(std::string(2000, 'a') + "-"), "{\"" + std::string(998, 'a') + "..."},
      {{},
       DenseArrayAttr::get(i32, std::vector<int64_t>(1000000, 7)),
       [] {
         std::string text = "array<i32: 7";
         while (text.size() < 1000) text += ", 7";
         return text.substr(0, 1000) + "...";
       }()},
  };
  std::vector<std::string> messages;
  context.getDiagEngine().setHandler(
      [&](const Diagnostic &diagnostic) { messages.push_back(diagnostic.message); });
  for (const Case &c : cases) {
    messages.clear();
    if (c.type) {
      EXPECT_EQ(shownType(c.type), c.shown);
      emitError(Location::unknown(&context)) << "got " << c.type << ".";
    } else {
      EXPECT_EQ(shownAttribute(c.attr), c.shown);
      emitError(Location::unknown(&context)) << "got " << c.attr << ".";
    }
    EXPECT_EQ(messages, std::vector<std::string>{"got " + c.shown + "."});
  }
  // A list of types is one piece: 100 types of 19 bytes, each after the first with ", ".
  std::vector<Type> types(100, VectorType::get({4, 4}, i32, {true, true}));
  messages.clear();
  emitError(Location::unknown(&context)) << TypeRange(types);
  std::string list = "vector<[4]x[4]xi32>";
  while (list.size() < 1000) list += ", vector<[4]x[4]xi32>";
  EXPECT_EQ(messages, std::vector<std::string>{list.substr(0, 1000) + "..."});
  context.getDiagEngine().setHandler(nullptr);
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
