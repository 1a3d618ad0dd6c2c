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
      : target_(target),
        buffer_(std::make_unique_for_overwrite<char[]>(kSize)),
        end_(buffer_.get() + kSize) {
    setBuffer(buffer_.get(), end_);
  }
  OutputBuffer(const OutputBuffer &) = delete;
  ~OutputBuffer() override { flush(); }

  /// Passes everything written so far on to the target.
  void flush() {
    target_.write(buffer_.get(), size_t(bufferPosition() - buffer_.get()));
    setBuffer(buffer_.get(), end_);
  }

  /// Writes `size` bytes of `data`, copied in whole blocks of `kBlock` bytes, at least two: the
  /// caller keeps its text so that it can be read that far, and up to the next multiple of
  /// `kBlock`. The printer's own pieces (remembered texts of types and attributes) are of any
  /// length, most of them up to two blocks, and are copied so with no call and no branch on
  /// their length.
  template <size_t kBlock>
  void writeBlocks(const char *data, size_t size) {
    char *pos = bufferPosition();
    if (size_t(end_ - pos) < size + 2 * kBlock) return spill(data, size);
    copyBlock<kBlock>(pos, data);
    copyBlock<kBlock>(pos + kBlock, data + kBlock);
    for (size_t done = 2 * kBlock; done < size; done += kBlock)
      copyBlock<kBlock>(pos + done, data + done);
    setBuffer(pos + size, end_);
  }
  /// The same for at most one block.
  template <size_t kBlock>
  void writeBlock(const char *data, size_t size) {
    char *pos = bufferPosition();
    if (size_t(end_ - pos) < kBlock) return spill(data, size);
    copyBlock<kBlock>(pos, data);
    setBuffer(pos + size, end_);
  }

 private:
  // Small enough to stay in the fastest cache, and copied out in one piece when full.
  static constexpr size_t kSize = 4096;
  template <size_t kBlock>
  static void copyBlock(char *to, const char *from) {
    char block[kBlock];
    std::memcpy(block, from, kBlock);
    std::memcpy(to, block, kBlock);
  }
  void writeToSink(const char *data, size_t size) override { spill(data, size); }
  // Kept out of the writes above, which are inlined where the printer writes.
  [[gnu::noinline]] void spill(const char *data, size_t size) {
    flush();
    if (size >= kSize) return target_.write(data, size);
    std::memcpy(buffer_.get(), data, size);
    setBuffer(buffer_.get() + size, end_);
  }

  tavrin::raw_ostream &target_;
  std::unique_ptr<char[]> buffer_;
  char *end_;
};

}  // namespace qorvel::text

#endif
