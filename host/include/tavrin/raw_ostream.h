// Output streams over growable buffers: the printer writes here, never to an iostream.
#ifndef TAVRIN_RAW_OSTREAM_H
#define TAVRIN_RAW_OSTREAM_H

#include <cstdint>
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
  virtual void write(const char *data, size_t size) = 0;
};

/// Appends to a string that the caller owns.
class TAVRIN_API raw_string_ostream : public raw_ostream {
 public:
  explicit raw_string_ostream(std::string &out) : out_(out) {}
  void write(const char *data, size_t size) override { out_.append(data, size); }
  std::string &str() { return out_; }

 private:
  std::string &out_;
};

/// Standard error, unbuffered.
TAVRIN_API raw_ostream &errs();

}  // namespace tavrin

#endif
