// The instruction-level slice writes.
#include "arm_sme/intr/memory/SliceWrite.h"

#include "arm_sme/intr/memory/IntrinsicChecks.h"

namespace qorvel::arm_sme::detail {

// Verifies slice writes: the `tile_id` attribute, then each operand, then that predicate and
// vector agree in shape. Here the i32 index comes first, unlike in the slice reads.
LogicalResult verifySliceWrite(Operation *op, IntegerAttr tileId) {
  if (failed(checkRequiredProperty(op, tileId, "tile_id")) ||
      failed(checkPositionalValues(op, {&kI32, &kIntrPredicate, &kIntrSveVector})))
    return failure();
  if (!haveSameShape(op->getOperand(1).getType(), op->getOperand(2).getType()))
    return emitBrokenRelation(op, "all of {predicate, vector} have same shape");
  return success();
}

}  // namespace qorvel::arm_sme::detail
