// `arm_sme.intr.str`.
#include "arm_sme/intr/memory/Str.h"

#include "arm_sme/intr/memory/IntrinsicChecks.h"

namespace qorvel::arm_sme {

// Builds and verifies an operation with a slice index, an address and a slice offset, normally
// without results. This overload delegates with an empty type list, so the operand order is set in
// one place.
void aarch64_sme_str::build(OpBuilder &builder, OperationState &state, Value sliceIndex,
                            Value address, Value sliceOffset) {
  build(builder, state, TypeRange(), sliceIndex, address, sliceOffset);
}
void aarch64_sme_str::build(OpBuilder &, OperationState &state, TypeRange resultTypes,
                            Value sliceIndex, Value address, Value sliceOffset) {
  state.addOperands({sliceIndex, address, sliceOffset});
  state.addTypes(resultTypes);
}

// The positions must match the order in which build adds the operands.
LogicalResult aarch64_sme_str::verifyInvariantsImpl() {
  return checkPositionalValues(getOperation(), {&kI32, &kTavrinPointer, &kI32});
}

}  // namespace qorvel::arm_sme
