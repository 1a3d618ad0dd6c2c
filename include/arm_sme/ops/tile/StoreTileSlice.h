// `arm_sme.store_tile_slice`: stores one slice of a tile to memory under an SVE predicate.
//
//   arm_sme.store_tile_slice %t, %s, %m, %mem[%i, %j] layout<vertical>
//       : memref<?x?xi32>, vector<[4]xi1>, vector<[4]x[4]xi32>
#ifndef ARM_SME_OPS_TILE_STORETILESLICE_H
#define ARM_SME_OPS_TILE_STORETILESLICE_H

#include "arm_sme/OpBase.h"

namespace qorvel::arm_sme {

/// `tile`, `slice_index`, `mask`, `base` and `indices`; the indices take what the others leave.
struct StoreTileSliceGroups {
  static constexpr std::array<Arity, 5> arities{kOne, kOne, kOne, kOne, kMany};
  static constexpr bool segmented = false;
};

template <class Self>
class StoreTileSliceAccessors {
 public:
  Value getTile() { return self().getGroupValue(0); }
  Value getSliceIndex() { return self().getGroupValue(1); }
  Value getMask() { return self().getGroupValue(2); }
  Value getBase() { return self().getGroupValue(3); }
  auto getIndices() { return self().getKivOperands(4); }

 private:
  Self &self() { return *static_cast<Self *>(this); }
};

ARM_SME_DECLARE_ADAPTORS(StoreTileSliceOp, LayoutRecord, StoreTileSliceGroups,
                         public StoreTileSliceAccessors<StoreTileSliceOpAdaptor>)

class ARM_SME_API StoreTileSliceOp
    : public ArmSMEOp<StoreTileSliceOp, RecordOf<LayoutRecord, StoreTileSliceOp>,
                      StoreTileSliceGroups, OpTrait::ZeroRegions, OpTrait::ZeroResults,
                      OpTrait::ZeroSuccessors, OpTrait::AtLeastNOperands<4>::Impl,
                      OpTrait::OpInvariants, BytecodeOpInterface::Trait,
                      ArmSMETileOpInterface::Trait, MemoryEffectOpInterface::Trait>,
      public DefaultedPropertyFunctions<StoreTileSliceOp, LayoutRecord>,
      public StoreTileSliceAccessors<StoreTileSliceOp>,
      public LayoutAccess<StoreTileSliceOp>,
      public ArmSMECreators<
          StoreTileSliceOp, RecordOf<LayoutRecord, StoreTileSliceOp>,
          void(Value, Value, Value, Value, ValueRange, TileSliceLayoutAttr),
          void(TypeRange, Value, Value, Value, Value, ValueRange, TileSliceLayoutAttr),
          void(Value, Value, Value, Value, ValueRange, TileSliceLayout),
          void(TypeRange, Value, Value, Value, Value, ValueRange, TileSliceLayout)> {
 public:
  using ArmSMEOp::ArmSMEOp;
  ARM_SME_USE_PROPERTY_FUNCTIONS(DefaultedPropertyFunctions)
  using Adaptor = StoreTileSliceOpAdaptor;
  static constexpr StringRef getOperationName() { return "arm_sme.store_tile_slice"; }

  // No builder checks what it is given: verification does. A null layout attribute leaves the
  // layout to its default. The operation has no results, so only an empty range of result
  // types gives one that verifies.
  static void build(OpBuilder &builder, OperationState &state, Value tile, Value sliceIndex,
                    Value mask, Value base, ValueRange indices, TileSliceLayoutAttr layout);
  static void build(OpBuilder &, OperationState &state, TypeRange resultTypes, Value tile,
                    Value sliceIndex, Value mask, Value base, ValueRange indices,
                    TileSliceLayoutAttr layout);
  static void build(OpBuilder &builder, OperationState &state, Value tile, Value sliceIndex,
                    Value mask, Value base, ValueRange indices, TileSliceLayout layout);
  static void build(OpBuilder &builder, OperationState &state, TypeRange resultTypes, Value tile,
                    Value sliceIndex, Value mask, Value base, ValueRange indices,
                    TileSliceLayout layout);
  using ArmSMEOp::build;

  MutableOperandRange getIndicesMutable() { return getGroupMutable(4); }

  static ParseResult parse(OpAsmParser &parser, OperationState &state);
  void print(OpAsmPrinter &printer);
  LogicalResult verifyInvariantsImpl();

  /// A write of `base`; the tile is not reported as read.
  void getEffects(SmallVectorImpl<MemoryEffects::EffectInstance> &effects);
  VectorType getTileType() { return vectorTypeOf(getTile()); }
};

}  // namespace qorvel::arm_sme

ARM_SME_DECLARE_OP_TYPE_IDS(StoreTileSliceOp)
ARM_SME_DECLARE_RECORD_TYPE_ID(StoreTileSliceOp)

#endif
