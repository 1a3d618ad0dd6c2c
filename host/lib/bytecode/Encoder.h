// The writing side of types, attributes and names. A file writes each of them once, into a
// table, and refers to it by index; a lone record writes them in place. One encoder serves both
// ways, so that an attribute has one layout wherever it appears.
#ifndef QORVEL_BYTECODE_ENCODER_H
#define QORVEL_BYTECODE_ENCODER_H

#include <string>
#include <vector>

#include "PointerMap.h"
#include "qorvel/Attributes.h"

namespace qorvel::bytecode {

class Encoder {
 public:
  /// Writes in place when `useTables` is false, else by index into the tables below.
  explicit Encoder(bool useTables);

  /// A type: its index, or its body in place.
  void writeType(std::string &out, Type type);
  /// An attribute, or the absent marker for a null one.
  void writeAttribute(std::string &out, Attribute attr);
  /// A name (an operation's, or an attribute's in a dictionary).
  void writeString(std::string &out, StringAttr name);

  /// The first thing written that could not be read back, as a message; empty while there is
  /// none. Clearing it is up to the caller.
  std::string problem;
  /// Keeps the first problem only.
  void note(std::string message);

  // The tables, each a sequence of entries, in the order they were first met; an entry refers
  // only to entries before it.
  std::string strings, types, attributes;
  uint32_t numStrings = 0, numTypes = 0, numAttributes = 0;

 private:
  void writeTypeBody(std::string &out, Type type);
  /// Writes the body and answers its nesting depth (1 for all but dictionaries).
  unsigned writeAttributeBody(std::string &out, Attribute attr, unsigned depth);
  unsigned writeNested(std::string &out, Attribute attr, unsigned depth);
  void writeDialectAttribute(std::string &out, Attribute attr);

  bool useTables_;
  PointerMap stringIndex_, typeIndex_, attributeIndex_;
  std::vector<uint16_t> attributeDepth_;
  std::string text_;
};

}  // namespace qorvel::bytecode

#endif
