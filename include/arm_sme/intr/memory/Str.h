// `arm_sme.intr.str`: stores one vector of the ZA array, picked by a slice index and an offset, to
// the memory at an address. It has no properties and writes memory through the address.
//
//   "arm_sme.intr.str"(%slice, %ptr, %offset) : (i32, !tavrin.ptr, i32) -> ()
#ifndef ARM_SME_INTR_MEMORY_STR_H
#define ARM_SME_INTR_MEMORY_STR_H

#include "arm_sme/intr/memory/IntrinsicOp.h"

namespace qorvel::arm_sme {

ARM_SME_DECLARE_ADAPTORS(aarch64_sme_str, EmptyProperties, PositionalOperands<3>)

class ARM_SME_API aarch64_sme_str
    : public EmptyIntrinsicOp<aarch64_sme_str, 3, OpTrait::ZeroRegions, OpTrait::ZeroResults,
                              OpTrait::ZeroSuccessors, OpTrait::NOperands<3>::Impl,
                              OpTrait::OpInvariants, MemoryEffectOpInterface::Trait>,
      public IntrinsicCreators<aarch64_sme_str, EmptyProperties, void(Value, Value, Value),
                               void(TypeRange, Value, Value, Value)> {
 public:
  using ArmSMEOp::build;
  using EmptyIntrinsicOp::EmptyIntrinsicOp;
  using Adaptor = aarch64_sme_strAdaptor;
  static constexpr StringRef getOperationName() { return "arm_sme.intr.str"; }

  /// No builder checks what it is given; result types, which this operation does not have, fail
  /// verification.
  static void build(OpBuilder &, OperationState &state, Value sliceIndex, Value address,
                    Value sliceOffset);
  static void build(OpBuilder &, OperationState &state, TypeRange resultTypes, Value sliceIndex,
                    Value address, Value sliceOffset);

  /// Operands #0 and #2 i32, #1 a Tavrin pointer.
  LogicalResult verifyInvariantsImpl();
  /// A write through the address, operand #1.
  void getEffects(SmallVectorImpl<MemoryEffects::EffectInstance> &effects) {
    detail::addAddressWriteEffect(getOperation(), effects);
  }
};

}  // namespace qorvel::arm_sme

ARM_SME_DECLARE_OP_TYPE_IDS(aarch64_sme_str)

#endif
