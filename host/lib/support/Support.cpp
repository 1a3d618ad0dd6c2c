// The support library's out-of-line pieces: hashing, fatal errors and streams.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#define XXH_INLINE_ALL
#include <xxhash.h>

#include "tavrin/ErrorHandling.h"
#include "tavrin/Hashing.h"
#include "tavrin/raw_ostream.h"

namespace tavrin {

uint64_t xxh3_64bits(const void *data, size_t size) { return XXH3_64bits(data, size); }

void report_fatal_error(std::string_view message) {
  std::string text = "fatal error: ";
  text.append(message);
  text.push_back('\n');
  errs().write(text.data(), text.size());
  std::abort();
}

raw_ostream::~raw_ostream() = default;

namespace {
/// Writes an unsigned value in decimal, its digits made from the last one backwards.
template <class Unsigned>
void writeDecimal(raw_ostream &os, Unsigned value) {
  char buffer[3 * sizeof(Unsigned)];  // each byte takes fewer than three digits
  char *end = buffer + sizeof(buffer);
  char *p = end;
  do {
    *--p = char('0' + unsigned(value % 10));
    value /= 10;
  } while (value);
  os.write(p, end - p);
}
}  // namespace

raw_ostream &raw_ostream::operator<<(unsigned long long value) {
  writeDecimal(*this, value);
  return *this;
}

raw_ostream &raw_ostream::operator<<(long long value) {
  if (value < 0) {
    write("-", 1);
    return *this << (unsigned long long)(0 - (unsigned long long)value);
  }
  return *this << (unsigned long long)value;
}

raw_ostream &raw_ostream::writeU128(unsigned __int128 value) {
  writeDecimal(*this, value);
  return *this;
}

namespace {
class StderrStream : public raw_ostream {
 public:
  void writeToSink(const char *data, size_t size) override {
    while (size) {
      ssize_t n = ::write(2, data, size);
      if (n <= 0) return;
      data += n;
      size -= size_t(n);
    }
  }
};
}  // namespace

raw_ostream &errs() {
  static StderrStream stream;
  return stream;
}

}  // namespace tavrin
