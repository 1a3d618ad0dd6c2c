// The command line of qorvel-host.
#ifndef QORVEL_HOST_TOOL_OPTIONS_H
#define QORVEL_HOST_TOOL_OPTIONS_H

#include <cstdint>
#include <string>

namespace qorvel_host {

enum class OutputForm { Custom, Generic, Bytecode, None };

struct Options {
  /// Empty or "-" for standard input.
  std::string input;
  /// Empty or "-" for standard output.
  std::string output;
  OutputForm form = OutputForm::Custom;
  /// Meaningful for OutputForm::Bytecode only.
  int64_t bytecodeVersion = 0;
};

enum class Request { Run, Help, BadUsage };

/// Reads argv into `options`. On BadUsage the reason has been written to standard error.
Request parseOptions(int argc, char **argv, Options &options);

/// The text that --help writes.
const char *usageText();

}  // namespace qorvel_host

#endif
