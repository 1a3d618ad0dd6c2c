// Inputs of hostile sizes get an error at once, with no large allocation and no deep stack, and
// large inputs take time in proportion to their size. CTest's time limit catches a quadratic
// path: at these sizes one would take hours.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>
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
  double small = 1e9, large = 1e9, spent = 0;
  for (int run = 0; run < 5 || spent < 0.2; ++run) {
    double a = seconds(fewerBlock, 5000), b = seconds(moreBlock, 20000);
    small = std::min(small, a);
    large = std::min(large, b);
    spent += a + b;
  }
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
  // Taken in turns, so that a busy moment of the machine falls on both sizes alike, five times
  // and for a fifth of a second at least, so that a fast build has as many chances as a slow one.
  const std::string fewer = loops(2000), more = loops(8000);
  double small = 1e9, large = 1e9, spent = 0;
  for (int run = 0; run < 5 || spent < 0.2; ++run) {
    double a = seconds(fewer), b = seconds(more);
    small = std::min(small, a);
    large = std::min(large, b);
    spent += a + b;
  }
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
