// `arm_sme.intr.cntsd`.
#include "arm_sme/intr/memory/Cntsd.h"

#include "arm_sme/intr/memory/IntrinsicChecks.h"

namespace qorvel::arm_sme {

// Builds and verifies an operation that takes no operands and yields one i64. The builders record
// whatever result type they are given, so a wrong one is reported only by the verifier.
void aarch64_sme_cntsd::build(OpBuilder &, OperationState &state, Type resultType) {
  state.addTypes(resultType);
}
void aarch64_sme_cntsd::build(OpBuilder &, OperationState &state, TypeRange resultTypes) {
  state.addTypes(resultTypes);
}

LogicalResult aarch64_sme_cntsd::verifyInvariantsImpl() {
  Operation *op = getOperation();
  if (failed(checkPositionalValues(op, {}, {&kTavrinCompatible}))) return failure();
  // Signless matters: si64 and ui64 fail here too.
  if (!op->getResult(0).getType().isSignlessInteger(64))
    return emitBrokenRelation(op, "`res` is i64");
  return success();
}

}  // namespace qorvel::arm_sme
