// `arm_sme.streaming_vl`: the streaming vector length, counted in elements of the size that
// `type_size` names. The one high-level operation that is not a tile operation.
//
//   %vl = arm_sme.streaming_vl <word>
#ifndef ARM_SME_OPS_TILE_STREAMINGVL_H
#define ARM_SME_OPS_TILE_STREAMINGVL_H

#include "arm_sme/OpBase.h"

namespace qorvel::arm_sme {

ARM_SME_DECLARE_ADAPTORS(StreamingVLOp, TypeSizeRecord, NoGroups,
                         public TypeSizeAccess<StreamingVLOpAdaptor>)

class ARM_SME_API StreamingVLOp
    : public InferringArmSMEOp<
          StreamingVLOp, RecordOf<TypeSizeRecord, StreamingVLOp>, NoGroups, OpTrait::ZeroRegions,
          OpTrait::OneResult, OpTrait::OneTypedResult<IndexType>::Impl, OpTrait::ZeroSuccessors,
          OpTrait::ZeroOperands, OpTrait::OpInvariants, BytecodeOpInterface::Trait,
          ConditionallySpeculatable::Trait, OpTrait::AlwaysSpeculatableImplTrait,
          MemoryEffectOpInterface::Trait, InferTypeOpInterface::Trait>,
      public PropertyFunctions<StreamingVLOp, TypeSizeRecord>,
      public TypeSizeAccess<StreamingVLOp>,
      public InferringArmSMECreators<StreamingVLOp, RecordOf<TypeSizeRecord, StreamingVLOp>,
                                     void(Type, TypeSizeAttr), void(TypeSizeAttr),
                                     void(TypeRange, TypeSizeAttr), void(Type, TypeSize),
                                     void(TypeSize), void(TypeRange, TypeSize)> {
 public:
  using InferringArmSMEOp::InferringArmSMEOp;
  ARM_SME_USE_PROPERTY_FUNCTIONS(PropertyFunctions)
  using Adaptor = StreamingVLOpAdaptor;
  static constexpr StringRef getOperationName() { return "arm_sme.streaming_vl"; }

  // No builder checks what it is given: verification does (a missing `type_size` among
  // them). Those without result types add `index`, which cannot fail.
  static void build(OpBuilder &, OperationState &state, Type resultType, TypeSizeAttr typeSize);
  static void build(OpBuilder &, OperationState &state, TypeSizeAttr typeSize);
  static void build(OpBuilder &, OperationState &state, TypeRange resultTypes,
                    TypeSizeAttr typeSize);
  static void build(OpBuilder &builder, OperationState &state, Type resultType, TypeSize typeSize);
  static void build(OpBuilder &builder, OperationState &state, TypeSize typeSize);
  static void build(OpBuilder &builder, OperationState &state, TypeRange resultTypes,
                    TypeSize typeSize);
  using InferringArmSMEOp::build;

  /// Always `index`, whatever it is given.
  static LogicalResult inferReturnTypes(QorvelContext *context, std::optional<Location> location,
                                        ValueRange operands, DictionaryAttr attributes,
                                        PropertyRef properties, RegionRange regions,
                                        SmallVectorImpl<Type> &inferred);

  static ParseResult parse(OpAsmParser &parser, OperationState &state);
  /// What every operation needs, and the size, which the syntax writes.
  static bool canPrintCustomForm(Operation *op);
  void print(OpAsmPrinter &printer);
  LogicalResult verifyInvariantsImpl();

  void getEffects(SmallVectorImpl<MemoryEffects::EffectInstance> &) {}
};

}  // namespace qorvel::arm_sme

ARM_SME_DECLARE_OP_TYPE_IDS(StreamingVLOp)
ARM_SME_DECLARE_RECORD_TYPE_ID(StreamingVLOp)

#endif
