// `arm_sme.load_tile_slice`: loads one slice of a tile from memory under an SVE predicate, and
// yields the tile with that slice replaced.
//
//   %t1 = arm_sme.load_tile_slice %mem[%i, %j], %m, %t0, %s layout<vertical>
//             : memref<?x?xi32>, vector<[4]xi1>, vector<[4]x[4]xi32>
#ifndef ARM_SME_OPS_TILE_LOADTILESLICE_H
#define ARM_SME_OPS_TILE_LOADTILESLICE_H

#include "arm_sme/OpBase.h"

namespace qorvel::arm_sme {

/// `base`, `mask`, `tile`, `indices` and `slice_index`; the indices take what the others leave.
struct LoadTileSliceGroups {
  static constexpr std::array<Arity, 5> arities{kOne, kOne, kOne, kMany, kOne};
  static constexpr bool segmented = false;
};

template <class Self>
class LoadTileSliceAccessors {
 public:
  Value getBase() { return self().getGroupValue(0); }
  Value getMask() { return self().getGroupValue(1); }
  Value getTile() { return self().getGroupValue(2); }
  auto getIndices() { return self().getKivOperands(3); }
  Value getSliceIndex() { return self().getGroupValue(4); }

 private:
  Self &self() { return *static_cast<Self *>(this); }
};

ARM_SME_DECLARE_ADAPTORS(LoadTileSliceOp, LayoutRecord, LoadTileSliceGroups,
                         public LoadTileSliceAccessors<LoadTileSliceOpAdaptor>)

class ARM_SME_API LoadTileSliceOp
    : public InferringArmSMEOp<LoadTileSliceOp, RecordOf<LayoutRecord, LoadTileSliceOp>,
                               LoadTileSliceGroups, OpTrait::ZeroRegions, OpTrait::OneResult,
                               OpTrait::OneTypedResult<VectorType>::Impl, OpTrait::ZeroSuccessors,
                               OpTrait::AtLeastNOperands<4>::Impl, OpTrait::OpInvariants,
                               BytecodeOpInterface::Trait, ArmSMETileOpInterface::Trait,
                               InferTypeOpInterface::Trait, MemoryEffectOpInterface::Trait>,
      public DefaultedPropertyFunctions<LoadTileSliceOp, LayoutRecord>,
      public LoadTileSliceAccessors<LoadTileSliceOp>,
      public LayoutAccess<LoadTileSliceOp>,
      public InferringArmSMECreators<
          LoadTileSliceOp, RecordOf<LayoutRecord, LoadTileSliceOp>,
          void(Type, Value, Value, Value, ValueRange, Value, TileSliceLayoutAttr),
          void(Value, Value, Value, ValueRange, Value, TileSliceLayoutAttr),
          void(TypeRange, Value, Value, Value, ValueRange, Value, TileSliceLayoutAttr),
          void(Type, Value, Value, Value, ValueRange, Value, TileSliceLayout),
          void(Value, Value, Value, ValueRange, Value, TileSliceLayout),
          void(TypeRange, Value, Value, Value, ValueRange, Value, TileSliceLayout)> {
 public:
  using InferringArmSMEOp::InferringArmSMEOp;
  ARM_SME_USE_PROPERTY_FUNCTIONS(DefaultedPropertyFunctions)
  using Adaptor = LoadTileSliceOpAdaptor;
  static constexpr StringRef getOperationName() { return "arm_sme.load_tile_slice"; }

  // No builder checks what it is given: verification does. A null layout attribute leaves the
  // layout to its default. Those without result types take the type of `tile`; the generic
  // ones among them stop the process with "Failed to infer result type(s)." when given fewer
  // than 3 operands.
  static void build(OpBuilder &, OperationState &state, Type resultType, Value base, Value mask,
                    Value tile, ValueRange indices, Value sliceIndex, TileSliceLayoutAttr layout);
  static void build(OpBuilder &, OperationState &state, Value base, Value mask, Value tile,
                    ValueRange indices, Value sliceIndex, TileSliceLayoutAttr layout);
  static void build(OpBuilder &, OperationState &state, TypeRange resultTypes, Value base,
                    Value mask, Value tile, ValueRange indices, Value sliceIndex,
                    TileSliceLayoutAttr layout);
  static void build(OpBuilder &builder, OperationState &state, Type resultType, Value base,
                    Value mask, Value tile, ValueRange indices, Value sliceIndex,
                    TileSliceLayout layout);
  static void build(OpBuilder &builder, OperationState &state, Value base, Value mask, Value tile,
                    ValueRange indices, Value sliceIndex, TileSliceLayout layout);
  static void build(OpBuilder &builder, OperationState &state, TypeRange resultTypes, Value base,
                    Value mask, Value tile, ValueRange indices, Value sliceIndex,
                    TileSliceLayout layout);
  using InferringArmSMEOp::build;

  /// The one result type is the type of operand 2, the tile; fails, silently, with fewer
  /// operands or a null tile.
  static LogicalResult inferReturnTypes(QorvelContext *context, std::optional<Location> location,
                                        ValueRange operands, DictionaryAttr attributes,
                                        PropertyRef properties, RegionRange regions,
                                        SmallVectorImpl<Type> &inferred);

  MutableOperandRange getIndicesMutable() { return getGroupMutable(3); }

  static ParseResult parse(OpAsmParser &parser, OperationState &state);
  void print(OpAsmPrinter &printer);
  LogicalResult verifyInvariantsImpl();

  /// A read of `base`.
  void getEffects(SmallVectorImpl<MemoryEffects::EffectInstance> &effects);
  /// The result's type; null when the result is missing or no vector (before verification).
  VectorType getTileType() { return resultVectorType(getOperation()); }
};

}  // namespace qorvel::arm_sme

ARM_SME_DECLARE_OP_TYPE_IDS(LoadTileSliceOp)
ARM_SME_DECLARE_RECORD_TYPE_ID(LoadTileSliceOp)

#endif
