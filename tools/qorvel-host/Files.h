// Reading the input and writing the output of qorvel-host.
#ifndef QORVEL_HOST_TOOL_FILES_H
#define QORVEL_HOST_TOOL_FILES_H

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace qorvel_host {

/// True for the names that stand for standard input or output: "" (no name given) and "-".
bool isStandardStream(std::string_view path);

/// The bytes of an input, read whole. Its memory is not cleared before the read fills it.
class InputText {
 public:
  std::string_view view() const { return {data_.get(), size_}; }

 private:
  friend bool readAll(int fd, InputText &text);
  friend bool readInput(const std::string &path, InputText &out);
  std::unique_ptr<char[]> data_;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

/// Reads the whole of `path`, or of standard input, into `out`. On failure, says why on standard
/// error and returns false.
bool readInput(const std::string &path, InputText &out);

/// Writes `data` to `path`, or to standard output. A regular file (or a new one) is replaced
/// whole or not at all, keeping an existing file's permissions; through a symbolic link, the file
/// at the end of its chain is made or replaced and the link stays. Where the folder does not let
/// the file be replaced but the file may be written, it is rewritten in place from the output made
/// whole in memory. Anything else, such as a pipe or a device, is written in place. On failure,
/// says why on standard error and returns false.
bool writeOutput(const std::string &path, std::string_view data);

/// Writes what `write` gives to the file descriptor it is handed, as writeOutput does with data;
/// `write` answers false, with errno set, when a write failed. It may be called a second time,
/// to give the same output again from its start, where a replacement falls back to rewriting.
using OutputWriter = std::function<bool(int fd)>;
bool writeOutput(const std::string &path, const OutputWriter &write);

/// Writes bytecode `data` as writeOutput does, except to a terminal: that is refused, as said on
/// standard error. (Standard output is for the caller to check before it makes the bytecode.)
bool writeBytecode(const std::string &path, std::string_view data);

/// Writes all of `data` to `fd`; false, with errno set, when a write failed.
bool writeAll(int fd, std::string_view data);

}  // namespace qorvel_host

#endif
