// A stream that gathers what a print writes before it goes to the stream that was asked for:
// a print writes many short pieces, and each piece written to a string is a call.
#ifndef QORVEL_TEXT_OUTPUTBUFFER_H
#define QORVEL_TEXT_OUTPUTBUFFER_H

#include <cstring>
#include <memory>

#include "tavrin/raw_ostream.h"

namespace qorvel::text {

class OutputBuffer final : public tavrin::raw_ostream {
 public:
  explicit OutputBuffer(tavrin::raw_ostream &target)
      : target_(target), buffer_(std::make_unique_for_overwrite<char[]>(kSize)) {
    setBuffer(buffer_.get(), buffer_.get() + kSize);
  }
  OutputBuffer(const OutputBuffer &) = delete;
  ~OutputBuffer() override { flush(); }

  /// Passes everything written so far on to the target.
  void flush() {
    target_.write(buffer_.get(), size_t(bufferPosition() - buffer_.get()));
    setBuffer(buffer_.get(), buffer_.get() + kSize);
  }

 private:
  // Small enough to stay in the fastest cache, and copied out in one piece when full.
  static constexpr size_t kSize = 2000;
  void writeToSink(const char *data, size_t size) override {
    flush();
    if (size >= kSize) return target_.write(data, size);
    std::memcpy(buffer_.get(), data, size);
    setBuffer(buffer_.get() + size, buffer_.get() + kSize);
  }

  tavrin::raw_ostream &target_;
  std::unique_ptr<char[]> buffer_;
};

}  // namespace qorvel::text

#endif
