// What custom parsers and printers of operations and dialect attributes are given.
#ifndef QORVEL_OPASM_H
#define QORVEL_OPASM_H

#include <string>

#include "qorvel/Builders.h"

namespace qorvel {

/// A position in the text being parsed.
struct SMLoc {
  const char *pointer = nullptr;
  explicit operator bool() const { return pointer != nullptr; }
};

/// Reads types, attributes, keywords and punctuation. Every `parseX` reports and fails when X is
/// not next; `parseOptionalX` fails without a word when X is not next.
class QORVEL_API AsmParser {
 public:
  virtual ~AsmParser();
  virtual QorvelContext *getContext() const = 0;
  Builder getBuilder() const { return Builder(getContext()); }
  virtual SMLoc getCurrentLocation() = 0;
  /// Where the name of the operation being parsed begins.
  virtual SMLoc getNameLoc() const = 0;
  virtual Location getEncodedSourceLoc(SMLoc loc) = 0;
  virtual InFlightDiagnostic emitError(SMLoc loc, StringRef message = {}) = 0;

  virtual ParseResult parseLess() = 0;
  virtual ParseResult parseOptionalLess() = 0;
  virtual ParseResult parseGreater() = 0;
  virtual ParseResult parseOptionalGreater() = 0;
  virtual ParseResult parseColon() = 0;
  virtual ParseResult parseOptionalColon() = 0;
  virtual ParseResult parseComma() = 0;
  virtual ParseResult parseOptionalComma() = 0;
  virtual ParseResult parseLParen() = 0;
  virtual ParseResult parseOptionalLParen() = 0;
  virtual ParseResult parseRParen() = 0;
  virtual ParseResult parseOptionalRParen() = 0;
  virtual ParseResult parseLSquare() = 0;
  virtual ParseResult parseOptionalLSquare() = 0;
  virtual ParseResult parseRSquare() = 0;
  virtual ParseResult parseOptionalRSquare() = 0;
  virtual ParseResult parseEqual() = 0;

  /// Reads exactly that keyword; otherwise "expected 'KEYWORD'".
  virtual ParseResult parseKeyword(StringRef keyword) = 0;
  virtual ParseResult parseOptionalKeyword(StringRef keyword) = 0;
  /// Reads any keyword. At the completion position it yields the empty keyword.
  virtual ParseResult parseOptionalKeyword(StringRef *keyword) = 0;
  /// Reads a keyword or a quoted string; otherwise "expected valid keyword or string".
  virtual ParseResult parseKeywordOrString(std::string *result) = 0;
  /// At the completion position, offers these tokens.
  virtual void codeCompleteExpectedTokens(ArrayRef<StringRef> tokens) = 0;

  virtual ParseResult parseType(Type &result) = 0;
  /// Reads a type that must be a T: otherwise "invalid kind of type specified: expected T's
  /// name, but found" the type.
  template <class T>
  ParseResult parseType(T &result) {
    SMLoc loc = getCurrentLocation();
    Type type;
    if (parseType(type)) return failure();
    if (!isa<T>(type)) {
      result = T();
      return emitError(loc, "invalid kind of type specified")
             << ": expected " << T::name << ", but found " << type;
    }
    result = cast<T>(type);
    return success();
  }

  virtual ParseResult parseAttribute(Attribute &result, Type type = {}) = 0;
  /// Reads a whole attribute when `#` is next, else calls `parseShort`.
  virtual ParseResult parseCustomAttributeWithFallback(
      Attribute &result, Type type,
      function_ref<ParseResult(Attribute &result, Type type)> parseShort) = 0;
  /// Reads an attribute of class A, whole or in A's short form; another class fails with
  /// "invalid kind of attribute specified".
  template <class A>
  ParseResult parseCustomAttributeWithFallback(A &result, Type type = {}) {
    SMLoc loc = getCurrentLocation();
    Attribute attr;
    if (parseCustomAttributeWithFallback(attr, type, [&](Attribute &out, Type t) -> ParseResult {
          out = A::parse(*this, t);
          return success(bool(out));
        }))
      return failure();
    if (!isa<A>(attr)) {
      result = A();
      return emitError(loc, "invalid kind of attribute specified");
    }
    result = cast<A>(attr);
    return success();
  }
  /// Reads `{...}` into the list when it is next.
  virtual ParseResult parseOptionalAttrDict(NamedAttrList &result) = 0;
};

/// The parser given to an operation's `parse`.
class QORVEL_API OpAsmParser : public AsmParser {
 public:
  /// A use of a value by name, resolved later against a type.
  struct UnresolvedOperand {
    SMLoc location;
    StringRef name;
    unsigned number = 0;
  };
  virtual ParseResult parseOperand(UnresolvedOperand &result) = 0;
  /// No value when no operand is next.
  virtual OptionalParseResult parseOptionalOperand(UnresolvedOperand &result) = 0;
  /// Zero or more operands separated by commas, with no delimiter.
  virtual ParseResult parseOperandList(SmallVectorImpl<UnresolvedOperand> &result) = 0;
  /// Finds the value and checks its type; appends it to `result`.
  virtual ParseResult resolveOperand(const UnresolvedOperand &operand, Type type,
                                     SmallVectorImpl<Value> &result) = 0;
  /// A value being defined with its type, `%name: type`.
  struct Argument {
    UnresolvedOperand ssaName;
    Type type;
  };
  virtual ParseResult parseArgument(Argument &result) = 0;
  /// `@name`, letters, digits and `_`.
  virtual ParseResult parseSymbolName(StringAttr &result) = 0;
  /// `{ blocks }` into the region. The entry block takes `arguments`; where there are none, a
  /// header at the start of the region gives the entry block's arguments. Every other header
  /// begins a block of its own. An isolated region sees no value from outside.
  virtual ParseResult parseRegion(Region &region, ArrayRef<Argument> arguments, bool isolated) = 0;
  /// As parseRegion, for a syntax that writes the entry block's arguments itself, as a function
  /// writes its parameters: `arguments` are the entry block's, none included, and a header at
  /// the start of the region begins a second block.
  virtual ParseResult parseRegionAfterArguments(Region &region, ArrayRef<Argument> arguments,
                                                bool isolated) = 0;
  ParseResult resolveOperands(ArrayRef<UnresolvedOperand> operands, Type type,
                              SmallVectorImpl<Value> &result) {
    for (const UnresolvedOperand &operand : operands)
      if (resolveOperand(operand, type, result)) return failure();
    return success();
  }
};

/// Writes types, attributes and text.
class QORVEL_API AsmPrinter {
 public:
  explicit AsmPrinter(tavrin::raw_ostream &os) : os_(os) {}
  virtual ~AsmPrinter();
  tavrin::raw_ostream &getStream() { return os_; }
  virtual void printType(Type type);
  virtual void printAttribute(Attribute attr);
  /// An attribute in its short form: its class's own body printer.
  template <class A>
  void printStrippedAttrOrType(A attr) {
    attr.print(*this);
  }

  AsmPrinter &operator<<(StringRef text) {
    os_ << text;
    return *this;
  }
  AsmPrinter &operator<<(const char *text) { return *this << StringRef(text); }
  AsmPrinter &operator<<(char c) {
    os_ << c;
    return *this;
  }
  AsmPrinter &operator<<(long long value) {
    os_ << value;
    return *this;
  }
  AsmPrinter &operator<<(int value) { return *this << (long long)value; }
  AsmPrinter &operator<<(unsigned value) { return *this << (long long)value; }
  AsmPrinter &operator<<(Type type) {
    printType(type);
    return *this;
  }
  AsmPrinter &operator<<(Attribute attr) {
    printAttribute(attr);
    return *this;
  }

 protected:
  tavrin::raw_ostream &os_;
};

/// The printer given to an operation's `print`.
class QORVEL_API OpAsmPrinter : public AsmPrinter {
 public:
  using AsmPrinter::AsmPrinter;
  virtual void printOperand(Value value) = 0;
  /// The values separated by `, `.
  virtual void printOperands(ValueRange values);
  /// Writes ` {...}` of the attributes not elided, or nothing when none is left.
  void printOptionalAttrDict(ArrayRef<NamedAttribute> attrs, ArrayRef<StringRef> elidedNames = {}) {
    // Most operations have none, and take no call.
    if (!attrs.empty()) printAttrDict(attrs, elidedNames);
  }
  /// ` <{...}>`: a registered operation's record as the generic form writes it, the dictionary
  /// that Operation::getPropertiesAsAttribute gives; nothing when that is null or empty. A
  /// printer may remember the text of records it has seen.
  virtual void printProperties(Operation *op);
  /// `(%0: t0, %1: t1)`: a block's arguments with their types.
  virtual void printBlockArguments(Block &block) = 0;
  /// ` {`, the region's blocks, `}`, as parseRegion reads them: the entry block's header is
  /// written only where the entry block is empty and another follows (its arguments are not
  /// shown), every other block's always.
  virtual void printRegionBody(Region &region) = 0;
  /// As printRegionBody, for a syntax that writes the entry block's arguments itself, as read by
  /// parseRegionAfterArguments: the entry block's header is never written.
  virtual void printRegionAfterArguments(Region &region) = 0;
  /// A region as the generic form writes it: `{` with no blank before it, the entry block's
  /// arguments as `^(%0: t0, ...):` when it has any, the operations one a line, `}`.
  virtual void printRegionWithArguments(Region &region) = 0;
  OpAsmPrinter &operator<<(Value value) {
    printOperand(value);
    return *this;
  }
  // The same as the base's, keeping the printer's own type for chaining.
  OpAsmPrinter &operator<<(StringRef text) { return forward(text); }
  OpAsmPrinter &operator<<(const char *text) { return forward(text); }
  OpAsmPrinter &operator<<(char c) { return forward(c); }
  OpAsmPrinter &operator<<(long long value) { return forward(value); }
  OpAsmPrinter &operator<<(int value) { return forward(value); }
  OpAsmPrinter &operator<<(unsigned value) { return forward(value); }
  OpAsmPrinter &operator<<(Type type) { return forward(type); }
  OpAsmPrinter &operator<<(Attribute attr) { return forward(attr); }

 protected:
  /// printOptionalAttrDict of a list that is not empty.
  virtual void printAttrDict(ArrayRef<NamedAttribute> attrs, ArrayRef<StringRef> elidedNames) = 0;

 private:
  template <class T>
  OpAsmPrinter &forward(const T &value) {
    AsmPrinter::operator<<(value);
    return *this;
  }
};

}  // namespace qorvel

#endif
