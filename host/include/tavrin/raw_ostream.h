// Output streams over growable buffers: the printer writes here, never to an iostream.
#ifndef TAVRIN_RAW_OSTREAM_H
#define TAVRIN_RAW_OSTREAM_H

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "tavrin/Hashing.h"

namespace tavrin {

/// A character sink. Subclasses decide where the characters go.
class TAVRIN_API raw_ostream {
 public:
  virtual ~raw_ostream();
  raw_ostream &operator<<(std::string_view text) {
    write(text.data(), text.size());
    return *this;
  }
  raw_ostream &operator<<(const char *text) { return *this << std::string_view(text); }
  raw_ostream &operator<<(const std::string &text) { return *this << std::string_view(text); }
  raw_ostream &operator<<(char c) {
    write(&c, 1);
    return *this;
  }
  raw_ostream &operator<<(unsigned long long value);
  raw_ostream &operator<<(long long value);
  raw_ostream &operator<<(unsigned long value) { return *this << (unsigned long long)value; }
  raw_ostream &operator<<(long value) { return *this << (long long)value; }
  raw_ostream &operator<<(unsigned value) { return *this << (unsigned long long)value; }
  raw_ostream &operator<<(int value) { return *this << (long long)value; }
  /// Writes an unsigned 128-bit number in decimal.
  raw_ostream &writeU128(unsigned __int128 value);
  /// Copies into the subclass's buffer when there is room, else appends straight to a string
  /// when the stream is over one, else hands over to the sink.
  void write(const char *data, size_t size) {
    if (size == 0) return;
    if (size <= size_t(bufferEnd_ - bufferPos_)) {
      copyBytes(bufferPos_, data, size);
      bufferPos_ += size;
    } else if (string_) {
      string_->append(data, size);
    } else {
      writeToSink(data, size);
    }
  }

 protected:
  raw_ostream() = default;
  explicit raw_ostream(std::string *string) : string_(string) {}
  /// Where the characters go when the stream is not over a string and they do not fit the
  /// buffer.
  virtual void writeToSink(const char *data, size_t size) { (void)data, (void)size; }
  /// Lets writes that fit into [begin, end) be copied there without a call; the subclass owns
  /// that memory, and finds what was written in front of bufferPosition().
  void setBuffer(char *begin, char *end) {
    bufferPos_ = begin;
    bufferEnd_ = end;
  }
  char *bufferPosition() const { return bufferPos_; }

 private:
  // Most pieces are a few bytes long, which two overlapping moves copy faster than a call.
  // `size` is at least 1.
  static void copyBytes(char *to, const char *from, size_t size) {
    if (size <= 3) {
      // One to three bytes: the first, the middle and the last cover them all.
      to[0] = from[0];
      to[size / 2] = from[size / 2];
      to[size - 1] = from[size - 1];
    } else if (size < 8) {
      moveOverlapping<4>(to, from, size);
    } else if (size <= 16) {
      moveOverlapping<8>(to, from, size);
    } else if (size <= 32) {
      moveOverlapping<16>(to, from, size);
    } else {
      std::memcpy(to, from, size);
    }
  }
  /// Copies N <= size <= 2N bytes as a head and a tail of N bytes each, which may overlap.
  template <size_t N>
  static void moveOverlapping(char *to, const char *from, size_t size) {
    struct Block {
      char bytes[N];
    } head, tail;
    std::memcpy(&head, from, N);
    std::memcpy(&tail, from + size - N, N);
    std::memcpy(to, &head, N);
    std::memcpy(to + size - N, &tail, N);
  }

  std::string *string_ = nullptr;
  char *bufferPos_ = nullptr;
  char *bufferEnd_ = nullptr;
};

/// Appends to a string that the caller owns; the string is up to date after every write.
class TAVRIN_API raw_string_ostream : public raw_ostream {
 public:
  explicit raw_string_ostream(std::string &out) : raw_ostream(&out), out_(out) {}
  std::string &str() { return out_; }

 private:
  std::string &out_;
};

/// Standard error, unbuffered.
TAVRIN_API raw_ostream &errs();

}  // namespace tavrin

#endif
