// `arm_sme.copy_tile`: a copy of a tile value, of the same type.
//
//   %c = arm_sme.copy_tile %t : vector<[4]x[4]xf32>
#ifndef ARM_SME_OPS_TILE_COPYTILE_H
#define ARM_SME_OPS_TILE_COPYTILE_H

#include "arm_sme/OpBase.h"

namespace qorvel::arm_sme {

struct CopyTileGroups {
  static constexpr std::array<Arity, 1> arities{kOne};
  static constexpr bool segmented = false;
};

template <class Self>
class CopyTileAccessors {
 public:
  Value getTile() { return static_cast<Self *>(this)->getGroupValue(0); }
};

ARM_SME_DECLARE_ADAPTORS(CopyTileOp, EmptyProperties, CopyTileGroups,
                         public CopyTileAccessors<CopyTileOpAdaptor>)

class ARM_SME_API CopyTileOp
    : public InferringArmSMEOp<CopyTileOp, EmptyProperties, CopyTileGroups, OpTrait::ZeroRegions,
                               OpTrait::OneResult, OpTrait::OneTypedResult<VectorType>::Impl,
                               OpTrait::ZeroSuccessors, OpTrait::OneOperand, OpTrait::OpInvariants,
                               ConditionallySpeculatable::Trait,
                               OpTrait::AlwaysSpeculatableImplTrait, MemoryEffectOpInterface::Trait,
                               ArmSMETileOpInterface::Trait, InferTypeOpInterface::Trait>,
      public CopyTileAccessors<CopyTileOp>,
      public InferringArmSMECreators<CopyTileOp, EmptyProperties, void(Type, Value), void(Value),
                                     void(TypeRange, Value)> {
 public:
  using InferringArmSMEOp::InferringArmSMEOp;
  using Adaptor = CopyTileOpAdaptor;
  static constexpr StringRef getOperationName() { return "arm_sme.copy_tile"; }

  /// No builder checks the tile's type or the number of operands: verification does. The ones
  /// without result types take the tile's type; given no operand at all, the generic ones stop
  /// the process with "Failed to infer result type(s).".
  static void build(OpBuilder &, OperationState &state, Type resultType, Value tile);
  static void build(OpBuilder &, OperationState &state, Value tile);
  static void build(OpBuilder &, OperationState &state, TypeRange resultTypes, Value tile);
  using InferringArmSMEOp::build;

  /// The one result type is the type of operand 0; fails, silently, with no operand.
  static LogicalResult inferReturnTypes(QorvelContext *context, std::optional<Location> location,
                                        ValueRange operands, DictionaryAttr attributes,
                                        PropertyRef properties, RegionRange regions,
                                        SmallVectorImpl<Type> &inferred);

  static ParseResult parse(OpAsmParser &parser, OperationState &state);
  void print(OpAsmPrinter &printer);
  LogicalResult verifyInvariantsImpl();

  void getEffects(SmallVectorImpl<MemoryEffects::EffectInstance> &) {}
  VectorType getTileType() { return resultVectorType(getOperation()); }
};

}  // namespace qorvel::arm_sme

ARM_SME_DECLARE_OP_TYPE_IDS(CopyTileOp)

#endif
