// `arm_sme.tile_store`.
#include "arm_sme/ops/tile/TileStore.h"

#include "arm_sme/ops/tile/Rules.h"
#include "arm_sme/ops/tile/Syntax.h"

namespace qorvel::arm_sme {

namespace {

// Operand groups in the order the operands are stored: tile, memref, indices, mask. The builders,
// the parser and the segment sizes follow this order, and getEffects relies on the memref being
// group 1. The mask need only be some vector here; verifyInvariantsImpl ties it to the tile's
// shape.
constexpr OperandGroup kGroups[] = {
    {kOne, kTile}, {kOne, kMemRef2D}, {kMany, kIndices}, {kOptional, kAnyVector}};

// Appends the operands in the order of kGroups and records how many each group got, since the flat
// operand list alone does not show where the indices end and a mask begins. Two indices and a mask
// give five operands and the sizes {1, 1, 2, 1}; without the mask the last size is 0.
void addOperands(OperationState &state, Value valueToStore, Value base, ValueRange indices,
                 Value mask, TileSliceLayoutAttr layout) {
  state.addOperands(valueToStore);
  state.addOperands(base);
  state.addOperands(indices);
  if (mask) state.addOperands(mask);
  auto &props = state.getOrAddProperties<TileStoreOp::Properties>();
  props.operandSegmentSizes = {1, 1, int32_t(indices.size()), mask ? 1 : 0};
  // A null layout attribute leaves the property untouched.
  if (layout) props.layout = layout;
}

}  // namespace

void TileStoreOp::build(OpBuilder &builder, OperationState &state, Value valueToStore, Value base,
                        ValueRange indices) {
  build(builder, state, valueToStore, base, indices, Value(), TileSliceLayout::Horizontal);
}
void TileStoreOp::build(OpBuilder &builder, OperationState &state, Value valueToStore, Value base,
                        ValueRange indices, Value mask, TileSliceLayout layout) {
  build(builder, state, TypeRange(), valueToStore, base, indices, mask, layout);
}
void TileStoreOp::build(OpBuilder &builder, OperationState &state, Value valueToStore, Value base,
                        ValueRange indices, Value mask, TileSliceLayoutAttr layout) {
  build(builder, state, TypeRange(), valueToStore, base, indices, mask, layout);
}
// The other four overloads end here; a layout given as an enum value is wrapped in an attribute on
// the way.
void TileStoreOp::build(OpBuilder &, OperationState &state, TypeRange resultTypes,
                        Value valueToStore, Value base, ValueRange indices, Value mask,
                        TileSliceLayoutAttr layout) {
  addOperands(state, valueToStore, base, indices, mask, layout);
  state.addTypes(resultTypes);
}
void TileStoreOp::build(OpBuilder &builder, OperationState &state, TypeRange resultTypes,
                        Value valueToStore, Value base, ValueRange indices, Value mask,
                        TileSliceLayout layout) {
  build(builder, state, resultTypes, valueToStore, base, indices, mask,
        TileSliceLayoutAttr::get(state.getContext(), layout));
}

// $valueToStore `,` $base `[` $indices `]` (`,` $mask^)? (`layout` $layout^)? attr-dict
//   `:` type($base) `,` type($valueToStore)
ParseResult TileStoreOp::parse(OpAsmParser &parser, OperationState &state) {
  OpAsmParser::UnresolvedOperand valueToStore, base;
  SmallVector<OpAsmParser::UnresolvedOperand, 4> indices;
  std::optional<OpAsmParser::UnresolvedOperand> mask;
  if (parser.parseOperand(valueToStore) || parser.parseComma() || parser.parseOperand(base) ||
      parser.parseLSquare() || parser.parseOperandList(indices) || parser.parseRSquare())
    return failure();
  // The comma after the bracket announces a mask. Without one, mask stays empty and its segment
  // size below is 0.
  if (succeeded(parser.parseOptionalComma()) && parseOptionalOperand(parser, mask))
    return failure();
  Properties &props = state.getOrAddProperties<Properties>();
  MemRefType baseType;
  VectorType tileType;
  if (parseOptionalLayoutClause(parser, props.layout) ||
      parseCheckedAttrDict(parser, state, &verifyInherentAttrs) || parser.parseColon() ||
      parser.parseType(baseType) || parser.parseComma() || parser.parseType(tileType))
    return failure();
  // Set after the attribute dictionary has been read, so the sizes that stand are those of the
  // operands just parsed.
  props.operandSegmentSizes = {1, 1, int32_t(indices.size()), mask ? 1 : 0};
  // The mask's type follows from the tile's, so it must be a tile before anything is resolved.
  if (checkParsedType(parser, kTile, "valueToStore", tileType)) return failure();
  Type index = parser.getBuilder().getIndexType();
  // Each call appends to state.operands, so the sequence has to match the segment sizes: tile,
  // memref, indices, then mask.
  if (parser.resolveOperand(valueToStore, tileType, state.operands) ||
      parser.resolveOperand(base, baseType, state.operands) ||
      parser.resolveOperands(indices, index, state.operands))
    return failure();
  // The text never spells the mask's type: a tile of vector<[4]x[4]xi32> gives a mask of the same
  // shape with i1 elements.
  if (mask && parser.resolveOperand(*mask, maskTypeOf(tileType), state.operands)) return failure();
  return success();
}

void TileStoreOp::print(OpAsmPrinter &printer) {
  printer << " " << getValueToStore() << ", " << getBase() << "[";
  printer.printOperands(getIndices());
  printer << "]";
  if (Value mask = getMask()) printer << ", " << mask;
  printLayoutClause(printer, getLayoutAttr());
  // Both names are left out of the dictionary: the sizes follow from the operands when the text is
  // read back, and the layout has its own clause.
  printer.printOptionalAttrDict(getOperation()->getAttrDictionary().getValue(),
                                {"operandSegmentSizes", "layout"});
  printer << " : " << getBase().getType() << ", " << getValueToStore().getType();
}

// Checks the layout and each operand by itself before the relations between operands, which read
// the tile's and the memref's types and need them to be of the right kind. The store has no
// results to check, hence the callback that just succeeds.
LogicalResult TileStoreOp::verifyInvariantsImpl() {
  Operation *op = getOperation();
  if (failed(kLayoutAttr(op, getLayoutAttr(), "layout")) ||
      failed(
          checkCountedOperandGroups(op, kGroups, groupExtents<4>(*this), [] { return success(); })))
    return failure();
  VectorType tile = getTileType();
  if (tile.getElementType() != elementTypeOf(getBase().getType()))
    return emitBrokenRelation(op, "all of {valueToStore, base} have same element type");
  if (Value mask = getMask(); mask && !isMaskOf(mask.getType(), tile))
    return emitBrokenRelation(op, "mask has i1 element type and same shape as valueToStore");
  return success();
}

// Group 1 is the memref in kGroups, so the write is tied to the memory operand and not to the tile
// being stored.
void TileStoreOp::getEffects(SmallVectorImpl<MemoryEffects::EffectInstance> &effects) {
  appendEffectsOnGroup(getOperation(), getKivOperandIndexAndLength(1), MemoryEffects::Write::get(),
                       effects);
}

}  // namespace qorvel::arm_sme
