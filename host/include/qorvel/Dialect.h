// Dialects: a namespace of operations and attributes loaded into a context.
#ifndef QORVEL_DIALECT_H
#define QORVEL_DIALECT_H

#include "qorvel/OpDefinition.h"

namespace qorvel {

class AsmParser;
class AsmPrinter;
using DialectAsmParser = AsmParser;
using DialectAsmPrinter = AsmPrinter;

/// The base of every dialect. A dialect registers its attribute classes and operations when it
/// is constructed; the context owns it.
class QORVEL_API Dialect {
 public:
  virtual ~Dialect();

  StringRef getNamespace() const { return namespace_; }
  QorvelContext *getContext() const { return context_; }
  TypeID getTypeID() const { return typeID_; }

  /// Adds no pattern.
  virtual void getCanonicalizationPatterns(RewritePatternSet &patterns) const {}
  /// Materialises nothing.
  virtual Operation *materializeConstant(OpBuilder &builder, Attribute value, Type type,
                                         Location location) {
    return nullptr;
  }
  /// Reads the text of an attribute after "#namespace."; the default reports that the dialect
  /// has no attributes.
  virtual Attribute parseAttribute(DialectAsmParser &parser, Type type) const;
  virtual void printAttribute(Attribute attr, DialectAsmPrinter &printer) const {}
  /// Reads the text of a type after "!namespace."; the default reports that the dialect has
  /// no types.
  virtual Type parseType(DialectAsmParser &parser) const;
  virtual void printType(Type type, DialectAsmPrinter &printer) const {}
  virtual LogicalResult verifyRegionArgAttribute(Operation *op, unsigned region, unsigned arg,
                                                 NamedAttribute attr) {
    return success();
  }
  virtual LogicalResult verifyRegionResultAttribute(Operation *op, unsigned region, unsigned result,
                                                    NamedAttribute attr) {
    return success();
  }
  virtual LogicalResult verifyOperationAttribute(Operation *op, NamedAttribute attr) {
    return success();
  }
  /// A concept table this dialect offers for an operation whose class lacks the interface.
  virtual void *getRegisteredInterfaceForOp(TypeID interfaceID, OperationName name) {
    return nullptr;
  }

 protected:
  Dialect(StringRef name, QorvelContext *context, TypeID id);

  template <class... Ops>
  void addOperations() {
    (RegisteredOperationName::insert<Ops>(*this), ...);
  }
  /// Registers an attribute class under its identity and name (`T::name`).
  template <class T>
  void addAttribute() {
    addAttribute(TypeID::get<T>(), T::name);
  }
  void addAttribute(TypeID id, StringRef name);

 private:
  StringRef namespace_;
  QorvelContext *context_;
  TypeID typeID_;
};

}  // namespace qorvel

#endif
