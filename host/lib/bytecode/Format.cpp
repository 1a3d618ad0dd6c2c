// The out-of-line parts of the byte buffer and of the checked reads of the bytecode cursor.
#include "Format.h"

#include <algorithm>

namespace qorvel::bytecode {

void ByteBuffer::grow(size_t more) {
  // The string's bytes up to its size are all there is to write into: growing it by a sixteenth
  // at a time keeps what is made and never written small.
  size_t room = std::max({more, size_ / 16, size_t(256)});
  string_.resize(base_ + size_ + room);
  data_ = string_.data() + base_;
  capacity_ = string_.size() - base_;
}

void ByteBuffer::endLongLength(size_t start, size_t length) {
  // The length takes more than the one byte kept for it: the bytes move up to make room.
  ByteBuffer prefix;
  prefix.writeVarInt(length);
  size_t extra = prefix.size() - 1;
  reserve(extra);
  std::memmove(data_ + start + extra, data_ + start, length);
  std::memcpy(data_ + start - 1, prefix.data_, prefix.size());
  size_ += extra;
}

LogicalResult ByteReader::reportEnd(const char *what) const {
  return emitError("bytecode ends inside ") << what;
}

LogicalResult ByteReader::readLongVarInt(uint64_t &result, const char *what) {
  uint64_t value = 0;
  for (unsigned i = 0; i < 10; ++i) {
    if (pos_ == end_) return reportEnd(what);
    uint8_t byte = *pos_++;
    // The tenth byte holds the 64th bit alone.
    if (i == 9 && byte > 1) {
      if (byte & 0x80) return emitError("varint of more than 10 bytes in ") << what;
      return emitError("varint does not fit in 64 bits in ") << what;
    }
    value |= uint64_t(byte & 0x7f) << (7 * i);
    if (!(byte & 0x80)) {
      result = value;
      return success();
    }
  }
  return emitError("varint of more than 10 bytes in ") << what;
}

LogicalResult ByteReader::readLongCount(uint64_t &result, const char *what, size_t minItemSize) {
  if (failed(readVarInt(result, what))) return failure();
  if (result > UINT32_MAX)
    return emitError() << what << " has a count of " << result << ", more than this host holds";
  if (result > remaining() / minItemSize)
    return emitError() << what << " has a count of " << result << ", but only " << remaining()
                       << " bytes are left";
  return success();
}

LogicalResult ByteReader::readLongBytes(StringRef &result, const char *what) {
  uint64_t size;
  if (failed(readVarInt(size, what))) return failure();
  if (size > remaining())
    return emitError() << what << " has a length of " << size << ", but only " << remaining()
                       << " bytes are left";
  result = take(size_t(size));
  return success();
}

}  // namespace qorvel::bytecode
