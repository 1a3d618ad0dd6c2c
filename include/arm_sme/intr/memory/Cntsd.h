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
    : public ArmSMEOp<aarch64_sme_cntsd, EmptyProperties, PositionalOperands<0>,
                      OpTrait::ZeroRegions, OpTrait::OneResult, OpTrait::OneTypedResult<Type>::Impl,
                      OpTrait::ZeroSuccessors, OpTrait::ZeroOperands, OpTrait::OpInvariants>,
      public Creators<aarch64_sme_cntsd, void(Type), void(TypeRange),
                      void(TypeRange, ValueRange, ArrayRef<NamedAttribute>),
                      void(TypeRange, ValueRange, const EmptyProperties &,
                           ArrayRef<NamedAttribute>)> {
 public:
  using ArmSMEOp::ArmSMEOp;
  using Adaptor = aarch64_sme_cntsdAdaptor;
  static constexpr StringRef getOperationName() { return "arm_sme.intr.cntsd"; }

  /// No builder checks what it is given. The generic ones keep every named attribute as a
  /// discardable one.
  static void build(OpBuilder &, OperationState &state, Type resultType);
  static void build(OpBuilder &, OperationState &state, TypeRange resultTypes);
  static void build(OpBuilder &, OperationState &state, TypeRange resultTypes, ValueRange operands,
                    ArrayRef<NamedAttribute> attributes);
  static void build(OpBuilder &, OperationState &state, TypeRange resultTypes, ValueRange operands,
                    const EmptyProperties &properties, ArrayRef<NamedAttribute> attributes);

  /// The strict conversion: only a dictionary without entries passes.
  static LogicalResult setPropertiesFromParsedAttr(EmptyProperties &, Attribute attr,
                                                   ErrorEmitter emitError) {
    return detail::setEmptyPropertiesFromParsedAttr(attr, emitError);
  }

  /// The result Tavrin-compatible, then i64.
  LogicalResult verifyInvariantsImpl();
};

}  // namespace qorvel::arm_sme

ARM_SME_DECLARE_OP_TYPE_IDS(aarch64_sme_cntsd)

#endif
