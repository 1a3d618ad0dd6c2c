/*
 * Turns rows of operation text into whole files, runs them through the parser, verifier, printer
 * and bytecode, and compares what comes out with the row. functionOf wraps a row in a function
 * over the 22 arguments, parse keeps the block in `blocks_`, and the handler set by the
 * constructor collects messages in `diagnostics`. The expect functions end a row with
 * takeDiagnostics, which empties that list, so one row's messages do not reach the next. Tests
 * that build operations directly go through arg, which makes their function on first use.
 */
#include "TileTestSupport.h"

namespace qorvel::arm_sme::test {

// The position in this array is the argument's number, so an entry inserted in the middle would
// renumber the values that the rows and arg() refer to.
const char *const kArgumentTypes[22] = {"memref<?x?xi32>",
                                        "index",
                                        "index",
                                        "i32",
                                        "vector<[4]x[4]xi1>",
                                        "vector<[4]xi1>",
                                        "vector<[4]xi32>",
                                        "vector<[4]x[4]xi32>",
                                        "memref<?x?xf32>",
                                        "memref<?xi32>",
                                        "token",
                                        "vector<[8]x[8]xf16>",
                                        "f16",
                                        "vector<4xi1>",
                                        "vector<[8]xi32>",
                                        "vector<[4]xf32>",
                                        "vector<[4]x[8]xi32>",
                                        "vector<4xi32>",
                                        "memref<?x?xvector<4xi32>>",
                                        "vector<[4]x[8]xi1>",
                                        "vector<[8]xi1>",
                                        "memref<?x?xf16>"};

TileTest::TileTest() {
  loadHostDialects(&context);
  context.getOrLoadDialect<ArmSMEDialect>();
  context.getDiagEngine().setHandler([this](const Diagnostic &d) {
    std::string text;
    // Operations built at loc() have an unknown location, so their messages are kept without line
    // and column.
    if (d.location.hasPosition())
      text = std::to_string(d.location.getLine()) + ":" + std::to_string(d.location.getColumn()) +
             ": ";
    diagnostics.push_back(text + d.message);
  });
}

std::string TileTest::functionOf(StringRef body) {
  std::string text = "func @f(";
  for (unsigned i = 0; i < std::size(kArgumentTypes); ++i) {
    if (i) text += ", ";
    text += '%';
    text += std::to_string(i);
    text += ": ";
    text += kArgumentTypes[i];
  }
  text += ") {\n  ";
  text.append(body.data(), body.size());
  text += "\n  return\n}\n";
  return text;
}

Block *TileTest::parse(StringRef text) {
  // Stored before parsing, so the block stays owned after a failure too. The unique_ptr keeps its
  // address fixed while the vector grows, so pointers returned earlier stay valid.
  blocks_.push_back(std::make_unique<Block>());
  if (failed(parseSourceString(text, *blocks_.back(), &context, "test.qorvel"))) return nullptr;
  return blocks_.back().get();
}

std::string TileTest::print(Block &block, bool generic) {
  std::string out;
  tavrin::raw_string_ostream os(out);
  PrintFlags flags;
  flags.generic = generic;
  printBlock(block, os, flags);
  return out;
}

std::string TileTest::throughBytecode(Block &block, int64_t version) {
  std::string bytes;
  // An expected file text is never empty, so this answer fails the comparison in expectRoundTrips.
  if (failed(writeBytecodeFile(block, bytes, version))) return "";
  Block *read = &*blocks_.emplace_back(std::make_unique<Block>());
  if (failed(readBytecodeFile(bytes, *read, &context)) || failed(verify(*read))) return "";
  return print(*read);
}

std::vector<std::string> TileTest::takeDiagnostics() {
  std::vector<std::string> taken;
  taken.swap(diagnostics);
  return taken;
}

void TileTest::expectRoundTrips(ArrayRef<RoundTripRow> rows) {
  for (const RoundTripRow &row : rows) {
    SCOPED_TRACE(row.text);
    std::string expected = functionOf(row.printed ? row.printed : row.text);
    Block *block = parse(functionOf(row.text));
    ASSERT_TRUE(block && succeeded(verify(*block))) << ::testing::PrintToString(diagnostics);
    EXPECT_EQ(print(*block), expected);
    // The generic text has to lead back to the same operations, which is judged by printing them
    // in custom form again.
    Block *generic = parse(print(*block, /*generic=*/true));
    ASSERT_TRUE(generic && succeeded(verify(*generic))) << ::testing::PrintToString(diagnostics);
    EXPECT_EQ(print(*generic), expected);
    EXPECT_EQ(throughBytecode(*block, 5), expected);
    EXPECT_EQ(throughBytecode(*block, 6), expected);
    EXPECT_EQ(takeDiagnostics(), std::vector<std::string>{});
  }
}

void TileTest::expectParseErrors(ArrayRef<ErrorRow> rows) {
  for (const ErrorRow &row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(parse(functionOf(row.text)), nullptr);
    // The whole list is compared, so a second message fails the row as much as a wrong one.
    EXPECT_EQ(takeDiagnostics(), std::vector<std::string>{row.diagnostic});
  }
}

void TileTest::expectVerifyErrors(ArrayRef<ErrorRow> rows) {
  for (const ErrorRow &row : rows) {
    SCOPED_TRACE(row.text);
    Block *block = parse(functionOf(row.text));
    ASSERT_NE(block, nullptr) << ::testing::PrintToString(diagnostics);
    EXPECT_TRUE(failed(verify(*block)));
    EXPECT_EQ(takeDiagnostics(), std::vector<std::string>{row.diagnostic});
  }
}

Value TileTest::arg(unsigned i) {
  if (!body_) {
    SmallVector<Type, 22> types;
    for (const char *text : kArgumentTypes) types.push_back(type(text));
    Block *file = &*blocks_.emplace_back(std::make_unique<Block>());
    OpBuilder atFile(&context);
    atFile.setInsertionPointToEnd(file);
    // `body_` doubles as the mark that the function exists: later calls return arguments of the
    // same block and leave the insertion point alone.
    body_ = &FuncOp::create(atFile, loc(), "f", types).getBody();
    builder.setInsertionPointToEnd(body_);
  }
  return body_->getArgument(i);
}

Type TileTest::type(StringRef text) {
  Type parsed = parseType(text, &context);
  EXPECT_TRUE(parsed) << "the type " << std::string(text.data(), text.size()) << " does not parse";
  return parsed;
}

}  // namespace qorvel::arm_sme::test
