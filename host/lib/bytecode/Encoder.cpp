// The writing side of types, attributes and names.
#include "Encoder.h"

#include <algorithm>

#include "Format.h"
#include "QuietParse.h"

namespace qorvel::bytecode {

Encoder::Encoder(bool useTables)
    : useTables_(useTables),
      stringIndex_(useTables ? 256 : 0),
      typeIndex_(useTables ? 64 : 0),
      attributeIndex_(useTables ? 256 : 0) {}

void Encoder::note(std::string message) {
  if (problem.empty()) problem = std::move(message);
}

uint32_t Encoder::internString(StringAttr name) {
  if (const uint32_t *known = stringIndex_.find(name.getImpl())) return *known;
  uint32_t index = numStrings++;
  stringIndex_.insert(name.getImpl(), index);
  strings.writeBytes(name.getValue());
  return index;
}

void Encoder::writeString(ByteBuffer &out, StringAttr name) {
  if (!useTables_) return out.writeBytes(name.getValue());
  out.writeVarInt(internString(name));
}

void Encoder::writeNullType(ByteBuffer &out) { out.writeVarInt(refuseNullType()); }

uint32_t Encoder::refuseNullType() {
  note("holds a null type");
  return 0;
}

void Encoder::writeNewType(ByteBuffer &out, Type type) {
  if (!useTables_) return writeTypeBody(out, type);
  out.writeVarInt(internType(type));
}

uint32_t Encoder::internType(Type type) {
  // The element type of a shaped type takes its own entry first.
  ByteBuffer body;
  writeTypeBody(body, type);
  uint32_t index = numTypes++;
  typeIndex_.insert(type.getImpl(), index);
  types.append(body.view());
  return index;
}

void Encoder::writeTypeBody(ByteBuffer &out, Type type) {
  auto tag = [&](TypeTag t) { out.writeByte(t); };
  if (auto integer = dyn_cast<IntegerType>(type)) {
    tag(kIntegerType);
    out.writeVarInt((uint64_t(integer.getWidth()) << 2) | integer.getSignedness());
  } else if (type.isIndex()) {
    tag(kIndexType);
  } else if (type.isBF16()) {
    tag(kBF16Type);
  } else if (type.isF16()) {
    tag(kF16Type);
  } else if (type.isF32()) {
    tag(kF32Type);
  } else if (type.isF64()) {
    tag(kF64Type);
  } else if (type.isF128()) {
    tag(kF128Type);
  } else if (isa<TokenType>(type)) {
    tag(kTokenType);
  } else if (auto vector = dyn_cast<VectorType>(type)) {
    tag(kVectorType);
    out.writeVarInt(vector.getRank());
    ArrayRef<bool> scalable = vector.getScalableDims();
    for (unsigned i = 0; i < vector.getRank(); ++i)
      out.writeVarInt((uint64_t(vector.getDimSize(i)) << 1) | (scalable[i] ? 1 : 0));
    writeType(out, vector.getElementType());
  } else if (auto memref = dyn_cast<MemRefType>(type)) {
    tag(kMemRefType);
    out.writeVarInt(memref.getRank());
    for (int64_t size : memref.getShape())
      out.writeVarInt(size == ShapedType::kDynamic ? 0 : uint64_t(size) + 1);
    writeType(out, memref.getElementType());
  } else if (auto unranked = dyn_cast<UnrankedMemRefType>(type)) {
    tag(kUnrankedMemRefType);
    writeType(out, unranked.getElementType());
  } else if (auto pointer = dyn_cast<Tavrin::TavrinPointerType>(type)) {
    tag(kTavrinPointerType);
    out.writeVarInt(pointer.getAddressSpace());
  } else {
    note("holds the type " + shownType(type) + ", which has no bytecode form");
    out.writeByte(0);
  }
}

void Encoder::noteTooDeep() {
  note("holds an attribute nested more than " + std::to_string(kMaxNesting) + " deep");
}

unsigned Encoder::writeNested(ByteBuffer &out, Attribute attr, unsigned depth) {
  if (!attr) {
    note("holds a dictionary entry without a value");
    out.writeVarInt(kNoAttr);
    return 1;
  }
  if (!useTables_) return writeAttributeBody(out, attr, depth);
  unsigned height;
  out.writeVarInt(refer(attr, depth, height));
  return height;
}

uint32_t Encoder::addAttribute(Attribute attr, unsigned depth) {
  // What the attribute holds takes its entries first.
  ByteBuffer body;
  unsigned height = writeAttributeBody(body, attr, depth);
  uint32_t index = numAttributes++;
  attributeIndex_.insert(attr.getImpl(), index);
  attributeHeight_.push_back(uint16_t(std::min(height, kMaxNesting + 1)));
  attributes.append(body.view());
  return index;
}

unsigned Encoder::writeAttributeBody(ByteBuffer &out, Attribute attr, unsigned depth) {
  if (auto integer = dyn_cast<IntegerAttr>(attr)) {
    out.writeByte(kIntegerAttr);
    writeType(out, integer.getType());
    APInt value = integer.getValue();
    // Neither reader takes an integer wider than 128 bits.
    if (value.width > 128) {
      std::string message = "holds an integer attribute of the type ";
      message.append(shownType(integer.getType())).append(", wider than 128 bits");
      note(std::move(message));
    }
    __int128 wide = value.getSExtValue();
    if (value.width <= 64) {
      out.writeSignedVarInt(int64_t(wide));
    } else {
      out.writeVarInt(uint64_t(wide));
      out.writeSignedVarInt(int64_t(wide >> 64));
    }
    return 1;
  }
  if (auto string = dyn_cast<StringAttr>(attr)) {
    out.writeByte(kStringAttr);
    writeString(out, string);
    return 1;
  }
  if (auto array = dyn_cast<DenseArrayAttr>(attr)) {
    out.writeByte(kDenseArrayAttr);
    writeType(out, array.getElementType());
    out.writeVarInt(array.size());
    for (int64_t element : array.asArrayRef()) out.writeSignedVarInt(element);
    return 1;
  }
  if (auto dictionary = dyn_cast<DictionaryAttr>(attr)) {
    out.writeByte(kDictionaryAttr);
    if (depth > kMaxNesting) {
      // Going deeper could only exhaust the stack; the file is refused anyway.
      out.writeVarInt(0);
      return kMaxNesting + 1;
    }
    out.writeVarInt(dictionary.size());
    unsigned height = 0;
    for (const NamedAttribute &entry : dictionary) {
      writeString(out, entry.getName());
      height = std::max(height, writeNested(out, entry.getValue(), depth + 1));
    }
    return height + 1;
  }
  out.writeByte(kDialectAttr);
  writeDialectAttribute(out, attr);
  return 1;
}

void Encoder::writeDialectAttribute(ByteBuffer &out, Attribute attr) {
  text_.clear();
  tavrin::raw_string_ostream os(text_);
  attr.print(os);
  std::string message;
  if (parseAttributeQuietly(text_, attr.getContext(), message) != attr)
    note("holds the attribute " + shownAttribute(attr) + ", whose text does not parse back to it");
  out.writeBytes(text_);
}

}  // namespace qorvel::bytecode
