// The writing side of types, attributes and names. A file writes each of them once, into a
// table, and refers to it by index; a lone record writes them in place. One encoder serves both
// ways, so that an attribute has one layout wherever it appears.
#ifndef QORVEL_BYTECODE_ENCODER_H
#define QORVEL_BYTECODE_ENCODER_H

#include <string>
#include <vector>

#include "Format.h"
#include "PointerMap.h"
#include "qorvel/Attributes.h"

namespace qorvel::bytecode {

class Encoder {
 public:
  /// Writes in place when `useTables` is false, else by index into the tables below.
  explicit Encoder(bool useTables);

  /// A type: its index, or its body in place.
  void writeType(ByteBuffer &out, Type type) {
    uint32_t index = useTables_ ? typeIndex_.lookup(type.getImpl()) : PointerMap::kMissing;
    if (index == PointerMap::kMissing) return writeNewType(out, type);
    out.writeVarInt(index);
  }
  /// An attribute, or the absent marker for a null one.
  void writeAttribute(ByteBuffer &out, Attribute attr);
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
  /// A type met for the first time, or any type when writing in place.
  void writeNewType(ByteBuffer &out, Type type);
  void writeTypeBody(ByteBuffer &out, Type type);
  /// Writes the body and answers its nesting depth (1 for all but dictionaries).
  unsigned writeAttributeBody(ByteBuffer &out, Attribute attr, unsigned depth);
  unsigned writeNested(ByteBuffer &out, Attribute attr, unsigned depth);
  void writeDialectAttribute(ByteBuffer &out, Attribute attr);

  bool useTables_;
  PointerMap stringIndex_, typeIndex_, attributeIndex_;
  std::vector<uint16_t> attributeDepth_;
  std::string text_;
};

}  // namespace qorvel::bytecode

#endif
