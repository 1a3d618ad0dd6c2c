// The tile creations, the ARM_SME_TILE_CREATION rows of Ops.def: a new tile value from nothing,
// such as `arm_sme.get_tile` (a new tile value) and `arm_sme.zero` (a tile of zeros).
//
//   %t = arm_sme.get_tile : vector<[4]x[4]xi32>
//   %z = arm_sme.zero {tile_id = 0 : i32} : vector<[16]x[16]xi8>
#ifndef ARM_SME_OPS_TILE_TILECREATION_H
#define ARM_SME_OPS_TILE_TILECREATION_H

#include "arm_sme/OpBase.h"

namespace qorvel::arm_sme {

namespace detail {
/// `attr-dict : type($result)`, the text of these two after their name and that of
/// `arm_sme.copy_tile` after its operand: every entry of the dictionary is discardable, and the
/// one result type must be a vector type.
ARM_SME_API ParseResult parseAttrDictAndResultType(OpAsmParser &parser, OperationState &state);
ARM_SME_API void printAttrDictAndResultType(Operation *op, OpAsmPrinter &printer);
ARM_SME_API LogicalResult verifyTileCreation(Operation *op);
}  // namespace detail

using TileCreationRecord = EmptyProperties;
using TileCreationGroups = NoGroups;
template <class Self>
class TileCreationAccessors {};

/// Every member is one design under a name of its own.
template <class Self>
class TileCreationOp
    : public ArmSMEOp<Self, EmptyProperties, NoGroups, OpTrait::ZeroRegions, OpTrait::OneResult,
                      OpTrait::OneTypedResult<VectorType>::Impl, OpTrait::ZeroSuccessors,
                      OpTrait::ZeroOperands, OpTrait::OpInvariants, ArmSMETileOpInterface::Trait,
                      ConditionallySpeculatable::Trait, OpTrait::AlwaysSpeculatableImplTrait,
                      MemoryEffectOpInterface::Trait>,
      public ArmSMECreators<Self, EmptyProperties, void(Type), void(TypeRange)> {
 public:
  using TileCreationOp::ArmSMEOp::ArmSMEOp;
  using TileCreationOp::ArmSMEOp::build;

  /// None of these checks what it is given: verification does.
  static void build(OpBuilder &, OperationState &state, Type resultType) {
    state.addTypes(resultType);
  }
  static void build(OpBuilder &, OperationState &state, TypeRange resultTypes) {
    state.addTypes(resultTypes);
  }

  static ParseResult parse(OpAsmParser &parser, OperationState &state) {
    return detail::parseAttrDictAndResultType(parser, state);
  }
  void print(OpAsmPrinter &printer) {
    detail::printAttrDictAndResultType(this->getOperation(), printer);
  }
  LogicalResult verifyInvariantsImpl() { return detail::verifyTileCreation(this->getOperation()); }

  void getEffects(SmallVectorImpl<MemoryEffects::EffectInstance> &) {}
  VectorType getTileType() { return resultVectorType(this->getOperation()); }
};

}  // namespace qorvel::arm_sme

#define ARM_SME_TILE_CREATION(CLASS, NAME) \
  ARM_SME_DECLARE_FAMILY_MEMBER_NO_RECORD(CLASS, NAME, TileCreation)
#include "arm_sme/Ops.def"

#endif
