// `arm_sme.insert_tile_slice`.
#include "arm_sme/ops/tile/InsertTileSlice.h"

#include "arm_sme/ops/tile/Rules.h"
#include "arm_sme/ops/tile/Syntax.h"

namespace qorvel::arm_sme {

namespace {

// Entry i is matched with operand group i by `groupExtents<3>` in the verifier, so this order has
// to stay the one `addOperands` and `parse` append in: vector at 0, tile at 1, slice index at 2.
// `inferReturnTypes` relies on it too, by reading position 1.
constexpr OperandGroup kGroups[] = {{kOne, kSveVector}, {kOne, kTile}, {kOne, kIndex}};

void addOperands(OperationState &state, Value vector, Value tile, Value sliceIndex,
                 TileSliceLayoutAttr layout) {
  state.addOperands({vector, tile, sliceIndex});
  // A null attribute leaves the property as it is; a layout that is not set is read as
  // `Horizontal`.
  if (layout) state.getOrAddProperties<InsertTileSliceOp::Properties>().layout = layout;
}

}  // namespace

void InsertTileSliceOp::build(OpBuilder &, OperationState &state, Type resultType, Value vector,
                              Value tile, Value sliceIndex, TileSliceLayoutAttr layout) {
  addOperands(state, vector, tile, sliceIndex, layout);
  state.addTypes(resultType);
}
void InsertTileSliceOp::build(OpBuilder &, OperationState &state, Value vector, Value tile,
                              Value sliceIndex, TileSliceLayoutAttr layout) {
  // The operands have to be in the state before inference runs, because the result type is taken
  // from the tile among them.
  addOperands(state, vector, tile, sliceIndex, layout);
  inferFromState<InsertTileSliceOp>(state);
}
void InsertTileSliceOp::build(OpBuilder &, OperationState &state, TypeRange resultTypes,
                              Value vector, Value tile, Value sliceIndex,
                              TileSliceLayoutAttr layout) {
  addOperands(state, vector, tile, sliceIndex, layout);
  state.addTypes(resultTypes);
}
// The overloads that take the enum wrap it in an attribute and forward. Through them even
// `Horizontal` is stored explicitly, whereas the attribute overloads can leave the property unset.
void InsertTileSliceOp::build(OpBuilder &builder, OperationState &state, Type resultType,
                              Value vector, Value tile, Value sliceIndex, TileSliceLayout layout) {
  build(builder, state, resultType, vector, tile, sliceIndex,
        TileSliceLayoutAttr::get(state.getContext(), layout));
}
void InsertTileSliceOp::build(OpBuilder &builder, OperationState &state, Value vector, Value tile,
                              Value sliceIndex, TileSliceLayout layout) {
  build(builder, state, vector, tile, sliceIndex,
        TileSliceLayoutAttr::get(state.getContext(), layout));
}
void InsertTileSliceOp::build(OpBuilder &builder, OperationState &state, TypeRange resultTypes,
                              Value vector, Value tile, Value sliceIndex, TileSliceLayout layout) {
  build(builder, state, resultTypes, vector, tile, sliceIndex,
        TileSliceLayoutAttr::get(state.getContext(), layout));
}

LogicalResult InsertTileSliceOp::inferReturnTypes(QorvelContext *, std::optional<Location>,
                                                  ValueRange operands, DictionaryAttr, PropertyRef,
                                                  RegionRange, SmallVectorImpl<Type> &inferred) {
  // The result is the updated tile, so it has the type of operand 1. With fewer than two operands,
  // or a null tile, inference fails.
  return inferTypeOfOperand(operands, 1, inferred);
}

// $vector `,` $tile `[` $slice_index `]` (`layout` $layout^)? attr-dict
//   `:` type($vector) `into` type($result)
ParseResult InsertTileSliceOp::parse(OpAsmParser &parser, OperationState &state) {
  OpAsmParser::UnresolvedOperand vector, tile, sliceIndex;
  VectorType vectorType, resultType;
  // Each step converts to true on failure, so the chain stops at the first error. The layout goes
  // straight into the properties, not into the attribute list.
  if (parser.parseOperand(vector) || parser.parseComma() || parser.parseOperand(tile) ||
      parser.parseLSquare() || parser.parseOperand(sliceIndex) || parser.parseRSquare() ||
      parseOptionalLayoutClause(parser, state.getOrAddProperties<Properties>().layout) ||
      parseCheckedAttrDict(parser, state, &verifyInherentAttrs) || parser.parseColon() ||
      parser.parseType(vectorType) || parser.parseKeyword("into") || parser.parseType(resultType))
    return failure();
  state.addTypes(resultType);
  // Each call appends to `state.operands`, so the calls follow the operand order. The tile has no
  // type of its own in the text and borrows the result's: `%v, %t[%i] : vector<[4]xi32> into
  // vector<[4]x[4]xi32>` gives both `%t` and the result `vector<[4]x[4]xi32>`, and `%i` gets
  // `index`.
  if (parser.resolveOperand(vector, vectorType, state.operands) ||
      parser.resolveOperand(tile, resultType, state.operands) ||
      parser.resolveOperand(sliceIndex, parser.getBuilder().getIndexType(), state.operands))
    return failure();
  return success();
}

void InsertTileSliceOp::print(OpAsmPrinter &printer) {
  printer << " " << getVector() << ", " << getTile() << "[" << getSliceIndex() << "]";
  printLayoutClause(printer, getLayoutAttr());
  // The layout is left out of the dictionary because the clause above speaks for it; for
  // `Horizontal` the text shows neither.
  printer.printOptionalAttrDict(getOperation()->getAttrDictionary().getValue(), {"layout"});
  printer << " : " << getVector().getType() << " into " << getType();
}

LogicalResult InsertTileSliceOp::verifyInvariantsImpl() {
  Operation *op = getOperation();
  // The kinds of the operands and the result are settled first, since the relations below read
  // their types as vector and tile types.
  if (failed(kLayoutAttr(op, getLayoutAttr(), "layout")) ||
      failed(checkOperandGroups(op, kGroups, groupExtents<3>(*this))) ||
      failed(kTile(op, op->getResult(0).getType(), "result", 0)))
    return failure();
  VectorType tile = getTileType();
  // This equality is what allows the text to spell one type for both, and inference to copy the
  // tile's.
  if (tile != getType()) return emitBrokenRelation(op, "all of {tile, result} have same type");
  // The tile has rank 2 with both dimensions scalable, so its slice is the scalable vector of
  // its second dimension.
  if (!isSliceOf(getVector().getType(), tile))
    return emitBrokenRelation(op, "type of 'vector' matches type of 'tile' slice");
  return success();
}

}  // namespace qorvel::arm_sme
