// `arm_sme.outerproduct`.
#include "arm_sme/ops/outer_product/OuterProduct.h"

#include "arm_sme/ops/outer_product/OuterProductRules.h"

namespace qorvel::arm_sme {
namespace {

// Builds, infers, parses, prints and verifies an outer product of two vectors, with an optional
// combining kind, accumulator and pair of masks. The tile type is computed from the `lhs` type,
// and inference and the parser share that computation. Operands are stored flat, and
// `operandSegmentSizes` tells which optional ones are there, so the builders and the parser must
// keep the two in step. The verifier checks single values first and relations after, since the
// relations rely on one `lhs` and one `rhs` being present.
Type makeTile(Type input) {
  auto vector = cast<VectorType>(input);
  // Only the leading dimension is read and both result dimensions are scalable: vector<[4]xf32>
  // gives vector<[4]x[4]xf32>.
  int64_t size = vector.getDimSize(0);
  return VectorType::get({size, size}, vector.getElementType(), {true, true});
}
/// The tile an outer product of inputs of this type forms: `vector<[N]x[N]xE>`.
VectorType tileFor(VectorType input) {
  // The parser, the verifier and inference each ask for the tile of every outer product. The
  // slot is reserved on first use, so that loading the library runs nothing.
  static const int slot = qorvel::detail::reserveTypeDerivations(1);
  // makeTile depends on nothing but the input type, which is what allows its result to be tied to
  // that type through the slot.
  return cast<VectorType>(input.derive(slot, makeTile));
}

/// What every typed builder does before the result types: the operands, their counts and a
/// kind that is given.
void addOperandsAndKind(OperationState &state, Value lhs, Value rhs, Value lhsMask, Value rhsMask,
                        Value acc, CombiningKindAttr kind) {
  auto &props = state.getOrAddProperties<OuterProductOp::Properties>();
  addOuterProductOperands(state, props.operandSegmentSizes, lhs, rhs, lhsMask, rhsMask, acc);
  // A null kind leaves the property as it was instead of clearing it.
  if (kind) props.kind = kind;
}

}  // namespace

void OuterProductOp::build(OpBuilder &, OperationState &state, Type resultType, Value lhs,
                           Value rhs, Value lhsMask, Value rhsMask, Value acc,
                           CombiningKindAttr kind) {
  // The result type is taken as given; a type that is not the tile of `lhs` is caught by the
  // verifier.
  addOperandsAndKind(state, lhs, rhs, lhsMask, rhsMask, acc, kind);
  state.addTypes(resultType);
}
void OuterProductOp::build(OpBuilder &, OperationState &state, Value lhs, Value rhs, Value lhsMask,
                           Value rhsMask, Value acc, CombiningKindAttr kind) {
  addOperandsAndKind(state, lhs, rhs, lhsMask, rhsMask, acc, kind);
  // Inference looks at the operands, so they must already be in the state.
  inferFromState<OuterProductOp>(state);
}
void OuterProductOp::build(OpBuilder &, OperationState &state, TypeRange resultTypes, Value lhs,
                           Value rhs, Value lhsMask, Value rhsMask, Value acc,
                           CombiningKindAttr kind) {
  addOperandsAndKind(state, lhs, rhs, lhsMask, rhsMask, acc, kind);
  state.addTypes(resultTypes);
}
void OuterProductOp::build(OpBuilder &builder, OperationState &state, Type resultType, Value lhs,
                           Value rhs, Value lhsMask, Value rhsMask, Value acc, CombiningKind kind) {
  // The enum overloads wrap the kind in an attribute, so unlike the attribute overloads they
  // always set the property.
  build(builder, state, resultType, lhs, rhs, lhsMask, rhsMask, acc,
        CombiningKindAttr::get(state.getContext(), kind));
}
void OuterProductOp::build(OpBuilder &builder, OperationState &state, Value lhs, Value rhs,
                           Value lhsMask, Value rhsMask, Value acc, CombiningKind kind) {
  build(builder, state, lhs, rhs, lhsMask, rhsMask, acc,
        CombiningKindAttr::get(state.getContext(), kind));
}
void OuterProductOp::build(OpBuilder &builder, OperationState &state, TypeRange resultTypes,
                           Value lhs, Value rhs, Value lhsMask, Value rhsMask, Value acc,
                           CombiningKind kind) {
  build(builder, state, resultTypes, lhs, rhs, lhsMask, rhsMask, acc,
        CombiningKindAttr::get(state.getContext(), kind));
}

LogicalResult OuterProductOp::inferReturnTypes(QorvelContext *, std::optional<Location>,
                                               ValueRange operands, DictionaryAttr, PropertyRef,
                                               RegionRange, SmallVectorImpl<Type> &inferred) {
  // The list is sized before the checks, so it holds one entry even when inference fails.
  inferred.resize(1);
  // A missing or null first operand fails quietly, without a diagnostic.
  if (operands.empty() || !operands[0]) return failure();
  auto input = dyn_cast<VectorType>(operands[0].getType());
  // A rank-0 vector has no dimension 0 from which makeTile could take the tile size.
  if (!input || input.getRank() < 1) return failure();
  inferred[0] = tileFor(input);
  return success();
}

// $lhs `,` $rhs oilist(`kind` $kind | `acc` `(` $acc `)` | `masks` `(` $lhsMask `,` $rhsMask `)`)
//   attr-dict `:` type($lhs) `,` type($rhs)
ParseResult OuterProductOp::parse(OpAsmParser &parser, OperationState &state) {
  detail::OuterProductText text;
  if (detail::parseOperandsAndClauses(parser, text, /*withKind=*/true)) return failure();
  Properties &props = state.getOrAddProperties<Properties>();
  // Without a kind clause the property keeps what it already had.
  if (text.kind) props.kind = text.kind;

  // Taken before the dictionary is read, so that errors about its attributes point at its start
  // and not past its end.
  SMLoc dictLoc = parser.getCurrentLocation();
  if (parser.parseOptionalAttrDict(state.attributes)) return failure();
  auto emitError = [&] {
    return parser.emitError(dictLoc) << "'" << state.name.getStringRef() << "' op ";
  };
  if (failed(verifyInherentAttrs(state.name, state.attributes, emitError))) return failure();

  VectorType lhsType, rhsType;
  if (parser.parseColon() || parser.parseType(lhsType) || parser.parseComma() ||
      parser.parseType(rhsType))
    return failure();
  detail::setCounts(props.operandSegmentSizes, text);
  // This must come before tileFor and resolveOperands, which derive the tile and mask types from
  // these two.
  if (checkParsedType(parser, kSveVector, "lhs", lhsType) ||
      checkParsedType(parser, kSveVector, "rhs", rhsType))
    return failure();

  // Only `lhs` shapes the tile here. A differing `rhs` type still parses and is left to the
  // verifier, which requires both types to be equal.
  VectorType tile = tileFor(lhsType);
  state.addTypes(tile);
  // The text gives `acc` no type of its own, so it is resolved with the tile type.
  return detail::resolveOperands(parser, text, lhsType, rhsType, tile, state);
}

void OuterProductOp::print(OpAsmPrinter &printer) {
  // `add` is never written, nor a kind cleared to null, which reads as `add`.
  CombiningKindAttr kind = getKindAttr();
  if (kind && kind.getValue() == CombiningKind::Add) kind = {};
  // The segment sizes are elided because parsing recomputes them from the clauses, and the kind
  // because it has its own clause.
  detail::printOuterProduct(printer, getOperation(), getProperties().operandSegmentSizes, kind,
                            {"operandSegmentSizes", "kind"});
}

LogicalResult OuterProductOp::verifyInvariantsImpl() {
  Operation *op = getOperation();
  const Properties &props = getProperties();
  // The same kTile constraint serves `acc` and the result; how they relate to the inputs is
  // checked below.
  if (failed(kCombiningKindAttr(op, props.kind, "kind")) ||
      failed(detail::checkValues(op, props.operandSegmentSizes,
                                 {kSveVector, kSveVector, kSvePredicate, kTile, kTile})))
    return failure();
  // Safe to split only now: checkValues has established one `lhs` and one `rhs`, so neither is
  // null below.
  detail::OuterProductValues values = detail::outerProductValues(op, props.operandSegmentSizes);
  if (failed(detail::verifyInputsAndMasks(op, values))) return failure();
  if (!isTileOf(getType(), cast<VectorType>(values.lhs.getType())))
    return emitBrokenRelation(op, "resulttype is derived from `lhs` and `rhs`");
  // With the result known to be the tile of `lhs`, comparing `acc` with the result ties it to the
  // inputs as well.
  if (values.acc && values.acc.getType() != getType())
    return emitBrokenRelation(op, "acctype is derived from `lhs` and `rhs`");
  return success();
}

}  // namespace qorvel::arm_sme
