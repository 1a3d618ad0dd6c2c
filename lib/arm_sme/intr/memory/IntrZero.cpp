// `arm_sme.intr.zero`.
#include "arm_sme/intr/memory/IntrZero.h"

#include "arm_sme/intr/memory/IntrinsicChecks.h"

namespace qorvel::arm_sme {

// Builds and verifies an operation whose input is a `tile_mask` attribute rather than operands.
// The overloads taking a plain unsigned first wrap it as an i32 attribute, and all four end in
// buildTyped with an empty operand list.
void aarch64_sme_zero::build(OpBuilder &, OperationState &state, IntegerAttr tileMask) {
  buildTyped(state, {}, {}, tileMask);
}
void aarch64_sme_zero::build(OpBuilder &, OperationState &state, TypeRange resultTypes,
                             IntegerAttr tileMask) {
  buildTyped(state, resultTypes, {}, tileMask);
}
void aarch64_sme_zero::build(OpBuilder &builder, OperationState &state, unsigned tileMask) {
  buildTyped(state, {}, {}, i32Attr(builder, tileMask));
}
void aarch64_sme_zero::build(OpBuilder &builder, OperationState &state, TypeRange resultTypes,
                             unsigned tileMask) {
  buildTyped(state, resultTypes, {}, i32Attr(builder, tileMask));
}

// Any i32 mask passes, since no range is checked here; an unset one fails with "requires attribute
// 'tile_mask'".
LogicalResult aarch64_sme_zero::verifyInvariantsImpl() {
  return checkRequiredProperty(getOperation(), getProperties().tile_mask, "tile_mask");
}

}  // namespace qorvel::arm_sme
