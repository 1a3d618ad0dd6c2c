// `arm_sme.insert_tile_slice`: puts a 1-D scalable vector into one slice of a tile, and yields
// the new tile. Reads and writes no memory.
//
//   %t1 = arm_sme.insert_tile_slice %v, %t0[%i] layout<vertical>
//             : vector<[4]xi32> into vector<[4]x[4]xi32>
#ifndef ARM_SME_OPS_TILE_INSERTTILESLICE_H
#define ARM_SME_OPS_TILE_INSERTTILESLICE_H

#include "arm_sme/OpBase.h"

namespace qorvel::arm_sme {

/// `vector`, `tile` and `slice_index`.
struct InsertTileSliceGroups {
  static constexpr std::array<Arity, 3> arities{kOne, kOne, kOne};
  static constexpr bool segmented = false;
};

template <class Self>
class InsertTileSliceAccessors {
 public:
  Value getVector() { return self().getGroupValue(0); }
  Value getTile() { return self().getGroupValue(1); }
  Value getSliceIndex() { return self().getGroupValue(2); }

 private:
  Self &self() { return *static_cast<Self *>(this); }
};

ARM_SME_DECLARE_ADAPTORS(InsertTileSliceOp, LayoutRecord, InsertTileSliceGroups,
                         public InsertTileSliceAccessors<InsertTileSliceOpAdaptor>)

class ARM_SME_API InsertTileSliceOp
    : public InferringArmSMEOp<
          InsertTileSliceOp, RecordOf<LayoutRecord, InsertTileSliceOp>, InsertTileSliceGroups,
          OpTrait::ZeroRegions, OpTrait::OneResult, OpTrait::OneTypedResult<VectorType>::Impl,
          OpTrait::ZeroSuccessors, OpTrait::NOperands<3>::Impl, OpTrait::OpInvariants,
          BytecodeOpInterface::Trait, ArmSMETileOpInterface::Trait,
          ConditionallySpeculatable::Trait, OpTrait::AlwaysSpeculatableImplTrait,
          MemoryEffectOpInterface::Trait, InferTypeOpInterface::Trait>,
      public DefaultedPropertyFunctions<InsertTileSliceOp, LayoutRecord>,
      public InsertTileSliceAccessors<InsertTileSliceOp>,
      public LayoutAccess<InsertTileSliceOp>,
      public InferringArmSMECreators<InsertTileSliceOp, RecordOf<LayoutRecord, InsertTileSliceOp>,
                                     void(Type, Value, Value, Value, TileSliceLayoutAttr),
                                     void(Value, Value, Value, TileSliceLayoutAttr),
                                     void(TypeRange, Value, Value, Value, TileSliceLayoutAttr),
                                     void(Type, Value, Value, Value, TileSliceLayout),
                                     void(Value, Value, Value, TileSliceLayout),
                                     void(TypeRange, Value, Value, Value, TileSliceLayout)> {
 public:
  using InferringArmSMEOp::InferringArmSMEOp;
  ARM_SME_USE_PROPERTY_FUNCTIONS(DefaultedPropertyFunctions)
  using Adaptor = InsertTileSliceOpAdaptor;
  static constexpr StringRef getOperationName() { return "arm_sme.insert_tile_slice"; }

  // No builder checks what it is given: verification does. A null layout attribute leaves the
  // layout to its default. Those without result types take the type of `tile`; the generic
  // ones among them stop the process with "Failed to infer result type(s)." when given fewer
  // than 2 operands.
  static void build(OpBuilder &, OperationState &state, Type resultType, Value vector, Value tile,
                    Value sliceIndex, TileSliceLayoutAttr layout);
  static void build(OpBuilder &, OperationState &state, Value vector, Value tile, Value sliceIndex,
                    TileSliceLayoutAttr layout);
  static void build(OpBuilder &, OperationState &state, TypeRange resultTypes, Value vector,
                    Value tile, Value sliceIndex, TileSliceLayoutAttr layout);
  static void build(OpBuilder &builder, OperationState &state, Type resultType, Value vector,
                    Value tile, Value sliceIndex, TileSliceLayout layout);
  static void build(OpBuilder &builder, OperationState &state, Value vector, Value tile,
                    Value sliceIndex, TileSliceLayout layout);
  static void build(OpBuilder &builder, OperationState &state, TypeRange resultTypes, Value vector,
                    Value tile, Value sliceIndex, TileSliceLayout layout);
  using InferringArmSMEOp::build;

  /// The one result type is the type of operand 1, the tile; fails, silently, with fewer
  /// operands or a null tile.
  static LogicalResult inferReturnTypes(QorvelContext *context, std::optional<Location> location,
                                        ValueRange operands, DictionaryAttr attributes,
                                        PropertyRef properties, RegionRange regions,
                                        SmallVectorImpl<Type> &inferred);

  static ParseResult parse(OpAsmParser &parser, OperationState &state);
  void print(OpAsmPrinter &printer);
  LogicalResult verifyInvariantsImpl();

  void getEffects(SmallVectorImpl<MemoryEffects::EffectInstance> &) {}
  /// The type of the tile operand (on a valid operation, the result's type as well).
  VectorType getTileType() { return vectorTypeOf(getTile()); }
};

}  // namespace qorvel::arm_sme

ARM_SME_DECLARE_OP_TYPE_IDS(InsertTileSliceOp)
ARM_SME_DECLARE_RECORD_TYPE_ID(InsertTileSliceOp)

#endif
