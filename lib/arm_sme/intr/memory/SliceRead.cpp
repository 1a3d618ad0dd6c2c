// The instruction-level slice reads.
#include "arm_sme/intr/memory/SliceRead.h"

#include "arm_sme/intr/memory/IntrinsicChecks.h"

namespace qorvel::arm_sme::detail {
namespace {
// Verifies slice reads in widening steps: the attribute, each value alone, then the relations
// between vector, predicate and result. The relations read operands 0 and 1 by position.
Type elementTypeOf(Type type) {
  auto shaped = dyn_cast<ShapedType>(type);
  return shaped ? shaped.getElementType() : type;
}
}  // namespace

LogicalResult verifySliceRead(Operation *op, IntegerAttr tileId) {
  if (failed(checkRequiredProperty(op, tileId, "tile_id")) ||
      failed(checkPositionalValues(op, {&kIntrSveVector, &kIntrPredicate, &kI32},
                                   {&kTavrinCompatible})))
    return failure();
  Type vector = op->getOperand(0).getType(), predicate = op->getOperand(1).getType();
  Type result = op->getResult(0).getType();
  // The predicate is compared by shape alone, because its element type differs from that of the
  // data.
  if (!haveSameShape(vector, predicate) || !haveSameShape(predicate, result) ||
      !haveSameShape(result, vector))
    return emitBrokenRelation(op, "all of {vector, predicate, res} have same shape");
  // Types without a shape have already failed above, so real element types are compared here.
  if (elementTypeOf(vector) != elementTypeOf(result))
    return emitBrokenRelation(op, "all of {vector, res} have same element type");
  return success();
}

}  // namespace qorvel::arm_sme::detail
