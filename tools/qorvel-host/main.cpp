// qorvel-host: reads IR as text or bytecode, verifies it, and writes it back in the form asked.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "ExitStatus.h"
#include "FileStream.h"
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

/// Prints the verified block into the file descriptor as text, as it goes; false, with errno
/// set, when a write failed.
bool printText(qorvel::Block &block, const Options &options, int fd) {
  qorvel::PrintFlags flags;
  flags.generic = options.form == OutputForm::Generic;
  flags.assumeVerified = true;
  FileStream os(fd);
  qorvel::printBlock(block, os, flags);
  return os.finish();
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
  InputText inputText;
  if (!readInput(options.input, inputText)) return kUsageOrFileError;
  std::string_view input = inputText.view();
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

  if (options.form != OutputForm::Bytecode) {
    // The block has verified, so from here on only a write can fail.
    bool written =
        writeOutput(options.output, [&](int fd) { return printText(block, options, fd); });
    exitNow(written ? kDone : kUsageOrFileError);
  }
  // The writer can refuse the IR, so the bytecode is made whole before anything is written.
  std::string output;
  // Bytecode is a few times smaller than the text it is read from.
  output.reserve(input.size() / 4 + 64);
  if (failed(qorvel::writeBytecodeFile(block, output, options.bytecodeVersion, /*verified=*/true)))
    return kInvalidInput;
  exitNow(writeBytecode(options.output, output) ? kDone : kUsageOrFileError);
}

}  // namespace
}  // namespace qorvel_host

int main(int argc, char **argv) {
  using namespace qorvel_host;
  // With this signal ignored, a write past the limit on the size of a file (ulimit -f) fails with
  // EFBIG and is reported as a full disk is; by default the signal would end the command mid-write,
  // its temporary file left beside OUT.
  ::signal(SIGXFSZ, SIG_IGN);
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
