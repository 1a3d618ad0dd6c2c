/*
 * Parses and prints the pieces of text that the tile operations share. An optional piece that is
 * absent counts as success and leaves the output argument untouched, so callers can chain the
 * calls with `||`.
 */
#include "arm_sme/ops/tile/Syntax.h"

namespace qorvel::arm_sme {

ParseResult parseOptionalLayoutClause(OpAsmParser &parser, TileSliceLayoutAttr &layout) {
  if (failed(parser.parseOptionalKeyword("layout"))) return success();
  return parser.parseCustomAttributeWithFallback(layout);
}

void printLayoutClause(OpAsmPrinter &printer, TileSliceLayoutAttr layout) {
  if (!layout || layout.getValue() == TileSliceLayout::Horizontal) return;
  printer << " layout";
  printer.printStrippedAttrOrType(layout);
}

ParseResult parseCheckedAttrDict(OpAsmParser &parser, OperationState &state,
                                 InherentAttrCheck check) {
  // Taken before the dictionary is read, because the parser has moved past it by the time the
  // check runs.
  SMLoc location = parser.getCurrentLocation();
  if (parser.parseOptionalAttrDict(state.attributes)) return failure();
  return check(state.name, state.attributes, [&]() -> InFlightDiagnostic {
    InFlightDiagnostic diagnostic = parser.emitError(location);
    diagnostic << "'" << state.name.getStringRef() << "' op ";
    return diagnostic;
  });
}

ParseResult parseOptionalOperand(OpAsmParser &parser,
                                 std::optional<OpAsmParser::UnresolvedOperand> &operand) {
  OpAsmParser::UnresolvedOperand parsed;
  // There are three outcomes: no value means no operand comes next, a failure means one began but
  // is malformed, and success fills `parsed`.
  OptionalParseResult result = parser.parseOptionalOperand(parsed);
  if (!result.has_value()) return success();
  if (result.value()) return failure();
  operand = parsed;
  return success();
}

}  // namespace qorvel::arm_sme
