// The instruction-level tile-slice loads and stores, the ARM_SME_SLICE_LOAD and
// ARM_SME_SLICE_STORE rows of Ops.def ("arm_sme.intr.ld1b.horiz", "arm_sme.intr.st1q.vert",
// ...): one horizontal or vertical slice of the tile `tile_id` moved between the tile and the
// memory at an address, under a predicate. The element size (b, h, w, d, q) and the direction
// live in the name alone; nothing ties them to the operands.
//
//   "arm_sme.intr.st1w.vert"(%pred, %ptr, %slice) <{tile_id = 1 : i32}>
//       : (vector<[4]xi1>, !tavrin.ptr, i32) -> ()
#ifndef ARM_SME_INTR_MEMORY_SLICELOADSTORE_H
#define ARM_SME_INTR_MEMORY_SLICELOADSTORE_H

#include "arm_sme/intr/memory/IntrinsicOp.h"

namespace qorvel::arm_sme {

namespace detail {
/// The checks of a load or a store: the tile id present and of type i32, then operand #0 an SVE
/// predicate, #1 a Tavrin pointer and #2 an i32.
ARM_SME_API LogicalResult verifySliceTransfer(Operation *op, IntegerAttr tileId);
}  // namespace detail

/// The shape of loads and stores; a store adds the memory-effect interface.
template <class Self, template <class> class... Interfaces>
class SliceTransferOp
    : public IntrinsicOp<Self, TileIdRecord, 3, OpTrait::ZeroRegions, OpTrait::ZeroResults,
                         OpTrait::ZeroSuccessors, OpTrait::NOperands<3>::Impl,
                         OpTrait::OpInvariants, BytecodeOpInterface::Trait, Interfaces...>,
      public TileIdAccess<Self>,
      public IntrinsicCreators<Self, TileIdRecord, void(Value, Value, IntegerAttr, Value),
                               void(TypeRange, Value, Value, IntegerAttr, Value),
                               void(Value, Value, unsigned, Value),
                               void(TypeRange, Value, Value, unsigned, Value)> {
 public:
  using SliceTransferOp::ArmSMEOp::build;
  using SliceTransferOp::IntrinsicOp::IntrinsicOp;

  /// The tile id stands between the address and the slice index. No builder checks what it is
  /// given; result types, which these operations do not have, fail verification.
  static void build(OpBuilder &, OperationState &state, Value predicate, Value address,
                    IntegerAttr tileId, Value sliceIndex) {
    SliceTransferOp::buildTyped(state, {}, {predicate, address, sliceIndex}, tileId);
  }
  static void build(OpBuilder &, OperationState &state, TypeRange resultTypes, Value predicate,
                    Value address, IntegerAttr tileId, Value sliceIndex) {
    SliceTransferOp::buildTyped(state, resultTypes, {predicate, address, sliceIndex}, tileId);
  }
  static void build(OpBuilder &builder, OperationState &state, Value predicate, Value address,
                    unsigned tileId, Value sliceIndex) {
    SliceTransferOp::buildTyped(state, {}, {predicate, address, sliceIndex},
                                SliceTransferOp::i32Attr(builder, tileId));
  }
  static void build(OpBuilder &builder, OperationState &state, TypeRange resultTypes,
                    Value predicate, Value address, unsigned tileId, Value sliceIndex) {
    SliceTransferOp::buildTyped(state, resultTypes, {predicate, address, sliceIndex},
                                SliceTransferOp::i32Attr(builder, tileId));
  }

  LogicalResult verifyInvariantsImpl() {
    return detail::verifySliceTransfer(this->getOperation(), this->getProperties().tile_id);
  }
};

using SliceLoadRecord = TileIdRecord;
using SliceLoadGroups = PositionalOperands<3>;
template <class Self>
using SliceLoadAccessors = NoAdaptorAccessors<Self>;
/// A load declares no memory effects.
template <class Self>
using SliceLoadOp = SliceTransferOp<Self>;

using SliceStoreRecord = TileIdRecord;
using SliceStoreGroups = PositionalOperands<3>;
template <class Self>
using SliceStoreAccessors = NoAdaptorAccessors<Self>;

/// A store writes memory through its address, operand #1.
template <class Self>
class SliceStoreOp : public SliceTransferOp<Self, MemoryEffectOpInterface::Trait> {
 public:
  using SliceStoreOp::SliceTransferOp::SliceTransferOp;

  void getEffects(SmallVectorImpl<MemoryEffects::EffectInstance> &effects) {
    detail::addAddressWriteEffect(this->getOperation(), effects);
  }
};

}  // namespace qorvel::arm_sme

#define ARM_SME_SLICE_LOAD(CLASS, NAME) ARM_SME_DECLARE_FAMILY_MEMBER(CLASS, NAME, SliceLoad)
#define ARM_SME_SLICE_STORE(CLASS, NAME) ARM_SME_DECLARE_FAMILY_MEMBER(CLASS, NAME, SliceStore)
#include "arm_sme/Ops.def"

#endif
