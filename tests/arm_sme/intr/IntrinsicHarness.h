// What the tests of the instruction-level operations share: the operations by hand, with their
// family and one valid line of each family, and a context with the dialect that records
// diagnostics as "LINE:COLUMN: MESSAGE" and runs text through the parser, verifier, printer and
// bytecode.
#ifndef ARM_SME_TESTS_INTR_INTRINSICHARNESS_H
#define ARM_SME_TESTS_INTR_INTRINSICHARNESS_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arm_sme/ArmSME.h"
#include "qorvel/Bytecode.h"

namespace qorvel::arm_sme::test {

enum class Family { Cntsd, Load, Store, Read, Write, Str, Zero, OuterProduct };

struct Instruction {
  const char *name;
  Family family;
};
inline void PrintTo(const Instruction &op, std::ostream *os) { *os << op.name; }
/// A test's name after its operation: "ld1b_horiz" for "arm_sme.intr.ld1b.horiz".
inline std::string nameOf(const ::testing::TestParamInfo<Instruction> &info) {
  std::string name = std::string(info.param.name).substr(std::string("arm_sme.intr.").size());
  for (char &c : name)
    if (c == '.') c = '_';
  return name;
}

/// Every instruction-level row of Ops.def, in registration order (a test fails when one is
/// missing).
inline constexpr Instruction kInstructions[] = {
    {"arm_sme.intr.cntsd", Family::Cntsd},
    {"arm_sme.intr.ld1b.horiz", Family::Load},
    {"arm_sme.intr.ld1b.vert", Family::Load},
    {"arm_sme.intr.ld1d.horiz", Family::Load},
    {"arm_sme.intr.ld1d.vert", Family::Load},
    {"arm_sme.intr.ld1h.horiz", Family::Load},
    {"arm_sme.intr.ld1h.vert", Family::Load},
    {"arm_sme.intr.ld1q.horiz", Family::Load},
    {"arm_sme.intr.ld1q.vert", Family::Load},
    {"arm_sme.intr.ld1w.horiz", Family::Load},
    {"arm_sme.intr.ld1w.vert", Family::Load},
    {"arm_sme.intr.mopa", Family::OuterProduct},
    {"arm_sme.intr.mopa.wide", Family::OuterProduct},
    {"arm_sme.intr.mops", Family::OuterProduct},
    {"arm_sme.intr.mops.wide", Family::OuterProduct},
    {"arm_sme.intr.read.horiz", Family::Read},
    {"arm_sme.intr.read.vert", Family::Read},
    {"arm_sme.intr.smopa.wide", Family::OuterProduct},
    {"arm_sme.intr.smopa.za32", Family::OuterProduct},
    {"arm_sme.intr.smops.wide", Family::OuterProduct},
    {"arm_sme.intr.smops.za32", Family::OuterProduct},
    {"arm_sme.intr.st1b.horiz", Family::Store},
    {"arm_sme.intr.st1b.vert", Family::Store},
    {"arm_sme.intr.st1d.horiz", Family::Store},
    {"arm_sme.intr.st1d.vert", Family::Store},
    {"arm_sme.intr.st1h.horiz", Family::Store},
    {"arm_sme.intr.st1h.vert", Family::Store},
    {"arm_sme.intr.st1q.horiz", Family::Store},
    {"arm_sme.intr.st1q.vert", Family::Store},
    {"arm_sme.intr.st1w.horiz", Family::Store},
    {"arm_sme.intr.st1w.vert", Family::Store},
    {"arm_sme.intr.str", Family::Str},
    {"arm_sme.intr.sumopa.wide", Family::OuterProduct},
    {"arm_sme.intr.sumops.wide", Family::OuterProduct},
    {"arm_sme.intr.umopa.wide", Family::OuterProduct},
    {"arm_sme.intr.umopa.za32", Family::OuterProduct},
    {"arm_sme.intr.umops.wide", Family::OuterProduct},
    {"arm_sme.intr.umops.za32", Family::OuterProduct},
    {"arm_sme.intr.usmopa.wide", Family::OuterProduct},
    {"arm_sme.intr.usmops.wide", Family::OuterProduct},
    {"arm_sme.intr.write.horiz", Family::Write},
    {"arm_sme.intr.write.vert", Family::Write},
    {"arm_sme.intr.zero", Family::Zero},
};

/// The parameters of the one-operation functions below: a predicate, a pointer, an i32 and a
/// vector.
inline constexpr const char *kParameters =
    "%0: vector<[4]xi1>, %1: !tavrin.ptr, %2: i32, %3: vector<[4]xf32>";

/// A line of a valid operation of that name, over the parameters above, as the printer writes it.
inline std::string validLine(const Instruction &op) {
  std::string name = std::string("\"") + op.name + "\"";
  switch (op.family) {
    case Family::Cntsd:
      return "%4 = " + name + "() : () -> i64";
    case Family::Load:
    case Family::Store:
      return name + "(%0, %1, %2) <{tile_id = 0 : i32}> : (vector<[4]xi1>, !tavrin.ptr, i32) -> ()";
    case Family::Read:
      return "%4 = " + name +
             "(%3, %0, %2) <{tile_id = 1 : i32}> : (vector<[4]xf32>, vector<[4]xi1>, i32) -> "
             "vector<[4]xf32>";
    case Family::Write:
      return name +
             "(%2, %0, %3) <{tile_id = 2 : i32}> : (i32, vector<[4]xi1>, vector<[4]xf32>) -> ()";
    case Family::Str:
      return name + "(%2, %1, %2) : (i32, !tavrin.ptr, i32) -> ()";
    case Family::Zero:
      return name + "() <{tile_mask = 255 : i32}> : () -> ()";
    case Family::OuterProduct:
      return name +
             "(%0, %0, %3, %3) <{tile_id = 3 : i32}> : (vector<[4]xi1>, vector<[4]xi1>, "
             "vector<[4]xf32>, vector<[4]xf32>) -> ()";
  }
  return {};
}

/// A function of one line, over the parameters above; the line stands at 2:3.
inline std::string functionOf(const std::string &line) {
  return std::string("func @f(") + kParameters + ") {\n  " + line + "\n}\n";
}

class Harness {
 public:
  Harness() {
    loadHostDialects(&context);
    context.getOrLoadDialect<ArmSMEDialect>();
    context.getDiagEngine().setHandler([this](const Diagnostic &d) {
      std::string text;
      if (d.location.hasPosition())
        text = std::to_string(d.location.getLine()) + ":" + std::to_string(d.location.getColumn()) +
               ": ";
      diagnostics.push_back(text + d.message);
    });
  }

  /// Parses and verifies; the block holds the operations when parsing succeeds.
  bool parse(StringRef text, Block &block) {
    return succeeded(parseSourceString(text, block, &context, "test.qorvel")) &&
           succeeded(verify(block));
  }
  static std::string print(Block &block) {
    std::string out;
    tavrin::raw_string_ostream os(out);
    printBlock(block, os);
    return out;
  }
  /// The text printed after a trip through bytecode of that version, or "" on failure.
  std::string throughBytecode(Block &block, int64_t version) {
    std::string bytes;
    if (failed(writeBytecodeFile(block, bytes, version))) return "";
    Block read;
    if (failed(readBytecodeFile(bytes, read, &context)) || failed(verify(read))) return "";
    return print(read);
  }
  Type type(StringRef text) { return parseType(text, &context); }
  Attribute attr(StringRef text) { return parseAttribute(text, &context); }
  Location loc() { return Location::unknown(&context); }
  /// The first diagnostic so far, or "" when there is none; forgets them all.
  std::string takeFirst() {
    std::string first = diagnostics.empty() ? "" : diagnostics.front();
    diagnostics.clear();
    return first;
  }

  QorvelContext context;
  std::vector<std::string> diagnostics;
};

/// A block whose arguments are a predicate (vector<[4]xi1>), a pointer, an i32 and a vector
/// (vector<[4]xf32>), with a builder at its end.
class IntrinsicTest : public ::testing::Test {
 protected:
  IntrinsicTest() : builder(&h.context) {
    for (const char *type : {"vector<[4]xi1>", "!tavrin.ptr", "i32", "vector<[4]xf32>"})
      block.addArgument(h.type(type));
    builder.setInsertionPointToEnd(&block);
  }
  Value predicate() { return block.getArgument(0); }
  Value pointer() { return block.getArgument(1); }
  Value i32() { return block.getArgument(2); }
  Value vector() { return block.getArgument(3); }
  IntegerAttr integer(StringRef text) { return cast<IntegerAttr>(h.attr(text)); }
  /// The operation's own hooks; the first diagnostic, or "" when it verifies.
  std::string verifyHooks(Operation *op) {
    h.diagnostics.clear();
    bool verified = succeeded(verifyOperationHooks(op));
    std::string first = h.takeFirst();
    EXPECT_EQ(verified, first.empty()) << first;
    return first;
  }

  Harness h;
  Block block;
  OpBuilder builder;
};

}  // namespace qorvel::arm_sme::test

#endif
