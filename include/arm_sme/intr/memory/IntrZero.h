// `arm_sme.intr.zero`: zeroes the tiles that the bits of `tile_mask` select. No operands, no
// results; every 32-bit mask is accepted. (The high-level `arm_sme.zero` is another operation.)
//
//   "arm_sme.intr.zero"() <{tile_mask = 255 : i32}> : () -> ()
#ifndef ARM_SME_INTR_MEMORY_INTRZERO_H
#define ARM_SME_INTR_MEMORY_INTRZERO_H

#include "arm_sme/intr/memory/IntrinsicOp.h"

namespace qorvel::arm_sme {

ARM_SME_DECLARE_ADAPTORS(aarch64_sme_zero, TileMaskRecord, PositionalOperands<0>)

class ARM_SME_API aarch64_sme_zero
    : public IntrinsicOp<aarch64_sme_zero, TileMaskRecord, 0, OpTrait::ZeroRegions,
                         OpTrait::ZeroResults, OpTrait::ZeroSuccessors, OpTrait::ZeroOperands,
                         OpTrait::OpInvariants, BytecodeOpInterface::Trait>,
      public TileMaskAccess<aarch64_sme_zero>,
      public IntrinsicCreators<aarch64_sme_zero, TileMaskRecord, void(IntegerAttr),
                               void(TypeRange, IntegerAttr), void(unsigned),
                               void(TypeRange, unsigned)> {
 public:
  using ArmSMEOp::build;
  using IntrinsicOp::IntrinsicOp;
  using Adaptor = aarch64_sme_zeroAdaptor;
  static constexpr StringRef getOperationName() { return "arm_sme.intr.zero"; }

  /// No builder checks what it is given; result types, which this operation does not have, fail
  /// verification.
  static void build(OpBuilder &, OperationState &state, IntegerAttr tileMask);
  static void build(OpBuilder &, OperationState &state, TypeRange resultTypes,
                    IntegerAttr tileMask);
  static void build(OpBuilder &builder, OperationState &state, unsigned tileMask);
  static void build(OpBuilder &builder, OperationState &state, TypeRange resultTypes,
                    unsigned tileMask);

  /// The mask present and of type i32; nothing else.
  LogicalResult verifyInvariantsImpl();
};

}  // namespace qorvel::arm_sme

ARM_SME_DECLARE_OP_TYPE_IDS(aarch64_sme_zero)
ARM_SME_DECLARE_RECORD_TYPE_ID(aarch64_sme_zero)

#endif
