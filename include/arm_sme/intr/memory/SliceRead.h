// The instruction-level slice reads, the ARM_SME_SLICE_READ rows of Ops.def
// ("arm_sme.intr.read.horiz", ...): one slice of the tile `tile_id` read into a vector, under a
// predicate. The result has the shape of `vector` and `predicate` and the element type of
// `vector`.
//
//   %r = "arm_sme.intr.read.horiz"(%vector, %pred, %slice) <{tile_id = 0 : i32}>
//       : (vector<[4]xi32>, vector<[4]xi1>, i32) -> vector<[4]xi32>
#ifndef ARM_SME_INTR_MEMORY_SLICEREAD_H
#define ARM_SME_INTR_MEMORY_SLICEREAD_H

#include "arm_sme/intr/memory/IntrinsicOp.h"

namespace qorvel::arm_sme {

namespace detail {
/// The checks of a read: the tile id, operand #0 an SVE vector, #1 an SVE predicate, #2 an i32,
/// result #0 Tavrin-compatible; then the three have one shape (sizes alone, scalable flags
/// aside) and `vector` and the result one element type.
ARM_SME_API LogicalResult verifySliceRead(Operation *op, IntegerAttr tileId);
}  // namespace detail

using SliceReadRecord = TileIdRecord;
using SliceReadGroups = PositionalOperands<3>;
template <class Self>
using SliceReadAccessors = NoAdaptorAccessors<Self>;

template <class Self>
class SliceReadOp
    : public IntrinsicOp<Self, TileIdRecord, 3, OpTrait::ZeroRegions, OpTrait::OneResult,
                         OpTrait::OneTypedResult<Type>::Impl, OpTrait::ZeroSuccessors,
                         OpTrait::NOperands<3>::Impl, OpTrait::OpInvariants,
                         BytecodeOpInterface::Trait>,
      public TileIdAccess<Self>,
      public IntrinsicCreators<Self, TileIdRecord, void(Type, Value, Value, IntegerAttr, Value),
                               void(TypeRange, Value, Value, IntegerAttr, Value),
                               void(Type, Value, Value, unsigned, Value),
                               void(TypeRange, Value, Value, unsigned, Value)> {
 public:
  using SliceReadOp::ArmSMEOp::build;
  using SliceReadOp::IntrinsicOp::IntrinsicOp;

  /// The tile id stands between the predicate and the slice index. No builder checks what it is
  /// given.
  static void build(OpBuilder &, OperationState &state, Type resultType, Value vector,
                    Value predicate, IntegerAttr tileId, Value sliceIndex) {
    SliceReadOp::buildTyped(state, resultType, {vector, predicate, sliceIndex}, tileId);
  }
  static void build(OpBuilder &, OperationState &state, TypeRange resultTypes, Value vector,
                    Value predicate, IntegerAttr tileId, Value sliceIndex) {
    SliceReadOp::buildTyped(state, resultTypes, {vector, predicate, sliceIndex}, tileId);
  }
  static void build(OpBuilder &builder, OperationState &state, Type resultType, Value vector,
                    Value predicate, unsigned tileId, Value sliceIndex) {
    SliceReadOp::buildTyped(state, resultType, {vector, predicate, sliceIndex},
                            SliceReadOp::i32Attr(builder, tileId));
  }
  static void build(OpBuilder &builder, OperationState &state, TypeRange resultTypes, Value vector,
                    Value predicate, unsigned tileId, Value sliceIndex) {
    SliceReadOp::buildTyped(state, resultTypes, {vector, predicate, sliceIndex},
                            SliceReadOp::i32Attr(builder, tileId));
  }

  LogicalResult verifyInvariantsImpl() {
    return detail::verifySliceRead(this->getOperation(), this->getProperties().tile_id);
  }
};

}  // namespace qorvel::arm_sme

#define ARM_SME_SLICE_READ(CLASS, NAME) ARM_SME_DECLARE_FAMILY_MEMBER(CLASS, NAME, SliceRead)
#include "arm_sme/Ops.def"

#endif
