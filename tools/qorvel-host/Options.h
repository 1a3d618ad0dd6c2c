// The command line of qorvel-host.
#ifndef QORVEL_HOST_TOOL_OPTIONS_H
#define QORVEL_HOST_TOOL_OPTIONS_H

#include <cstdint>
#include <string>

namespace qorvel_host {

enum class OutputForm { Custom, Generic, Bytecode, None };

struct Options {
  /// Empty when no FILE is given, or "-": standard input. A given name is never empty.
  std::string input;
  /// Empty when -o is not given, or "-": standard output. A given name is never empty.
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
