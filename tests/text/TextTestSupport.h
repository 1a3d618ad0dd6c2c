// What the text tests share: a context with the host's dialects and the test dialect, whose
// diagnostics are collected as "LINE:COLUMN: MESSAGE".
#ifndef QORVEL_TESTS_TEXT_TEXTTESTSUPPORT_H
#define QORVEL_TESTS_TEXT_TEXTTESTSUPPORT_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestDialect.h"
#include "qorvel/Text.h"

namespace qorvel::test {

class TextTest : public ::testing::Test {
 protected:
  TextTest();

  /// Parses the text into the block; what it reports goes to `diagnostics`.
  bool parse(StringRef text, const ParserConfig &config = {});
  /// The block's text.
  std::string print(PrintFlags flags = {});
  /// Parses (expecting success and no diagnostic) and prints.
  std::string roundTrip(StringRef text, PrintFlags flags = {});
  /// Parses expecting failure and gives the diagnostics, one a line.
  std::string errorOf(StringRef text, const ParserConfig &config = {});
  /// Empties the block.
  void clearBlock();

  QorvelContext context;
  Block block;
  std::vector<std::string> diagnostics;
  std::vector<Diagnostic> raw;
};

}  // namespace qorvel::test

#endif
