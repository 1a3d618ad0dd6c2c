// The pieces of the bytecode format that its writer and its reader share: the magic bytes, the
// kind tags of types and attributes, varints, and a checked cursor over input bytes.
#ifndef QORVEL_BYTECODE_FORMAT_H
#define QORVEL_BYTECODE_FORMAT_H

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "qorvel/Diagnostics.h"

namespace qorvel::bytecode {

inline constexpr char kMagic[4] = {'\x89', 'Q', 'V', 'B'};

/// Deeper nesting of operations or of attributes is refused on both sides.
inline constexpr unsigned kMaxNesting = 256;

/// The first varint of a type.
enum TypeTag : uint8_t {
  kIntegerType = 1,
  kIndexType,
  kBF16Type,
  kF16Type,
  kF32Type,
  kF64Type,
  kF128Type,
  kTokenType,
  kVectorType,
  kMemRefType,
  kUnrankedMemRefType,
  kTavrinPointerType,
};

/// The first varint of an attribute; 0 stands for an absent one.
enum AttrTag : uint8_t {
  kNoAttr = 0,
  kIntegerAttr,
  kStringAttr,
  kDenseArrayAttr,
  kDictionaryAttr,
  kDialectAttr,
};

/// Zig-zag form, so that small negative numbers stay short.
inline uint64_t zigZag(int64_t value) { return (uint64_t(value) << 1) ^ uint64_t(value >> 63); }
inline int64_t unZigZag(uint64_t value) { return int64_t(value >> 1) ^ -int64_t(value & 1); }

/// A growable run of bytes that the writer appends to with no more than one capacity check per
/// item, since it writes a handful of varints for every operation. The bytes go into a string:
/// the buffer's own, or the end of one that it is given, so that a file is written where it is
/// wanted and held once.
class ByteBuffer {
 public:
  ByteBuffer() : string_(own_), base_(0) {}
  /// Appends to `target`, which nothing else may touch until finish() is called; it then holds
  /// what it held and the bytes written.
  explicit ByteBuffer(std::string &target) : string_(target), base_(target.size()) {}
  ByteBuffer(const ByteBuffer &) = delete;
  ByteBuffer &operator=(const ByteBuffer &) = delete;

  size_t size() const { return size_; }
  StringRef view() const { return StringRef(data_, size_); }
  void clear() { size_ = 0; }
  /// Trims the string to the bytes written, which the buffer then no longer extends.
  void finish() { string_.resize(base_ + size_); }

  void writeByte(uint8_t byte) {
    reserve(1);
    data_[size_++] = char(byte);
  }
  void writeVarInt(uint64_t value) {
    reserve(10);
    char *p = data_ + size_;
    while (value >= 0x80) {
      *p++ = char(uint8_t(value) | 0x80);
      value >>= 7;
    }
    *p++ = char(value);
    size_ = size_t(p - data_);
  }
  void writeSignedVarInt(int64_t value) { writeVarInt(zigZag(value)); }
  void append(StringRef bytes) {
    reserve(bytes.size());
    if (!bytes.empty()) std::memcpy(data_ + size_, bytes.data(), bytes.size());
    size_ += bytes.size();
  }
  /// The length, then the bytes.
  void writeBytes(StringRef bytes) {
    writeVarInt(bytes.size());
    append(bytes);
  }
  /// Begins bytes that get their length in front, as writeBytes gives it, once endLength is
  /// called with what this returns; meanwhile they are written in place.
  size_t beginLength() {
    writeByte(0);
    return size_;
  }
  void endLength(size_t start) {
    size_t length = size_ - start;
    if (length < 0x80) {
      data_[start - 1] = char(length);
      return;
    }
    endLongLength(start, length);
  }

 private:
  void reserve(size_t more) {
    if (capacity_ - size_ < more) grow(more);
  }
  void grow(size_t more);
  void endLongLength(size_t start, size_t length);

  std::string own_;
  std::string &string_;
  size_t base_;
  char *data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

/// Reads bytes front to back. Every read checks what is left and reports at `location` when
/// the input cannot hold what is asked for; `what` names the item in the message.
class ByteReader {
 public:
  ByteReader(StringRef bytes, Location location)
      : pos_(reinterpret_cast<const uint8_t *>(bytes.data())),
        end_(pos_ + bytes.size()),
        location_(location) {}

  size_t remaining() const { return size_t(end_ - pos_); }
  bool atEnd() const { return pos_ == end_; }
  Location getLocation() const { return location_; }
  InFlightDiagnostic emitError(StringRef message = {}) const {
    reported_ = true;
    return qorvel::emitError(location_, message);
  }
  /// Whether anything was reported through this reader.
  bool hasReported() const { return reported_; }

  LogicalResult readVarInt(uint64_t &result, const char *what) {
    if (pos_ != end_ && *pos_ < 0x80) {
      result = *pos_++;
      return success();
    }
    return readLongVarInt(result, what);
  }
  LogicalResult readSignedVarInt(int64_t &result, const char *what) {
    uint64_t raw;
    if (failed(readVarInt(raw, what))) return failure();
    result = unZigZag(raw);
    return success();
  }
  /// A count of items that take at least `minItemSize` bytes each, checked against the bytes
  /// left before anyone allocates for it.
  LogicalResult readCount(uint64_t &result, const char *what, size_t minItemSize = 1) {
    if (pos_ != end_ && *pos_ < 0x80 && size_t(*pos_) * minItemSize < remaining()) {
      result = *pos_++;
      return success();
    }
    return readLongCount(result, what, minItemSize);
  }
  /// The next byte, consumed, when it is a whole varint below `bound`; else nothing is read.
  /// Most indices and lengths are such a byte, and take no call.
  bool readSmall(uint64_t bound, uint64_t &result) {
    if (pos_ == end_ || *pos_ >= 0x80 || *pos_ >= bound) return false;
    result = *pos_++;
    return true;
  }
  /// A length-prefixed run of bytes, as a view of the input.
  LogicalResult readBytes(StringRef &result, const char *what) {
    uint64_t size;
    if (!readSmall(remaining(), size)) return readLongBytes(result, what);
    result = take(size_t(size));
    return success();
  }
  /// Splits off the next `size` bytes, which were checked to be there.
  StringRef take(size_t size) {
    StringRef bytes(reinterpret_cast<const char *>(pos_), size);
    pos_ += size;
    return bytes;
  }
  LogicalResult reportEnd(const char *what) const;

 private:
  LogicalResult readLongVarInt(uint64_t &result, const char *what);
  LogicalResult readLongBytes(StringRef &result, const char *what);
  LogicalResult readLongCount(uint64_t &result, const char *what, size_t minItemSize);

  const uint8_t *pos_;
  const uint8_t *end_;
  Location location_;
  mutable bool reported_ = false;
};

}  // namespace qorvel::bytecode

#endif
