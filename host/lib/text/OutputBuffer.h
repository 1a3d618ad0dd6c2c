// A stream that gathers what a print writes before it goes to the stream that was asked for:
// a print writes many short pieces, and each piece written to a string is a call.
#ifndef QORVEL_TEXT_OUTPUTBUFFER_H
#define QORVEL_TEXT_OUTPUTBUFFER_H

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

#include "tavrin/raw_ostream.h"

namespace qorvel::text {

/// A text that may be read in whole blocks of kBlock bytes past its end: up to the next
/// multiple of kBlock, and at least two blocks from its start. Only such a text is copied by
/// OutputBuffer::writePadded, which copies it so with no call and no branch on its length. It
/// is made by a PaddedText, or from a string literal whose length the compiler checks.
class PaddedRef {
 public:
  static constexpr size_t kBlock = 16;
  /// The empty text.
  constexpr PaddedRef() : data_(kEmpty), size_(0) {}
  /// A literal of a whole number of blocks, at least two.
  template <size_t N>
  static constexpr PaddedRef literal(const char (&text)[N]) {
    static_assert((N - 1) % kBlock == 0 && N - 1 >= 2 * kBlock,
                  "a padded literal is a whole number of blocks, at least two");
    return PaddedRef(text, N - 1);
  }
  /// The bytes that a text of `size` bytes is kept in.
  static constexpr size_t roomFor(size_t size) {
    return std::max(2 * kBlock, (size + kBlock - 1) / kBlock * kBlock);
  }
  const char *data() const { return data_; }
  constexpr size_t size() const { return size_; }
  std::string_view view() const { return std::string_view(data_, size_); }
  /// The first `size` bytes, which are padded too: what follows them is the rest of the text,
  /// then its room.
  constexpr PaddedRef prefix(size_t size) const { return PaddedRef(data_, std::min(size, size_)); }

 private:
  friend class PaddedText;
  constexpr PaddedRef(const char *data, size_t size) : data_(data), size_(size) {}
  static constexpr char kEmpty[2 * kBlock] = {};
  const char *data_;
  size_t size_;
};

/// A copy of a text kept with the room that a PaddedRef needs after it.
class PaddedText {
 public:
  explicit PaddedText(std::string_view text)
      : bytes_(std::make_unique<char[]>(PaddedRef::roomFor(text.size()))), size_(text.size()) {
    std::memcpy(bytes_.get(), text.data(), text.size());
  }
  PaddedRef ref() const { return PaddedRef(bytes_.get(), size_); }
  /// The bytes that the copy takes.
  size_t room() const { return PaddedRef::roomFor(size_); }

 private:
  std::unique_ptr<char[]> bytes_;
  size_t size_;
};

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

  /// Writes a padded text, copied in whole blocks. The printer's own pieces (remembered texts
  /// of types and attributes, indentation) are of any length, most of them up to two blocks,
  /// and are copied so with no call and no branch on their length.
  void writePadded(PaddedRef text) {
    constexpr size_t kBlock = PaddedRef::kBlock;
    const char *data = text.data();
    size_t size = text.size();
    char *pos = bufferPosition();
    if (size_t(end_ - pos) < size + 2 * kBlock) return spill(data, size);
    copyBlock<kBlock>(pos, data);
    copyBlock<kBlock>(pos + kBlock, data + kBlock);
    for (size_t done = 2 * kBlock; done < size; done += kBlock)
      copyBlock<kBlock>(pos + done, data + done);
    setBuffer(pos + size, end_);
  }
  /// Writes the first `size` bytes of a block, copied whole.
  template <size_t kBlock>
  void writeBlock(const char (&block)[kBlock], size_t size) {
    char *pos = bufferPosition();
    if (size_t(end_ - pos) < kBlock) return spill(block, size);
    copyBlock<kBlock>(pos, block);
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
