// qorvel-host: reads IR as text or bytecode, verifies it, and writes it back in the form asked.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "ExitStatus.h"
#include "Files.h"
#include "Options.h"
#include "arm_sme/ArmSME.h"
#include "qorvel/Bytecode.h"
#include "qorvel/Context.h"
#include "qorvel/Diagnostics.h"
#include "qorvel/Dialects.h"
#include "qorvel/Text.h"
#include "qorvel/Verifier.h"
#include "tavrin/raw_ostream.h"

namespace qorvel_host {
namespace {

/// Fills `block` from the input, text or bytecode, and verifies it.
bool load(std::string_view input, bool bytecode, std::string_view fileName, qorvel::Block &block,
          qorvel::QorvelContext &context) {
  qorvel::LogicalResult read = bytecode
                                   ? qorvel::readBytecodeFile(input, block, &context, fileName)
                                   : qorvel::parseSourceString(input, block, &context, fileName);
  return succeeded(read) && succeeded(qorvel::verify(block));
}

/// Writes the verified block into `out` in the form asked. Fails only where bytecode cannot hold
/// the IR, with a diagnostic.
bool render(qorvel::Block &block, const Options &options, std::string &out) {
  if (options.form == OutputForm::Bytecode)
    return succeeded(
        qorvel::writeBytecodeFile(block, out, options.bytecodeVersion, /*verified=*/true));
  qorvel::PrintFlags flags;
  flags.generic = options.form == OutputForm::Generic;
  flags.assumeVerified = true;
  tavrin::raw_string_ostream os(out);
  qorvel::printBlock(block, os, flags);
  return true;
}

/// Ends the process at once: tearing the IR down would take about as long as reading it did.
[[noreturn]] void exitNow(int status) {
  std::fflush(nullptr);
  std::_Exit(status);
}

int run(const Options &options) {
  if (options.form == OutputForm::Bytecode && isStandardStream(options.output) &&
      ::isatty(STDOUT_FILENO)) {
    tavrin::errs() << "qorvel-host: bytecode is not written to a terminal; write it to a file with "
                      "-o OUT, or into a pipe\n";
    return kUsageOrFileError;
  }
  std::string input;
  if (!readInput(options.input, input)) return kUsageOrFileError;
  std::string fileName = isStandardStream(options.input) ? "<stdin>" : options.input;

  qorvel::QorvelContext context;
  qorvel::loadHostDialects(&context);
  context.getOrLoadDialect<qorvel::arm_sme::ArmSMEDialect>();
  bool bytecode = qorvel::isBytecode(input);
  // Every later diagnostic about the text, the verifier's and the writer's too, shows its line.
  std::optional<qorvel::ScopedSource> source;
  if (!bytecode) source.emplace(&context, fileName, input);
  qorvel::Block block;
  if (!load(input, bytecode, fileName, block, context)) return kInvalidInput;
  if (options.form == OutputForm::None) exitNow(kDone);

  std::string output;
  output.reserve(bytecode ? input.size() * 8 : input.size());
  if (!render(block, options, output)) return kInvalidInput;
  exitNow(writeOutput(options.output, output) ? kDone : kUsageOrFileError);
}

}  // namespace
}  // namespace qorvel_host

int main(int argc, char **argv) {
  using namespace qorvel_host;
  Options options;
  switch (parseOptions(argc, argv, options)) {
    case Request::Help:
      return writeOutput("", usageText()) ? kDone : kUsageOrFileError;
    case Request::BadUsage:
      return kUsageOrFileError;
    case Request::Run:
      break;
  }
  return run(options);
}
