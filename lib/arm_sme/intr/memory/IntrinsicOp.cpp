// What the instruction-level operations share: their verifiers' checks, the strict conversion of
// an operation without properties, and the write through an address.
#include "arm_sme/intr/memory/IntrinsicOp.h"

#include <algorithm>

#include "arm_sme/intr/memory/IntrinsicChecks.h"

namespace qorvel::arm_sme {

// Supplies the building blocks from which the instruction-level verifiers are composed: a required
// attribute, values checked by position, and shape equality. Each verifier calls them in that
// order and stops at the first failure. The detail functions serve operations without properties
// and those that write through an address.
LogicalResult checkRequiredProperty(Operation *op, IntegerAttr attr, StringRef name) {
  if (!attr) return op->emitOpError("requires attribute '") << name << "'";
  return kI32Attr(op, attr, name);
}

LogicalResult checkPositionalValues(Operation *op, ArrayRef<const TypeConstraint *> operands,
                                    ArrayRef<const TypeConstraint *> results) {
  // The length of the constraint list drives the loop, so the operation must have at least that
  // many operands.
  for (unsigned i = 0; i < operands.size(); ++i)
    if (failed((*operands[i])(op, op->getOperand(i).getType(), "operand", i))) return failure();
  for (unsigned i = 0; i < results.size(); ++i)
    if (failed((*results[i])(op, op->getResult(i).getType(), "result", i))) return failure();
  return success();
}

bool haveSameShape(Type a, Type b) {
  auto shapedA = dyn_cast<ShapedType>(a), shapedB = dyn_cast<ShapedType>(b);
  if (!shapedA || !shapedB) return false;
  ArrayRef<int64_t> shapeA = shapedA.getShape(), shapeB = shapedB.getShape();
  // Passing both ends makes ranks count: 4 against 4x4 is unequal, while [4] equals 4 because
  // flags are ignored.
  return std::equal(shapeA.begin(), shapeA.end(), shapeB.begin(), shapeB.end());
}

namespace detail {

LogicalResult setEmptyPropertiesFromParsedAttr(Attribute attr, ErrorEmitter emitError) {
  auto dict = dyn_cast_or_null<DictionaryAttr>(attr);
  if (!dict) {
    if (emitError) emitError() << "expected DictionaryAttr to set properties";
    return failure();
  }
  // With no properties to set, an empty dictionary is the one accepted input; otherwise the first
  // key is reported.
  if (dict.empty()) return success();
  if (emitError)
    emitError() << "unknown key '" << shownText(dict.begin()->getNameRef())
                << "' when parsing properties dictionary";
  return failure();
}

void addAddressWriteEffect(Operation *op, SmallVectorImpl<MemoryEffects::EffectInstance> &effects) {
  // Operand 1 is the address, so with fewer than two operands there is nothing to attach the
  // effect to.
  if (op->getNumOperands() < 2) return;
  effects.emplace_back(MemoryEffects::Write::get(), &op->getOpOperand(1), /*stage=*/0,
                       /*effectOnFullRegion=*/false, SideEffects::DefaultResource::get());
}

}  // namespace detail
}  // namespace qorvel::arm_sme
