// The writing side of types, attributes and names. A file writes each of them once, into a
// table, and refers to it by index; a lone record writes them in place. One encoder serves both
// ways, so that an attribute has one layout wherever it appears.
#ifndef QORVEL_BYTECODE_ENCODER_H
#define QORVEL_BYTECODE_ENCODER_H

#include <string>
#include <vector>

#include "../ir/PointerMap.h"
#include "Format.h"
#include "qorvel/Attributes.h"

namespace qorvel::bytecode {

using Index = qorvel::detail::PointerMap<uint32_t>;

class Encoder {
 public:
  /// Writes in place when `useTables` is false, else by index into the tables below.
  explicit Encoder(bool useTables);

  /// A type: its index, or its body in place.
  void writeType(ByteBuffer &out, Type type) {
    // A null key would be taken for an empty slot of the index.
    if (!type) return writeNullType(out);
    const uint32_t *index = useTables_ ? typeIndex_.find(type.getImpl()) : nullptr;
    if (!index) return writeNewType(out, type);
    out.writeVarInt(*index);
  }
  /// The index of a type in the type table, which it joins if new. Tables only.
  uint32_t typeIndex(Type type) {
    if (!type) return refuseNullType();
    const uint32_t *index = typeIndex_.find(type.getImpl());
    return index ? *index : internType(type);
  }
  /// An attribute, or the absent marker for a null one: with tables, the number attributeRef
  /// gives; else the attribute in place.
  void writeAttribute(ByteBuffer &out, Attribute attr) {
    if (useTables_) return out.writeVarInt(attributeRef(attr));
    if (!attr) return out.writeVarInt(kNoAttr);
    checkHeight(writeAttributeBody(out, attr, 1));
  }
  /// With tables: the absent marker for a null attribute, else the attribute's index plus one,
  /// the attribute joining the table if new.
  uint64_t attributeRef(Attribute attr) {
    if (!attr) return kNoAttr;
    unsigned height;
    uint64_t ref = refer(attr, 1, height);
    checkHeight(height);
    return ref;
  }
  /// A name (an operation's, or an attribute's in a dictionary).
  void writeString(ByteBuffer &out, StringAttr name);
  /// The index of a name in the string table, which it joins if new. Tables only.
  uint32_t internString(StringAttr name);

  /// The first thing written that could not be read back, as a message; empty while there is
  /// none. Clearing it is up to the caller.
  std::string problem;
  /// Keeps the first problem only.
  void note(std::string message);

  // The tables, each a sequence of entries, in the order they were first met; an entry refers
  // only to entries before it.
  ByteBuffer strings, types, attributes;
  uint32_t numStrings = 0, numTypes = 0, numAttributes = 0;

 private:
  /// A null type, which bytecode does not hold: the write is refused, and these stand in.
  [[gnu::cold]] void writeNullType(ByteBuffer &out);
  [[gnu::cold]] uint32_t refuseNullType();
  /// A type met for the first time, or any type when writing in place.
  void writeNewType(ByteBuffer &out, Type type);
  uint32_t internType(Type type);
  void writeTypeBody(ByteBuffer &out, Type type);
  /// An attribute at nesting depth `depth` (1 outside any dictionary), by index or in place;
  /// answers the nesting height of what it holds (1 for all but dictionaries).
  unsigned writeNested(ByteBuffer &out, Attribute attr, unsigned depth);
  /// The attribute's index plus one, the attribute joining the table if new, and its height.
  uint64_t refer(Attribute attr, unsigned depth, unsigned &height) {
    const uint32_t *known = attributeIndex_.find(attr.getImpl());
    uint32_t index = known ? *known : addAttribute(attr, depth);
    height = attributeHeight_[index];
    return uint64_t(index) + 1;
  }
  uint32_t addAttribute(Attribute attr, unsigned depth);
  /// Writes the body and answers its height.
  unsigned writeAttributeBody(ByteBuffer &out, Attribute attr, unsigned depth);
  /// Notes an attribute of a height that a reader refuses: the one rule of attribute depth.
  void checkHeight(unsigned height) {
    if (height > kMaxNesting) noteTooDeep();
  }
  void noteTooDeep();
  void writeDialectAttribute(ByteBuffer &out, Attribute attr);

  bool useTables_;
  Index stringIndex_, typeIndex_, attributeIndex_;
  std::vector<uint16_t> attributeHeight_;
  std::string text_;
};

}  // namespace qorvel::bytecode

#endif
