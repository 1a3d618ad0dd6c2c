// `arm_sme.get_tile` and `arm_sme.zero`.
#include "arm_sme/ops/tile/TileCreation.h"

#include "arm_sme/core/Constraints.h"

namespace qorvel::arm_sme::detail {

// Only a vector type is demanded here; whether it is a tile is left to `verifyTileCreation`.
ParseResult parseAttrDictAndResultType(OpAsmParser &parser, OperationState &state) {
  VectorType resultType;
  if (parser.parseOptionalAttrDict(state.attributes) || parser.parseColon() ||
      parser.parseType(resultType))
    return failure();
  state.addTypes(resultType);
  return success();
}

void printAttrDictAndResultType(Operation *op, OpAsmPrinter &printer) {
  printer.printOptionalAttrDict(op->getAttrDictionary().getValue());
  // Writes the form that `parseAttrDictAndResultType` reads. Both this and the verifier take
  // result 0 unasked, so the operation must have a result.
  printer << " : " << op->getResult(0).getType();
}

LogicalResult verifyTileCreation(Operation *op) {
  return kTile(op, op->getResult(0).getType(), "result", 0);
}

}  // namespace qorvel::arm_sme::detail
