// What the command's exit status means.
#ifndef QORVEL_HOST_TOOL_EXITSTATUS_H
#define QORVEL_HOST_TOOL_EXITSTATUS_H

namespace qorvel_host {

enum ExitStatus : int {
  kDone = 0,
  /// The input did not parse, read or verify.
  kInvalidInput = 1,
  /// Bad usage, or a file could not be read or written.
  kUsageOrFileError = 2,
};

}  // namespace qorvel_host

#endif
