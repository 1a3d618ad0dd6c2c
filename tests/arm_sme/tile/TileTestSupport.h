// What the tests of the tile operations share: a context with the dialect that keeps every
// diagnostic as "LINE:COLUMN: MESSAGE", rows of text run through the real parser, verifier,
// printer and bytecode, and a function body to build operations in.
#ifndef ARM_SME_TESTS_TILE_TILETESTSUPPORT_H
#define ARM_SME_TESTS_TILE_TILETESTSUPPORT_H

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "arm_sme/ArmSME.h"

namespace qorvel::arm_sme::test {

// The rows of text are the body of a function whose arguments are these values, numbered as the
// printer numbers them, so that a row written in printed form prints back as it stands:
//
//   %0  memref<?x?xi32>           %11 vector<[8]x[8]xf16>
//   %1  index                     %12 f16
//   %2  index                     %13 vector<4xi1>
//   %3  i32                       %14 vector<[8]xi32>
//   %4  vector<[4]x[4]xi1>        %15 vector<[4]xf32>
//   %5  vector<[4]xi1>            %16 vector<[4]x[8]xi32>
//   %6  vector<[4]xi32>           %17 vector<4xi32>
//   %7  vector<[4]x[4]xi32>       %18 memref<?x?xvector<4xi32>>
//   %8  memref<?x?xf32>           %19 vector<[4]x[8]xi1>
//   %9  memref<?xi32>             %20 vector<[8]xi1>
//   %10 token                     %21 memref<?x?xf16>
//
// Results are numbered from %22. A row is line 2 of its file.
extern const char *const kArgumentTypes[22];

/// A row that prints as `printed`, or as it stands when `printed` is null.
struct RoundTripRow {
  const char *text;
  const char *printed = nullptr;
};

/// A row that fails, to parse or to verify, with this one diagnostic.
struct ErrorRow {
  const char *text;
  const char *diagnostic;
};

class TileTest : public ::testing::Test {
 protected:
  TileTest();

  /// The file of one function `@f` over the arguments above whose body is `body`.
  static std::string functionOf(StringRef body);
  /// Parses a file into a fresh block; null, with the diagnostics kept, when that fails.
  Block *parse(StringRef text);
  static std::string print(Block &block, bool generic = false);
  /// The text of a block after a trip through bytecode of that version; "" when the trip fails.
  std::string throughBytecode(Block &block, int64_t version);
  /// The diagnostics so far, and forgets them.
  std::vector<std::string> takeDiagnostics();

  /// Parses, verifies and prints each row, then takes it through the generic form and through
  /// bytecode 5 and 6, expecting the same text from each and no diagnostic.
  void expectRoundTrips(ArrayRef<RoundTripRow> rows);
  /// Each row must fail to parse with exactly its diagnostic.
  void expectParseErrors(ArrayRef<ErrorRow> rows);
  /// Each row must parse and then fail to verify with exactly its diagnostic.
  void expectVerifyErrors(ArrayRef<ErrorRow> rows);

  /// The value of the argument `%i` of a function over the arguments above, in which `builder`
  /// inserts; made on first use.
  Value arg(unsigned i);
  /// Verifies one operation; its diagnostics, if any, are kept.
  LogicalResult verifyOp(Operation *op) { return verify(op); }
  Type type(StringRef text);
  Location loc() { return Location::unknown(&context); }

  QorvelContext context;
  OpBuilder builder{&context};
  std::vector<std::string> diagnostics;

 private:
  std::vector<std::unique_ptr<Block>> blocks_;
  Block *body_ = nullptr;
};

/// The record of an operation, for tests that look into it.
template <class OpT>
typename OpT::Properties &recordOf(OpT op) {
  return op.getProperties();
}

}  // namespace qorvel::arm_sme::test

#endif
