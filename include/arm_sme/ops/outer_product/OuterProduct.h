// `arm_sme.outerproduct`: the outer product of two SVE vectors, added to or subtracted from an
// optional accumulator tile under optional masks. The tile type follows from `lhs`.
//
//   %r = arm_sme.outerproduct %a, %b kind<sub> acc(%c) masks(%p, %q)
//          : vector<[4]xf32>, vector<[4]xf32>
#ifndef ARM_SME_OPS_OUTER_PRODUCT_OUTERPRODUCT_H
#define ARM_SME_OPS_OUTER_PRODUCT_OUTERPRODUCT_H

#include "arm_sme/ops/outer_product/OuterProductBase.h"

namespace qorvel::arm_sme {

ARM_SME_DECLARE_ADAPTORS(OuterProductOp, KindSegmentsRecord, OuterProductGroups,
                         public OuterProductAccessors<OuterProductOpAdaptor>,
                         public KindAccess<OuterProductOpAdaptor>)

class ARM_SME_API OuterProductOp
    : public OuterProductOpBase<
          OuterProductOp, RecordOf<KindSegmentsRecord, OuterProductOp>,
          DefaultedPropertyFunctions<OuterProductOp, KindSegmentsRecord>, InferringArmSMEOp,
          OpTrait::ZeroRegions, OpTrait::OneResult, OpTrait::OneTypedResult<VectorType>::Impl,
          OpTrait::ZeroSuccessors, OpTrait::AtLeastNOperands<2>::Impl,
          OpTrait::AttrSizedOperandSegments, OpTrait::OpInvariants, BytecodeOpInterface::Trait,
          ConditionallySpeculatable::Trait, OpTrait::AlwaysSpeculatableImplTrait,
          MemoryEffectOpInterface::Trait, ArmSMETileOpInterface::Trait,
          InferTypeOpInterface::Trait>,
      public KindAccess<OuterProductOp>,
      public InferringArmSMECreators<
          OuterProductOp, RecordOf<KindSegmentsRecord, OuterProductOp>,
          void(Type, Value, Value, Value, Value, Value, CombiningKindAttr),
          void(Value, Value, Value, Value, Value, CombiningKindAttr),
          void(TypeRange, Value, Value, Value, Value, Value, CombiningKindAttr),
          void(Type, Value, Value, Value, Value, Value, CombiningKind),
          void(Value, Value, Value, Value, Value, CombiningKind),
          void(TypeRange, Value, Value, Value, Value, Value, CombiningKind)> {
 public:
  using OuterProductOpBase::OuterProductOpBase;
  using Adaptor = OuterProductOpAdaptor;
  static constexpr StringRef getOperationName() { return "arm_sme.outerproduct"; }

  /// The typed builders take `lhs` and `rhs` (not null) and each optional operand or null. A
  /// null `kind` attribute leaves the kind unset, so `add` once created. Those without result
  /// types derive the tile from `lhs`, and stop the process when they cannot.
  static void build(OpBuilder &, OperationState &state, Type resultType, Value lhs, Value rhs,
                    Value lhsMask, Value rhsMask, Value acc, CombiningKindAttr kind);
  static void build(OpBuilder &, OperationState &state, Value lhs, Value rhs, Value lhsMask,
                    Value rhsMask, Value acc, CombiningKindAttr kind);
  static void build(OpBuilder &, OperationState &state, TypeRange resultTypes, Value lhs, Value rhs,
                    Value lhsMask, Value rhsMask, Value acc, CombiningKindAttr kind);
  static void build(OpBuilder &builder, OperationState &state, Type resultType, Value lhs,
                    Value rhs, Value lhsMask, Value rhsMask, Value acc, CombiningKind kind);
  static void build(OpBuilder &builder, OperationState &state, Value lhs, Value rhs, Value lhsMask,
                    Value rhsMask, Value acc, CombiningKind kind);
  static void build(OpBuilder &builder, OperationState &state, TypeRange resultTypes, Value lhs,
                    Value rhs, Value lhsMask, Value rhsMask, Value acc, CombiningKind kind);
  using InferringArmSMEOp::build;

  /// The tile of operand 0: `vector<[N]x[N]xE>` for `vector<[N]xE>` or `vector<NxE>`. Fails,
  /// silently, when operand 0 is missing or not a vector of rank 1 or more.
  static LogicalResult inferReturnTypes(QorvelContext *context, std::optional<Location> location,
                                        ValueRange operands, DictionaryAttr attributes,
                                        PropertyRef properties, RegionRange regions,
                                        SmallVectorImpl<Type> &inferred);

  static ParseResult parse(OpAsmParser &parser, OperationState &state);
  void print(OpAsmPrinter &printer);
  LogicalResult verifyInvariantsImpl();
};

}  // namespace qorvel::arm_sme

ARM_SME_DECLARE_OP_TYPE_IDS(OuterProductOp)
ARM_SME_DECLARE_RECORD_TYPE_ID(OuterProductOp)

#endif
