// Reading and writing IR text.
#ifndef QORVEL_TEXT_H
#define QORVEL_TEXT_H

#include <string>
#include <vector>

#include "qorvel/Operation.h"

namespace qorvel {

/// Options of one parse.
struct ParserConfig {
  /// A keyword read at this position of the text yields the empty keyword, and the tokens
  /// offered there are collected in `offeredTokens`.
  const char *completionPoint = nullptr;
  std::vector<std::string> *offeredTokens = nullptr;
};

/// Parses a file's text into the end of a block. Stops at the first error, which it reports;
/// the block then holds nothing new.
QORVEL_API LogicalResult parseSourceString(StringRef text, Block &block, QorvelContext *context,
                                           StringRef fileName = "<stdin>",
                                           const ParserConfig &config = {});
/// Parses the whole text as one attribute; null after reporting.
QORVEL_API Attribute parseAttribute(StringRef text, QorvelContext *context);
/// Parses the whole text as one type; null after reporting.
QORVEL_API Type parseType(StringRef text, QorvelContext *context);

struct PrintFlags {
  /// Every operation but `func` and `return` in the generic form.
  bool generic = false;
  /// Skip verification: print custom syntax even where the IR does not verify.
  bool assumeVerified = false;
};
/// Writes the operations of a block, one a line, numbering the values of each function from %0.
/// An operation that does not verify is written in the generic form.
QORVEL_API void printBlock(Block &block, tavrin::raw_ostream &os, PrintFlags flags = {});
/// Writes one operation and what it holds.
QORVEL_API void printOperation(Operation *op, tavrin::raw_ostream &os, PrintFlags flags = {});

}  // namespace qorvel

#endif
