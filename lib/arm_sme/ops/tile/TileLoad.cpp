// `arm_sme.tile_load`.
#include "arm_sme/ops/tile/TileLoad.h"

#include "arm_sme/ops/tile/Rules.h"
#include "arm_sme/ops/tile/Syntax.h"

namespace qorvel::arm_sme {

namespace {

bool isNotToken(Type type) { return !isa<TokenType>(type); }

// The padding may be of any type but a token; no shared constraint says so.
constexpr TypeConstraint kNonToken{isNotToken, "any non-token type", /*slot=*/-1};

// Three of the four groups vary in length, so the operand count cannot tell them apart: 4 operands
// may be a base with three indices, or a base, one index, a padding and a mask. The sizes are
// therefore stored in `operandSegmentSizes`.
constexpr OperandGroup kGroups[] = {
    {kOne, kMemRef2D}, {kMany, kIndices}, {kOptional, kNonToken}, {kOptional, kAnyVector}};

void addOperands(OperationState &state, Value base, ValueRange indices, Value padding, Value mask,
                 TileSliceLayoutAttr layout) {
  state.addOperands(base);
  state.addOperands(indices);
  if (padding) state.addOperands(padding);
  if (mask) state.addOperands(mask);
  auto &props = state.getOrAddProperties<TileLoadOp::Properties>();
  // The sizes must describe exactly what was appended above. Two indices with padding and mask
  // give {1, 2, 1, 1}, 5 operands in all; without the pair they give {1, 2, 0, 0}, 3 operands. A
  // padding without a mask is recorded as given, and the verifier refuses it.
  props.operandSegmentSizes = {1, int32_t(indices.size()), padding ? 1 : 0, mask ? 1 : 0};
  if (layout) props.layout = layout;
}

}  // namespace

void TileLoadOp::build(OpBuilder &builder, OperationState &state, VectorType resultType, Value base,
                       ValueRange indices, TileSliceLayout layout) {
  // The conversion to `Type` selects the overload for a single result type. The two null values
  // mean no padding and no mask, so the whole tile is loaded.
  build(builder, state, Type(resultType), base, indices, Value(), Value(), layout);
}
void TileLoadOp::build(OpBuilder &builder, OperationState &state, VectorType resultType, Value base,
                       ValueRange indices) {
  build(builder, state, resultType, base, indices, TileSliceLayout::Horizontal);
}
void TileLoadOp::build(OpBuilder &, OperationState &state, Type resultType, Value base,
                       ValueRange indices, Value padding, Value mask, TileSliceLayoutAttr layout) {
  addOperands(state, base, indices, padding, mask, layout);
  state.addTypes(resultType);
}
void TileLoadOp::build(OpBuilder &, OperationState &state, TypeRange resultTypes, Value base,
                       ValueRange indices, Value padding, Value mask, TileSliceLayoutAttr layout) {
  addOperands(state, base, indices, padding, mask, layout);
  state.addTypes(resultTypes);
}
void TileLoadOp::build(OpBuilder &builder, OperationState &state, Type resultType, Value base,
                       ValueRange indices, Value padding, Value mask, TileSliceLayout layout) {
  build(builder, state, resultType, base, indices, padding, mask,
        TileSliceLayoutAttr::get(state.getContext(), layout));
}
void TileLoadOp::build(OpBuilder &builder, OperationState &state, TypeRange resultTypes, Value base,
                       ValueRange indices, Value padding, Value mask, TileSliceLayout layout) {
  build(builder, state, resultTypes, base, indices, padding, mask,
        TileSliceLayoutAttr::get(state.getContext(), layout));
}

// $base `[` $indices `]` (`,` $padding^? `,` $mask)? (`layout` $layout^)? attr-dict
//   `:` type($base) `,` type($result)
ParseResult TileLoadOp::parse(OpAsmParser &parser, OperationState &state) {
  OpAsmParser::UnresolvedOperand base;
  SmallVector<OpAsmParser::UnresolvedOperand, 4> indices;
  std::optional<OpAsmParser::UnresolvedOperand> padding, mask;
  if (parser.parseOperand(base) || parser.parseLSquare() || parser.parseOperandList(indices) ||
      parser.parseRSquare())
    return failure();
  // Once the first comma is there the second is required, but either operand may be absent.
  // `%b[%i, %j], , %m` therefore parses, and the missing padding is left for the verifier to
  // report.
  if (succeeded(parser.parseOptionalComma()) &&
      (parseOptionalOperand(parser, padding) || parser.parseComma() ||
       parseOptionalOperand(parser, mask)))
    return failure();
  Properties &props = state.getOrAddProperties<Properties>();
  MemRefType baseType;
  VectorType resultType;
  if (parseOptionalLayoutClause(parser, props.layout) ||
      parseCheckedAttrDict(parser, state, &verifyInherentAttrs) || parser.parseColon() ||
      parser.parseType(baseType) || parser.parseComma() || parser.parseType(resultType))
    return failure();
  // The counts come from the operands actually read, so the text does not need to spell them.
  props.operandSegmentSizes = {1, int32_t(indices.size()), padding ? 1 : 0, mask ? 1 : 0};
  // The types of the padding and the mask follow from the result type, so it must be a tile
  // before they are resolved.
  if (checkParsedType(parser, kTile, "result", resultType)) return failure();
  Type index = parser.getBuilder().getIndexType();
  state.addTypes(resultType);
  // The order is again that of the groups: base, indices, padding, mask. It has to match the
  // segment sizes set above.
  if (parser.resolveOperand(base, baseType, state.operands) ||
      parser.resolveOperands(indices, index, state.operands))
    return failure();
  // For a `vector<[4]x[4]xi32>` result the padding is resolved as `i32` and the mask as
  // `vector<[4]x[4]xi1>`, which is why the text gives neither type.
  if (padding && parser.resolveOperand(*padding, resultType.getElementType(), state.operands))
    return failure();
  if (mask && parser.resolveOperand(*mask, maskTypeOf(resultType), state.operands))
    return failure();
  return success();
}

void TileLoadOp::print(OpAsmPrinter &printer) {
  printer << " " << getBase() << "[";
  printer.printOperands(getIndices());
  printer << "]";
  // Testing the mask alone is enough, since a verified operation has both padding and mask or
  // neither.
  if (Value mask = getMask()) {
    printer << ",";
    if (Value padding = getPadding()) printer << " " << padding;
    printer << ", " << mask;
  }
  printLayoutClause(printer, getLayoutAttr());
  // The segment sizes are hidden because the parser counts them again from the operands.
  printer.printOptionalAttrDict(getOperation()->getAttrDictionary().getValue(),
                                {"operandSegmentSizes", "layout"});
  printer << " : " << getBase().getType() << ", " << getType();
}

LogicalResult TileLoadOp::verifyInvariantsImpl() {
  Operation *op = getOperation();
  // The result check is handed over as a callback, so `checkCountedOperandGroups` decides when it
  // runs among its own checks. The code below needs both to have passed.
  if (failed(kLayoutAttr(op, getLayoutAttr(), "layout")) ||
      failed(checkCountedOperandGroups(op, kGroups, groupExtents<4>(*this), [&] {
        return kTile(op, op->getResult(0).getType(), "result", 0);
      })))
    return failure();
  VectorType result = getType();
  if (result.getElementType() != elementTypeOf(getBase().getType()))
    return emitBrokenRelation(op, "all of {result, base} have same element type");
  Value padding = getPadding(), mask = getMask();
  if (padding && padding.getType() != result.getElementType())
    return emitBrokenRelation(op, "padding type matches element type of result");
  // Unlike the slice operations, this one masks the whole tile: a `vector<[8]x[8]xi16>` result
  // needs `vector<[8]x[8]xi1>`, not a single row.
  if (mask && !isMaskOf(mask.getType(), result))
    return emitBrokenRelation(op, "mask has i1 element type and same shape as result");
  // Being last, this reports a lone padding or mask only when its type is right; a wrong type is
  // reported first.
  if (bool(padding) != bool(mask))
    return emitBrokenRelation(op, "both `padding` and `mask` should be provided or neither");
  return success();
}

void TileLoadOp::getEffects(SmallVectorImpl<MemoryEffects::EffectInstance> &effects) {
  // The read is on group 0, the base memref. The indices, padding and mask are plain values and
  // get no effect.
  appendEffectsOnGroup(getOperation(), getKivOperandIndexAndLength(0), MemoryEffects::Read::get(),
                       effects);
}

}  // namespace qorvel::arm_sme
