// `arm_sme.intr.str`.
#include "arm_sme/intr/memory/Str.h"

#include "arm_sme/intr/memory/IntrinsicChecks.h"

namespace qorvel::arm_sme {

void aarch64_sme_str::build(OpBuilder &, OperationState &state, Value sliceIndex, Value address,
                            Value sliceOffset) {
  state.addOperands({sliceIndex, address, sliceOffset});
}
void aarch64_sme_str::build(OpBuilder &, OperationState &state, TypeRange resultTypes,
                            Value sliceIndex, Value address, Value sliceOffset) {
  state.addOperands({sliceIndex, address, sliceOffset});
  state.addTypes(resultTypes);
}
void aarch64_sme_str::build(OpBuilder &, OperationState &state, TypeRange resultTypes,
                            ValueRange operands, ArrayRef<NamedAttribute> attributes) {
  buildGeneric<aarch64_sme_str>(state, resultTypes, operands, attributes);
}
void aarch64_sme_str::build(OpBuilder &, OperationState &state, TypeRange resultTypes,
                            ValueRange operands, const EmptyProperties &properties,
                            ArrayRef<NamedAttribute> attributes) {
  buildWithProperties<aarch64_sme_str>(state, resultTypes, operands, properties, attributes);
}

LogicalResult aarch64_sme_str::verifyInvariantsImpl() {
  return checkPositionalValues(getOperation(), {&kI32, &kTavrinPointer, &kI32});
}

}  // namespace qorvel::arm_sme
