// `arm_sme.extract_tile_slice`.
#include "arm_sme/ops/tile/ExtractTileSlice.h"

#include "arm_sme/ops/tile/Rules.h"
#include "arm_sme/ops/tile/Syntax.h"

namespace qorvel::arm_sme {

namespace {

// Builds, infers, parses, prints and verifies the extraction of one slice, chosen by an index,
// from a tile. These two groups fix the operand order, tile then index, which the builders and the
// parser must follow. The slice type follows from the tile, so it can be inferred, and the
// verifier checks a given one against it. The layout is a property that may be left out when
// building and has its own clause in the text.
constexpr OperandGroup kGroups[] = {{kOne, kTile}, {kOne, kIndex}};

void addOperands(OperationState &state, Value tile, Value sliceIndex, TileSliceLayoutAttr layout) {
  state.addOperands({tile, sliceIndex});
  // A null layout leaves the property untouched.
  if (layout) state.getOrAddProperties<ExtractTileSliceOp::Properties>().layout = layout;
}

}  // namespace

void ExtractTileSliceOp::build(OpBuilder &, OperationState &state, Type resultType, Value tile,
                               Value sliceIndex, TileSliceLayoutAttr layout) {
  addOperands(state, tile, sliceIndex, layout);
  state.addTypes(resultType);
}
void ExtractTileSliceOp::build(OpBuilder &, OperationState &state, Value tile, Value sliceIndex,
                               TileSliceLayoutAttr layout) {
  addOperands(state, tile, sliceIndex, layout);
  // The slice type is derived from the tile operand, so inference must follow addOperands.
  inferFromState<ExtractTileSliceOp>(state);
}
void ExtractTileSliceOp::build(OpBuilder &, OperationState &state, TypeRange resultTypes,
                               Value tile, Value sliceIndex, TileSliceLayoutAttr layout) {
  addOperands(state, tile, sliceIndex, layout);
  state.addTypes(resultTypes);
}
void ExtractTileSliceOp::build(OpBuilder &builder, OperationState &state, Type resultType,
                               Value tile, Value sliceIndex, TileSliceLayout layout) {
  // The enum overloads wrap the layout in an attribute and forward, so they always set the
  // property, even to a default value.
  build(builder, state, resultType, tile, sliceIndex,
        TileSliceLayoutAttr::get(state.getContext(), layout));
}
void ExtractTileSliceOp::build(OpBuilder &builder, OperationState &state, Value tile,
                               Value sliceIndex, TileSliceLayout layout) {
  build(builder, state, tile, sliceIndex, TileSliceLayoutAttr::get(state.getContext(), layout));
}
void ExtractTileSliceOp::build(OpBuilder &builder, OperationState &state, TypeRange resultTypes,
                               Value tile, Value sliceIndex, TileSliceLayout layout) {
  build(builder, state, resultTypes, tile, sliceIndex,
        TileSliceLayoutAttr::get(state.getContext(), layout));
}

LogicalResult ExtractTileSliceOp::inferReturnTypes(QorvelContext *, std::optional<Location>,
                                                   ValueRange operands, DictionaryAttr, PropertyRef,
                                                   RegionRange, SmallVectorImpl<Type> &inferred) {
  // Without operands a null type stands in, so the test below also covers the empty list.
  VectorType tile = operands.empty() ? VectorType() : vectorTypeOf(operands[0]);
  // A rank-0 vector has no dimension to take a slice along.
  if (!tile || tile.getRank() == 0) return failure();
  // Clearing first leaves exactly one inferred type, whatever the list held; on failure above it
  // stays unchanged.
  inferred.clear();
  inferred.push_back(sliceTypeOf(tile));
  return success();
}

// $tile `[` $slice_index `]` (`layout` $layout^)? attr-dict
//   `:` type($result) `from` type($tile)
ParseResult ExtractTileSliceOp::parse(OpAsmParser &parser, OperationState &state) {
  OpAsmParser::UnresolvedOperand tile, sliceIndex;
  VectorType resultType, tileType;
  // The layout clause writes straight into the property and is read before the dictionary, whose
  // inherent attributes are then verified. The result type comes first in the text and the tile
  // type follows `from`.
  if (parser.parseOperand(tile) || parser.parseLSquare() || parser.parseOperand(sliceIndex) ||
      parser.parseRSquare() ||
      parseOptionalLayoutClause(parser, state.getOrAddProperties<Properties>().layout) ||
      parseCheckedAttrDict(parser, state, &verifyInherentAttrs) || parser.parseColon() ||
      parser.parseType(resultType) || parser.parseKeyword("from") || parser.parseType(tileType))
    return failure();
  // The written result type is taken as it is; whether it fits the tile is left to the verifier.
  state.addTypes(resultType);
  // The index has no type in the text, because it is always resolved as `index`.
  if (parser.resolveOperand(tile, tileType, state.operands) ||
      parser.resolveOperand(sliceIndex, parser.getBuilder().getIndexType(), state.operands))
    return failure();
  return success();
}

void ExtractTileSliceOp::print(OpAsmPrinter &printer) {
  printer << " " << getTile() << "[" << getSliceIndex() << "]";
  printLayoutClause(printer, getLayoutAttr());
  // The layout is elided from the dictionary because its clause takes care of it.
  printer.printOptionalAttrDict(getOperation()->getAttrDictionary().getValue(), {"layout"});
  printer << " : " << getType() << " from " << getTile().getType();
}

LogicalResult ExtractTileSliceOp::verifyInvariantsImpl() {
  Operation *op = getOperation();
  // Attribute, operands and result are each checked alone first, so that the relation below
  // compares a tile with a scalable vector.
  if (failed(kLayoutAttr(op, getLayoutAttr(), "layout")) ||
      failed(checkOperandGroups(op, kGroups, groupExtents<2>(*this))) ||
      failed(kSveVector(op, op->getResult(0).getType(), "result", 0)))
    return failure();
  // This catches what the explicit builders and the parser let through: a result type that is
  // valid alone but is not a slice of this tile.
  if (!isSliceOf(getType(), getTileType()))
    return emitBrokenRelation(op, "type of 'result' matches type of 'tile' slice");
  return success();
}

}  // namespace qorvel::arm_sme
