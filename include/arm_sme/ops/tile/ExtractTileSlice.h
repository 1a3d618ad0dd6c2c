// `arm_sme.extract_tile_slice`: reads one slice of a tile as a 1-D scalable vector. Reads and
// writes no memory.
//
//   %v = arm_sme.extract_tile_slice %t[%i] layout<vertical>
//            : vector<[4]xi32> from vector<[4]x[4]xi32>
#ifndef ARM_SME_OPS_TILE_EXTRACTTILESLICE_H
#define ARM_SME_OPS_TILE_EXTRACTTILESLICE_H

#include "arm_sme/OpBase.h"

namespace qorvel::arm_sme {

/// `tile` and `slice_index`.
struct ExtractTileSliceGroups {
  static constexpr std::array<Arity, 2> arities{kOne, kOne};
  static constexpr bool segmented = false;
};

template <class Self>
class ExtractTileSliceAccessors {
 public:
  Value getTile() { return self().getGroupValue(0); }
  Value getSliceIndex() { return self().getGroupValue(1); }

 private:
  Self &self() { return *static_cast<Self *>(this); }
};

ARM_SME_DECLARE_ADAPTORS(ExtractTileSliceOp, LayoutRecord, ExtractTileSliceGroups,
                         public ExtractTileSliceAccessors<ExtractTileSliceOpAdaptor>)

class ARM_SME_API ExtractTileSliceOp
    : public InferringArmSMEOp<
          ExtractTileSliceOp, RecordOf<LayoutRecord, ExtractTileSliceOp>, ExtractTileSliceGroups,
          OpTrait::ZeroRegions, OpTrait::OneResult, OpTrait::OneTypedResult<VectorType>::Impl,
          OpTrait::ZeroSuccessors, OpTrait::NOperands<2>::Impl, OpTrait::OpInvariants,
          BytecodeOpInterface::Trait, ArmSMETileOpInterface::Trait,
          ConditionallySpeculatable::Trait, OpTrait::AlwaysSpeculatableImplTrait,
          MemoryEffectOpInterface::Trait, InferTypeOpInterface::Trait>,
      public DefaultedPropertyFunctions<ExtractTileSliceOp, LayoutRecord>,
      public ExtractTileSliceAccessors<ExtractTileSliceOp>,
      public LayoutAccess<ExtractTileSliceOp>,
      public InferringArmSMECreators<
          ExtractTileSliceOp, RecordOf<LayoutRecord, ExtractTileSliceOp>,
          void(Type, Value, Value, TileSliceLayoutAttr), void(Value, Value, TileSliceLayoutAttr),
          void(TypeRange, Value, Value, TileSliceLayoutAttr),
          void(Type, Value, Value, TileSliceLayout), void(Value, Value, TileSliceLayout),
          void(TypeRange, Value, Value, TileSliceLayout)> {
 public:
  using InferringArmSMEOp::InferringArmSMEOp;
  ARM_SME_USE_PROPERTY_FUNCTIONS(DefaultedPropertyFunctions)
  using Adaptor = ExtractTileSliceOpAdaptor;
  static constexpr StringRef getOperationName() { return "arm_sme.extract_tile_slice"; }

  // No builder checks what it is given: verification does. A null layout attribute leaves the
  // layout to its default. Those without result types take the slice type of `tile`, which
  // must then be a vector of rank 1 or more: otherwise the typed ones stop the process through
  // the host's inference-failure report, and the generic ones with "Failed to infer result
  // type(s).".
  static void build(OpBuilder &, OperationState &state, Type resultType, Value tile,
                    Value sliceIndex, TileSliceLayoutAttr layout);
  static void build(OpBuilder &, OperationState &state, Value tile, Value sliceIndex,
                    TileSliceLayoutAttr layout);
  static void build(OpBuilder &, OperationState &state, TypeRange resultTypes, Value tile,
                    Value sliceIndex, TileSliceLayoutAttr layout);
  static void build(OpBuilder &builder, OperationState &state, Type resultType, Value tile,
                    Value sliceIndex, TileSliceLayout layout);
  static void build(OpBuilder &builder, OperationState &state, Value tile, Value sliceIndex,
                    TileSliceLayout layout);
  static void build(OpBuilder &builder, OperationState &state, TypeRange resultTypes, Value tile,
                    Value sliceIndex, TileSliceLayout layout);
  using InferringArmSMEOp::build;

  /// The one result type is the slice type of operand 0, the tile: its type without the first
  /// dimension. Fails, silently, when there is no operand or it is not a vector of rank 1 or
  /// more.
  static LogicalResult inferReturnTypes(QorvelContext *context, std::optional<Location> location,
                                        ValueRange operands, DictionaryAttr attributes,
                                        PropertyRef properties, RegionRange regions,
                                        SmallVectorImpl<Type> &inferred);

  static ParseResult parse(OpAsmParser &parser, OperationState &state);
  void print(OpAsmPrinter &printer);
  LogicalResult verifyInvariantsImpl();

  void getEffects(SmallVectorImpl<MemoryEffects::EffectInstance> &) {}
  /// The type of the tile operand, not of the result.
  VectorType getTileType() { return vectorTypeOf(getTile()); }
};

}  // namespace qorvel::arm_sme

ARM_SME_DECLARE_OP_TYPE_IDS(ExtractTileSliceOp)
ARM_SME_DECLARE_RECORD_TYPE_ID(ExtractTileSliceOp)

#endif
