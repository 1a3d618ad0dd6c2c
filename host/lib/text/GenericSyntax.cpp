// The generic form of operations, which serves every operation without syntax of its own.
#include "GenericSyntax.h"

#include <algorithm>

#include "Spelling.h"
#include "qorvel/OpAsm.h"
#include "qorvel/OpDefinition.h"

namespace qorvel {

ParseResult OpState::parse(OpAsmParser &parser, OperationState &result) {
  return parser.emitError(parser.getNameLoc())
         << "custom op '" << result.name.getStringRef()
         << "' has no custom syntax; write its name quoted, in the generic form";
}

void OpState::printOpName(Operation *op, OpAsmPrinter &printer, StringRef defaultDialect) {
  StringRef name = op->getName().getStringRef();
  if (!defaultDialect.empty() && name.size() > defaultDialect.size() &&
      name.starts_with(defaultDialect) && name[defaultDialect.size()] == '.')
    name.remove_prefix(defaultDialect.size() + 1);
  printer << name;
}

void OpAsmPrinter::printOperands(ValueRange values) {
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) os_ << ", ";
    printOperand(values[i]);
  }
}

void text::printPropertiesDictionary(Operation *op, AsmPrinter &printer) {
  // The entries as the record holds them, printed as their dictionary would be, in name order:
  // printing only reads, and makes nothing in the context, for every operation of the host and
  // of the dialect.
  SmallVector<PropertyEntry, 4> entries;
  if (!op->getName().getImpl()->listProperties(op, entries)) {
    // A class of another dialect that cannot list its record: its dictionary, as it gives it.
    Attribute properties = op->getPropertiesAsAttribute();
    auto dict = dyn_cast_or_null<DictionaryAttr>(properties);
    if (properties && !(dict && dict.empty())) printer << " <" << properties << '>';
    return;
  }
  if (entries.empty()) return;
  std::sort(entries.begin(), entries.end(),
            [](const PropertyEntry &a, const PropertyEntry &b) { return a.name < b.name; });
  tavrin::raw_ostream &os = printer.getStream();
  os << " <{";
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i) os << ", ";
    printName(os, entries[i].name);
    os << " = ";
    if (entries[i].value) {
      printer.printAttribute(entries[i].value);
      continue;
    }
    os << "array<i32";
    for (size_t n = 0; n < entries[i].counts.size(); ++n)
      os << (n ? ", " : ": ") << (long long)entries[i].counts[n];
    os << '>';
  }
  os << "}>";
}

void OpAsmPrinter::printProperties(Operation *op) { text::printPropertiesDictionary(op, *this); }

void OpState::print(Operation *op, OpAsmPrinter &printer, StringRef) {
  tavrin::raw_ostream &os = printer.getStream();
  // The name's text is a string's: a printer that remembers the text of attributes has it once.
  printer.printAttribute(op->getName().getIdentifier());
  os << '(';
  printer.printOperands(op->getOperands());
  os << ')';
  if (op->isRegistered()) printer.printProperties(op);
  if (unsigned numRegions = op->getNumRegions()) {
    os << " (";
    for (unsigned i = 0; i < numRegions; ++i) {
      if (i) os << ", ";
      printer.printRegionWithArguments(op->getRegion(i));
    }
    os << ')';
  }
  if (DictionaryAttr attrs = op->getDiscardableAttrDictionary())
    printer.printOptionalAttrDict(attrs.getValue());
  os << " : (";
  for (unsigned i = 0; i < op->getNumOperands(); ++i) {
    if (i) os << ", ";
    Value operand = op->getOperand(i);
    printer.printType(operand ? operand.getType() : Type());
  }
  os << ") -> ";
  unsigned numResults = op->getNumResults();
  if (numResults != 1) os << '(';
  for (unsigned i = 0; i < numResults; ++i) {
    if (i) os << ", ";
    printer.printType(op->getResult(i).getType());
  }
  if (numResults != 1) os << ')';
}

}  // namespace qorvel
