// The host's operation interfaces: bytecode properties, memory effects, speculatability, result
// type inference and functions.
#ifndef QORVEL_INTERFACES_H
#define QORVEL_INTERFACES_H

#include <cstdlib>
#include <optional>
#include <type_traits>

#include "qorvel/OpDefinition.h"

namespace qorvel {

class DialectBytecodeReader;
class DialectBytecodeWriter;

namespace detail {
/// A concept table in memory that an interface map may free.
template <class Concept>
void *makeConcept(const Concept &table) {
  return new (std::malloc(sizeof(Concept))) Concept(table);
}
}  // namespace detail

#define QORVEL_INTERFACE_TRAIT_HEADER(INTERFACE) \
  static constexpr bool isInterfaceTrait = true; \
  static TypeID getInterfaceID() { return INTERFACE::getInterfaceID(); }

//===----------------------------------------------------------------------===//
// Bytecode
//===----------------------------------------------------------------------===//

struct BytecodeOpInterfaceTraits {
  static constexpr StringRef name = "qorvel::BytecodeOpInterface";
  struct Concept {
    LogicalResult (*readProperties)(DialectBytecodeReader &, OperationState &);
    void (*writeProperties)(Operation *, DialectBytecodeWriter &);
  };
};

/// Reads and writes an operation's properties record in bytecode.
class BytecodeOpInterface : public OpInterface<BytecodeOpInterface, BytecodeOpInterfaceTraits> {
 public:
  using OpInterface::OpInterface;
  void writeProperties(DialectBytecodeWriter &writer) {
    getImpl()->writeProperties(getOperation(), writer);
  }
  /// Reads into a state of this operation's name.
  static LogicalResult readProperties(const Concept *impl, DialectBytecodeReader &reader,
                                      OperationState &state) {
    return impl->readProperties(reader, state);
  }

  template <class ConcreteOp>
  class Trait : public OpTrait::TraitBase<ConcreteOp, Trait> {
   public:
    QORVEL_INTERFACE_TRAIT_HEADER(BytecodeOpInterface)
    static void *makeConcept() {
      return detail::makeConcept(
          Concept{&ConcreteOp::readProperties, [](Operation *op, DialectBytecodeWriter &writer) {
                    ConcreteOp(op).writeProperties(writer);
                  }});
    }
  };
};

//===----------------------------------------------------------------------===//
// Memory effects
//===----------------------------------------------------------------------===//

namespace SideEffects {
/// What an effect acts on.
class QORVEL_API Resource {
 public:
  explicit constexpr Resource(StringRef name) : name_(name) {}
  StringRef getName() const { return name_; }

 private:
  StringRef name_;
};
/// The resource of every effect that names no other.
class QORVEL_API DefaultResource : public Resource {
 public:
  static DefaultResource *get();

 private:
  constexpr DefaultResource() : Resource("<Default>") {}
};
/// A kind of effect; its instances are shared, compared by address.
class QORVEL_API Effect {
 public:
  explicit constexpr Effect(StringRef name) : name_(name) {}
  StringRef getName() const { return name_; }

 private:
  StringRef name_;
};
/// One effect of an operation: what, on which operand (or none), at which stage.
template <class EffectT>
class EffectInstance {
 public:
  EffectInstance(EffectT *effect, OpOperand *operand, int stage = 0,
                 bool effectOnFullRegion = false, Resource *resource = DefaultResource::get())
      : effect_(effect),
        operand_(operand),
        stage_(stage),
        effectOnFullRegion_(effectOnFullRegion),
        resource_(resource) {}
  EffectInstance(EffectT *effect, Resource *resource = DefaultResource::get())
      : effect_(effect), resource_(resource) {}
  EffectT *getEffect() const { return effect_; }
  OpOperand *getEffectValue() const { return operand_; }
  Value getValue() const { return operand_ ? operand_->get() : Value(); }
  int getStage() const { return stage_; }
  bool getEffectOnFullRegion() const { return effectOnFullRegion_; }
  Resource *getResource() const { return resource_; }
  Attribute getParameters() const { return {}; }

 private:
  EffectT *effect_;
  OpOperand *operand_ = nullptr;
  int stage_ = 0;
  bool effectOnFullRegion_ = false;
  Resource *resource_;
};
}  // namespace SideEffects

namespace MemoryEffects {
class QORVEL_API Effect : public SideEffects::Effect {
 public:
  using SideEffects::Effect::Effect;
};
/// The shared instances of the memory effects.
struct QORVEL_API Read : Effect {
  static Read *get();
  using Effect::Effect;
};
struct QORVEL_API Write : Effect {
  static Write *get();
  using Effect::Effect;
};
using EffectInstance = SideEffects::EffectInstance<Effect>;
}  // namespace MemoryEffects

struct MemoryEffectOpInterfaceTraits {
  static constexpr StringRef name = "qorvel::MemoryEffectOpInterface";
  struct Concept {
    void (*getEffects)(Operation *, SmallVectorImpl<MemoryEffects::EffectInstance> &);
  };
};

/// Declares an operation's memory effects.
class MemoryEffectOpInterface
    : public OpInterface<MemoryEffectOpInterface, MemoryEffectOpInterfaceTraits> {
 public:
  using OpInterface::OpInterface;
  void getEffects(SmallVectorImpl<MemoryEffects::EffectInstance> &effects) {
    getImpl()->getEffects(getOperation(), effects);
  }

  template <class ConcreteOp>
  class Trait : public OpTrait::TraitBase<ConcreteOp, Trait> {
   public:
    QORVEL_INTERFACE_TRAIT_HEADER(MemoryEffectOpInterface)
    static void *makeConcept() {
      return detail::makeConcept(
          Concept{[](Operation *op, SmallVectorImpl<MemoryEffects::EffectInstance> &effects) {
            ConcreteOp(op).getEffects(effects);
          }});
    }
  };
};

//===----------------------------------------------------------------------===//
// Speculatability
//===----------------------------------------------------------------------===//

namespace Speculation {
enum Speculatability { NotSpeculatable = 0, Speculatable = 1, RecursivelySpeculatable = 2 };
}

struct ConditionallySpeculatableTraits {
  static constexpr StringRef name = "qorvel::ConditionallySpeculatable";
  struct Concept {
    Speculation::Speculatability (*getSpeculatability)(Operation *);
  };
};

/// Whether an operation may be executed speculatively.
class ConditionallySpeculatable
    : public OpInterface<ConditionallySpeculatable, ConditionallySpeculatableTraits> {
 public:
  using OpInterface::OpInterface;
  Speculation::Speculatability getSpeculatability() {
    return getImpl()->getSpeculatability(getOperation());
  }

  /// The operations of this host and dialect that have it are always speculatable.
  template <class ConcreteOp>
  class Trait : public OpTrait::TraitBase<ConcreteOp, Trait> {
   public:
    QORVEL_INTERFACE_TRAIT_HEADER(ConditionallySpeculatable)
    static void *makeConcept() {
      return detail::makeConcept(Concept{[](Operation *) { return Speculation::Speculatable; }});
    }
    Speculation::Speculatability getSpeculatability() { return Speculation::Speculatable; }
  };
};

//===----------------------------------------------------------------------===//
// Result type inference
//===----------------------------------------------------------------------===//

using InferReturnTypesFn = LogicalResult (*)(QorvelContext *, std::optional<Location>, ValueRange,
                                             DictionaryAttr, PropertyRef, RegionRange,
                                             SmallVectorImpl<Type> &);
using CompatibleReturnTypesFn = bool (*)(TypeRange, TypeRange);

struct InferTypeOpInterfaceTraits {
  static constexpr StringRef name = "qorvel::InferTypeOpInterface";
  struct Concept {
    InferReturnTypesFn inferReturnTypes;
    InferReturnTypesFn refineReturnTypes;
    CompatibleReturnTypesFn isCompatibleReturnTypes;
  };
};

namespace detail {
/// Infers again, compares with the given types and, when they differ and a location is given,
/// reports "'NAME' op inferred type(s) ... are incompatible with return type(s) of operation
/// ...".
QORVEL_API LogicalResult refineReturnTypes(StringRef opName, InferReturnTypesFn infer,
                                           CompatibleReturnTypesFn compatible,
                                           QorvelContext *context, std::optional<Location> location,
                                           ValueRange operands, DictionaryAttr attributes,
                                           PropertyRef properties, RegionRange regions,
                                           SmallVectorImpl<Type> &returnTypes);
/// Same length and the same type at every position.
QORVEL_API bool sameTypes(TypeRange a, TypeRange b);
/// The region-invariant step of an operation that infers its result types.
QORVEL_API LogicalResult verifyInferredResultTypes(Operation *op);
/// The same, given the class's own inference.
QORVEL_API LogicalResult verifyInferredResultTypes(Operation *op, InferReturnTypesFn infer,
                                                   CompatibleReturnTypesFn compatible);
/// Stops the process: a typed builder could not infer the result types of the state.
[[noreturn]] QORVEL_API void reportFatalInferReturnTypesError(OperationState &state);
}  // namespace detail

/// Infers an operation's result types from its operands, attributes and properties.
class InferTypeOpInterface : public OpInterface<InferTypeOpInterface, InferTypeOpInterfaceTraits> {
 public:
  using OpInterface::OpInterface;

  template <class ConcreteOp>
  class Trait : public OpTrait::TraitBase<ConcreteOp, Trait> {
   public:
    QORVEL_INTERFACE_TRAIT_HEADER(InferTypeOpInterface)
    static LogicalResult verifyRegionTrait(Operation *op) {
      // Inference mostly agrees: that is checked here, with direct calls; the host's function
      // infers again to say what went wrong.
      SmallVector<Type, 2> inferred;
      if (succeeded(ConcreteOp::inferReturnTypes(
              op->getContext(), op->getLoc(), op->getOperands(), op->getAttrDictionary(),
              op->getPropertiesStorage(), RegionRange(op->getRegions()), inferred)) &&
          ConcreteOp::isCompatibleReturnTypes(inferred, op->getResultTypes()))
        return success();
      return detail::verifyInferredResultTypes(op, &ConcreteOp::inferReturnTypes,
                                               &ConcreteOp::isCompatibleReturnTypes);
    }
    static bool isCompatibleReturnTypes(TypeRange a, TypeRange b) { return a == b; }
    static LogicalResult refineReturnTypes(QorvelContext *context, std::optional<Location> location,
                                           ValueRange operands, DictionaryAttr attributes,
                                           PropertyRef properties, RegionRange regions,
                                           SmallVectorImpl<Type> &returnTypes) {
      return detail::refineReturnTypes(ConcreteOp::getOperationName(),
                                       &ConcreteOp::inferReturnTypes,
                                       &ConcreteOp::isCompatibleReturnTypes, context, location,
                                       operands, attributes, properties, regions, returnTypes);
    }
    static void *makeConcept() {
      return detail::makeConcept(Concept{&ConcreteOp::inferReturnTypes,
                                         &ConcreteOp::refineReturnTypes,
                                         &ConcreteOp::isCompatibleReturnTypes});
    }
  };

  /// The result types this operation's class infers from the operation as it stands (its
  /// operands, attributes, properties and regions), into `types`; fails when there are none.
  QORVEL_API LogicalResult inferReturnTypes(SmallVectorImpl<Type> &types);
};

//===----------------------------------------------------------------------===//
// Functions
//===----------------------------------------------------------------------===//

struct FunctionOpInterfaceTraits {
  static constexpr StringRef name = "qorvel::FunctionOpInterface";
  struct Concept {
    Region &(*getFunctionBody)(Operation *);
  };
};

/// An operation that is a function with one body region.
class FunctionOpInterface : public OpInterface<FunctionOpInterface, FunctionOpInterfaceTraits> {
 public:
  using OpInterface::OpInterface;
  Region &getFunctionBody() { return getImpl()->getFunctionBody(getOperation()); }

  template <class ConcreteOp>
  class Trait : public OpTrait::TraitBase<ConcreteOp, Trait> {
   public:
    QORVEL_INTERFACE_TRAIT_HEADER(FunctionOpInterface)
    static void *makeConcept() {
      return detail::makeConcept(
          Concept{[](Operation *op) -> Region & { return op->getRegion(0); }});
    }
  };
};

#undef QORVEL_INTERFACE_TRAIT_HEADER

/// No result is used and the operation declares its memory effects with no write among them.
QORVEL_API bool isOpTriviallyDead(Operation *op);
/// Declares its memory effects and has none.
QORVEL_API bool isMemoryEffectFree(Operation *op);
/// Always speculatable and free of memory effects.
QORVEL_API bool isPure(Operation *op);

}  // namespace qorvel

#endif
