// `arm_sme.load_tile_slice`.
#include "arm_sme/ops/tile/LoadTileSlice.h"

#include "arm_sme/ops/tile/Rules.h"
#include "arm_sme/ops/tile/Syntax.h"

namespace qorvel::arm_sme {

namespace {

// The indices are the one group of variable length, so the operand count settles every extent: 6
// operands leave 6 - 4 = 2 indices, at positions 3 and 4, and put the slice index at 5. No segment
// sizes are recorded for this reason.
constexpr OperandGroup kGroups[] = {
    {kOne, kMemRef}, {kOne, kSvePredicate}, {kOne, kTile}, {kMany, kIndices}, {kOne, kIndex}};

// The slice index goes last, after the memref indices. The parser gives all of them type `index`,
// so swapping the two appends would not show up as a type mismatch; the operation would just
// address another element and another slice.
void addOperands(OperationState &state, Value base, Value mask, Value tile, ValueRange indices,
                 Value sliceIndex, TileSliceLayoutAttr layout) {
  state.addOperands({base, mask, tile});
  state.addOperands(indices);
  state.addOperands(sliceIndex);
  // Null means "not given" and keeps the property untouched.
  if (layout) state.getOrAddProperties<LoadTileSliceOp::Properties>().layout = layout;
}

}  // namespace

void LoadTileSliceOp::build(OpBuilder &, OperationState &state, Type resultType, Value base,
                            Value mask, Value tile, ValueRange indices, Value sliceIndex,
                            TileSliceLayoutAttr layout) {
  addOperands(state, base, mask, tile, indices, sliceIndex, layout);
  state.addTypes(resultType);
}
void LoadTileSliceOp::build(OpBuilder &, OperationState &state, Value base, Value mask, Value tile,
                            ValueRange indices, Value sliceIndex, TileSliceLayoutAttr layout) {
  addOperands(state, base, mask, tile, indices, sliceIndex, layout);
  // Inference looks at the tile among the operands, so it comes after they are added.
  inferFromState<LoadTileSliceOp>(state);
}
void LoadTileSliceOp::build(OpBuilder &, OperationState &state, TypeRange resultTypes, Value base,
                            Value mask, Value tile, ValueRange indices, Value sliceIndex,
                            TileSliceLayoutAttr layout) {
  addOperands(state, base, mask, tile, indices, sliceIndex, layout);
  state.addTypes(resultTypes);
}
void LoadTileSliceOp::build(OpBuilder &builder, OperationState &state, Type resultType, Value base,
                            Value mask, Value tile, ValueRange indices, Value sliceIndex,
                            TileSliceLayout layout) {
  // Wrapping the enum always yields an attribute, so the callee's null test passes and the layout
  // is stored, `Horizontal` included.
  build(builder, state, resultType, base, mask, tile, indices, sliceIndex,
        TileSliceLayoutAttr::get(state.getContext(), layout));
}
void LoadTileSliceOp::build(OpBuilder &builder, OperationState &state, Value base, Value mask,
                            Value tile, ValueRange indices, Value sliceIndex,
                            TileSliceLayout layout) {
  build(builder, state, base, mask, tile, indices, sliceIndex,
        TileSliceLayoutAttr::get(state.getContext(), layout));
}
void LoadTileSliceOp::build(OpBuilder &builder, OperationState &state, TypeRange resultTypes,
                            Value base, Value mask, Value tile, ValueRange indices,
                            Value sliceIndex, TileSliceLayout layout) {
  build(builder, state, resultTypes, base, mask, tile, indices, sliceIndex,
        TileSliceLayoutAttr::get(state.getContext(), layout));
}

LogicalResult LoadTileSliceOp::inferReturnTypes(QorvelContext *, std::optional<Location>,
                                                ValueRange operands, DictionaryAttr, PropertyRef,
                                                RegionRange, SmallVectorImpl<Type> &inferred) {
  // Base, mask and tile come before the variable-length indices, so the tile is at position 2
  // however many indices there are.
  return inferTypeOfOperand(operands, 2, inferred);
}

// $base `[` $indices `]` `,` $mask `,` $tile `,` $slice_index (`layout` $layout^)? attr-dict
//   `:` type($base) `,` type($mask) `,` type($result)
ParseResult LoadTileSliceOp::parse(OpAsmParser &parser, OperationState &state) {
  OpAsmParser::UnresolvedOperand base, mask, tile, sliceIndex;
  SmallVector<OpAsmParser::UnresolvedOperand, 4> indices;
  MemRefType baseType;
  VectorType maskType, resultType;
  // The types come after all the operands in the text, so operands are first kept unresolved and
  // turned into values once the types are known. The two kinds of index have no written type.
  if (parser.parseOperand(base) || parser.parseLSquare() || parser.parseOperandList(indices) ||
      parser.parseRSquare() || parser.parseComma() || parser.parseOperand(mask) ||
      parser.parseComma() || parser.parseOperand(tile) || parser.parseComma() ||
      parser.parseOperand(sliceIndex) ||
      parseOptionalLayoutClause(parser, state.getOrAddProperties<Properties>().layout) ||
      parseCheckedAttrDict(parser, state, &verifyInherentAttrs) || parser.parseColon() ||
      parser.parseType(baseType) || parser.parseComma() || parser.parseType(maskType) ||
      parser.parseComma() || parser.parseType(resultType))
    return failure();
  Type index = parser.getBuilder().getIndexType();
  state.addTypes(resultType);
  // Resolution appends to `state.operands` and so must keep the group order of `kGroups`, with the
  // indices between the tile and the slice index. The third written type serves both the tile and
  // the result.
  if (parser.resolveOperand(base, baseType, state.operands) ||
      parser.resolveOperand(mask, maskType, state.operands) ||
      parser.resolveOperand(tile, resultType, state.operands) ||
      parser.resolveOperands(indices, index, state.operands) ||
      parser.resolveOperand(sliceIndex, index, state.operands))
    return failure();
  return success();
}

void LoadTileSliceOp::print(OpAsmPrinter &printer) {
  printer << " " << getBase() << "[";
  printer.printOperands(getIndices());
  printer << "], " << getMask() << ", " << getTile() << ", " << getSliceIndex();
  printLayoutClause(printer, getLayoutAttr());
  // The layout clause has already covered this attribute, so the dictionary skips it.
  printer.printOptionalAttrDict(getOperation()->getAttrDictionary().getValue(), {"layout"});
  printer << " : " << getBase().getType() << ", " << getMask().getType() << ", " << getType();
}

LogicalResult LoadTileSliceOp::verifyInvariantsImpl() {
  Operation *op = getOperation();
  // Everything after this block assumes that base is a memref, mask a predicate, and tile and
  // result are tiles. The relations between them are compared only once that holds.
  if (failed(kLayoutAttr(op, getLayoutAttr(), "layout")) ||
      failed(checkOperandGroups(op, kGroups, groupExtents<5>(*this))) ||
      failed(kTile(op, op->getResult(0).getType(), "result", 0)))
    return failure();
  VectorType tile = vectorTypeOf(getTile());
  // No conversion takes place on load: a `vector<[4]x[4]xi32>` tile needs a memref of `i32`, and
  // one of `f32` is refused although the width is the same.
  if (tile.getElementType() != elementTypeOf(getBase().getType()))
    return emitBrokenRelation(op, "all of {tile, base} have same element type");
  if (tile != getType()) return emitBrokenRelation(op, "all of {tile, result} have same type");
  // The mask covers one slice, not the whole tile: a `vector<[4]x[4]xi32>` result calls for
  // `vector<[4]xi1>`. Tile and result are known to be equal here, so checking against the result
  // checks against the tile as well.
  if (!isSliceMaskOf(getMask().getType(), getType()))
    return emitBrokenRelation(op,
                              "`mask` has i1 element type and the shape is a slice of `result`");
  return success();
}

void LoadTileSliceOp::getEffects(SmallVectorImpl<MemoryEffects::EffectInstance> &effects) {
  // Group 0 is the base memref, the only operand with a reported effect. The tile is passed as a
  // value and comes back as the result, so changing it is not reported as a write.
  appendEffectsOnGroup(getOperation(), getKivOperandIndexAndLength(0), MemoryEffects::Read::get(),
                       effects);
}

}  // namespace qorvel::arm_sme
