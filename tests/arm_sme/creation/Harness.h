// A context with the dialect loaded that records diagnostics as "LINE:COLUMN: MESSAGE" and runs
// text through the real parser, verifier, printer and bytecode.
#ifndef ARM_SME_TESTS_CREATION_HARNESS_H
#define ARM_SME_TESTS_CREATION_HARNESS_H

#include <string>
#include <vector>

#include "arm_sme/ArmSME.h"

namespace qorvel::arm_sme::test {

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

  /// Parses and verifies; the block holds the operations on success.
  bool parse(StringRef text, Block &block) {
    return succeeded(parseSourceString(text, block, &context, "test.qorvel")) &&
           succeeded(verify(block));
  }
  static std::string print(Block &block, bool generic = false) {
    std::string out;
    tavrin::raw_string_ostream os(out);
    PrintFlags flags;
    flags.generic = generic;
    printBlock(block, os, flags);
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

  QorvelContext context;
  std::vector<std::string> diagnostics;
};

}  // namespace qorvel::arm_sme::test

#endif
