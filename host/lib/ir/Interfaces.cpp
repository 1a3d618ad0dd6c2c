// The host's interfaces: shared effect instances, result type inference, and the dead and
// pure tests.
#include "qorvel/Interfaces.h"

#include "tavrin/ErrorHandling.h"

namespace qorvel {

// Answers questions about an operation through the interfaces it implements: whether its result
// types agree with the inferred ones, and whether it is dead, free of effects or pure. The type
// checks infer into a local list and compare that with the present types, leaving the operation as
// it is. The dead and effect tests share one helper that keeps "declares no effects" apart from
// "does not say". Effects are single static objects, told apart by address.
SideEffects::DefaultResource *SideEffects::DefaultResource::get() {
  static DefaultResource resource;
  return &resource;
}

// The static inside `get` is built on the first call, and later calls return the same address. The
// comparison with `Read::get()` in isOpTriviallyDead relies on that.
#define QORVEL_EFFECT(NAME, TEXT)                   \
  MemoryEffects::NAME *MemoryEffects::NAME::get() { \
    static NAME effect(TEXT);                       \
    return &effect;                                 \
  }
QORVEL_EFFECT(Read, "read")
QORVEL_EFFECT(Write, "write")
#undef QORVEL_EFFECT

namespace detail {
bool sameTypes(TypeRange a, TypeRange b) { return a == b; }

// `returnTypes` is compared but not written. Without a location a mismatch still fails, but with
// no message from here.
LogicalResult refineReturnTypes(StringRef opName, InferReturnTypesFn infer,
                                CompatibleReturnTypesFn compatible, QorvelContext *context,
                                std::optional<Location> location, ValueRange operands,
                                DictionaryAttr attributes, PropertyRef properties,
                                RegionRange regions, SmallVectorImpl<Type> &returnTypes) {
  SmallVector<Type, 4> inferred;
  if (failed(infer(context, location, operands, attributes, properties, regions, inferred)))
    return failure();
  if (compatible(inferred, returnTypes)) return success();
  if (location)
    emitError(*location) << "'" << opName << "' op inferred type(s) " << TypeRange(inferred)
                         << " are incompatible with return type(s) of operation "
                         << TypeRange(returnTypes);
  return failure();
}

LogicalResult verifyInferredResultTypes(Operation *op, InferReturnTypesFn infer,
                                        CompatibleReturnTypesFn compatible) {
  SmallVector<Type, 4> inferred;
  if (failed(infer(op->getContext(), op->getLoc(), op->getOperands(), op->getAttrDictionary(),
                   op->getPropertiesStorage(), RegionRange(op->getRegions()), inferred)))
    return op->emitOpError() << "failed to infer returned types";
  if (compatible(inferred, op->getResultTypes())) return success();
  return emitError(op->getLoc()) << "'" << op->getName().getStringRef() << "' op inferred type(s) "
                                 << TypeRange(inferred)
                                 << " are incompatible with return type(s) of operation "
                                 << op->getResultTypes();
}

// An operation without the inference interface passes, as there is nothing to compare with.
LogicalResult verifyInferredResultTypes(Operation *op) {
  auto inference = dyn_cast<InferTypeOpInterface>(op);
  if (!inference) return success();
  SmallVector<Type, 4> inferred;
  // Just the success of this inference counts here; comparing the types is left to
  // refineReturnTypes below.
  if (failed(inference.inferReturnTypes(inferred)))
    return op->emitOpError() << "failed to infer returned types";
  // The hook takes a list it may change, so it gets a copy of the result types.
  SmallVector<Type, 4> actual(op->getResultTypes().begin(), op->getResultTypes().end());
  const auto *impl = InferTypeOpInterface::getInterfaceFor(op);
  return impl->refineReturnTypes(op->getContext(), op->getLoc(), op->getOperands(),
                                 op->getAttrDictionary(), op->getPropertiesStorage(),
                                 RegionRange(op->getRegions()), actual);
}

void reportFatalInferReturnTypesError(OperationState &state) {
  std::string message = "Failed to infer result type(s) of '";
  message.append(state.name.getStringRef());
  message.append("'.");
  tavrin::report_fatal_error(message);
}
}  // namespace detail

LogicalResult InferTypeOpInterface::inferReturnTypes(SmallVectorImpl<Type> &types) {
  Operation *op = getOperation();
  return getImpl()->inferReturnTypes(op->getContext(), op->getLoc(), op->getOperands(),
                                     op->getAttrDictionary(), op->getPropertiesStorage(),
                                     RegionRange(op->getRegions()), types);
}

namespace {
/// The declared effects, or nothing when the operation does not declare them.
std::optional<SmallVector<MemoryEffects::EffectInstance, 4>> effectsOf(Operation *op) {
  auto interface = dyn_cast<MemoryEffectOpInterface>(op);
  if (!interface) return std::nullopt;
  SmallVector<MemoryEffects::EffectInstance, 4> effects;
  interface.getEffects(effects);
  return effects;
}
}  // namespace

// An operation that declares no effects interface counts as live, since its effects are unknown.
// An empty effect list passes the loop, and so does one of reads alone; a single write keeps the
// operation.
bool isOpTriviallyDead(Operation *op) {
  if (!op->use_empty()) return false;
  auto effects = effectsOf(op);
  if (!effects) return false;
  for (const MemoryEffects::EffectInstance &effect : *effects)
    if (effect.getEffect() != MemoryEffects::Read::get()) return false;
  return true;
}

bool isMemoryEffectFree(Operation *op) {
  auto effects = effectsOf(op);
  // A missing interface gives no value and so false; an interface that lists nothing gives true.
  return effects && effects->empty();
}

// Needs both interfaces: an operation that is free of effects but does not implement
// ConditionallySpeculatable is not pure.
bool isPure(Operation *op) {
  auto speculatable = dyn_cast<ConditionallySpeculatable>(op);
  return speculatable && speculatable.getSpeculatability() != Speculation::NotSpeculatable &&
         isMemoryEffectFree(op);
}

}  // namespace qorvel
