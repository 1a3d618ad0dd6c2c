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
  /// Skip verification: print custom syntax even where the IR does not verify, wherever that
  /// syntax can be written (see printBlock).
  bool assumeVerified = false;
};
/// Writes the operations of a block, one a line, numbering the values of each function from %0
/// and those outside functions in one run of their own; a value used where it is not numbered
/// is written `<<unknown value>>`.
///
/// Each operation chooses its form by its own checks, those of `verifyOperationHooks`: one that
/// fails them (a null operand included) is written in the generic form, so that nothing is
/// hidden. Where its operands are defined is not among them: an operation moved ahead of its
/// operand through the API is written in its own syntax, with the operand's later number. With
/// `assumeVerified` no check runs, and an operation is written in its own syntax unless it lacks
/// what that syntax reads (a null operand, a missing one), when it is generic too. A null
/// operand is written `<<null value>>` and its type `<<null type>>`, which the text refuses.
///
/// Printing only reads the IR: any number of threads may print the same IR at once, in either
/// form, as long as no thread changes it. Changing IR that another thread reads is not allowed.
QORVEL_API void printBlock(Block &block, tavrin::raw_ostream &os, PrintFlags flags = {});
/// Writes one operation and what it holds, its values numbered as printBlock numbers them: in
/// the function that holds the operation, else in the run of the outermost block as far as it
/// has gone at the operation, so that a value of a later operation there is `<<unknown value>>`.
/// Only reads the IR, as printBlock does.
QORVEL_API void printOperation(Operation *op, tavrin::raw_ostream &os, PrintFlags flags = {});

}  // namespace qorvel

#endif
