// `arm_sme.intr.cntsd`: the streaming element count, as an i64. No operands, no properties and
// no interfaces.
//
//   %n = "arm_sme.intr.cntsd"() : () -> i64
#ifndef ARM_SME_INTR_MEMORY_CNTSD_H
#define ARM_SME_INTR_MEMORY_CNTSD_H

#include "arm_sme/intr/memory/IntrinsicOp.h"

namespace qorvel::arm_sme {

ARM_SME_DECLARE_ADAPTORS(aarch64_sme_cntsd, EmptyProperties, PositionalOperands<0>)

class ARM_SME_API aarch64_sme_cntsd
    : public EmptyIntrinsicOp<aarch64_sme_cntsd, 0, OpTrait::ZeroRegions, OpTrait::OneResult,
                              OpTrait::OneTypedResult<Type>::Impl, OpTrait::ZeroSuccessors,
                              OpTrait::ZeroOperands, OpTrait::OpInvariants>,
      public IntrinsicCreators<aarch64_sme_cntsd, EmptyProperties, void(Type), void(TypeRange)> {
 public:
  using ArmSMEOp::build;
  using EmptyIntrinsicOp::EmptyIntrinsicOp;
  using Adaptor = aarch64_sme_cntsdAdaptor;
  static constexpr StringRef getOperationName() { return "arm_sme.intr.cntsd"; }

  /// No builder checks what it is given.
  static void build(OpBuilder &, OperationState &state, Type resultType);
  static void build(OpBuilder &, OperationState &state, TypeRange resultTypes);

  /// The result Tavrin-compatible, then i64.
  LogicalResult verifyInvariantsImpl();
};

}  // namespace qorvel::arm_sme

ARM_SME_DECLARE_OP_TYPE_IDS(aarch64_sme_cntsd)

#endif
