// `arm_sme.copy_tile`.
#include "arm_sme/ops/tile/CopyTile.h"

#include "arm_sme/ops/tile/Rules.h"
#include "arm_sme/ops/tile/TileCreation.h"

namespace qorvel::arm_sme {

// Builds, infers, parses, prints and verifies an operation with one tile operand and a result of
// the same type. Because the types are equal, the text carries just the result type, and inference
// copies it from the operand. The builders with explicit types do not compare them; the verifier
// does.
void CopyTileOp::build(OpBuilder &, OperationState &state, Type resultType, Value tile) {
  state.addOperands(tile);
  state.addTypes(resultType);
}
void CopyTileOp::build(OpBuilder &, OperationState &state, Value tile) {
  state.addOperands(tile);
  // Inference reads operand 0, so the tile has to be added first.
  inferFromState<CopyTileOp>(state);
}
void CopyTileOp::build(OpBuilder &, OperationState &state, TypeRange resultTypes, Value tile) {
  state.addOperands(tile);
  state.addTypes(resultTypes);
}

LogicalResult CopyTileOp::inferReturnTypes(QorvelContext *, std::optional<Location>,
                                           ValueRange operands, DictionaryAttr, PropertyRef,
                                           RegionRange, SmallVectorImpl<Type> &inferred) {
  return inferTypeOfOperand(operands, 0, inferred);
}

// $tile attr-dict `:` type($result); the tile has the result's type.
ParseResult CopyTileOp::parse(OpAsmParser &parser, OperationState &state) {
  OpAsmParser::UnresolvedOperand tile;
  if (parser.parseOperand(tile) || detail::parseAttrDictAndResultType(parser, state))
    return failure();
  // The helper has to run first, since the operand is resolved with the result type it put into
  // the state.
  return parser.resolveOperand(tile, state.types.front(), state.operands);
}

void CopyTileOp::print(OpAsmPrinter &printer) {
  printer << " " << getTile();
  detail::printAttrDictAndResultType(getOperation(), printer);
}

LogicalResult CopyTileOp::verifyInvariantsImpl() {
  Operation *op = getOperation();
  Type tile = op->getOperand(0).getType(), result = op->getResult(0).getType();
  // Both are checked as tiles before being compared, so a non-tile type is reported as such and
  // not as a mismatch.
  if (failed(kTile(op, tile, "operand", 0)) || failed(kTile(op, result, "result", 0)))
    return failure();
  if (tile != result) return emitBrokenRelation(op, "all of {tile, result} have same type");
  return success();
}

}  // namespace qorvel::arm_sme
