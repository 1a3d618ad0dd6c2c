// Inputs of hostile sizes get an error at once, with no large allocation and no deep stack, and
// large inputs take time in proportion to their size. CTest's time limit catches a quadratic
// path: at these sizes one would take hours.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "arm_sme/ArmSME.h"

namespace qorvel {
namespace {

/// The processor time of the calling thread, in seconds: what a timed step costs, without the
/// time it waited while the machine ran other work.
double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

/// The fastest of each of two timings, taken in turns, so that a busy moment of the machine falls
/// on both alike, five times and for a fifth of a second at least, so that a fast build has as
/// many chances as a slow one. Each returns the seconds it spent.
template <class Smaller, class Larger>
std::pair<double, double> fastestInTurns(Smaller smaller, Larger larger) {
  double small = 1e9, large = 1e9, spent = 0;
  for (int run = 0; run < 5 || spent < 0.2; ++run) {
    double a = smaller(), b = larger();
    small = std::min(small, a);
    large = std::min(large, b);
    spent += a + b;
  }
  return {small, large};
}

class HostileSizes : public ::testing::Test {
 protected:
  HostileSizes() {
    loadHostDialects(&context);
    context.getOrLoadDialect<arm_sme::ArmSMEDialect>();
    context.getDiagEngine().setHandler([this](const Diagnostic &d) {
      ++count;
      if (first.empty()) first = d.message;
    });
  }
  bool parse(const std::string &text) {
    return succeeded(parseSourceString(text, block, &context, "hostile.qorvel"));
  }
  QorvelContext context;
  Block block;
  std::string first;
  size_t count = 0;
};

TEST_F(HostileSizes, SegmentCountsThatAreNegativeOrOverflowAreRejected) {
  const char *counts[] = {"1, -1, 1, 0, 0", "1, 1, 2147483647, 2147483647, 2"};
  for (const char *c : counts) {
    std::string text =
        "func @f(%a: vector<[4]xf32>) {\n  %r = \"arm_sme.outerproduct\"(%a, %a) "
        "<{operandSegmentSizes = array<i32: " +
        std::string(c) + ">}> : (vector<[4]xf32>, vector<[4]xf32>) -> vector<[4]x[4]xf32>\n}\n";
    Block parsed;
    first.clear();
    ASSERT_TRUE(succeeded(parseSourceString(text, parsed, &context, "hostile.qorvel"))) << first;
    EXPECT_TRUE(failed(verify(parsed))) << c;
    EXPECT_NE(first.find("'arm_sme.outerproduct' op"), std::string::npos) << first;
  }
}

TEST_F(HostileSizes, AFiftyDigitDimensionIsAnError) {
  EXPECT_FALSE(parse("func @f(%a: vector<[" + std::string(50, '9') + "]xf32>) {\n}\n"));
  EXPECT_EQ(count, 1u);
}

TEST_F(HostileSizes, AHugeResultCountAllocatesNothing) {
  EXPECT_FALSE(parse("func @f() {\n  %r:4294967295 = arm_sme.get_tile : vector<[4]x[4]xi32>\n}\n"));
  EXPECT_EQ(count, 1u);
}

TEST_F(HostileSizes, DeepBracketsAreAnErrorNotACrash) {
  EXPECT_FALSE(parse("func @f() {\n  %t = arm_sme.zero {a = " + std::string(200000, '[') +
                     "} : vector<[4]x[4]xi32>\n}\n"));
  EXPECT_EQ(count, 1u);
}

TEST_F(HostileSizes, AHugeCountInATinyBytecodeFileIsAnError) {
  // Magic, version 6, then counts of 2^32 and more where tables and operations are counted.
  for (std::string tail : {std::string("\x80\x80\x80\x80\x10", 5),
                           std::string("\xff\xff\xff\xff\xff\xff\xff\xff\xff\x01", 10)}) {
    std::string bytes = std::string("\x89QVB\x06", 5) + tail + tail + tail;
    Block read;
    count = 0;
    EXPECT_TRUE(failed(readBytecodeFile(bytes, read, &context, "tiny.qbc")));
    EXPECT_EQ(count, 1u);
    EXPECT_TRUE(read.empty());
  }
}

TEST_F(HostileSizes, AHundredThousandErrorsAreListedInLinearTime) {
  std::string text = "func @f() {\n";
  for (int i = 0; i < 100000; ++i)
    text += "  %t" + std::to_string(i) + " = arm_sme.zero : vector<[4]x[8]xi32>\n";
  text += "}\n";
  ASSERT_TRUE(parse(text));
  ScopedSource source(&context, "hostile.qorvel", text);
  // The default handler, which shows each error's line, must find lines without rescanning.
  context.getDiagEngine().setHandler(nullptr);
  std::string shown;
  tavrin::raw_string_ostream os(shown);
  Diagnostic last{Location::get(&context, StringAttr::get(&context, "hostile.qorvel"), 100001, 8),
                  DiagnosticSeverity::Error, "x"};
  for (int i = 0; i < 100000; ++i) context.getDiagEngine().printDefault(last, os);
  EXPECT_NE(shown.find("%t99999 = arm_sme.zero"), std::string::npos);
  context.getDiagEngine().setHandler([this](const Diagnostic &) { ++count; });
  count = 0;
  EXPECT_TRUE(failed(verify(block)));
  EXPECT_EQ(count, 100000u);
}

TEST_F(HostileSizes, MessagesShowAMillionByteTypeOrAttributeCut) {
  // Each message shows the type or the attribute of the input as its first 1,000 bytes and
  // `...`: none is as large as the file.
  std::vector<std::string> messages;
  context.getDiagEngine().setHandler(
      [&](const Diagnostic &diagnostic) { messages.push_back(diagnostic.message); });
  std::string ones;
  for (int i = 0; i < 500000; ++i) ones += "1x";
  const std::string big = "vector<" + ones + "f32>", other = "vector<" + ones + "i32>";
  const std::string shownBig = "vector<" + ones.substr(0, 993) + "...";
  const std::string string = '"' + std::string(1000000, 'a') + '"';
  const std::string shownString = '"' + std::string(999, 'a') + "...";
  const std::string memory = "%m: memref<?x?xf32>, %i: index";
  struct Case {
    std::string text;
    const char *expected;  // the one message, with the shown type or attribute as `T`
  } cases[] = {
      {"func @f() {\n  %t = arm_sme.zero : " + big + "\n}\n",
       "'arm_sme.zero' op result #0 must be a vector type that fits into a SME tile, but got T"},
      {"func @f(%a: vector<[8]xf16>) {\n  %r = arm_sme.fmopa_2way %a, %a : vector<[8]xf16>, "
       "vector<[8]xf16> into " +
           big + "\n}\n",
       "'result' must be vector<[4]x[4]xf32> of 32-bit float values, but got T"},
      {"func @f(%v: " + big + ") {\n  %r = \"arith.muli\"(%v, %v) : (" + other + ", " + other +
           ") -> index\n}\n",
       nullptr},
      {"func @f(%v: " + big + ", " + memory +
           ") {\n  arm_sme.tile_store %v, %m[%i, %i] : " + "memref<?x?xf32>, " + big + "\n}\n",
       "'valueToStore' must be a vector type that fits into a SME tile, but got T"},
      {"func @f(%v: " + big + ", " + memory + ") {\n  \"arm_sme.tile_store\"(%v, %m, %i, %i) " +
           "<{operandSegmentSizes = array<i32: 1, 1, 2, 0>}> : (" + big +
           ", memref<?x?xf32>, index, index) -> ()\n}\n",
       "'arm_sme.tile_store' op operand #0 must be a vector type that fits into a SME tile, but "
       "got T"},
      {"func @f(" + memory + ") {\n  %t = \"arm_sme.tile_load\"(%m, %i, %i) <{layout = " + string +
           "}> : (memref<?x?xf32>, index, index) -> vector<[4]x[4]xf32>\n}\n",
       nullptr},
      {"func @f(" + memory + ") {\n  %t = \"arm_sme.tile_load\"(%m, %i, %i) <{layout = {k = " +
           string + "}}> : (memref<?x?xf32>, index, index) -> vector<[4]x[4]xf32>\n}\n",
       nullptr},
  };
  for (const Case &c : cases) {
    messages.clear();
    Block parsed;
    if (succeeded(parseSourceString(c.text, parsed, &context, "hostile.qorvel"))) {
      EXPECT_TRUE(failed(verify(parsed)));
    }
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_LE(messages[0].size(), 4096u) << messages[0].substr(0, 200);
    if (!c.expected) continue;
    std::string expected = c.expected;
    expected.replace(expected.size() - 1, 1, shownBig);
    EXPECT_EQ(messages[0], expected);
  }
  EXPECT_EQ(messages[0],
            "'arm_sme.tile_load' op Invalid attribute `layout` in property conversion: {k = " +
                shownString.substr(0, 995) + "...");

  // A file of one operation whose discardable attributes are a string of a million bytes: the
  // attribute that the operation names is turned from the dictionary to the string in it.
  Block written;
  ASSERT_TRUE(parse("%t = arm_sme.zero {k = " + string + "} : vector<[4]x[4]xi32>\n"));
  std::string bytes;
  ASSERT_TRUE(succeeded(writeBytecodeFile(block, bytes)));
  ASSERT_EQ(bytes[bytes.size() - 2], 2);  // the second attribute, the dictionary
  bytes[bytes.size() - 2] = 1;
  messages.clear();
  Block read;
  EXPECT_TRUE(failed(readBytecodeFile(bytes, read, &context, "hostile.qbc")));
  EXPECT_EQ(messages, std::vector<std::string>{"'arm_sme.zero' op has discardable attributes "
                                               "that are not a dictionary: " +
                                               shownString});
}

TEST_F(HostileSizes, AMessageShowsAHugeTypeAtTheCostOfWhatItShows) {
  // A type of a million dimensions and one of a thousand both show as their first 1,000 bytes,
  // and cost about as much: printing the whole type would take a thousand times as long.
  Type f32 = Float32Type::get(&context);
  VectorType small = VectorType::get(std::vector<int64_t>(1000, 1), f32);
  VectorType huge = VectorType::get(std::vector<int64_t>(1000000, 1), f32);
  size_t longest = 0;
  context.getDiagEngine().setHandler(
      [&](const Diagnostic &d) { longest = std::max(longest, d.message.size()); });
  auto seconds = [&](Type type) {
    double start = threadSeconds();
    for (int i = 0; i < 200; ++i) emitError(Location::unknown(&context)) << type;
    return threadSeconds() - start;
  };
  auto [fewer, more] =
      fastestInTurns([&] { return seconds(small); }, [&] { return seconds(huge); });
  EXPECT_EQ(longest, 1003u);
  EXPECT_LT(more, 5 * fewer) << fewer << " s for 1,000 dimensions, " << more << " s for 1,000,000";
}

TEST_F(HostileSizes, ManyErrorsOnOneLineAreListedInLinearTime) {
  // Every operation of one line fails to verify. The default form finds the line's ends from
  // the counts of line breaks, not by reading the line up to each error's column; the blanks
  // between the operations make such a reading cost more than the rest of an error.
  auto oneLine = [](int n) {
    std::string text = "func @f() {";
    const std::string operation = std::string(200, ' ') + "arm_sme.zero : vector<[4]x[8]xi32>";
    for (int i = 0; i < n; ++i) text += operation;
    return text + "\n}\n";
  };
  const std::string fewer = oneLine(5000), more = oneLine(20000);
  Block fewerBlock, moreBlock;
  ASSERT_TRUE(succeeded(parseSourceString(fewer, fewerBlock, &context, "fewer.qorvel"))) << first;
  ASSERT_TRUE(succeeded(parseSourceString(more, moreBlock, &context, "more.qorvel"))) << first;
  ScopedSource fewerSource(&context, "fewer.qorvel", fewer),
      moreSource(&context, "more.qorvel", more);
  // Each error is shown with its line and a caret under the name of its operation.
  size_t shown = 0;
  std::string printed;
  context.getDiagEngine().setHandler([&](const Diagnostic &d) {
    printed.clear();
    tavrin::raw_string_ostream os(printed);
    context.getDiagEngine().printDefault(d, os);
    size_t line = printed.find('\n') + 1, caret = printed.find('\n', line) + 1;
    size_t column = printed.find('^', caret) - caret;
    shown += printed.size() == caret + column + 2 && printed[line + column] == 'a';
  });
  auto seconds = [&](Block &block, size_t errors) {
    shown = 0;
    double start = threadSeconds();
    EXPECT_TRUE(failed(verify(block)));
    double spent = threadSeconds() - start;
    EXPECT_EQ(shown, errors);
    return spent;
  };
  auto [small, large] = fastestInTurns([&] { return seconds(fewerBlock, 5000); },
                                       [&] { return seconds(moreBlock, 20000); });
  EXPECT_LT(large, 5 * small) << small << " s for 5,000 errors, " << large << " s for 20,000";
}

TEST_F(HostileSizes, LoopsOverFourLinesEachTakeLinearTime) {
  // The printer's layout of the generic form: each operation's location is made where its name
  // is, and the region that follows moves the line counter on by three lines. The time of
  // four times the loops is compared with a margin, the fastest of several runs each.
  auto loops = [](int n) {
    std::string text = "func @f(%a: index, %v: vector<[4]x[4]xf32>) {\n";
    for (int i = 0; i < n; ++i) {
      std::string k = std::to_string(i);
      text += "  %r" + k + " = \"scf.for\"(%a, %a, %a, %v) ({\n  ^(%i" + k + ": index, %t" + k +
              ": vector<[4]x[4]xf32>):\n    \"scf.yield\"(%t" + k +
              ") : (vector<[4]x[4]xf32>) -> ()\n  }) : (index, index, index, "
              "vector<[4]x[4]xf32>) -> vector<[4]x[4]xf32>\n";
    }
    return text + "  return\n}\n";
  };
  auto seconds = [&](const std::string &text) {
    Block parsed;
    double start = threadSeconds();
    EXPECT_TRUE(succeeded(parseSourceString(text, parsed, &context, "loops.qorvel"))) << first;
    return threadSeconds() - start;
  };
  const std::string fewer = loops(2000), more = loops(8000);
  auto [small, large] =
      fastestInTurns([&] { return seconds(fewer); }, [&] { return seconds(more); });
  EXPECT_LT(large, 5 * small) << small << " s for 2,000 loops, " << large << " s for 8,000";
}

TEST_F(HostileSizes, VectorTypesThatDifferOnlyInTheirFirstScalableFlagsTakeLinearTime) {
  // Of rank 80, they differ in the flags of their first 16 dimensions alone; a hash that kept
  // only the last 64 flags gave them all one hash, and each new one a walk over all before it.
  Type f32 = Float32Type::get(&context);
  auto make = [&](int first, int count) {
    std::vector<int64_t> shape(80, 4);
    std::vector<bool> scalable(80, false);
    double start = threadSeconds();
    for (int n = first; n < first + count; ++n) {
      for (int bit = 0; bit < 16; ++bit) scalable[bit] = (n >> bit) & 1;
      SmallVector<bool, 80> flags(scalable.begin(), scalable.end());
      EXPECT_TRUE(VectorType::get(shape, f32, flags));
    }
    return threadSeconds() - start;
  };
  // New types each time, the two sizes in turns, the fastest of each, as for the loops above.
  double small = 1e9, large = 1e9, spent = 0;
  int next = 0;
  for (int run = 0; run < 3 || spent < 0.2; ++run) {
    double a = make(next, 1000), b = make(next + 1000, 4000);
    next = (next + 5000) % 60000;
    small = std::min(small, a);
    large = std::min(large, b);
    spent += a + b;
  }
  EXPECT_LT(large, 6 * small) << small << " s for 1,000 types, " << large << " s for 4,000";
}

TEST_F(HostileSizes, ADictionaryOfTwoHundredThousandKeysTakesLinearTime) {
  std::string text = "func @f() {\n  %t = arm_sme.zero {";
  for (int i = 0; i < 200000; ++i) text += (i ? ", k" : "k") + std::to_string(i) + " = 1 : i32";
  text += "} : vector<[4]x[4]xi32>\n}\n";
  ASSERT_TRUE(parse(text)) << first;
  ASSERT_TRUE(succeeded(verify(block)));
  std::string printed;
  tavrin::raw_string_ostream os(printed);
  printBlock(block, os);
  EXPECT_NE(printed.find("k199999 = 1 : i32"), std::string::npos);
  std::string bytes;
  ASSERT_TRUE(succeeded(writeBytecodeFile(block, bytes)));
  Block read;
  EXPECT_TRUE(succeeded(readBytecodeFile(bytes, read, &context)));
  // A repeated key among many is still found.
  Block repeated;
  first.clear();
  EXPECT_FALSE(succeeded(parseSourceString(
      text.substr(0, text.find("} :")) + ", k5 = 2 : i32} : vector<[4]x[4]xi32>\n}\n", repeated,
      &context, "hostile.qorvel")));
  EXPECT_FALSE(first.empty());
}

}  // namespace
}  // namespace qorvel
