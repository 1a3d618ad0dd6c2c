/*
 * Reads types off operands and turns an operand group's start and length into memory effects, one
 * per operand, so that an operation only has to name a position or a group.
 */
#include "arm_sme/ops/tile/Rules.h"

namespace qorvel::arm_sme {

Type elementTypeOf(Type type) {
  if (auto shaped = dyn_cast<ShapedType>(type)) return shaped.getElementType();
  return type;
}

LogicalResult inferTypeOfOperand(ValueRange operands, unsigned position,
                                 SmallVectorImpl<Type> &inferred) {
  // The size is tested first, so a short list is not indexed past its end.
  if (operands.size() <= position || !operands[position]) return failure();
  inferred.clear();
  inferred.push_back(operands[position].getType());
  return success();
}

void appendEffectsOnGroup(Operation *op, GroupExtent extent, MemoryEffects::Effect *effect,
                          SmallVectorImpl<MemoryEffects::EffectInstance> &effects) {
  auto [start, length] = extent;
  // Start 3 with length 1 records operand 3 alone.
  for (unsigned i = start; i < start + length; ++i)
    effects.emplace_back(effect, &op->getOpOperand(i), /*stage=*/0, /*effectOnFullRegion=*/false,
                         SideEffects::DefaultResource::get());
}

}  // namespace qorvel::arm_sme
