// The text of types and attributes, as a file spells them.
// The spelling rules belong to the text layer; this file lives here because printing a type or
// an attribute is part of the IR's own interface.
#include "../text/Spelling.h"
#include "qorvel/Dialect.h"
#include "qorvel/Dialects.h"
#include "qorvel/OpAsm.h"

namespace qorvel {

namespace {
using tavrin::raw_ostream;

void printDimensions(raw_ostream &os, ShapedType type, ArrayRef<bool> scalable) {
  for (unsigned i = 0; i < type.getRank(); ++i) {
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

void printAttr(raw_ostream &os, Attribute attr, AsmPrinter *printer);

void printDictionary(raw_ostream &os, DictionaryAttr dict, AsmPrinter *printer) {
  os << '{';
  bool first = true;
  for (const NamedAttribute &entry : dict) {
    if (!first) os << ", ";
    first = false;
    text::printName(os, entry.getNameRef());
    os << " = ";
    printAttr(os, entry.getValue(), printer);
  }
  os << '}';
}

/// Writes the attribute; nested attributes and types go through `printer` when there is one,
/// so that a printer that remembers the text of types is asked.
void printAttr(raw_ostream &os, Attribute attr, AsmPrinter *printer) {
  auto printTypeOf = [&](Type type) {
    if (printer)
      printer->printType(type);
    else
      type.print(os);
  };
  if (!attr) {
    os << "<<null attribute>>";
  } else if (auto integer = dyn_cast<IntegerAttr>(attr)) {
    APInt value = integer.getValue();
    printInteger(os, value.bits, value.width, printsUnsigned(integer.getType()));
    os << " : ";
    printTypeOf(integer.getType());
  } else if (auto string = dyn_cast<StringAttr>(attr)) {
    text::printQuoted(os, string.getValue());
  } else if (auto array = dyn_cast<DenseArrayAttr>(attr)) {
    Type element = array.getElementType();
    os << "array<";
    printTypeOf(element);
    unsigned width = element.getIntOrFloatBitWidth();
    bool asUnsigned = printsUnsigned(element);
    for (size_t i = 0; i < array.size(); ++i) {
      os << (i ? ", " : ": ");
      printInteger(os, (unsigned __int128)(__int128)array[i], width, asUnsigned);
    }
    os << '>';
  } else if (auto dict = dyn_cast<DictionaryAttr>(attr)) {
    printDictionary(os, dict, printer);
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
}  // namespace

void Type::print(raw_ostream &os) const {
  if (!impl_) {
    os << "<<null type>>";
  } else if (auto integer = dyn_cast<IntegerType>(*this)) {
    os << (integer.isSigned() ? "si" : integer.isUnsigned() ? "ui" : "i") << integer.getWidth();
  } else if (isIndex()) {
    os << "index";
  } else if (isBF16()) {
    os << "bf16";
  } else if (isa<FloatType>(*this)) {
    os << 'f' << getIntOrFloatBitWidth();
  } else if (isa<TokenType>(*this)) {
    os << "token";
  } else if (auto pointer = dyn_cast<Tavrin::TavrinPointerType>(*this)) {
    os << '!' << Tavrin::TavrinDialect::getDialectNamespace() << ".ptr";
    if (pointer.getAddressSpace()) os << '<' << pointer.getAddressSpace() << '>';
  } else if (auto vector = dyn_cast<VectorType>(*this)) {
    os << "vector<";
    printDimensions(os, vector, vector.getScalableDims());
    vector.getElementType().print(os);
    os << '>';
  } else if (auto memref = dyn_cast<MemRefType>(*this)) {
    os << "memref<";
    printDimensions(os, memref, {});
    memref.getElementType().print(os);
    os << '>';
  } else if (auto unranked = dyn_cast<UnrankedMemRefType>(*this)) {
    os << "memref<*x";
    unranked.getElementType().print(os);
    os << '>';
  } else {
    os << "<<unknown type>>";
  }
}

std::string Type::str() const {
  std::string text;
  tavrin::raw_string_ostream os(text);
  print(os);
  return text;
}

void Attribute::print(raw_ostream &os) const { printAttr(os, *this, nullptr); }

std::string Attribute::str() const {
  std::string text;
  tavrin::raw_string_ostream os(text);
  print(os);
  return text;
}

AsmPrinter::~AsmPrinter() = default;
void AsmPrinter::printType(Type type) { type.print(os_); }
void AsmPrinter::printAttribute(Attribute attr) { printAttr(os_, attr, this); }

}  // namespace qorvel
