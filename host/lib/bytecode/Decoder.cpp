// The reading side of types, attributes and names. Nothing read is trusted: every tag, width,
// size, index and value is checked before a type or attribute is made from it.
#include "Decoder.h"

#include <algorithm>

#include "QuietParse.h"
#include "qorvel/Diagnostics.h"

namespace qorvel::bytecode {

namespace {
/// Whether a sign-extended value is the sign extension of its low `width` bits, which is how
/// the writer gives every integer. A width is at most 128: wider integers are refused first.
bool fitsWidth(__int128 value, unsigned width) {
  // Every value fits at this width, and a shift by the full width of the type would be undefined.
  if (width >= 128) return true;
  // What remains is the sign bit and all bits above it, which must agree. For width 8, 127 gives 0
  // and -128 gives -1, while 128 gives 1 and is refused. For width 1 only 0 and -1 pass. The width
  // must be at least 1.
  __int128 top = value >> (width - 1);
  return top == 0 || top == -1;
}

// Everything that is not shaped counts as a scalar here, so index, token and pointer types do too.
bool isScalar(Type type) { return !isa<ShapedType>(type); }
}  // namespace

//===----------------------------------------------------------------------===//
// Tables and names
//===----------------------------------------------------------------------===//

LogicalResult Decoder::loadTables(ByteReader &in) {
  // The tables are read in order of dependence: attributes refer to types and strings, so both
  // must be in place before the first attribute body.
  uint64_t count;
  if (failed(in.readCount(count, "the string table"))) return failure();
  strings_.resize(count);
  // One empty slot per string, filled by readName() at first use. Both tables must keep the same
  // length, since one index serves them both.
  names_.resize(count);
  // The entries are views, so the bytes they point to must outlive the table.
  for (StringRef &string : strings_)
    if (failed(in.readBytes(string, "a string"))) return failure();

  if (failed(in.readCount(count, "the type table"))) return failure();
  types_.reserve(count);
  for (uint64_t i = 0; i < count; ++i) {
    Type type;
    if (failed(readTypeBody(in, type, 0))) return failure();
    // Appended only once the body is read. As readType() checks an index against the current size,
    // an entry can refer only to earlier ones, which rules out cycles.
    types_.push_back(type);
  }

  if (failed(in.readCount(count, "the attribute table"))) return failure();
  attributes_.reserve(count);
  heights_.reserve(count);
  for (uint64_t i = 0; i < count; ++i) {
    uint64_t tag;
    if (failed(in.readVarInt(tag, "an attribute"))) return failure();
    // References already express "no attribute" as index 0, so an entry in the table always holds
    // a real one.
    if (tag == kNoAttr) return in.emitError("the attribute table holds an empty entry");
    Attribute attr;
    unsigned height;
    if (failed(readAttributeBody(in, tag, attr, 1, height))) return failure();
    // A body that refers to an earlier entry does not recurse into it, so the depth count alone
    // would miss nesting built up across entries. An entry of height 3 inside a dictionary makes
    // one of height 4, and so on.
    if (height > kMaxNesting)
      return in.emitError() << "attribute nested more than " << kMaxNesting << " deep";
    attributes_.push_back(attr);
    // Kept in step with attributes_, index for index. The check above bounds the height before it
    // is narrowed to 16 bits.
    heights_.push_back(uint16_t(height));
  }
  return success();
}

LogicalResult Decoder::readLongStringIndex(ByteReader &in, uint64_t &result) {
  if (failed(in.readVarInt(result, "a string index"))) return failure();
  // The comparison is made on the full 64-bit value, so no large index can be cut down into a
  // valid one.
  if (result >= strings_.size())
    return in.emitError() << "string index " << result << " is out of range; the file has "
                          << strings_.size() << " strings";
  return success();
}

// Without tables the string stands in place and is made into an attribute each time. With tables
// an index stands there instead.
LogicalResult Decoder::readName(ByteReader &in, StringAttr &result) {
  if (!useTables_) {
    StringRef text;
    if (failed(in.readBytes(text, "a string"))) return failure();
    result = StringAttr::get(context_, text);
    return success();
  }
  uint64_t index;
  if (failed(readStringIndex(in, index))) return failure();
  // A reference, so that the attribute made on the next line stays in the table and later uses of
  // the index find it.
  StringAttr &name = names_[index];
  if (!name) name = StringAttr::get(context_, strings_[index]);
  result = name;
  return success();
}

//===----------------------------------------------------------------------===//
// Types
//===----------------------------------------------------------------------===//

LogicalResult Decoder::readType(ByteReader &in, Type &result, unsigned nesting) {
  // In place, the nesting count is passed on to bound the recursion. With tables there is no
  // recursion: the index picks a finished type.
  if (!useTables_) return readTypeBody(in, result, nesting);
  uint64_t index;
  if (failed(in.readVarInt(index, "a type index"))) return failure();
  // While the type table is still loading, its size is the number of entries read so far, so this
  // also refuses an entry that names itself or a later one.
  if (index >= types_.size())
    return in.emitError() << "type index " << index << " is out of range; " << types_.size()
                          << " types precede it";
  result = types_[index];
  return success();
}

// Reads a vector's shape when `scalable` is given and a memref's when it is null; the two encode a
// dimension differently. On failure the output may hold the dimensions read so far.
LogicalResult Decoder::readShape(ByteReader &in, SmallVectorImpl<int64_t> &shape,
                                 SmallVectorImpl<bool> *scalable) {
  uint64_t rank;
  if (failed(in.readCount(rank, "a shape"))) return failure();
  shape.reserve(rank);
  if (scalable) scalable->reserve(rank);
  for (uint64_t i = 0; i < rank; ++i) {
    uint64_t raw;
    if (failed(in.readVarInt(raw, "a dimension"))) return failure();
    if (scalable) {
      // A vector dimension: its size, then its scalable flag in the low bit.
      if ((raw >> 1) == 0) return in.emitError("vector dimension of size 0");
      // A raw 8 is a fixed size 4 and a raw 9 a scalable 4. The shift leaves at most 63 bits, so
      // the conversion to int64_t cannot turn negative.
      shape.push_back(int64_t(raw >> 1));
      scalable->push_back(raw & 1);
      continue;
    }
    // A memref dimension: 0 for a dynamic size, else the size plus one.
    if (raw == 0) {
      shape.push_back(ShapedType::kDynamic);
    } else if (raw - 1 > uint64_t(std::numeric_limits<int64_t>::max())) {
      // A raw 5 means size 4 and a raw 1 means size 0, which a memref may have. The bound is
      // needed because a larger size would become negative as an int64_t and could pass for a
      // special value.
      return in.emitError("memref dimension of 2^63 or more");
    } else {
      shape.push_back(int64_t(raw - 1));
    }
  }
  return success();
}

LogicalResult Decoder::readTypeBody(ByteReader &in, Type &result, unsigned nesting) {
  // Vectors hold scalars and memrefs hold scalars or vectors: no type nests deeper.
  if (nesting > 2) return in.emitError("type nested too deeply");
  uint64_t tag;
  if (failed(in.readVarInt(tag, "a type"))) return failure();
  switch (tag) {
    case kIntegerType: {
      uint64_t raw;
      if (failed(in.readVarInt(raw, "an integer type"))) return failure();
      // The low two bits hold the signedness and the rest the width: raw 130 is 32 * 4 + 2, so
      // width 32 and signedness 2.
      uint64_t width = raw >> 2, signedness = raw & 3;
      // Tested while still 64 bits wide; narrowing to unsigned first could turn a huge width into
      // an acceptable one.
      if (width == 0 || width > IntegerType::kMaxWidth)
        return in.emitError() << "integer type of " << width << " bits";
      if (signedness > IntegerType::Unsigned)
        return in.emitError() << "integer type of unknown signedness " << signedness;
      result =
          IntegerType::get(context_, unsigned(width), IntegerType::SignednessSemantics(signedness));
      return success();
    }
    case kIndexType:
      result = IndexType::get(context_);
      return success();
    case kBF16Type:
      result = BFloat16Type::get(context_);
      return success();
    case kF16Type:
      result = Float16Type::get(context_);
      return success();
    case kF32Type:
      result = Float32Type::get(context_);
      return success();
    case kF64Type:
      result = Float64Type::get(context_);
      return success();
    case kF128Type:
      result = Float128Type::get(context_);
      return success();
    case kTokenType:
      result = TokenType::get(context_);
      return success();
    case kVectorType: {
      SmallVector<int64_t, 4> shape;
      SmallVector<bool, 4> scalable;
      Type element;
      // The shape precedes the element type in the input, so the two reads cannot trade places.
      // The element counts as one level deeper.
      if (failed(readShape(in, shape, &scalable)) || failed(readType(in, element, nesting + 1)))
        return failure();
      // The nesting limit alone would let a vector of vectors through, since its scalar is only at
      // level 2; this check refuses it.
      if (!isScalar(element)) return in.emitError() << "vector of the element type " << element;
      result = VectorType::get(shape, element, scalable);
      return success();
    }
    case kMemRefType:
    case kUnrankedMemRefType: {
      SmallVector<int64_t, 4> shape;
      // An unranked memref has no shape in the input, so the element type follows its tag
      // directly.
      if (tag == kMemRefType && failed(readShape(in, shape, nullptr))) return failure();
      Type element;
      if (failed(readType(in, element, nesting + 1))) return failure();
      if (!isScalar(element) && !isa<VectorType>(element))
        return in.emitError() << "memref of the element type " << element;
      if (tag == kMemRefType)
        result = MemRefType::get(shape, element);
      else
        result = UnrankedMemRefType::get(element);
      return success();
    }
    case kTavrinPointerType: {
      uint64_t space;
      if (failed(in.readVarInt(space, "a pointer type"))) return failure();
      // The pointer type takes a 32-bit space, so a larger one is refused rather than cut down.
      if (space > UINT32_MAX) return in.emitError() << "address space " << space;
      result = Tavrin::TavrinPointerType::get(context_, unsigned(space));
      return success();
    }
    default:
      return in.emitError() << "unknown type kind " << tag;
  }
}

//===----------------------------------------------------------------------===//
// Attributes
//===----------------------------------------------------------------------===//

LogicalResult Decoder::readAttributeInFull(ByteReader &in, Attribute &result) {
  unsigned height;
  if (failed(readNested(in, result, 1, height))) return failure();
  // The depth check in readDictionaryAttr() stops the recursion, but only dictionaries pass
  // through it. A leaf inside a dictionary at the deepest allowed level is one too deep, and is
  // caught here by its height.
  if (height > kMaxNesting)
    return in.emitError() << "attribute nested more than " << kMaxNesting << " deep";
  return success();
}

// Reads a reference to an attribute, or the attribute itself when there are no tables. An absent
// attribute is a success with a null result and height 0; callers that need a value must test for
// null.
LogicalResult Decoder::readNested(ByteReader &in, Attribute &result, unsigned depth,
                                  unsigned &height) {
  result = Attribute();
  height = 0;
  if (!useTables_) {
    uint64_t tag;
    if (failed(in.readVarInt(tag, "an attribute"))) return failure();
    if (tag == kNoAttr) return success();
    return readAttributeBody(in, tag, result, depth, height);
  }
  uint64_t index;
  if (failed(in.readVarInt(index, "an attribute index"))) return failure();
  // Index 0 means no attribute, so table entry n is written as n + 1. Returning here also keeps
  // the subtraction below from wrapping.
  if (index == 0) return success();
  if (index - 1 >= attributes_.size())
    return in.emitError() << "attribute index " << index - 1 << " is out of range; "
                          << attributes_.size() << " attributes precede it";
  result = attributes_[index - 1];
  // The stored height lets the caller count the levels of a shared attribute without walking it.
  height = heights_[index - 1];
  return success();
}

LogicalResult Decoder::readAttributeBody(ByteReader &in, uint64_t tag, Attribute &result,
                                         unsigned depth, unsigned &height) {
  // The height of a leaf; only a dictionary raises it.
  height = 1;
  switch (tag) {
    case kIntegerAttr:
      return readIntegerAttr(in, result);
    case kStringAttr: {
      StringAttr value;
      if (failed(readName(in, value))) return failure();
      result = value;
      return success();
    }
    case kDenseArrayAttr:
      return readDenseArrayAttr(in, result);
    case kDictionaryAttr:
      return readDictionaryAttr(in, result, depth, height);
    case kDialectAttr:
      return readDialectAttr(in, result);
    default:
      return in.emitError() << "unknown attribute kind " << tag;
  }
}

LogicalResult Decoder::readIntegerAttr(ByteReader &in, Attribute &result) {
  Type type;
  if (failed(readType(in, type))) return failure();
  if (!type.isIntOrIndex()) return in.emitError() << "integer attribute of the type " << type;
  // An index value is checked as a 64-bit integer.
  unsigned width = type.isIndex() ? 64 : type.getIntOrFloatBitWidth();
  // The text reads no integer of a wider type, and bytecode takes the same integers.
  if (width > 128)
    return in.emitError() << "integer attribute of the type " << type << ", wider than 128 bits";
  __int128 value;
  if (width <= 64) {
    int64_t narrow;
    if (failed(in.readSignedVarInt(narrow, "an integer attribute"))) return failure();
    // Widening keeps the sign, as fitsWidth() expects.
    value = narrow;
  } else {
    uint64_t low;
    int64_t high;
    if (failed(in.readVarInt(low, "an integer attribute")) ||
        failed(in.readSignedVarInt(high, "an integer attribute")))
      return failure();
    // The low half comes first and is unsigned; the high half carries the sign. For -1 they are
    // 2^64 - 1 and -1. The halves are joined as unsigned numbers so that no negative value is
    // shifted.
    value = __int128((unsigned __int128)uint64_t(high) << 64 | low);
  }
  if (!fitsWidth(value, width))
    return in.emitError() << "integer attribute value does not fit its type " << type;
  result = IntegerAttr::get(type, APInt{(unsigned __int128)value, width});
  return success();
}

LogicalResult Decoder::readDenseArrayAttr(ByteReader &in, Attribute &result) {
  Type element;
  if (failed(readType(in, element))) return failure();
  // Any other type, an index or a signed integer included, gets width 0 and so fails the width
  // test below.
  unsigned width = element.isSignlessInteger() ? element.getIntOrFloatBitWidth() : 0;
  if (width != 1 && width != 8 && width != 16 && width != 32 && width != 64)
    return in.emitError() << "dense array of the element type " << element;
  uint64_t count;
  if (failed(in.readCount(count, "a dense array"))) return failure();
  SmallVector<int64_t, 16> values;
  values.reserve(count);
  for (uint64_t i = 0; i < count; ++i) {
    int64_t value;
    if (failed(in.readSignedVarInt(value, "a dense array"))) return failure();
    // An i8 element may be from -128 to 127; 255 is refused, as the pattern of all ones is written
    // as -1.
    if (!fitsWidth(value, width))
      return in.emitError() << "dense array element " << value << " does not fit " << element;
    values.push_back(value);
  }
  result = DenseArrayAttr::get(element, values);
  return success();
}

LogicalResult Decoder::readDictionaryAttr(ByteReader &in, Attribute &result, unsigned depth,
                                          unsigned &height) {
  // Tested before any entry is read, because each dictionary inside another adds a level of
  // recursion and the input decides how many there are.
  if (depth > kMaxNesting)
    return in.emitError() << "attribute nested more than " << kMaxNesting << " deep";
  // An entry takes a name and a value, a byte at least each.
  uint64_t count;
  if (failed(in.readCount(count, "a dictionary", 2))) return failure();
  SmallVector<NamedAttribute, 8> entries;
  entries.reserve(count);
  unsigned innermost = 0;
  for (uint64_t i = 0; i < count; ++i) {
    StringAttr name;
    Attribute value;
    unsigned valueHeight;
    if (failed(readName(in, name)) || failed(readNested(in, value, depth + 1, valueHeight)))
      return failure();
    // readNested() accepts an absent attribute, but an entry must have a value.
    if (!value)
      return in.emitError() << "dictionary entry '" << shownText(name.getValue())
                            << "' has no value";
    // One strict comparison with the previous name catches both faults: after a and b, another b
    // is a repeat and an a is out of order. getWithSorted() below is handed the entries as already
    // sorted.
    if (!entries.empty() && !(entries.back().getName() < name))
      return in.emitError() << "dictionary entry '" << shownText(name.getValue())
                            << "' is repeated or out of name order";
    entries.emplace_back(name, value);
    innermost = std::max(innermost, valueHeight);
  }
  // One level more than the tallest value; an empty dictionary has height 1, like a leaf.
  height = innermost + 1;
  result = DictionaryAttr::getWithSorted(context_, entries);
  return success();
}

LogicalResult Decoder::readDialectAttr(ByteReader &in, Attribute &result) {
  StringRef text;
  if (failed(in.readBytes(text, "a dialect attribute"))) return failure();
  std::string message;
  // A dialect attribute is stored as its text and goes through the text parser. A null result
  // means failure, and the parser's message is then added to the error reported at this place in
  // the input.
  result = parseAttributeQuietly(text, context_, message);
  if (!result) {
    InFlightDiagnostic diag = in.emitError();
    diag << "dialect attribute '" << shownText(text) << "' does not parse";
    if (!message.empty()) diag << ": " << message;
    return diag;
  }
  return success();
}

}  // namespace qorvel::bytecode
