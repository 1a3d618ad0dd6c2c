// The host's own dialects: builtin (`func`, `return`), scf, arith, vector, memref and Tavrin.
#ifndef QORVEL_DIALECTS_H
#define QORVEL_DIALECTS_H

#include "qorvel/Bytecode.h"
#include "qorvel/Dialect.h"
#include "qorvel/Interfaces.h"
#include "qorvel/OpAsm.h"

namespace qorvel {

/// Loads every dialect of the host into a context.
QORVEL_API void loadHostDialects(QorvelContext *context);

namespace detail {
/// The property functions of a host operation whose record is one attribute: the field
/// `Record::kField`, named `Record::kName`, null while unset. Defined once in the library for
/// each such operation; a class takes it as a base and names its functions with
/// QORVEL_USE_PROPERTY_FUNCTIONS.
template <class Self, class Record>
class QORVEL_API SingleAttributeProperties {
 public:
  /// The field's name.
  static ArrayRef<StringRef> getAttributeNames();
  /// Sets the field from a dictionary: a dictionary without the name leaves it as it is, and
  /// other keys are ignored. Fails with "expected DictionaryAttr to set properties" for anything
  /// else, and with "Invalid attribute `NAME` in property conversion: " for a value of another
  /// class.
  static LogicalResult setPropertiesFromAttr(Record &props, Attribute attr, ErrorEmitter emitError);
  /// The record as a dictionary; null while the field is unset.
  static Attribute getPropertiesAsAttr(QorvelContext *context, const Record &props);
  static void listProperties(const Record &props, SmallVectorImpl<PropertyEntry> &entries);
  static hash_code computePropertiesHash(const Record &props);
  /// The field (possibly null) under its name; no value for another name.
  static std::optional<Attribute> getInherentAttr(QorvelContext *context, const Record &props,
                                                  StringRef name);
  /// A value of another class clears the field.
  static void setInherentAttr(Record &props, StringRef name, Attribute value);
  static void populateInherentAttrs(QorvelContext *context, const Record &props,
                                    NamedAttrList &attrs);
  /// Checks nothing: the operation's verifier checks the field.
  static LogicalResult verifyInherentAttrs(OperationName name, NamedAttrList &attrs,
                                           ErrorEmitter emitError);
  static LogicalResult readProperties(DialectBytecodeReader &reader, OperationState &state);
  void writeProperties(DialectBytecodeWriter &writer);
};
}  // namespace detail

//===----------------------------------------------------------------------===//
// builtin: func and return
//===----------------------------------------------------------------------===//

class QORVEL_API BuiltinDialect : public Dialect {
 public:
  explicit BuiltinDialect(QorvelContext *context);
  static constexpr StringRef getDialectNamespace() { return "builtin"; }
};

namespace detail {
struct QORVEL_API FuncOpProperties {
  StringAttr sym_name;
  static constexpr StringRef kName = "sym_name";
  static constexpr auto kField = &FuncOpProperties::sym_name;
  bool operator==(const FuncOpProperties &) const = default;
};
}  // namespace detail

/// `func @name(%0: type, ...) { ... }`: a function at the top of a file. Its arguments are its
/// body's block arguments.
class QORVEL_API FuncOp
    : public Op<FuncOp, OpTrait::OneRegion, OpTrait::ZeroResults, OpTrait::ZeroSuccessors,
                OpTrait::ZeroOperands, OpTrait::OpInvariants, BytecodeOpInterface::Trait,
                FunctionOpInterface::Trait>,
      public detail::SingleAttributeProperties<FuncOp, detail::FuncOpProperties> {
 public:
  using Op::Op;
  using Properties = detail::FuncOpProperties;
  QORVEL_USE_PROPERTY_FUNCTIONS(SingleAttributeProperties)
  static constexpr StringRef getOperationName() { return "func"; }

  /// A function with an empty body block whose arguments have these types.
  static void build(OpBuilder &builder, OperationState &state, StringRef name,
                    TypeRange argumentTypes);
  static FuncOp create(OpBuilder &builder, Location location, StringRef name,
                       TypeRange argumentTypes);

  StringRef getSymName();
  Block &getBody() { return getOperation()->getRegion(0).front(); }
  LogicalResult verifyInvariantsImpl();
  static ParseResult parse(OpAsmParser &parser, OperationState &state);
  /// The only form it has: it shows what it holds, null or missing values included.
  static bool canPrintCustomForm(Operation *) { return true; }
  void print(OpAsmPrinter &printer);
};

/// `return %a, %b : t1, t2`: optional, last in a function.
class QORVEL_API ReturnOp
    : public Op<ReturnOp, OpTrait::ZeroRegions, OpTrait::ZeroResults, OpTrait::ZeroSuccessors,
                OpTrait::VariadicOperands, OpTrait::IsTerminator, OpTrait::OpInvariants> {
 public:
  using Op::Op;
  static constexpr StringRef getOperationName() { return "return"; }
  static void build(OpBuilder &builder, OperationState &state, ValueRange operands);
  static ReturnOp create(OpBuilder &builder, Location location, ValueRange operands);
  LogicalResult verifyInvariantsImpl();
  static ParseResult parse(OpAsmParser &parser, OperationState &state);
  /// The only form it has: it shows what it holds, null or missing values included.
  static bool canPrintCustomForm(Operation *) { return true; }
  void print(OpAsmPrinter &printer);
};

//===----------------------------------------------------------------------===//
// Tavrin
//===----------------------------------------------------------------------===//

namespace Tavrin {
/// Holds the Tavrin pointer type.
class QORVEL_API TavrinDialect : public Dialect {
 public:
  explicit TavrinDialect(QorvelContext *context);
  static constexpr StringRef getDialectNamespace() { return "tavrin"; }
};
}  // namespace Tavrin

//===----------------------------------------------------------------------===//
// memref
//===----------------------------------------------------------------------===//

namespace memref {
class QORVEL_API MemRefDialect : public Dialect {
 public:
  explicit MemRefDialect(QorvelContext *context);
  static constexpr StringRef getDialectNamespace() { return "memref"; }
};
}  // namespace memref

//===----------------------------------------------------------------------===//
// arith
//===----------------------------------------------------------------------===//

namespace arith {
class QORVEL_API ArithDialect : public Dialect {
 public:
  explicit ArithDialect(QorvelContext *context);
  static constexpr StringRef getDialectNamespace() { return "arith"; }
};

namespace detail {
struct QORVEL_API ConstantOpProperties {
  Attribute value;
  static constexpr StringRef kName = "value";
  static constexpr auto kField = &ConstantOpProperties::value;
  bool operator==(const ConstantOpProperties &) const = default;
};
}  // namespace detail

/// `arith.constant`: the property `value`, an integer of the result's type.
class QORVEL_API ConstantOp
    : public Op<ConstantOp, OpTrait::ZeroRegions, OpTrait::OneResult, OpTrait::ZeroSuccessors,
                OpTrait::ZeroOperands, OpTrait::OpInvariants, BytecodeOpInterface::Trait,
                ConditionallySpeculatable::Trait, OpTrait::AlwaysSpeculatableImplTrait,
                MemoryEffectOpInterface::Trait>,
      public qorvel::detail::SingleAttributeProperties<ConstantOp, detail::ConstantOpProperties> {
 public:
  using Op::Op;
  using Properties = detail::ConstantOpProperties;
  QORVEL_USE_PROPERTY_FUNCTIONS(SingleAttributeProperties)
  static constexpr StringRef getOperationName() { return "arith.constant"; }
  static void build(OpBuilder &builder, OperationState &state, IntegerAttr value);
  Attribute getValue();
  LogicalResult verifyInvariantsImpl();
  void getEffects(SmallVectorImpl<MemoryEffects::EffectInstance> &) {}
};

/// An `arith.constant` of index type.
class QORVEL_API ConstantIndexOp : public ConstantOp {
 public:
  using ConstantOp::ConstantOp;
  static bool classof(Operation *op);
  static void build(OpBuilder &builder, OperationState &state, int64_t value);
  static ConstantIndexOp create(OpBuilder &builder, Location location, int64_t value);
  int64_t value();
};

/// `arith.muli`: two operands and a result of one integer or index type.
class QORVEL_API MulIOp
    : public Op<MulIOp, OpTrait::ZeroRegions, OpTrait::OneResult, OpTrait::ZeroSuccessors,
                OpTrait::NOperands<2>::Impl, OpTrait::OpInvariants,
                ConditionallySpeculatable::Trait, OpTrait::AlwaysSpeculatableImplTrait,
                MemoryEffectOpInterface::Trait> {
 public:
  using Op::Op;
  static constexpr StringRef getOperationName() { return "arith.muli"; }
  static void build(OpBuilder &builder, OperationState &state, Value lhs, Value rhs);
  static MulIOp create(OpBuilder &builder, Location location, Value lhs, Value rhs);
  Value getLhs() { return getOperation()->getOperand(0); }
  Value getRhs() { return getOperation()->getOperand(1); }
  LogicalResult verifyInvariantsImpl();
  void getEffects(SmallVectorImpl<MemoryEffects::EffectInstance> &) {}
};
}  // namespace arith

//===----------------------------------------------------------------------===//
// vector
//===----------------------------------------------------------------------===//

namespace vector {
class QORVEL_API VectorDialect : public Dialect {
 public:
  explicit VectorDialect(QorvelContext *context);
  static constexpr StringRef getDialectNamespace() { return "vector"; }
};

/// `vector.vscale`: the scale of scalable vectors, an index.
class QORVEL_API VectorScaleOp
    : public Op<VectorScaleOp, OpTrait::ZeroRegions, OpTrait::OneResult, OpTrait::ZeroSuccessors,
                OpTrait::ZeroOperands, OpTrait::OpInvariants, ConditionallySpeculatable::Trait,
                OpTrait::AlwaysSpeculatableImplTrait, MemoryEffectOpInterface::Trait> {
 public:
  using Op::Op;
  static constexpr StringRef getOperationName() { return "vector.vscale"; }
  static void build(OpBuilder &builder, OperationState &state);
  static VectorScaleOp create(OpBuilder &builder, Location location);
  LogicalResult verifyInvariantsImpl();
  void getEffects(SmallVectorImpl<MemoryEffects::EffectInstance> &) {}
};
}  // namespace vector

//===----------------------------------------------------------------------===//
// scf
//===----------------------------------------------------------------------===//

namespace scf {
class QORVEL_API SCFDialect : public Dialect {
 public:
  explicit SCFDialect(QorvelContext *context);
  static constexpr StringRef getDialectNamespace() { return "scf"; }
};

/// `scf.for`: index bounds and step, then initial values carried through the body, whose block
/// has the induction variable and those values as arguments and ends in `scf.yield`.
class QORVEL_API ForOp
    : public Op<ForOp, OpTrait::OneRegion, OpTrait::VariadicResults, OpTrait::ZeroSuccessors,
                OpTrait::AtLeastNOperands<3>::Impl, OpTrait::OpInvariants> {
 public:
  using Op::Op;
  using BodyBuilderFn = function_ref<void(OpBuilder &, Location, Value, ValueRange)>;
  static constexpr StringRef getOperationName() { return "scf.for"; }
  /// Makes the body block with its arguments; calls `bodyBuilder` in it when given.
  static void build(OpBuilder &builder, OperationState &state, Value lowerBound, Value upperBound,
                    Value step, ValueRange initArgs = {}, BodyBuilderFn bodyBuilder = nullptr,
                    bool unsignedCmp = false);
  static ForOp create(OpBuilder &builder, Location location, Value lowerBound, Value upperBound,
                      Value step, ValueRange initArgs = {}, BodyBuilderFn bodyBuilder = nullptr,
                      bool unsignedCmp = false);
  Value getLowerBound() { return getOperation()->getOperand(0); }
  Value getUpperBound() { return getOperation()->getOperand(1); }
  Value getStep() { return getOperation()->getOperand(2); }
  ValueRange getInitArgs() { return getOperation()->getOperands().drop_front(3); }
  Block *getBody() { return &getOperation()->getRegion(0).front(); }
  Value getInductionVar() { return getBody()->getArgument(0); }
  ValueRange getRegionIterArgs() { return getBody()->getArguments().drop_front(1); }
  LogicalResult verifyInvariantsImpl();
};

/// `scf.yield`: last in an `scf.for`, with that loop's result types.
class QORVEL_API YieldOp
    : public Op<YieldOp, OpTrait::ZeroRegions, OpTrait::ZeroResults, OpTrait::ZeroSuccessors,
                OpTrait::VariadicOperands, OpTrait::IsTerminator, OpTrait::OpInvariants> {
 public:
  using Op::Op;
  static constexpr StringRef getOperationName() { return "scf.yield"; }
  static void build(OpBuilder &builder, OperationState &state, ValueRange operands);
  static YieldOp create(OpBuilder &builder, Location location, ValueRange operands);
  LogicalResult verifyInvariantsImpl();
};
}  // namespace scf

}  // namespace qorvel

#endif
