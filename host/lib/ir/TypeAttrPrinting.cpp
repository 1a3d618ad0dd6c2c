// The text of types and attributes, as a file spells them.
// The spelling rules belong to the text layer; this file lives here because printing a type or
// an attribute is part of the IR's own interface.
#include "../text/Spelling.h"
#include "EscapedText.h"
#include "qorvel/Dialect.h"
#include "qorvel/Dialects.h"
#include "qorvel/OpAsm.h"

namespace qorvel {

namespace {
using tavrin::raw_ostream;

/// The bounded stream that `os` is, when printing for a message, or null: every loop over the
/// parts of a type or an attribute stops once it has dropped a byte, so that a type of a
/// million dimensions costs no more to show than one of a thousand.
using Limit = const detail::BoundedStream *;
bool stopped(Limit limit) { return limit && limit->cut(); }

void printType(raw_ostream &os, Type type, Limit limit);

void printDimensions(raw_ostream &os, ShapedType type, ArrayRef<bool> scalable, Limit limit) {
  for (unsigned i = 0; i < type.getRank() && !stopped(limit); ++i) {
    int64_t size = type.getDimSize(i);
    bool isScalable = i < scalable.size() && scalable.data() && scalable[i];
    if (isScalable) os << '[';
    if (size == ShapedType::kDynamic)
      os << '?';
    else
      os << (long long)size;
    if (isScalable) os << ']';
    os << 'x';
  }
}

/// Writes a magnitude in decimal; most fit in 64 bits, which divide much faster.
void printMagnitude(raw_ostream &os, unsigned __int128 magnitude) {
  if (magnitude >> 64)
    os.writeU128(magnitude);
  else
    os << (unsigned long long)magnitude;
}

/// Writes the low `width` bits of `bits`, as signed unless `asUnsigned`.
void printInteger(raw_ostream &os, unsigned __int128 bits, unsigned width, bool asUnsigned) {
  APInt value{bits, width};
  if (width < 128 && width > 0) value.bits &= ((unsigned __int128)1 << width) - 1;
  if (asUnsigned) {
    printMagnitude(os, value.bits);
    return;
  }
  __int128 signedValue = value.getSExtValue();
  if (signedValue < 0) {
    os << '-';
    printMagnitude(os, (unsigned __int128)0 - (unsigned __int128)signedValue);
  } else {
    printMagnitude(os, (unsigned __int128)signedValue);
  }
}

/// Integers print signed unless their type is unsigned or the signless i1.
bool printsUnsigned(Type type) {
  auto integer = dyn_cast<IntegerType>(type);
  // A signless i1 is a truth value, 0 or 1; si1 holds 0 and -1.
  return integer && (integer.isUnsigned() || (integer.isSignless() && integer.getWidth() == 1));
}

/// A string attribute's text; of a long one, only the bytes that a bounded stream keeps.
void printString(raw_ostream &os, StringRef value, Limit limit) {
  // The quote and the first `room` bytes already fill the stream, and each byte prints as one
  // character at least.
  text::printQuoted(os, limit ? value.substr(0, limit->room()) : value);
}

/// A name of a dictionary entry; of a long one, only the bytes that a bounded stream keeps.
void printEntryName(raw_ostream &os, StringRef name, Limit limit) {
  if (!limit || name.size() <= limit->room()) return text::printName(os, name);
  // Whether the name is quoted rests on all of its bytes, which are read but not printed.
  StringRef shown = name.substr(0, limit->room() + 1);
  if (text::isBareIdentifier(name))
    os << shown;
  else
    text::printQuoted(os, shown);
}

void printAttr(raw_ostream &os, Attribute attr, AsmPrinter *printer, Limit limit);

void printDictionary(raw_ostream &os, DictionaryAttr dict, AsmPrinter *printer, Limit limit) {
  os << '{';
  bool first = true;
  for (const NamedAttribute &entry : dict) {
    if (stopped(limit)) return;
    if (!first) os << ", ";
    first = false;
    printEntryName(os, entry.getNameRef(), limit);
    os << " = ";
    printAttr(os, entry.getValue(), printer, limit);
  }
  os << '}';
}

/// Writes the attribute; nested attributes and types go through `printer` when there is one,
/// so that a printer that remembers the text of types is asked. A message's bounded stream
/// comes as `limit`, with no printer.
void printAttr(raw_ostream &os, Attribute attr, AsmPrinter *printer, Limit limit) {
  auto printTypeOf = [&](Type type) {
    if (printer)
      printer->printType(type);
    else
      printType(os, type, limit);
  };
  if (!attr) {
    os << "<<null attribute>>";
  } else if (auto integer = dyn_cast<IntegerAttr>(attr)) {
    APInt value = integer.getValue();
    printInteger(os, value.bits, value.width, printsUnsigned(integer.getType()));
    os << " : ";
    printTypeOf(integer.getType());
  } else if (auto string = dyn_cast<StringAttr>(attr)) {
    printString(os, string.getValue(), limit);
  } else if (auto array = dyn_cast<DenseArrayAttr>(attr)) {
    Type element = array.getElementType();
    os << "array<";
    printTypeOf(element);
    unsigned width = element.getIntOrFloatBitWidth();
    bool asUnsigned = printsUnsigned(element);
    for (size_t i = 0; i < array.size() && !stopped(limit); ++i) {
      os << (i ? ", " : ": ");
      printInteger(os, (unsigned __int128)(__int128)array[i], width, asUnsigned);
    }
    os << '>';
  } else if (auto dict = dyn_cast<DictionaryAttr>(attr)) {
    printDictionary(os, dict, printer, limit);
  } else if (Dialect *dialect = attr.getDialect()) {
    os << '#' << dialect->getNamespace() << '.';
    if (printer) {
      dialect->printAttribute(attr, *printer);
    } else {
      AsmPrinter plain(os);
      dialect->printAttribute(attr, plain);
    }
  } else {
    os << "<<unknown attribute>>";
  }
}

void printType(raw_ostream &os, Type type, Limit limit) {
  if (!type) {
    os << "<<null type>>";
  } else if (auto integer = dyn_cast<IntegerType>(type)) {
    os << (integer.isSigned() ? "si" : integer.isUnsigned() ? "ui" : "i") << integer.getWidth();
  } else if (type.isIndex()) {
    os << "index";
  } else if (type.isBF16()) {
    os << "bf16";
  } else if (isa<FloatType>(type)) {
    os << 'f' << type.getIntOrFloatBitWidth();
  } else if (isa<TokenType>(type)) {
    os << "token";
  } else if (auto pointer = dyn_cast<Tavrin::TavrinPointerType>(type)) {
    os << '!' << Tavrin::TavrinDialect::getDialectNamespace() << ".ptr";
    if (pointer.getAddressSpace()) os << '<' << pointer.getAddressSpace() << '>';
  } else if (auto vector = dyn_cast<VectorType>(type)) {
    os << "vector<";
    printDimensions(os, vector, vector.getScalableDims(), limit);
    if (stopped(limit)) return;
    printType(os, vector.getElementType(), limit);
    os << '>';
  } else if (auto memref = dyn_cast<MemRefType>(type)) {
    os << "memref<";
    printDimensions(os, memref, {}, limit);
    if (stopped(limit)) return;
    printType(os, memref.getElementType(), limit);
    os << '>';
  } else if (auto unranked = dyn_cast<UnrankedMemRefType>(type)) {
    os << "memref<*x";
    printType(os, unranked.getElementType(), limit);
    os << '>';
  } else {
    os << "<<unknown type>>";
  }
}
}  // namespace

void Type::print(raw_ostream &os) const { printType(os, *this, nullptr); }

std::string Type::str() const {
  std::string text;
  tavrin::raw_string_ostream os(text);
  print(os);
  return text;
}

void Attribute::print(raw_ostream &os) const { printAttr(os, *this, nullptr, nullptr); }

std::string Attribute::str() const {
  std::string text;
  tavrin::raw_string_ostream os(text);
  print(os);
  return text;
}

AsmPrinter::~AsmPrinter() = default;
void AsmPrinter::printType(Type type) { type.print(os_); }
void AsmPrinter::printAttribute(Attribute attr) { printAttr(os_, attr, this, nullptr); }

void detail::printBounded(BoundedStream &os, Type type) { printType(os, type, &os); }
void detail::printBounded(BoundedStream &os, Attribute attr) { printAttr(os, attr, nullptr, &os); }

}  // namespace qorvel
