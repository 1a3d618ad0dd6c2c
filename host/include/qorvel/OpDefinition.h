// The pattern of operation classes: handles, traits, interfaces, registration models and the
// `create` functions made from `build` signatures.
#ifndef QORVEL_OPDEFINITION_H
#define QORVEL_OPDEFINITION_H

#include <type_traits>

#include "qorvel/Builders.h"

namespace qorvel {

class Dialect;
class OpAsmParser;
class OpAsmPrinter;

/// The base of every operation class: a handle to one operation that owns nothing.
class QORVEL_API OpState {
 public:
  OpState() = default;
  explicit OpState(Operation *op) : state_(op) {}
  Operation *getOperation() const { return state_; }
  Operation *operator->() const { return state_; }
  operator Operation *() const { return state_; }
  explicit operator bool() const { return state_ != nullptr; }
  Location getLoc() const { return state_->getLoc(); }
  QorvelContext *getContext() const { return state_->getContext(); }
  InFlightDiagnostic emitError(StringRef message = {}) { return state_->emitError(message); }
  InFlightDiagnostic emitOpError(StringRef message = {}) { return state_->emitOpError(message); }
  void erase() { state_->erase(); }

  /// For an operation with no syntax of its own: reports that the name must be quoted.
  static ParseResult parse(OpAsmParser &parser, OperationState &result);
  /// Writes the generic form.
  static void print(Operation *op, OpAsmPrinter &printer, StringRef defaultDialect);
  /// Writes the operation name, without the default dialect's prefix.
  static void printOpName(Operation *op, OpAsmPrinter &printer, StringRef defaultDialect);

 protected:
  Operation *state_ = nullptr;
};

namespace OpTrait {
namespace impl {
// The structural rules, each stated once. They are inline so that a trait tests its rule without
// a call (a call for each costs about 90 instructions an operation of the benchmark's input);
// only an operation that breaks one calls the check below, which reports it.
inline bool hasZeroRegions(const Operation *op) { return op->getNumRegions() == 0; }
inline bool hasOneRegion(const Operation *op) { return op->getNumRegions() == 1; }
inline bool hasZeroResults(const Operation *op) { return op->getNumResults() == 0; }
inline bool hasOneResult(const Operation *op) { return op->getNumResults() == 1; }
inline bool hasZeroSuccessors(const Operation *op) { return op->getNumSuccessors() == 0; }
inline bool hasZeroOperands(const Operation *op) { return op->getNumOperands() == 0; }
inline bool hasOneOperand(const Operation *op) { return op->getNumOperands() == 1; }
inline bool hasNOperands(const Operation *op, unsigned count) {
  return op->getNumOperands() == count;
}
inline bool hasAtLeastNOperands(const Operation *op, unsigned count) {
  return op->getNumOperands() >= count;
}
inline bool hasOperandSizes(const Operation *op, ArrayRef<int32_t> counts) {
  int64_t total = 0;
  for (int32_t count : counts) {
    if (count < 0) return false;
    total += count;
  }
  return total == int64_t(op->getNumOperands());
}

// Each check succeeds when its rule holds, and otherwise reports what the rule asks for.
QORVEL_API LogicalResult verifyZeroRegions(Operation *op);
QORVEL_API LogicalResult verifyOneRegion(Operation *op);
QORVEL_API LogicalResult verifyZeroResults(Operation *op);
QORVEL_API LogicalResult verifyOneResult(Operation *op);
QORVEL_API LogicalResult verifyZeroSuccessors(Operation *op);
QORVEL_API LogicalResult verifyZeroOperands(Operation *op);
QORVEL_API LogicalResult verifyOneOperand(Operation *op);
QORVEL_API LogicalResult verifyNOperands(Operation *op, unsigned count);
QORVEL_API LogicalResult verifyAtLeastNOperands(Operation *op, unsigned count);
/// Checks a segment-count attribute (inherent or discardable) against the operand count.
QORVEL_API LogicalResult verifyOperandSizeAttr(Operation *op, StringRef name);
/// The same check on counts read straight from the operation's record.
QORVEL_API LogicalResult verifyOperandSizes(Operation *op, StringRef name,
                                            ArrayRef<int32_t> counts);
}  // namespace impl

/// The base of every trait: a verification step (none by default), whether the operation holds
/// the regions, results and operands that the trait promises a custom syntax (by default it
/// does), and access to the operation.
template <class ConcreteType, template <class> class TraitType>
class TraitBase {
 public:
  static LogicalResult verifyTrait(Operation *) { return success(); }
  static bool holdsWhatItsFormReads(Operation *) { return true; }
  static LogicalResult verifyRegionTrait(Operation *) { return success(); }

 protected:
  Operation *getOperation() { return static_cast<ConcreteType *>(this)->getOperation(); }
};

// A trait of one structural rule: tested inline, reported out of line. READS is what a custom
// syntax may read of the operation: one of a thing that it promises one of.
#define QORVEL_VERIFYING_TRAIT(NAME, RULE, CHECK, READS)               \
  template <class ConcreteType>                                        \
  class NAME : public TraitBase<ConcreteType, NAME> {                  \
   public:                                                             \
    static LogicalResult verifyTrait(Operation *op) {                  \
      return impl::RULE(op) ? success() : impl::CHECK(op);             \
    }                                                                  \
    static bool holdsWhatItsFormReads(Operation *op) { return READS; } \
  };
QORVEL_VERIFYING_TRAIT(ZeroRegions, hasZeroRegions, verifyZeroRegions, true)
QORVEL_VERIFYING_TRAIT(OneRegion, hasOneRegion, verifyOneRegion, op->getNumRegions() >= 1)
QORVEL_VERIFYING_TRAIT(ZeroResults, hasZeroResults, verifyZeroResults, true)
QORVEL_VERIFYING_TRAIT(ZeroSuccessors, hasZeroSuccessors, verifyZeroSuccessors, true)
QORVEL_VERIFYING_TRAIT(ZeroOperands, hasZeroOperands, verifyZeroOperands, true)
QORVEL_VERIFYING_TRAIT(OneOperand, hasOneOperand, verifyOneOperand, op->getNumOperands() >= 1)
#undef QORVEL_VERIFYING_TRAIT

/// Operand groups sized by "operandSegmentSizes"; read from the record when it holds them.
template <class ConcreteType>
class AttrSizedOperandSegments : public TraitBase<ConcreteType, AttrSizedOperandSegments> {
 public:
  static LogicalResult verifyTrait(Operation *op) {
    if constexpr (requires(typename ConcreteType::Properties p) { p.operandSegmentSizes.data(); }) {
      const auto &counts =
          op->getProperties<typename ConcreteType::Properties>().operandSegmentSizes;
      ArrayRef<int32_t> sizes(counts.data(), counts.size());
      return impl::hasOperandSizes(op, sizes)
                 ? success()
                 : impl::verifyOperandSizes(op, "operandSegmentSizes", sizes);
    } else {
      return impl::verifyOperandSizeAttr(op, "operandSegmentSizes");
    }
  }
};

template <class ConcreteType>
class OneResult : public TraitBase<ConcreteType, OneResult> {
 public:
  static LogicalResult verifyTrait(Operation *op) {
    return impl::hasOneResult(op) ? success() : impl::verifyOneResult(op);
  }
  static bool holdsWhatItsFormReads(Operation *op) { return op->getNumResults() >= 1; }
  /// The result; null on an operation that has not been verified and has none.
  Value getResult() {
    Operation *op = this->getOperation();
    return op->getNumResults() ? Value(op->getResult(0)) : Value();
  }
};

template <class ResultType>
struct OneTypedResult {
  template <class ConcreteType>
  class Impl : public TraitBase<ConcreteType, Impl> {
   public:
    /// The result's type; null on an operation that has not been verified and has no result
    /// of that kind.
    ResultType getType() {
      Operation *op = this->getOperation();
      return op->getNumResults() ? dyn_cast<ResultType>(op->getResult(0).getType()) : ResultType();
    }
  };
};

template <unsigned N>
struct NOperands {
  template <class ConcreteType>
  class Impl : public TraitBase<ConcreteType, Impl> {
   public:
    static LogicalResult verifyTrait(Operation *op) {
      return impl::hasNOperands(op, N) ? success() : impl::verifyNOperands(op, N);
    }
    static bool holdsWhatItsFormReads(Operation *op) { return op->getNumOperands() >= N; }
  };
};

template <unsigned N>
struct AtLeastNOperands {
  template <class ConcreteType>
  class Impl : public TraitBase<ConcreteType, Impl> {
   public:
    static LogicalResult verifyTrait(Operation *op) {
      return impl::hasAtLeastNOperands(op, N) ? success() : impl::verifyAtLeastNOperands(op, N);
    }
    static bool holdsWhatItsFormReads(Operation *op) { return impl::hasAtLeastNOperands(op, N); }
  };
};

template <class ConcreteType>
class VariadicOperands : public TraitBase<ConcreteType, VariadicOperands> {};
template <class ConcreteType>
class VariadicResults : public TraitBase<ConcreteType, VariadicResults> {};
template <class ConcreteType>
class AlwaysSpeculatableImplTrait : public TraitBase<ConcreteType, AlwaysSpeculatableImplTrait> {};
template <class ConcreteType>
class IsTerminator : public TraitBase<ConcreteType, IsTerminator> {};

/// Runs the operation's own checks, `verifyInvariantsImpl`, at its place in the trait list.
template <class ConcreteType>
class OpInvariants : public TraitBase<ConcreteType, OpInvariants> {
 public:
  static LogicalResult verifyTrait(Operation *op) {
    return ConcreteType(op).verifyInvariantsImpl();
  }
};
}  // namespace OpTrait

namespace detail {
template <class Trait>
void addInterface(InterfaceMap &map) {
  if constexpr (requires { Trait::isInterfaceTrait; })
    map.insert(Trait::getInterfaceID(), Trait::makeConcept());
}
QORVEL_API void *lookupInterfaceForUnlisted(Operation *op, TypeID id);
/// Succeeds for a dictionary of any content; anything else fails.
QORVEL_API LogicalResult setEmptyPropertiesFromAttr(Attribute attr, ErrorEmitter emitError);
/// Reports "this operation has empty properties" through the emitter, if there is one.
QORVEL_API void reportEmptyProperties(ErrorEmitter emitError);
}  // namespace detail

namespace detail {
/// Whether the operation class lists the interface's trait.
template <class Interface, class ConcreteOp>
concept HasInterfaceTrait = requires {
  typename Interface::template Trait<ConcreteOp>;
}
&&std::is_base_of_v<typename Interface::template Trait<ConcreteOp>, ConcreteOp>;
}  // namespace detail

/// An interface handle: an operation and its concept table; null when the operation lacks the
/// interface. `Traits` names the interface (`name`) and its `Concept`.
template <class ConcreteInterface, class Traits>
class OpInterface : public OpState {
 public:
  using Concept = typename Traits::Concept;
  using InterfaceTraits = Traits;
  OpInterface() = default;
  OpInterface(Operation *op) : OpState(nullptr) {
    if (op && (impl_ = getInterfaceFor(op))) state_ = op;
  }
  /// The handle of a class that has the interface (its `Trait` is among the class's) converts
  /// implicitly, as an `Operation *` does, so that it is passed as it is where the interface is
  /// asked for. The handle of a class without the interface does not: it could only ever give a
  /// null handle.
  template <class ConcreteOp>
  requires detail::HasInterfaceTrait<ConcreteInterface, ConcreteOp> OpInterface(ConcreteOp op)
      : OpInterface(op.getOperation()) {}
  static bool classof(Operation *op) { return op && getInterfaceFor(op) != nullptr; }
  /// The interface's identity, made once from its qualified name.
  static TypeID getInterfaceID() {
    static const TypeID id = detail::typeIDForName(Traits::name);
    return id;
  }
  /// The operation's concept table for this interface: from its class, else from its dialect.
  static const Concept *getInterfaceFor(Operation *op) {
    if (void *found = op->getName().getInterface(getInterfaceID()))
      return static_cast<const Concept *>(found);
    return static_cast<const Concept *>(detail::lookupInterfaceForUnlisted(op, getInterfaceID()));
  }

 protected:
  const Concept *getImpl() const { return impl_; }

 private:
  const Concept *impl_ = nullptr;
};

/// An operation class: a handle over `Operation` with its trait list.
template <class ConcreteType, template <class> class... Traits>
class Op : public OpState, public Traits<ConcreteType>... {
 public:
  using OpState::getOperation;
  using Properties = EmptyProperties;
  Op() = default;
  explicit Op(Operation *op) : OpState(op) {}

  static bool classof(Operation *op) {
    return op && op->getName().getTypeID() == TypeID::get<ConcreteType>();
  }
  static bool hasTrait(TypeID id) { return ((id == TypeID::get<Traits>()) || ...); }
  /// The structural and invariant checks, in trait order, stopping at the first failure.
  static LogicalResult verifyInvariants(Operation *op) {
    LogicalResult result = success();
    (void)((succeeded(result = Traits<ConcreteType>::verifyTrait(op))) && ...);
    return result;
  }
  /// The operation's own checks alone, without the structural ones.
  LogicalResult verifyInvariants() {
    return static_cast<ConcreteType *>(this)->verifyInvariantsImpl();
  }
  /// Whether the custom syntax can be written: no operand is null, and the operation holds the
  /// regions, results and operands that its traits promise (IR taken as verified may not); more
  /// than they promise is left out of the custom form, as a form does. An operation that cannot
  /// is written in the generic form. A class whose syntax reads more says so under this name.
  static bool canPrintCustomForm(Operation *op) {
    for (Value operand : op->getOperands())
      if (!operand) return false;
    return (Traits<ConcreteType>::holdsWhatItsFormReads(op) && ...);
  }
  static LogicalResult verifyRegionInvariants(Operation *op) {
    LogicalResult result = success();
    (void)((succeeded(result = Traits<ConcreteType>::verifyRegionTrait(op))) && ...);
    return result;
  }
  static detail::InterfaceMap getInterfaceMap() {
    detail::InterfaceMap map;
    (detail::addInterface<Traits<ConcreteType>>(map), ...);
    return map;
  }
  /// No operation folds.
  static LogicalResult foldHook(Operation *, ArrayRef<Attribute>, SmallVectorImpl<OpFoldResult> &) {
    return failure();
  }
  static ArrayRef<StringRef> getAttributeNames() { return {}; }

  // The property functions of an operation with empty properties, for callers outside the
  // registration model (which answers for itself).
  static LogicalResult setPropertiesFromAttr(EmptyProperties &, Attribute attr,
                                             ErrorEmitter emitError) {
    return detail::setEmptyPropertiesFromAttr(attr, emitError);
  }
  static Attribute getPropertiesAsAttr(QorvelContext *, const EmptyProperties &) { return {}; }
  static hash_code computePropertiesHash(const EmptyProperties &) { return tavrin::hash_combine(); }
  static std::optional<Attribute> getInherentAttr(QorvelContext *, const EmptyProperties &,
                                                  StringRef) {
    return std::nullopt;
  }
  static void setInherentAttr(EmptyProperties &, StringRef, Attribute) {}
  static void populateInherentAttrs(QorvelContext *, const EmptyProperties &, NamedAttrList &) {}
  static LogicalResult verifyInherentAttrs(OperationName, NamedAttrList &, ErrorEmitter) {
    return success();
  }
};

/// Inside an operation class with a record: its property functions from the base FUNCTIONS,
/// over those that `Op` offers for empty properties.
#define QORVEL_USE_PROPERTY_FUNCTIONS(FUNCTIONS) \
  using FUNCTIONS::getAttributeNames;            \
  using FUNCTIONS::setPropertiesFromAttr;        \
  using FUNCTIONS::getPropertiesAsAttr;          \
  using FUNCTIONS::listProperties;               \
  using FUNCTIONS::computePropertiesHash;        \
  using FUNCTIONS::getInherentAttr;              \
  using FUNCTIONS::setInherentAttr;              \
  using FUNCTIONS::populateInherentAttrs;        \
  using FUNCTIONS::verifyInherentAttrs;

/// The registration model of one operation class: every hook forwards to the class, except
/// that an operation with empty properties answers the property hooks itself.
template <class ConcreteOp>
class RegisteredOperationName::Model : public OperationName::Impl {
  using Props = typename ConcreteOp::Properties;
  static constexpr bool kRecord = !std::is_same_v<Props, EmptyProperties>;
  static_assert(alignof(Props) <= Operation::kRecordAlign,
                "a properties record is kept inside its operation, 8-byte aligned at most");
  static Props &record(PropertyRef ref) { return ref.as<Props>(); }
  static Props &record(Operation *op) { return op->getProperties<Props>(); }
  static void populateDefaults(OperationName name, Props &props) {
    if constexpr (requires { ConcreteOp::populateDefaultProperties(name, props); })
      ConcreteOp::populateDefaultProperties(name, props);
  }

 public:
  explicit Model(Dialect *dialect)
      : Impl(ConcreteOp::getOperationName(), dialect, TypeID::get<ConcreteOp>(),
             ConcreteOp::getInterfaceMap()) {
    propertiesTypeID_ = TypeID::get<Props>();
  }

  LogicalResult foldHook(Operation *op, ArrayRef<Attribute> operands,
                         SmallVectorImpl<OpFoldResult> &results) final {
    return ConcreteOp::foldHook(op, operands, results);
  }
  void getCanonicalizationPatterns(RewritePatternSet &, QorvelContext *) final {}
  bool hasTrait(TypeID id) final { return ConcreteOp::hasTrait(id); }
  ParseAssemblyFn getParseAssemblyFn() final { return &ConcreteOp::parse; }
  void populateDefaultAttrs(const OperationName &, NamedAttrList &) final {}
  void printAssembly(Operation *op, OpAsmPrinter &printer, StringRef defaultDialect) final {
    if constexpr (requires(ConcreteOp o, OpAsmPrinter & p) { o.print(p); }) {
      if (ConcreteOp::canPrintCustomForm(op)) {
        OpState::printOpName(op, printer, defaultDialect);
        return ConcreteOp(op).print(printer);
      }
    }
    OpState::print(op, printer, defaultDialect);
  }
  LogicalResult verifyInvariants(Operation *op) final { return ConcreteOp::verifyInvariants(op); }
  LogicalResult verifyRegionInvariants(Operation *op) final {
    return ConcreteOp::verifyRegionInvariants(op);
  }
  std::optional<Attribute> getInherentAttr(Operation *op, StringRef name) final {
    if constexpr (kRecord) return ConcreteOp::getInherentAttr(op->getContext(), record(op), name);
    return std::nullopt;
  }
  void setInherentAttr(Operation *op, StringAttr name, Attribute value) final {
    if constexpr (kRecord) ConcreteOp::setInherentAttr(record(op), name.getValue(), value);
  }
  void populateInherentAttrs(Operation *op, NamedAttrList &attrs) final {
    if constexpr (kRecord) ConcreteOp::populateInherentAttrs(op->getContext(), record(op), attrs);
  }
  LogicalResult verifyInherentAttrs(OperationName name, NamedAttrList &attrs,
                                    ErrorEmitter emitError) final {
    if constexpr (kRecord) return ConcreteOp::verifyInherentAttrs(name, attrs, emitError);
    return success();
  }
  int getOpPropertyByteSize() final { return kRecord ? int(sizeof(Props)) : 0; }
  void initProperties(OperationName name, PropertyRef storage, PropertyRef init) final {
    if constexpr (kRecord) {
      Props *props = new (storage.data()) Props();
      if (init) *props = record(init);
      populateDefaults(name, *props);
    }
  }
  void deleteProperties(PropertyRef storage) final {
    if constexpr (kRecord) record(storage).~Props();
  }
  void populateDefaultProperties(OperationName name, PropertyRef storage) final {
    if constexpr (kRecord) populateDefaults(name, record(storage));
  }
  LogicalResult setPropertiesFromAttr(OperationName, PropertyRef storage, Attribute attr,
                                      ErrorEmitter emitError) final {
    if constexpr (kRecord) {
      return ConcreteOp::setPropertiesFromAttr(record(storage), attr, emitError);
    } else {
      detail::reportEmptyProperties(emitError);
      return failure();
    }
  }
  Attribute getPropertiesAsAttr(Operation *op) final {
    if constexpr (kRecord) return ConcreteOp::getPropertiesAsAttr(op->getContext(), record(op));
    return {};
  }
  bool listProperties(Operation *op, SmallVectorImpl<PropertyEntry> &entries) final {
    if constexpr (!kRecord) {
      return true;
    } else if constexpr (requires(const Props &props) {
                           ConcreteOp::listProperties(props, entries);
                         }) {
      ConcreteOp::listProperties(record(op), entries);
      return true;
    } else {
      return false;  // a class without `listProperties` is printed through its dictionary
    }
  }
  void copyProperties(PropertyRef dest, PropertyRef source) final {
    if constexpr (kRecord) record(dest) = record(source);
  }
  bool compareProperties(PropertyRef a, PropertyRef b) final {
    if constexpr (kRecord) return record(a) == record(b);
    return true;
  }
  hash_code hashProperties(PropertyRef storage) final {
    if constexpr (kRecord) return ConcreteOp::computePropertiesHash(record(storage));
    return hash_code(0);
  }
};

namespace detail {
/// Creates the operation a `create` function built, and answers it as OpT or null.
QORVEL_API Operation *createFromState(OpBuilder &builder, OperationState &state);
}  // namespace detail

/// Two `create` functions for one `build` signature: on a builder with a location, and on a
/// builder that carries its own.
template <class OpT, class Signature>
struct Creator;
template <class OpT, class... Args>
struct Creator<OpT, void(Args...)> {
  static OpT create(OpBuilder &builder, Location location, Args... args) {
    OperationState state(location, OpT::getOperationName());
    OpT::build(builder, state, std::forward<Args>(args)...);
    return dyn_cast_or_null<OpT>(detail::createFromState(builder, state));
  }
  static OpT create(ImplicitLocOpBuilder &builder, Args... args) {
    return create(builder, builder.getLoc(), std::forward<Args>(args)...);
  }
};
/// The `create` functions of every listed `build` signature, as real overloads.
template <class OpT, class... Signatures>
struct Creators : Creator<OpT, Signatures>... {
  using Creator<OpT, Signatures>::create...;
};

}  // namespace qorvel

#endif
