// A stream over a file descriptor, so that printed text goes out as it is made and is never held
// whole.
#ifndef QORVEL_HOST_TOOL_FILESTREAM_H
#define QORVEL_HOST_TOOL_FILESTREAM_H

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
    return ok_;
  }

 private:
  static constexpr size_t kSize = 1 << 16;
  void flush() {
    size_t size = size_t(bufferPosition() - buffer_.get());
    ok_ = ok_ && writeAll(fd_, std::string_view(buffer_.get(), size));
    setBuffer(buffer_.get(), buffer_.get() + kSize);
  }
  void writeToSink(const char *data, size_t size) override {
    flush();
    if (size >= kSize) {
      ok_ = ok_ && writeAll(fd_, std::string_view(data, size));
      return;
    }
    std::memcpy(buffer_.get(), data, size);
    setBuffer(buffer_.get() + size, buffer_.get() + kSize);
  }

  int fd_;
  std::unique_ptr<char[]> buffer_;
  bool ok_ = true;
};

}  // namespace qorvel_host

#endif
