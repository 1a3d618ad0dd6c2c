// The instruction-level tile-slice loads and stores.
#include "arm_sme/intr/memory/SliceLoadStore.h"

#include "arm_sme/intr/memory/IntrinsicChecks.h"

namespace qorvel::arm_sme::detail {

// Verifies slice loads and stores alike: `tile_id` must be present and i32, then the operands must
// be predicate, pointer and i32 index.
LogicalResult verifySliceTransfer(Operation *op, IntegerAttr tileId) {
  if (failed(checkRequiredProperty(op, tileId, "tile_id"))) return failure();
  return checkPositionalValues(op, {&kIntrPredicate, &kTavrinPointer, &kI32});
}

}  // namespace qorvel::arm_sme::detail
