// What the tile operations' verifiers, inference and memory effects share: the element type of
// a shaped type, the extents of operand groups, and effects on one operand group (the types
// derived from a tile are in core/ShapeRelations.h). Internal to the library.
#ifndef ARM_SME_OPS_TILE_RULES_H
#define ARM_SME_OPS_TILE_RULES_H

#include "arm_sme/OpBase.h"
#include "arm_sme/core/Constraints.h"
#include "arm_sme/core/ShapeRelations.h"

namespace qorvel::arm_sme {

/// The element type of a vector or memref; any other type is its own element.
Type elementTypeOf(Type type);

/// The extents of the first N operand groups of an operation.
template <size_t N, class OpT>
std::array<GroupExtent, N> groupExtents(OpT op) {
  std::array<GroupExtent, N> extents;
  for (unsigned i = 0; i < N; ++i) extents[i] = op.getKivOperandIndexAndLength(i);
  return extents;
}

/// The one inferred type is the type of the operand at `position`; fails, silently, when there
/// is no such operand or it is null.
LogicalResult inferTypeOfOperand(ValueRange operands, unsigned position,
                                 SmallVectorImpl<Type> &inferred);

/// Appends `effect` on each operand of the group at `extent`, at stage 0, on the default
/// resource. An empty group appends nothing.
void appendEffectsOnGroup(Operation *op, GroupExtent extent, MemoryEffects::Effect *effect,
                          SmallVectorImpl<MemoryEffects::EffectInstance> &effects);

}  // namespace qorvel::arm_sme

#endif
