// `arm_sme.store_tile_slice`.
#include "arm_sme/ops/tile/StoreTileSlice.h"

#include "arm_sme/ops/tile/Rules.h"
#include "arm_sme/ops/tile/Syntax.h"

namespace qorvel::arm_sme {

namespace {

// The variable-length indices come last, so the four groups before them sit at operands 0 to 3 for
// any number of indices. `getEffects` names the base by its place in this table, group 3.
constexpr OperandGroup kGroups[] = {
    {kOne, kTile}, {kOne, kIndex}, {kOne, kSvePredicate}, {kOne, kMemRef}, {kMany, kIndices}};

}  // namespace

void StoreTileSliceOp::build(OpBuilder &builder, OperationState &state, Value tile,
                             Value sliceIndex, Value mask, Value base, ValueRange indices,
                             TileSliceLayoutAttr layout) {
  // A store produces no value, hence the empty list of result types.
  build(builder, state, TypeRange(), tile, sliceIndex, mask, base, indices, layout);
}
// The other overloads all end here, directly or through one another, so the operand order is set
// in this one place. It has to agree with `kGroups`.
void StoreTileSliceOp::build(OpBuilder &, OperationState &state, TypeRange resultTypes, Value tile,
                             Value sliceIndex, Value mask, Value base, ValueRange indices,
                             TileSliceLayoutAttr layout) {
  state.addOperands({tile, sliceIndex, mask, base});
  state.addOperands(indices);
  if (layout) state.getOrAddProperties<Properties>().layout = layout;
  state.addTypes(resultTypes);
}
void StoreTileSliceOp::build(OpBuilder &builder, OperationState &state, Value tile,
                             Value sliceIndex, Value mask, Value base, ValueRange indices,
                             TileSliceLayout layout) {
  // Passing the enum on selects the overload below, which makes the attribute from it.
  build(builder, state, TypeRange(), tile, sliceIndex, mask, base, indices, layout);
}
void StoreTileSliceOp::build(OpBuilder &builder, OperationState &state, TypeRange resultTypes,
                             Value tile, Value sliceIndex, Value mask, Value base,
                             ValueRange indices, TileSliceLayout layout) {
  build(builder, state, resultTypes, tile, sliceIndex, mask, base, indices,
        TileSliceLayoutAttr::get(state.getContext(), layout));
}

// $tile `,` $slice_index `,` $mask `,` $base `[` $indices `]` (`layout` $layout^)? attr-dict
//   `:` type($base) `,` type($mask) `,` type($tile)
ParseResult StoreTileSliceOp::parse(OpAsmParser &parser, OperationState &state) {
  OpAsmParser::UnresolvedOperand tile, sliceIndex, mask, base;
  SmallVector<OpAsmParser::UnresolvedOperand, 4> indices;
  MemRefType baseType;
  VectorType maskType, tileType;
  // The types are written in a different order from the operands: base, mask, tile, against tile,
  // slice index, mask, base. The slice index and the indices have no written type and are taken as
  // `index`.
  if (parser.parseOperand(tile) || parser.parseComma() || parser.parseOperand(sliceIndex) ||
      parser.parseComma() || parser.parseOperand(mask) || parser.parseComma() ||
      parser.parseOperand(base) || parser.parseLSquare() || parser.parseOperandList(indices) ||
      parser.parseRSquare() ||
      parseOptionalLayoutClause(parser, state.getOrAddProperties<Properties>().layout) ||
      parseCheckedAttrDict(parser, state, &verifyInherentAttrs) || parser.parseColon() ||
      parser.parseType(baseType) || parser.parseComma() || parser.parseType(maskType) ||
      parser.parseComma() || parser.parseType(tileType))
    return failure();
  Type index = parser.getBuilder().getIndexType();
  // This follows the operand order, not the order of the types just read, because each call
  // appends to `state.operands`.
  if (parser.resolveOperand(tile, tileType, state.operands) ||
      parser.resolveOperand(sliceIndex, index, state.operands) ||
      parser.resolveOperand(mask, maskType, state.operands) ||
      parser.resolveOperand(base, baseType, state.operands) ||
      parser.resolveOperands(indices, index, state.operands))
    return failure();
  return success();
}

void StoreTileSliceOp::print(OpAsmPrinter &printer) {
  printer << " " << getTile() << ", " << getSliceIndex() << ", " << getMask() << ", " << getBase()
          << "[";
  printer.printOperands(getIndices());
  printer << "]";
  printLayoutClause(printer, getLayoutAttr());
  // `layout` is skipped here because the clause before it stands for it.
  printer.printOptionalAttrDict(getOperation()->getAttrDictionary().getValue(), {"layout"});
  printer << " : " << getBase().getType() << ", " << getMask().getType() << ", "
          << getTile().getType();
}

LogicalResult StoreTileSliceOp::verifyInvariantsImpl() {
  Operation *op = getOperation();
  // There is no result to check, so the operand groups are enough. They must pass before the
  // tile's and the base's types are read below.
  if (failed(kLayoutAttr(op, getLayoutAttr(), "layout")) ||
      failed(checkOperandGroups(op, kGroups, groupExtents<5>(*this))))
    return failure();
  VectorType tile = getTileType();
  if (tile.getElementType() != elementTypeOf(getBase().getType()))
    return emitBrokenRelation(op, "all of {tile, base} have same element type");
  // One predicate bit governs one element of the slice: a `vector<[16]x[16]xi8>` tile needs a
  // `vector<[16]xi1>` mask.
  if (!isSliceMaskOf(getMask().getType(), tile))
    return emitBrokenRelation(op, "`mask` has i1 element type and the shape is a slice of `tile`");
  return success();
}

void StoreTileSliceOp::getEffects(SmallVectorImpl<MemoryEffects::EffectInstance> &effects) {
  // The write is reported on the base memref only; the tile is just a value being used. It matters
  // because the operation has no result: with an empty effect list, dead-code elimination could
  // drop the store.
  appendEffectsOnGroup(getOperation(), getKivOperandIndexAndLength(3), MemoryEffects::Write::get(),
                       effects);
}

}  // namespace qorvel::arm_sme
