/*
 * Turns text into verified blocks and blocks back into text or bytecode. Every parse or bytecode
 * read opens a new block, and `block()`, `print()` and `firstOp()` then work on that one.
 * Diagnostics pile up through the context's handler until `takeDiagnostics()` empties the list, so
 * a test that provokes errors has to drain them before it compares later ones.
 */
#include "OuterProductTest.h"

namespace qorvel::arm_sme::test {

std::string function(const std::string &arguments, const std::string &body) {
  return "func @f(" + arguments + ") {\n" + body + "}\n";
}

OuterProductTest::OuterProductTest() : builder(&context), loc(Location::unknown(&context)) {
  loadHostDialects(&context);
  context.getOrLoadDialect<ArmSMEDialect>();
  context.getDiagEngine().setHandler([this](const Diagnostic &diagnostic) {
    std::string text;
    if (diagnostic.location.hasPosition())
      text = std::to_string(diagnostic.location.getLine()) + ":" +
             std::to_string(diagnostic.location.getColumn()) + ": ";
    diagnostics_.push_back(text + diagnostic.message);
  });
  builder.setInsertionPointToEnd(&scratch);
}

bool OuterProductTest::load(StringRef text) {
  // Pushed before parsing, so even a failed load replaces the current block. Earlier blocks stay
  // alive, and with them the operations a test still holds.
  blocks_.push_back(std::make_unique<Block>());
  return succeeded(parseSourceString(text, block(), &context, "test.qorvel")) &&
         succeeded(verify(block()));
}

std::string OuterProductTest::errorsOf(StringRef text) {
  load(text);
  return takeDiagnostics();
}

std::string OuterProductTest::takeDiagnostics() {
  std::string text;
  for (const std::string &diagnostic : diagnostics_)
    text += (text.empty() ? "" : "\n") + diagnostic;
  diagnostics_.clear();
  return text;
}

std::string OuterProductTest::print(bool generic) {
  std::string text;
  tavrin::raw_string_ostream os(text);
  PrintFlags flags;
  flags.generic = generic;
  printBlock(block(), os, flags);
  return text;
}

std::string OuterProductTest::throughBytecode(int64_t version) {
  std::string bytes;
  if (failed(writeBytecodeFile(block(), bytes, version))) return "";
  blocks_.push_back(std::make_unique<Block>());
  // On success the copy stays current, so a second trip starts from it.
  if (failed(readBytecodeFile(bytes, block(), &context)) || failed(verify(block()))) return "";
  return print();
}

Type OuterProductTest::type(StringRef text) {
  Type parsed = parseType(text, &context);
  EXPECT_TRUE(parsed) << "the type " << std::string(text) << " does not parse";
  return parsed;
}

Value OuterProductTest::value(StringRef text) { return scratch.addArgument(type(text)); }

}  // namespace qorvel::arm_sme::test
