// One operation of every shape of the dialect, with each of its public members: what the shape
// shares with all operations, its accessors (on the operation and on its adaptor, which share
// them), and its builders with the `create` functions made from them. Each shape of Ops.def has
// its function here, named after it (`keepTileLoad`), which the rows of Ops.def call: a new
// shape without one does not compile.
#include "Links.h"

namespace links {

using namespace qorvel::arm_sme;

namespace {

// Picks one operation for each shape and names its members and builders, so that the whole shape
// is covered through a single representative. The small templates at the top and the family
// templates further down gather what several shapes share, and each shape's function adds what is
// particular to it. Builders are given as function types whose parameters follow the builder's
// arguments, so their order and exact types matter. `keepDialectOperations` at the end turns the
// rows of Ops.def into calls of these functions, which is why they have to be declared before it.
template <class T>
void keepLayoutAccess() {
  keep(&T::getLayoutAttr, &T::getLayout, &T::setLayoutAttr, &T::setLayout);
}
// The adaptor gets a template of its own because only the two getters are asked of it;
// `keepLayoutAccess` would also ask for the setters.
template <class Adaptor>
void keepAdaptorLayout() {
  keep(&Adaptor::getLayoutAttr, &Adaptor::getLayout);
}
// Used by the instruction-level shapes. The tile operations above them reach their tile id through
// `keepTileInterface` instead.
template <class T>
void keepTileIdAccess() {
  keep(&T::getTileId, &T::setTileId);
}

//===----------------------------------------------------------------------===//
// Tile operations
//===----------------------------------------------------------------------===//

void keepTileCreation() {
  using Op = ZeroOp;
  keepDialectOperation<Op>();
  keepTileInterface<Op>();
  keep(&Op::getEffects);
  // Nothing can supply a result type here, since the operation takes no operands: both builders
  // get it from the caller, as one type or as a range.
  keepBuilders<Op, void(Type), void(TypeRange)>();
}

// The result type may be left out, as in `void(Value)`, and the function lists `keepInference` for
// that. The same pairing holds for the other shapes below that have a result and a builder without
// a type.
void keepCopyTile() {
  using Op = CopyTileOp;
  keepDialectOperation<Op>();
  keepInference<Op>();
  keepTileInterface<Op>();
  keep(&Op::getEffects, &Op::getTile, &Op::Adaptor::getTile);
  keepBuilders<Op, void(Type, Value), void(Value), void(TypeRange, Value)>();
}

// The result type is an argument of all six builders, so `keepInference` is absent. Two of the
// builders are short forms without padding and mask; the other four combine a single type or a
// range with the layout as an attribute or as an enum value, two times two.
void keepTileLoad() {
  using Op = TileLoadOp;
  keepDialectOperation<Op>();
  keepBytecode<Op>();
  keepTileInterface<Op>();
  keepLayoutAccess<Op>();
  keepAdaptorLayout<Op::Adaptor>();
  // The `Mutable` accessors belong to the groups whose number of operands can vary: the indices,
  // and the padding and mask that may be absent. The base is a single operand and has none listed.
  keep(&Op::populateDefaultProperties, &Op::getEffects, &Op::getIndicesMutable,
       &Op::getPaddingMutable, &Op::getMaskMutable);
  keep(&Op::getBase, &Op::getIndices, &Op::getPadding, &Op::getMask);
  keep(&Op::Adaptor::getBase, &Op::Adaptor::getIndices, &Op::Adaptor::getPadding,
       &Op::Adaptor::getMask);
  keepBuilders<Op, void(VectorType, Value, ValueRange, TileSliceLayout),
               void(VectorType, Value, ValueRange),
               void(Type, Value, ValueRange, Value, Value, TileSliceLayoutAttr),
               void(TypeRange, Value, ValueRange, Value, Value, TileSliceLayoutAttr),
               void(Type, Value, ValueRange, Value, Value, TileSliceLayout),
               void(TypeRange, Value, ValueRange, Value, Value, TileSliceLayout)>();
}

// A store has no result, so a builder without a type is the normal form here and needs no
// inference. The shortest one leaves out the mask and the layout as well.
void keepTileStore() {
  using Op = TileStoreOp;
  keepDialectOperation<Op>();
  keepBytecode<Op>();
  keepTileInterface<Op>();
  keepLayoutAccess<Op>();
  keepAdaptorLayout<Op::Adaptor>();
  keep(&Op::populateDefaultProperties, &Op::getEffects, &Op::getIndicesMutable,
       &Op::getMaskMutable);
  keep(&Op::getValueToStore, &Op::getBase, &Op::getIndices, &Op::getMask);
  keep(&Op::Adaptor::getValueToStore, &Op::Adaptor::getBase, &Op::Adaptor::getIndices,
       &Op::Adaptor::getMask);
  keepBuilders<Op, void(Value, Value, ValueRange),
               void(Value, Value, ValueRange, Value, TileSliceLayout),
               void(Value, Value, ValueRange, Value, TileSliceLayoutAttr),
               void(TypeRange, Value, Value, ValueRange, Value, TileSliceLayoutAttr),
               void(TypeRange, Value, Value, ValueRange, Value, TileSliceLayout)>();
}

// Three ways to state the result (one type, none, a range) times two ways to give the layout make
// the six builders. A new way to state either one adds an entry for each choice of the other.
void keepLoadTileSlice() {
  using Op = LoadTileSliceOp;
  keepDialectOperation<Op>();
  keepInference<Op>();
  keepBytecode<Op>();
  keepTileInterface<Op>();
  keepLayoutAccess<Op>();
  keepAdaptorLayout<Op::Adaptor>();
  // The mask is a required operand here, unlike in `keepTileLoad`, so only the indices have a
  // `Mutable` accessor.
  keep(&Op::populateDefaultProperties, &Op::getEffects, &Op::getIndicesMutable);
  keep(&Op::getBase, &Op::getMask, &Op::getTile, &Op::getIndices, &Op::getSliceIndex);
  keep(&Op::Adaptor::getBase, &Op::Adaptor::getMask, &Op::Adaptor::getTile,
       &Op::Adaptor::getIndices, &Op::Adaptor::getSliceIndex);
  keepBuilders<Op, void(Type, Value, Value, Value, ValueRange, Value, TileSliceLayoutAttr),
               void(Value, Value, Value, ValueRange, Value, TileSliceLayoutAttr),
               void(TypeRange, Value, Value, Value, ValueRange, Value, TileSliceLayoutAttr),
               void(Type, Value, Value, Value, ValueRange, Value, TileSliceLayout),
               void(Value, Value, Value, ValueRange, Value, TileSliceLayout),
               void(TypeRange, Value, Value, Value, ValueRange, Value, TileSliceLayout)>();
}

// Without a result there is no form with a single type, which leaves two by two, four builders.
// The tile comes first in them, then the slice index, mask, base and indices, whereas the slice
// load starts with the base.
void keepStoreTileSlice() {
  using Op = StoreTileSliceOp;
  keepDialectOperation<Op>();
  keepBytecode<Op>();
  keepTileInterface<Op>();
  keepLayoutAccess<Op>();
  keepAdaptorLayout<Op::Adaptor>();
  keep(&Op::populateDefaultProperties, &Op::getEffects, &Op::getIndicesMutable);
  keep(&Op::getTile, &Op::getSliceIndex, &Op::getMask, &Op::getBase, &Op::getIndices);
  keep(&Op::Adaptor::getTile, &Op::Adaptor::getSliceIndex, &Op::Adaptor::getMask,
       &Op::Adaptor::getBase, &Op::Adaptor::getIndices);
  keepBuilders<Op, void(Value, Value, Value, Value, ValueRange, TileSliceLayoutAttr),
               void(TypeRange, Value, Value, Value, Value, ValueRange, TileSliceLayoutAttr),
               void(Value, Value, Value, Value, ValueRange, TileSliceLayout),
               void(TypeRange, Value, Value, Value, Value, ValueRange, TileSliceLayout)>();
}

// The operands are three single values, so no `Mutable` accessor is listed, and the six builders
// are again three result forms times two layout forms.
void keepInsertTileSlice() {
  using Op = InsertTileSliceOp;
  keepDialectOperation<Op>();
  keepInference<Op>();
  keepBytecode<Op>();
  keepTileInterface<Op>();
  keepLayoutAccess<Op>();
  keepAdaptorLayout<Op::Adaptor>();
  keep(&Op::populateDefaultProperties, &Op::getEffects);
  keep(&Op::getVector, &Op::getTile, &Op::getSliceIndex);
  keep(&Op::Adaptor::getVector, &Op::Adaptor::getTile, &Op::Adaptor::getSliceIndex);
  keepBuilders<Op, void(Type, Value, Value, Value, TileSliceLayoutAttr),
               void(Value, Value, Value, TileSliceLayoutAttr),
               void(TypeRange, Value, Value, Value, TileSliceLayoutAttr),
               void(Type, Value, Value, Value, TileSliceLayout),
               void(Value, Value, Value, TileSliceLayout),
               void(TypeRange, Value, Value, Value, TileSliceLayout)>();
}

void keepExtractTileSlice() {
  using Op = ExtractTileSliceOp;
  keepDialectOperation<Op>();
  keepInference<Op>();
  keepBytecode<Op>();
  keepTileInterface<Op>();
  keepLayoutAccess<Op>();
  keepAdaptorLayout<Op::Adaptor>();
  keep(&Op::populateDefaultProperties, &Op::getEffects);
  // The operation and its adaptor fit in one call, since `keep` takes members of different classes
  // together.
  keep(&Op::getTile, &Op::getSliceIndex, &Op::Adaptor::getTile, &Op::Adaptor::getSliceIndex);
  keepBuilders<
      Op, void(Type, Value, Value, TileSliceLayoutAttr), void(Value, Value, TileSliceLayoutAttr),
      void(TypeRange, Value, Value, TileSliceLayoutAttr), void(Type, Value, Value, TileSliceLayout),
      void(Value, Value, TileSliceLayout), void(TypeRange, Value, Value, TileSliceLayout)>();
}

// This one has no tile among its operands, so `keepTileInterface` is left out. Its only input is
// the type size, which the six builders take as an attribute or an enum value, with the result
// type given, left out or passed as a range.
void keepStreamingVL() {
  using Op = StreamingVLOp;
  keepDialectOperation<Op>();
  keepInference<Op>();
  keepBytecode<Op>();
  keep(&Op::getEffects);
  keep(&Op::getTypeSizeAttr, &Op::getTypeSize, &Op::setTypeSizeAttr, &Op::setTypeSize);
  keep(&Op::Adaptor::getTypeSizeAttr, &Op::Adaptor::getTypeSize);
  keepBuilders<Op, void(Type, TypeSizeAttr), void(TypeSizeAttr), void(TypeRange, TypeSizeAttr),
               void(Type, TypeSize), void(TypeSize), void(TypeRange, TypeSize)>();
}

//===----------------------------------------------------------------------===//
// Outer products
//===----------------------------------------------------------------------===//

/// The five groups of every outer product, on the operation and on its adaptor alike.
template <class T>
void keepOuterProductAccessors() {
  // The body uses nothing but the getters, so that it compiles for the adaptor too; anything that
  // only the operation has belongs in `keepOuterProductBase`.
  keep(&T::getLhs, &T::getRhs, &T::getLhsMask, &T::getRhsMask, &T::getAcc);
}

// Holds what the plain and the widening outer products have in common. Inference and the combining
// kind stay out of it, because `keepWidening` uses this template as well and lists neither.
template <class Op>
void keepOuterProductBase() {
  keepDialectOperation<Op>();
  keepBytecode<Op>();
  keepTileInterface<Op>();
  keepOuterProductAccessors<Op>();
  // `typename` is required because `Adaptor` depends on the template's parameter.
  keepOuterProductAccessors<typename Op::Adaptor>();
  // Both masks and the accumulator can be absent, so they have `Mutable` accessors; the two
  // vectors are always there and have none.
  keep(&Op::getEffects, &Op::getLhsMaskMutable, &Op::getRhsMaskMutable, &Op::getAccMutable);
}

// The kind is passed as an attribute or as an enum value, and the result type is given, left out
// or passed as a range, which makes six builders. All of them take five values, with the masks and
// the accumulator after the two vectors.
void keepOuterProduct() {
  using Op = OuterProductOp;
  keepOuterProductBase<Op>();
  keepInference<Op>();
  keep(&Op::populateDefaultProperties, &Op::getKindAttr, &Op::getKind, &Op::setKindAttr,
       &Op::setKind, &Op::Adaptor::getKindAttr, &Op::Adaptor::getKind);
  keepBuilders<Op, void(Type, Value, Value, Value, Value, Value, CombiningKindAttr),
               void(Value, Value, Value, Value, Value, CombiningKindAttr),
               void(TypeRange, Value, Value, Value, Value, Value, CombiningKindAttr),
               void(Type, Value, Value, Value, Value, Value, CombiningKind),
               void(Value, Value, Value, Value, Value, CombiningKind),
               void(TypeRange, Value, Value, Value, Value, Value, CombiningKind)>();
}

/// The three variants of the widening outer products differ in their parsers and verifiers.
template <class Op>
void keepWidening() {
  // There is no kind to choose and no inference, so of the six builders of the plain outer product
  // two remain, and both take the result type.
  keepOuterProductBase<Op>();
  keepBuilders<Op, void(Type, Value, Value, Value, Value, Value),
               void(TypeRange, Value, Value, Value, Value, Value)>();
}

// The shape is part of the function's name, so the three variants need three functions even though
// their bodies differ only in the operation.
void keepWidening2WayFloat() { keepWidening<FMopa2WayOp>(); }
void keepWidening2WayInt() { keepWidening<SMopa2WayOp>(); }
void keepWidening4Way() { keepWidening<SMopa4WayOp>(); }

//===----------------------------------------------------------------------===//
// Instruction-level operations
//===----------------------------------------------------------------------===//

/// An instruction with a record: the strict conversion beside the lenient one.
template <class Op>
void keepIntrinsic() {
  keepDialectOperation<Op>();
  keep(&Op::setPropertiesFromParsedAttr);
}

// The builders take a result type and nothing else: no operands and no attribute. `keepBytecode`
// is therefore not listed, as it is not for `keepStr` below.
void keepCntsd() {
  using Op = aarch64_sme_cntsd;
  keepIntrinsic<Op>();
  keepBuilders<Op, void(Type), void(TypeRange)>();
}

void keepStr() {
  using Op = aarch64_sme_str;
  keepIntrinsic<Op>();
  keep(&Op::getEffects);
  keepBuilders<Op, void(Value, Value, Value), void(TypeRange, Value, Value, Value)>();
}

// The tile mask takes the place of the tile id of the other instructions, so its own accessors are
// named and `keepTileIdAccess` is not used. The builders accept the mask as an attribute or as a
// plain number.
void keepIntrZero() {
  using Op = aarch64_sme_zero;
  keepIntrinsic<Op>();
  keepBytecode<Op>();
  keep(&Op::getTileMask, &Op::setTileMask);
  keepBuilders<Op, void(IntegerAttr), void(TypeRange, IntegerAttr), void(unsigned),
               void(TypeRange, unsigned)>();
}

// The tile id stands between the second and the third value in these builders, although it is an
// attribute and not an operand. `keepSliceRead` keeps that place, while `keepSliceWrite` and
// `keepIntrOuterProduct` put the id first.
template <class Op>
void keepSliceTransfer() {
  keepIntrinsic<Op>();
  keepBytecode<Op>();
  keepTileIdAccess<Op>();
  keepBuilders<
      Op, void(Value, Value, IntegerAttr, Value), void(TypeRange, Value, Value, IntegerAttr, Value),
      void(Value, Value, unsigned, Value), void(TypeRange, Value, Value, unsigned, Value)>();
}

void keepSliceLoad() { keepSliceTransfer<aarch64_sme_ld1w_horiz>(); }
// Loads and stores have the same builders and accessors; the store adds `getEffects`, which has to
// stay out of the common template because the load does not list it.
void keepSliceStore() {
  keepSliceTransfer<aarch64_sme_st1w_horiz>();
  keep(&aarch64_sme_st1w_horiz::getEffects);
}

// Unlike a slice transfer to or from memory, a read has a result, so each builder starts with a
// type or a range of types.
void keepSliceRead() {
  using Op = aarch64_sme_read_horiz;
  keepIntrinsic<Op>();
  keepBytecode<Op>();
  keepTileIdAccess<Op>();
  keepBuilders<Op, void(Type, Value, Value, IntegerAttr, Value),
               void(TypeRange, Value, Value, IntegerAttr, Value),
               void(Type, Value, Value, unsigned, Value),
               void(TypeRange, Value, Value, unsigned, Value)>();
}

// The new tile contents are not a result, so the single-type form is missing and the shorter
// builders start with the tile id.
void keepSliceWrite() {
  using Op = aarch64_sme_write_horiz;
  keepIntrinsic<Op>();
  keepBytecode<Op>();
  keepTileIdAccess<Op>();
  keepBuilders<
      Op, void(IntegerAttr, Value, Value, Value), void(TypeRange, IntegerAttr, Value, Value, Value),
      void(unsigned, Value, Value, Value), void(TypeRange, unsigned, Value, Value, Value)>();
}

// Four values follow the tile id. Unlike the `Op` classes above, this form works on a tile named
// by number and lists no accumulator and no result type.
void keepIntrOuterProduct() {
  using Op = aarch64_sme_mopa;
  keepIntrinsic<Op>();
  keepBytecode<Op>();
  keepTileIdAccess<Op>();
  keepBuilders<Op, void(IntegerAttr, Value, Value, Value, Value),
               void(TypeRange, IntegerAttr, Value, Value, Value, Value),
               void(unsigned, Value, Value, Value, Value),
               void(TypeRange, unsigned, Value, Value, Value, Value)>();
}

}  // namespace

// This function sits outside the unnamed namespace so that other files can call it. The macro
// pastes the third column onto `keep`, so a row with the shape `SliceLoad` becomes
// `keepSliceLoad();`, and the class and name columns go unused. Rows that share a shape repeat the
// same call.
void keepDialectOperations() {
  // Every row calls its shape's function; a family's function keeps the same one member for all
  // of its rows.
#define ARM_SME_OP(CLASS, NAME, SHAPE) keep##SHAPE();
#include "arm_sme/Ops.def"
}

}  // namespace links
