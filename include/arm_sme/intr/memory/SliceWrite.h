// The instruction-level slice writes, the ARM_SME_SLICE_WRITE rows of Ops.def
// ("arm_sme.intr.write.horiz", ...): a vector written into one slice of the tile `tile_id`, under
// a predicate of the same shape.
//
//   "arm_sme.intr.write.vert"(%slice, %pred, %vector) <{tile_id = 2 : i32}>
//       : (i32, vector<[4]xi1>, vector<[4]xf32>) -> ()
#ifndef ARM_SME_INTR_MEMORY_SLICEWRITE_H
#define ARM_SME_INTR_MEMORY_SLICEWRITE_H

#include "arm_sme/intr/memory/IntrinsicOp.h"

namespace qorvel::arm_sme {

namespace detail {
/// The checks of a write: the tile id, operand #0 an i32, #1 an SVE predicate, #2 an SVE vector;
/// then the predicate and the vector have one shape.
ARM_SME_API LogicalResult verifySliceWrite(Operation *op, IntegerAttr tileId);
}  // namespace detail

using SliceWriteRecord = TileIdRecord;
using SliceWriteGroups = PositionalOperands<3>;
template <class Self>
using SliceWriteAccessors = NoAdaptorAccessors<Self>;

template <class Self>
class SliceWriteOp
    : public IntrinsicOp<Self, TileIdRecord, 3, OpTrait::ZeroRegions, OpTrait::ZeroResults,
                         OpTrait::ZeroSuccessors, OpTrait::NOperands<3>::Impl,
                         OpTrait::OpInvariants, BytecodeOpInterface::Trait>,
      public TileIdAccess<Self>,
      public IntrinsicCreators<Self, TileIdRecord, void(IntegerAttr, Value, Value, Value),
                               void(TypeRange, IntegerAttr, Value, Value, Value),
                               void(unsigned, Value, Value, Value),
                               void(TypeRange, unsigned, Value, Value, Value)> {
 public:
  using SliceWriteOp::ArmSMEOp::build;
  using SliceWriteOp::IntrinsicOp::IntrinsicOp;

  /// The tile id stands before the operands. No builder checks what it is given; result types,
  /// which these operations do not have, fail verification.
  static void build(OpBuilder &, OperationState &state, IntegerAttr tileId, Value sliceIndex,
                    Value predicate, Value vector) {
    SliceWriteOp::buildTyped(state, {}, {sliceIndex, predicate, vector}, tileId);
  }
  static void build(OpBuilder &, OperationState &state, TypeRange resultTypes, IntegerAttr tileId,
                    Value sliceIndex, Value predicate, Value vector) {
    SliceWriteOp::buildTyped(state, resultTypes, {sliceIndex, predicate, vector}, tileId);
  }
  static void build(OpBuilder &builder, OperationState &state, unsigned tileId, Value sliceIndex,
                    Value predicate, Value vector) {
    SliceWriteOp::buildTyped(state, {}, {sliceIndex, predicate, vector},
                             SliceWriteOp::i32Attr(builder, tileId));
  }
  static void build(OpBuilder &builder, OperationState &state, TypeRange resultTypes,
                    unsigned tileId, Value sliceIndex, Value predicate, Value vector) {
    SliceWriteOp::buildTyped(state, resultTypes, {sliceIndex, predicate, vector},
                             SliceWriteOp::i32Attr(builder, tileId));
  }

  LogicalResult verifyInvariantsImpl() {
    return detail::verifySliceWrite(this->getOperation(), this->getProperties().tile_id);
  }
};

}  // namespace qorvel::arm_sme

#define ARM_SME_SLICE_WRITE(CLASS, NAME) ARM_SME_DECLARE_FAMILY_MEMBER(CLASS, NAME, SliceWrite)
#include "arm_sme/Ops.def"

#endif
