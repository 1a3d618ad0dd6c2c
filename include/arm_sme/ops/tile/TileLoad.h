// `arm_sme.tile_load`: loads a whole tile from a 2-D memref, optionally under a mask that comes
// with a padding value for the lanes it leaves out.
//
//   %t = arm_sme.tile_load %mem[%i, %j] : memref<?x?xi32>, vector<[4]x[4]xi32>
//   %t = arm_sme.tile_load %mem[%i, %j], %pad, %m layout<vertical>
//            : memref<?x?xi32>, vector<[4]x[4]xi32>
#ifndef ARM_SME_OPS_TILE_TILELOAD_H
#define ARM_SME_OPS_TILE_TILELOAD_H

#include "arm_sme/OpBase.h"

namespace qorvel::arm_sme {

/// `base`, `indices`, `padding` and `mask`, sized by the record's counts.
struct TileLoadGroups {
  static constexpr std::array<Arity, 4> arities{kOne, kMany, kOptional, kOptional};
  static constexpr bool segmented = true;
};

template <class Self>
class TileLoadAccessors {
 public:
  Value getBase() { return self().getGroupValue(0); }
  auto getIndices() { return self().getKivOperands(1); }
  /// Null when there is no padding.
  Value getPadding() { return self().getGroupValue(2); }
  /// Null when there is no mask.
  Value getMask() { return self().getGroupValue(3); }

 private:
  Self &self() { return *static_cast<Self *>(this); }
};

ARM_SME_DECLARE_ADAPTORS(TileLoadOp, LayoutSegmentsRecord, TileLoadGroups,
                         public TileLoadAccessors<TileLoadOpAdaptor>)

class ARM_SME_API TileLoadOp
    : public ArmSMEOp<TileLoadOp, RecordOf<LayoutSegmentsRecord, TileLoadOp>, TileLoadGroups,
                      OpTrait::ZeroRegions, OpTrait::OneResult,
                      OpTrait::OneTypedResult<VectorType>::Impl, OpTrait::ZeroSuccessors,
                      OpTrait::AtLeastNOperands<1>::Impl, OpTrait::AttrSizedOperandSegments,
                      OpTrait::OpInvariants, BytecodeOpInterface::Trait,
                      ArmSMETileOpInterface::Trait, MemoryEffectOpInterface::Trait>,
      public DefaultedPropertyFunctions<TileLoadOp, LayoutSegmentsRecord>,
      public TileLoadAccessors<TileLoadOp>,
      public LayoutAccess<TileLoadOp>,
      public ArmSMECreators<TileLoadOp, RecordOf<LayoutSegmentsRecord, TileLoadOp>,
                            void(VectorType, Value, ValueRange, TileSliceLayout),
                            void(VectorType, Value, ValueRange),
                            void(Type, Value, ValueRange, Value, Value, TileSliceLayoutAttr),
                            void(TypeRange, Value, ValueRange, Value, Value, TileSliceLayoutAttr),
                            void(Type, Value, ValueRange, Value, Value, TileSliceLayout),
                            void(TypeRange, Value, ValueRange, Value, Value, TileSliceLayout)> {
 public:
  using ArmSMEOp::ArmSMEOp;
  ARM_SME_USE_PROPERTY_FUNCTIONS(DefaultedPropertyFunctions)
  using Adaptor = TileLoadOpAdaptor;
  static constexpr StringRef getOperationName() { return "arm_sme.tile_load"; }

  // No builder checks what it is given: verification does. `padding` and `mask` may be null,
  // each leaving its group empty; a null layout attribute leaves the layout to its default.

  /// A load without padding or mask.
  static void build(OpBuilder &builder, OperationState &state, VectorType resultType, Value base,
                    ValueRange indices, TileSliceLayout layout);
  /// The same, horizontal.
  static void build(OpBuilder &builder, OperationState &state, VectorType resultType, Value base,
                    ValueRange indices);
  static void build(OpBuilder &, OperationState &state, Type resultType, Value base,
                    ValueRange indices, Value padding, Value mask, TileSliceLayoutAttr layout);
  static void build(OpBuilder &, OperationState &state, TypeRange resultTypes, Value base,
                    ValueRange indices, Value padding, Value mask, TileSliceLayoutAttr layout);
  static void build(OpBuilder &builder, OperationState &state, Type resultType, Value base,
                    ValueRange indices, Value padding, Value mask, TileSliceLayout layout);
  static void build(OpBuilder &builder, OperationState &state, TypeRange resultTypes, Value base,
                    ValueRange indices, Value padding, Value mask, TileSliceLayout layout);
  using ArmSMEOp::build;

  MutableOperandRange getIndicesMutable() { return getGroupMutable(1); }
  MutableOperandRange getPaddingMutable() { return getGroupMutable(2); }
  MutableOperandRange getMaskMutable() { return getGroupMutable(3); }

  static ParseResult parse(OpAsmParser &parser, OperationState &state);
  void print(OpAsmPrinter &printer);
  LogicalResult verifyInvariantsImpl();

  /// A read of `base`.
  void getEffects(SmallVectorImpl<MemoryEffects::EffectInstance> &effects);
  /// The result's type; null when the result is missing or no vector (before verification).
  VectorType getTileType() { return resultVectorType(getOperation()); }
};

}  // namespace qorvel::arm_sme

ARM_SME_DECLARE_OP_TYPE_IDS(TileLoadOp)
ARM_SME_DECLARE_RECORD_TYPE_ID(TileLoadOp)

#endif
