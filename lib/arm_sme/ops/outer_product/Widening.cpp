// The widening outer products: one parser, printer and verifier, and the three variants.
#include "arm_sme/ops/outer_product/Widening.h"

#include <string>

#include "arm_sme/ops/outer_product/OuterProductRules.h"

namespace qorvel::arm_sme {

// Parses, prints and verifies widening outer products, whose tile elements are a fixed multiple of
// the input element width. Each variant struct supplies the `lhs` constraint, the result
// constraint and that multiple, and the shared templates do the rest. The result type is written
// in the text because it is not derived from the inputs. Operand layout and clauses come from the
// shared outer product rules, without a kind clause.
struct Widening2WayFloat {
  static constexpr const TypeConstraint &lhs = kHalfFloatWideningInput;
  static constexpr const TypeConstraint &result = kF32Tile;
  static constexpr unsigned factor = 2;
};
struct Widening2WayInt {
  static constexpr const TypeConstraint &lhs = kI16WideningInput;
  static constexpr const TypeConstraint &result = kI32Tile;
  static constexpr unsigned factor = 2;
};
struct Widening4Way {
  static constexpr const TypeConstraint &lhs = kFourWayInput;
  static constexpr const TypeConstraint &result = kFourWayTile;
  // The ratio of tile to input element width: 8-bit inputs need a 32-bit tile, as 8 * 4 = 32.
  static constexpr unsigned factor = 4;
};

namespace {
// The cast needs a vector, and the width query an integer or float element.
unsigned elementWidth(Type vector) {
  return cast<VectorType>(vector).getElementType().getIntOrFloatBitWidth();
}
}  // namespace

// $lhs `,` $rhs oilist(`acc` `(` $acc `)` | `masks` `(` $lhsMask `,` $rhsMask `)`) attr-dict
//   `:` type($lhs) `,` type($rhs) `into` type($result)
template <class Variant>
ParseResult WideningRules<Variant>::parse(OpAsmParser &parser, OperationState &state,
                                          SegmentsRecord &record) {
  detail::OuterProductText text;
  Type lhsType, resultType;
  VectorType rhsType;
  // The types come last, so the operands stay unresolved until the whole text has been read.
  if (detail::parseOperandsAndClauses(parser, text, /*withKind=*/false) ||
      parser.parseOptionalAttrDict(state.attributes) || parser.parseColon() ||
      parser.parseType(lhsType) || parser.parseComma() || parser.parseType(rhsType) ||
      parser.parseKeyword("into") || parser.parseType(resultType))
    return failure();
  detail::setCounts(record.operandSegmentSizes, text);
  // The checks precede resolution because the mask types are derived by casting both input types
  // to vectors.
  if (checkParsedType(parser, Variant::lhs, "lhs", lhsType) ||
      checkParsedType(parser, kAnyVector, "rhs", rhsType) ||
      checkParsedType(parser, Variant::result, "result", resultType))
    return failure();
  state.addTypes(resultType);
  // `acc` has no written type and is given that of the result.
  return detail::resolveOperands(parser, text, lhsType, rhsType, resultType, state);
}

template <class Variant>
LogicalResult WideningRules<Variant>::verify(Operation *op, const SegmentsRecord &record) {
  const detail::Counts &counts = record.operandSegmentSizes;
  // `rhs`, masks and `acc` need only be vectors at this point; the comparisons below tie them to
  // `lhs` and the result.
  if (failed(detail::checkValues(
          op, counts, {Variant::lhs, kAnyVector, kAnyVector, kAnyVector, Variant::result})))
    return failure();
  detail::OuterProductValues values = detail::outerProductValues(op, counts);
  if (failed(detail::verifyInputsAndMasks(op, values))) return failure();
  Type result = op->getResult(0).getType();
  if (values.acc && values.acc.getType() != result)
    return emitBrokenRelation(op, "`result` and `acc` have the same type");
  // The constraints allow each type alone, not the pairing. With factor 2, a 16-bit input requires
  // a 32-bit tile element.
  if (elementWidth(result) != elementWidth(values.lhs.getType()) * Variant::factor)
    return emitBrokenRelation(
        op, "tile element size equals input element size * " + std::to_string(Variant::factor));
  return success();
}

// The member templates are defined in this source file, so each variant must be instantiated here
// for other files to link against it. A new variant needs its own line.
template struct WideningRules<Widening2WayFloat>;
template struct WideningRules<Widening2WayInt>;
template struct WideningRules<Widening4Way>;

namespace detail {
void printWidening(Operation *op, const SegmentsRecord &record, OpAsmPrinter &printer) {
  // The null kind suppresses the kind clause; the segment sizes are elided because parse rebuilds
  // them.
  printOuterProduct(printer, op, record.operandSegmentSizes, {}, {"operandSegmentSizes"});
  printer << " into " << op->getResult(0).getType();
}
}  // namespace detail

}  // namespace qorvel::arm_sme
