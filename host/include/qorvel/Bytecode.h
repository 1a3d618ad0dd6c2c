// What an operation's `readProperties` and `writeProperties` are given, and whole files.
#ifndef QORVEL_BYTECODE_H
#define QORVEL_BYTECODE_H

#include <limits>
#include <memory>
#include <string>

#include "qorvel/Operation.h"

namespace qorvel {

/// The qualified name of an attribute class, as reader errors spell it.
template <class A>
StringRef attributeClassName() {
  return detail::typeNameOf<A>();
}
template <>
inline StringRef attributeClassName<DenseI32ArrayAttr>() {
  return "qorvel::detail::DenseArrayAttrImpl<int32_t>";
}

/// Writes the parts of one record.
class QORVEL_API DialectBytecodeWriter {
 public:
  virtual ~DialectBytecodeWriter();
  /// A present attribute.
  virtual void writeAttribute(Attribute attr) = 0;
  /// An attribute that may be null; the absence is recorded.
  virtual void writeOptionalAttribute(Attribute attr) = 0;
  virtual void writeVarInt(uint64_t value) = 0;
  virtual void writeSignedVarInt(int64_t value) = 0;
  /// The version being written.
  virtual int64_t getBytecodeVersion() const = 0;
  /// An integer array in compact form: its length, then either every element or only the
  /// non-zero ones with their positions, whichever is shorter.
  template <class T>
  void writeSparseArray(ArrayRef<T> values) {
    size_t nonZero = 0;
    for (T v : values) nonZero += v != 0;
    bool sparse = nonZero * 2 < values.size();
    writeVarInt((uint64_t(values.size()) << 1) | (sparse ? 1 : 0));
    if (!sparse) {
      for (T v : values) writeSignedVarInt(int64_t(v));
      return;
    }
    writeVarInt(nonZero);
    for (size_t i = 0; i < values.size(); ++i) {
      if (values[i] == 0) continue;
      writeVarInt(i);
      writeSignedVarInt(int64_t(values[i]));
    }
  }
};

/// Reads the parts of one record. Every read checks what it reads against the input and against
/// its destination.
class QORVEL_API DialectBytecodeReader {
 public:
  virtual ~DialectBytecodeReader();
  virtual InFlightDiagnostic emitError(StringRef message = {}) const = 0;
  virtual LogicalResult readAttribute(Attribute &result) = 0;
  /// Leaves `result` null when the writer recorded an absent attribute.
  virtual LogicalResult readOptionalAttribute(Attribute &result) = 0;
  virtual LogicalResult readVarInt(uint64_t &result) = 0;
  virtual LogicalResult readSignedVarInt(int64_t &result) = 0;
  virtual uint64_t getBytecodeVersion() const = 0;

  /// Reads a present attribute of class A; another class fails with "expected A, but got: ".
  template <class A>
  LogicalResult readAttribute(A &result) {
    Attribute attr;
    if (failed(readAttribute(attr))) return failure();
    return checkClass(attr, result);
  }
  /// Reads an attribute of class A that may be absent; an absent one leaves `result` as it was.
  template <class A>
  LogicalResult readOptionalAttribute(A &result) {
    Attribute attr;
    if (failed(readOptionalAttribute(attr))) return failure();
    if (!attr) return success();
    return checkClass(attr, result);
  }
  /// Reads what `writeSparseArray` wrote into an array of exactly that length.
  template <class T>
  LogicalResult readSparseArray(MutableArrayRef<T> array) {
    uint64_t header;
    if (failed(readVarInt(header))) return failure();
    uint64_t size = header >> 1;
    if (size != array.size())
      return emitError("sparse array of ")
             << size << " elements where " << array.size() << " are expected";
    for (T &v : array) v = 0;
    auto store = [&](size_t i) -> LogicalResult {
      int64_t value;
      if (failed(readSignedVarInt(value))) return failure();
      if (value < int64_t(std::numeric_limits<T>::min()) ||
          value > int64_t(std::numeric_limits<T>::max()))
        return emitError("sparse array element out of range");
      array[i] = T(value);
      return success();
    };
    if (!(header & 1)) {
      for (size_t i = 0; i < size; ++i)
        if (failed(store(i))) return failure();
      return success();
    }
    uint64_t count;
    if (failed(readVarInt(count))) return failure();
    if (count > size) return emitError("sparse array has more entries than elements");
    for (uint64_t n = 0; n < count; ++n) {
      uint64_t index;
      if (failed(readVarInt(index))) return failure();
      if (index >= size) return emitError("sparse array index out of range");
      if (failed(store(index))) return failure();
    }
    return success();
  }

 private:
  template <class A>
  LogicalResult checkClass(Attribute attr, A &result) {
    if (auto typed = dyn_cast<A>(attr)) {
      result = typed;
      return success();
    }
    result = A();
    return emitError("expected ") << attributeClassName<A>() << ", but got: " << attr;
  }
};

/// The first and the default bytecode versions this host writes and reads.
inline constexpr int64_t kMinBytecodeVersion = 5;
inline constexpr int64_t kBytecodeVersion = 6;

/// A writer of one record alone, into a byte buffer.
QORVEL_API std::unique_ptr<DialectBytecodeWriter> makeRecordWriter(std::string &out,
                                                                   int64_t version);
/// A reader of one record alone, from bytes; errors go to the context at `location`.
QORVEL_API std::unique_ptr<DialectBytecodeReader> makeRecordReader(StringRef bytes,
                                                                   uint64_t version,
                                                                   Location location);

/// Writes the operations of a block as a bytecode file. Fails, with a diagnostic, for IR that
/// could not be read back; `out` is then unspecified. A caller that has just verified the block
/// says so with `verified`, and it is not verified again.
///
/// Writing only reads the IR: any number of threads may write the same IR at once, each into
/// its own string, while no thread changes the IR. Changing IR that another thread reads is not
/// allowed.
QORVEL_API LogicalResult writeBytecodeFile(Block &block, std::string &out,
                                           int64_t version = kBytecodeVersion,
                                           bool verified = false);
/// Reads a bytecode file into the end of a block. Fails, with a diagnostic, for any file that is
/// not valid; the block then holds nothing new.
QORVEL_API LogicalResult readBytecodeFile(StringRef bytes, Block &block, QorvelContext *context,
                                          StringRef fileName = {});
/// True when the bytes begin as a bytecode file does.
QORVEL_API bool isBytecode(StringRef bytes);

}  // namespace qorvel

#endif
