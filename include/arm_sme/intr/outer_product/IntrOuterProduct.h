// The instruction-level outer products, the ARM_SME_MOP rows of Ops.def ("arm_sme.intr.mopa",
// "arm_sme.intr.smopa.wide", ...): the outer product of two inputs under two predicates,
// accumulated into or subtracted from the tile `tile_id`. All are one shape: the form and the
// signedness live in the name alone, and nothing ties the operands to each other or to the name.
//
//   "arm_sme.intr.mopa"(%lhsPred, %rhsPred, %lhs, %rhs) <{tile_id = 0 : i32}>
//       : (vector<[4]xi1>, vector<[4]xi1>, vector<[4]xf32>, vector<[4]xf32>) -> ()
#ifndef ARM_SME_INTR_OUTER_PRODUCT_INTROUTERPRODUCT_H
#define ARM_SME_INTR_OUTER_PRODUCT_INTROUTERPRODUCT_H

#include "arm_sme/intr/memory/IntrinsicOp.h"

namespace qorvel::arm_sme {

namespace detail {
/// The checks of an outer product: the tile id, then operands #0 and #1 predicates and #2 and
/// #3 inputs that the outer-product instructions support.
ARM_SME_API LogicalResult verifyIntrOuterProduct(Operation *op, IntegerAttr tileId);
}  // namespace detail

using IntrOuterProductRecord = TileIdRecord;
using IntrOuterProductGroups = PositionalOperands<4>;
template <class Self>
using IntrOuterProductAccessors = NoAdaptorAccessors<Self>;

template <class Self>
class IntrOuterProductOp
    : public IntrinsicOp<Self, TileIdRecord, 4, OpTrait::ZeroRegions, OpTrait::ZeroResults,
                         OpTrait::ZeroSuccessors, OpTrait::NOperands<4>::Impl,
                         OpTrait::OpInvariants, BytecodeOpInterface::Trait>,
      public TileIdAccess<Self>,
      public IntrinsicCreators<Self, TileIdRecord, void(IntegerAttr, Value, Value, Value, Value),
                               void(TypeRange, IntegerAttr, Value, Value, Value, Value),
                               void(unsigned, Value, Value, Value, Value),
                               void(TypeRange, unsigned, Value, Value, Value, Value)> {
 public:
  using IntrOuterProductOp::ArmSMEOp::build;
  using IntrOuterProductOp::IntrinsicOp::IntrinsicOp;

  /// The tile id stands before the operands. No builder checks what it is given; result types,
  /// which these operations do not have, fail verification.
  static void build(OpBuilder &, OperationState &state, IntegerAttr tileId, Value lhsPredicate,
                    Value rhsPredicate, Value lhsInput, Value rhsInput) {
    IntrOuterProductOp::buildTyped(state, {}, {lhsPredicate, rhsPredicate, lhsInput, rhsInput},
                                   tileId);
  }
  static void build(OpBuilder &, OperationState &state, TypeRange resultTypes, IntegerAttr tileId,
                    Value lhsPredicate, Value rhsPredicate, Value lhsInput, Value rhsInput) {
    IntrOuterProductOp::buildTyped(state, resultTypes,
                                   {lhsPredicate, rhsPredicate, lhsInput, rhsInput}, tileId);
  }
  static void build(OpBuilder &builder, OperationState &state, unsigned tileId, Value lhsPredicate,
                    Value rhsPredicate, Value lhsInput, Value rhsInput) {
    IntrOuterProductOp::buildTyped(state, {}, {lhsPredicate, rhsPredicate, lhsInput, rhsInput},
                                   IntrOuterProductOp::i32Attr(builder, tileId));
  }
  static void build(OpBuilder &builder, OperationState &state, TypeRange resultTypes,
                    unsigned tileId, Value lhsPredicate, Value rhsPredicate, Value lhsInput,
                    Value rhsInput) {
    IntrOuterProductOp::buildTyped(state, resultTypes,
                                   {lhsPredicate, rhsPredicate, lhsInput, rhsInput},
                                   IntrOuterProductOp::i32Attr(builder, tileId));
  }

  LogicalResult verifyInvariantsImpl() {
    return detail::verifyIntrOuterProduct(this->getOperation(), this->getProperties().tile_id);
  }
};

}  // namespace qorvel::arm_sme

#define ARM_SME_MOP(CLASS, NAME) ARM_SME_DECLARE_FAMILY_MEMBER(CLASS, NAME, IntrOuterProduct)
#include "arm_sme/Ops.def"

#endif
