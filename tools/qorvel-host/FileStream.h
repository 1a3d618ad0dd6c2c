// A stream over a file descriptor, so that printed text goes out as it is made and is never held
// whole.
#ifndef QORVEL_HOST_TOOL_FILESTREAM_H
#define QORVEL_HOST_TOOL_FILESTREAM_H

#include <cerrno>
#include <cstring>
#include <memory>

#include "Files.h"
#include "tavrin/raw_ostream.h"

namespace qorvel_host {

class FileStream final : public tavrin::raw_ostream {
 public:
  explicit FileStream(int fd) : fd_(fd), buffer_(std::make_unique_for_overwrite<char[]>(kSize)) {
    setBuffer(buffer_.get(), buffer_.get() + kSize);
  }
  FileStream(const FileStream &) = delete;

  /// Writes out what is buffered; false, with errno set, when any write failed. After a failure
  /// nothing more is written.
  bool finish() {
    flush();
    if (!ok_) errno = error_;
    return ok_;
  }

 private:
  static constexpr size_t kSize = 1 << 16;
  void flush() {
    size_t size = size_t(bufferPosition() - buffer_.get());
    put(std::string_view(buffer_.get(), size));
    setBuffer(buffer_.get(), buffer_.get() + kSize);
  }
  /// Writes `data` unless a write failed before; the first failure's errno is kept for finish(),
  /// since the printing that goes on after it may change errno.
  void put(std::string_view data) {
    if (ok_ && !writeAll(fd_, data)) {
      ok_ = false;
      error_ = errno;
    }
  }
  void writeToSink(const char *data, size_t size) override {
    flush();
    if (size >= kSize) {
      put(std::string_view(data, size));
      return;
    }
    std::memcpy(buffer_.get(), data, size);
    setBuffer(buffer_.get() + size, buffer_.get() + kSize);
  }

  int fd_;
  std::unique_ptr<char[]> buffer_;
  bool ok_ = true;
  int error_ = 0;
};

}  // namespace qorvel_host

#endif
