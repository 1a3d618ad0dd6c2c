/*
 * Parses text into one member block, prints that block back, and gathers what the context reports
 * on the way. Diagnostics pile up across parses until errorOf or the test itself clears them;
 * `raw` is not cleared here at all. A test that parses twice therefore empties the block with
 * clearBlock in between.
 */
#include "TextTestSupport.h"

#include "tavrin/raw_ostream.h"

namespace qorvel::test {

TextTest::TextTest() {
  loadHostDialects(&context);
  context.getOrLoadDialect<TestDialect>();
  context.getDiagEngine().setHandler([this](const Diagnostic &diagnostic) {
    raw.push_back(diagnostic);
    std::string text;
    // A diagnostic without a position is kept as the bare message, with no "LINE:COLUMN: " before
    // it.
    if (diagnostic.location.hasPosition())
      text = std::to_string(diagnostic.location.getLine()) + ":" +
             std::to_string(diagnostic.location.getColumn()) + ": ";
    diagnostics.push_back(text + diagnostic.message);
  });
}

bool TextTest::parse(StringRef text, const ParserConfig &config) {
  return succeeded(parseSourceString(text, block, &context, "t.qorvel", config));
}

std::string TextTest::print(PrintFlags flags) {
  std::string text;
  tavrin::raw_string_ostream os(text);
  printBlock(block, os, flags);
  return text;
}

std::string TextTest::roundTrip(StringRef text, PrintFlags flags) {
  EXPECT_TRUE(parse(text)) << text;
  EXPECT_TRUE(diagnostics.empty()) << diagnostics.front();
  return print(flags);
}

std::string TextTest::errorOf(StringRef text, const ParserConfig &config) {
  EXPECT_FALSE(parse(text, config)) << text;
  EXPECT_TRUE(block.empty()) << "a failed parse left operations behind";
  std::string all;
  for (const std::string &diagnostic : diagnostics) all += (all.empty() ? "" : "\n") + diagnostic;
  // Lets a loop over cases start each one with no diagnostics from the last.
  diagnostics.clear();
  return all;
}

void TextTest::clearBlock() {
  while (!block.empty()) block.front()->erase();
}

}  // namespace qorvel::test
