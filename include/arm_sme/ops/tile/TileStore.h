// `arm_sme.tile_store`: stores a whole tile to a 2-D memref, optionally under a mask.
//
//   arm_sme.tile_store %tile, %mem[%i, %j] : memref<?x?xi32>, vector<[4]x[4]xi32>
//   arm_sme.tile_store %tile, %mem[%i, %j], %mask layout<vertical>
//       : memref<?x?xi32>, vector<[4]x[4]xi32>
#ifndef ARM_SME_OPS_TILE_TILESTORE_H
#define ARM_SME_OPS_TILE_TILESTORE_H

#include "arm_sme/OpBase.h"

namespace qorvel::arm_sme {

/// `valueToStore`, `base`, `indices` and `mask`, sized by the record's counts.
struct TileStoreGroups {
  static constexpr std::array<Arity, 4> arities{kOne, kOne, kMany, kOptional};
  static constexpr bool segmented = true;
};

template <class Self>
class TileStoreAccessors {
 public:
  Value getValueToStore() { return self().getGroupValue(0); }
  Value getBase() { return self().getGroupValue(1); }
  auto getIndices() { return self().getKivOperands(2); }
  /// Null when there is no mask.
  Value getMask() { return self().getGroupValue(3); }

 private:
  Self &self() { return *static_cast<Self *>(this); }
};

ARM_SME_DECLARE_ADAPTORS(TileStoreOp, LayoutSegmentsRecord, TileStoreGroups,
                         public TileStoreAccessors<TileStoreOpAdaptor>)

class ARM_SME_API TileStoreOp
    : public ArmSMEOp<TileStoreOp, RecordOf<LayoutSegmentsRecord, TileStoreOp>, TileStoreGroups,
                      OpTrait::ZeroRegions, OpTrait::ZeroResults, OpTrait::ZeroSuccessors,
                      OpTrait::AtLeastNOperands<2>::Impl, OpTrait::AttrSizedOperandSegments,
                      OpTrait::OpInvariants, BytecodeOpInterface::Trait,
                      ArmSMETileOpInterface::Trait, MemoryEffectOpInterface::Trait>,
      public DefaultedPropertyFunctions<TileStoreOp, LayoutSegmentsRecord>,
      public TileStoreAccessors<TileStoreOp>,
      public LayoutAccess<TileStoreOp>,
      public ArmSMECreators<TileStoreOp, RecordOf<LayoutSegmentsRecord, TileStoreOp>,
                            void(Value, Value, ValueRange),
                            void(Value, Value, ValueRange, Value, TileSliceLayout),
                            void(Value, Value, ValueRange, Value, TileSliceLayoutAttr),
                            void(TypeRange, Value, Value, ValueRange, Value, TileSliceLayoutAttr),
                            void(TypeRange, Value, Value, ValueRange, Value, TileSliceLayout)> {
 public:
  using ArmSMEOp::ArmSMEOp;
  ARM_SME_USE_PROPERTY_FUNCTIONS(DefaultedPropertyFunctions)
  using Adaptor = TileStoreOpAdaptor;
  static constexpr StringRef getOperationName() { return "arm_sme.tile_store"; }

  // No builder checks what it is given: verification does. A null `mask` leaves its group
  // empty; a null layout attribute leaves the layout to its default. The operation has no
  // results, so only an empty range of result types gives one that verifies.

  /// A horizontal store without a mask.
  static void build(OpBuilder &builder, OperationState &state, Value valueToStore, Value base,
                    ValueRange indices);
  static void build(OpBuilder &builder, OperationState &state, Value valueToStore, Value base,
                    ValueRange indices, Value mask, TileSliceLayout layout);
  static void build(OpBuilder &builder, OperationState &state, Value valueToStore, Value base,
                    ValueRange indices, Value mask, TileSliceLayoutAttr layout);
  static void build(OpBuilder &, OperationState &state, TypeRange resultTypes, Value valueToStore,
                    Value base, ValueRange indices, Value mask, TileSliceLayoutAttr layout);
  static void build(OpBuilder &builder, OperationState &state, TypeRange resultTypes,
                    Value valueToStore, Value base, ValueRange indices, Value mask,
                    TileSliceLayout layout);
  using ArmSMEOp::build;

  MutableOperandRange getIndicesMutable() { return getGroupMutable(2); }
  MutableOperandRange getMaskMutable() { return getGroupMutable(3); }

  static ParseResult parse(OpAsmParser &parser, OperationState &state);
  void print(OpAsmPrinter &printer);
  LogicalResult verifyInvariantsImpl();

  /// A write of `base`.
  void getEffects(SmallVectorImpl<MemoryEffects::EffectInstance> &effects);
  /// The type of the tile stored.
  VectorType getTileType() { return vectorTypeOf(getValueToStore()); }
};

}  // namespace qorvel::arm_sme

ARM_SME_DECLARE_OP_TYPE_IDS(TileStoreOp)
ARM_SME_DECLARE_RECORD_TYPE_ID(TileStoreOp)

#endif
