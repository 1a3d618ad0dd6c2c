// The instruction-level outer products.
#include "arm_sme/intr/outer_product/IntrOuterProduct.h"

#include "arm_sme/intr/memory/IntrinsicChecks.h"

namespace qorvel::arm_sme::detail {

// Verifies outer products at instruction level: the `tile_id` attribute first, then two predicates
// followed by two inputs, each checked alone.
LogicalResult verifyIntrOuterProduct(Operation *op, IntegerAttr tileId) {
  if (failed(checkRequiredProperty(op, tileId, "tile_id"))) return failure();
  return checkPositionalValues(op, {&kMopPredicate, &kMopPredicate, &kMopInput, &kMopInput});
}

}  // namespace qorvel::arm_sme::detail
