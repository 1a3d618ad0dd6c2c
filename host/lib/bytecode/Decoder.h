// The reading side of types, attributes and names: the mirror of Encoder. A file's decoder
// loads the tables first and then answers indices; a lone record's decodes in place.
#ifndef QORVEL_BYTECODE_DECODER_H
#define QORVEL_BYTECODE_DECODER_H

#include <vector>

#include "Format.h"
#include "qorvel/Attributes.h"

namespace qorvel::bytecode {

class Decoder {
 public:
  Decoder(QorvelContext *context, bool useTables) : context_(context), useTables_(useTables) {}

  /// The three tables of a file, in their order.
  LogicalResult loadTables(ByteReader &in);

  // A file's items are mostly one-byte indices into its tables, which are read here; the rest
  // go to the full readers.
  LogicalResult readType(ByteReader &in, Type &result) {
    uint64_t index;
    if (!useTables_ || !in.readSmall(types_.size(), index)) return readType(in, result, 0);
    result = types_[index];
    return success();
  }
  /// An attribute; null when the writer recorded an absent one.
  LogicalResult readAttribute(ByteReader &in, Attribute &result) {
    // Index 0 stands for an absent attribute; the table's are checked for depth as they load.
    uint64_t index;
    if (!useTables_ || !in.readSmall(attributes_.size() + 1, index))
      return readAttributeInFull(in, result);
    result = index ? attributes_[index - 1] : Attribute();
    return success();
  }
  /// A name, interned.
  LogicalResult readName(ByteReader &in, StringAttr &result);
  /// The index of an entry of the string table, checked.
  LogicalResult readStringIndex(ByteReader &in, uint64_t &result) {
    if (in.readSmall(strings_.size(), result)) return success();
    return readLongStringIndex(in, result);
  }
  size_t getNumStrings() const { return strings_.size(); }
  StringRef getString(size_t index) const { return strings_[index]; }
  QorvelContext *getContext() const { return context_; }

 private:
  LogicalResult readAttributeInFull(ByteReader &in, Attribute &result);
  LogicalResult readLongStringIndex(ByteReader &in, uint64_t &result);
  LogicalResult readType(ByteReader &in, Type &result, unsigned nesting);
  LogicalResult readTypeBody(ByteReader &in, Type &result, unsigned nesting);
  LogicalResult readShape(ByteReader &in, SmallVectorImpl<int64_t> &shape,
                          SmallVectorImpl<bool> *scalable);
  /// Reads an attribute at nesting `depth` and its height (0 when absent).
  LogicalResult readNested(ByteReader &in, Attribute &result, unsigned depth, unsigned &height);
  LogicalResult readAttributeBody(ByteReader &in, uint64_t tag, Attribute &result, unsigned depth,
                                  unsigned &height);
  LogicalResult readIntegerAttr(ByteReader &in, Attribute &result);
  LogicalResult readDenseArrayAttr(ByteReader &in, Attribute &result);
  LogicalResult readDictionaryAttr(ByteReader &in, Attribute &result, unsigned depth,
                                   unsigned &height);
  LogicalResult readDialectAttr(ByteReader &in, Attribute &result);

  QorvelContext *context_;
  bool useTables_;
  std::vector<StringRef> strings_;
  std::vector<StringAttr> names_;  // interned on first use, by string index
  std::vector<Type> types_;
  std::vector<Attribute> attributes_;
  std::vector<uint16_t> heights_;
};

}  // namespace qorvel::bytecode

#endif
