// What the outer-product tests share: a context with the dialect loaded that keeps every
// diagnostic as "LINE:COLUMN: MESSAGE" (or the message alone), and the trips that text takes
// through the parser, the verifier, the printer and bytecode.
#ifndef ARM_SME_TESTS_OUTER_PRODUCT_OUTERPRODUCTTEST_H
#define ARM_SME_TESTS_OUTER_PRODUCT_OUTERPRODUCTTEST_H

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "arm_sme/ArmSME.h"

namespace qorvel::arm_sme::test {

/// A name without its dialect's prefix: "smopa_4way" for "arm_sme.smopa_4way".
inline std::string withoutDialect(std::string_view name) {
  return std::string(name.substr(name.find('.') + 1));
}

/// The names of the outer products in Ops.def, `arm_sme.outerproduct` and the widening rows,
/// without the prefix: what each test's table of members must cover.
inline std::set<std::string> outerProductRows() {
  std::set<std::string> names;
#define ARM_SME_OP(CLASS, NAME, SHAPE)                  \
  if (std::string_view(#SHAPE) == "OuterProduct" ||     \
      std::string_view(#SHAPE).starts_with("Widening")) \
    names.insert(withoutDialect(NAME));
#include "arm_sme/Ops.def"
  return names;
}

/// A function named @f with these arguments and body lines (each written with its indent).
std::string function(const std::string &arguments, const std::string &body);

class OuterProductTest : public ::testing::Test {
 protected:
  OuterProductTest();

  /// Parses and verifies the text into a fresh block, which `block()` then answers. False after
  /// a diagnostic.
  bool load(StringRef text);
  Block &block() { return *blocks_.back(); }
  /// The body of the first function of the block.
  Block &body() { return block().front()->getRegion(0).front(); }
  /// The first operation of the body.
  Operation *firstOp() { return body().front(); }

  /// What parsing, then verifying, reports; empty when nothing fails.
  std::string errorsOf(StringRef text);
  /// The diagnostics so far, one a line, and forgets them.
  std::string takeDiagnostics();

  /// The block's text.
  std::string print(bool generic = false);
  /// The text of the block written to bytecode of that version and read back; "" on failure.
  std::string throughBytecode(int64_t version);

  /// The builder at the end of `scratch`, a block of no function.
  QorvelContext context;
  Block scratch;
  OpBuilder builder;
  Location loc;

  Type type(StringRef text);
  /// An argument of `scratch` of that type.
  Value value(StringRef type);

 private:
  std::vector<std::string> diagnostics_;
  std::vector<std::unique_ptr<Block>> blocks_;
};

}  // namespace qorvel::arm_sme::test

#endif
