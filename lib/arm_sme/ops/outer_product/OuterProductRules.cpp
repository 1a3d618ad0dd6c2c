// What the outer products share in their text and in their verification.
#include "arm_sme/ops/outer_product/OuterProductRules.h"

namespace qorvel::arm_sme {

// Holds the operand layout, the clause syntax and the checks that the plain and the widening outer
// products share. Operands lie flat in the order lhs, rhs, lhsMask, rhsMask, acc, and a count per
// group tells which of them are present. Parsing first collects unresolved names, then setCounts
// and resolveOperands turn them into that layout once the types are known. Printing and
// verification go the other way, through outerProductValues. Any change to the group order must be
// made in all of these places.
void addOuterProductOperands(OperationState &state, std::array<int32_t, 5> &counts, Value lhs,
                             Value rhs, Value lhsMask, Value rhsMask, Value acc) {
  state.addOperands({lhs, rhs});
  // Both required groups count one; an optional group is raised below. With just `acc` the counts
  // end as {1, 1, 0, 0, 1} over three operands.
  counts = {1, 1, 0, 0, 0};
  const Value optional[] = {lhsMask, rhsMask, acc};
  for (unsigned i = 0; i < 3; ++i) {
    if (!optional[i]) continue;
    state.addOperands(optional[i]);
    // Groups 0 and 1 are the inputs, so optional value i belongs to group 2 + i.
    counts[2 + i] = 1;
  }
}

namespace detail {
namespace {

// The position is that of the operation's name, not of the repeated keyword.
ParseResult reportRepeatedClause(OpAsmParser &parser, StringRef keyword) {
  return parser.emitError(parser.getNameLoc())
         << "`" << keyword << "` clause can appear at most once in the expansion of the oilist "
         << "directive";
}

/// An operand that may be left out; one that begins but is malformed fails.
ParseResult parseOptional(OpAsmParser &parser,
                          std::optional<OpAsmParser::UnresolvedOperand> &result) {
  OpAsmParser::UnresolvedOperand operand;
  OptionalParseResult parsed = parser.parseOptionalOperand(operand);
  // No value means that no operand began here, which is fine and leaves `result` unset.
  if (!parsed.has_value()) return success();
  if (*parsed) return failure();
  result = operand;
  return success();
}

}  // namespace

OuterProductValues outerProductValues(Operation *op, const Counts &counts) {
  // The start of a group depends on the counts before it: with {1, 1, 0, 0, 1}, `acc` is operand
  // 2, and both masks come back null.
  auto value = [&](unsigned group) {
    auto [start, length] =
        groupExtent(OuterProductGroups::arities, counts.data(), group, op->getNumOperands());
    return length ? op->getOperand(start) : Value();
  };
  return {value(0), value(1), value(2), value(3), value(4)};
}

ParseResult parseOperandsAndClauses(OpAsmParser &parser, OuterProductText &text, bool withKind) {
  if (parser.parseOperand(text.lhs) || parser.parseComma() || parser.parseOperand(text.rhs))
    return failure();
  bool seenKind = false, seenAcc = false, seenMasks = false;
  // Each round reads one clause, so they may come in any order; the first token that opens none
  // ends the loop.
  while (true) {
    // Without `withKind` the keyword is not consumed, so a `kind` clause ends the loop and is left
    // to the caller's next parse step.
    if (withKind && succeeded(parser.parseOptionalKeyword("kind"))) {
      if (seenKind) return reportRepeatedClause(parser, "kind");
      seenKind = true;
      if (parser.parseCustomAttributeWithFallback(text.kind)) return failure();
    } else if (succeeded(parser.parseOptionalKeyword("acc"))) {
      // A flag is needed because `acc()` is accepted and leaves `text.acc` empty, so the operand
      // alone could not reveal a repeat.
      if (seenAcc) return reportRepeatedClause(parser, "acc");
      seenAcc = true;
      if (parser.parseLParen() || parseOptional(parser, text.acc) || parser.parseRParen())
        return failure();
    } else if (succeeded(parser.parseOptionalKeyword("masks"))) {
      if (seenMasks) return reportRepeatedClause(parser, "masks");
      seenMasks = true;
      // Either side may be blank, as in `masks(, %m)`. The comma is still required, and a lone
      // mask is rejected later by verifyInputsAndMasks.
      if (parser.parseLParen() || parseOptional(parser, text.lhsMask) || parser.parseComma() ||
          parseOptional(parser, text.rhsMask) || parser.parseRParen())
        return failure();
    } else {
      return success();
    }
  }
}

void setCounts(Counts &counts, const OuterProductText &text) {
  // Must agree with the operands that resolveOperands appends: both test the same optionals in the
  // same group order.
  counts = {1, 1, text.lhsMask ? 1 : 0, text.rhsMask ? 1 : 0, text.acc ? 1 : 0};
}

ParseResult resolveOperands(OpAsmParser &parser, const OuterProductText &text, Type lhsType,
                            Type rhsType, Type accType, OperationState &state) {
  // Each call appends to `state.operands`, so the order of these steps is the operand order that
  // the counts describe.
  if (parser.resolveOperand(text.lhs, lhsType, state.operands) ||
      parser.resolveOperand(text.rhs, rhsType, state.operands))
    return failure();
  // Mask types are not written in the text but derived from the input. The cast requires the
  // caller to have checked that `lhsType` is a vector.
  if (text.lhsMask &&
      parser.resolveOperand(*text.lhsMask, maskTypeOf(cast<VectorType>(lhsType)), state.operands))
    return failure();
  if (text.rhsMask &&
      parser.resolveOperand(*text.rhsMask, maskTypeOf(cast<VectorType>(rhsType)), state.operands))
    return failure();
  if (text.acc && parser.resolveOperand(*text.acc, accType, state.operands)) return failure();
  return success();
}

void printOuterProduct(OpAsmPrinter &printer, Operation *op, const Counts &counts,
                       CombiningKindAttr kind, ArrayRef<StringRef> elided) {
  OuterProductValues values = outerProductValues(op, counts);
  printer << " " << values.lhs << ", " << values.rhs;
  if (kind) {
    printer << " kind";
    printer.printStrippedAttrOrType(kind);
  }
  if (values.acc) printer << " acc(" << values.acc << ")";
  // The clause is written even for one mask, with the other side blank, so that such an operation
  // can still be printed and read back.
  if (values.lhsMask || values.rhsMask) {
    printer << " masks(";
    if (values.lhsMask) printer << values.lhsMask;
    printer << ", ";
    if (values.rhsMask) printer << values.rhsMask;
    printer << ")";
  }
  printer.printOptionalAttrDict(op->getAttrDictionary().getValue(), elided);
  // Mask and `acc` types are left out, since the parser works them out from the types it reads.
  printer << " : " << values.lhs.getType() << ", " << values.rhs.getType();
}

LogicalResult checkValues(Operation *op, const Counts &counts, const OuterProductConstraints &c) {
  // Each group's start and length come from the counts, so a check runs on the operands that
  // really belong to it.
  std::array<GroupExtent, 5> extents;
  for (unsigned group = 0; group < 5; ++group)
    extents[group] =
        groupExtent(OuterProductGroups::arities, counts.data(), group, op->getNumOperands());
  // The relations read one `lhs` and one `rhs`; any other count would print as another
  // operation.
  const OperandGroup values[] = {
      {kOne, c.lhs}, {kOne, c.rhs}, {kOptional, c.mask}, {kOptional, c.mask}, {kOptional, c.acc}};
  // The result check is passed as a callable, so that checkCountedOperandGroups decides when it
  // runs.
  return checkCountedOperandGroups(
      op, values, extents, [&] { return c.result(op, op->getResult(0).getType(), "result", 0); });
}

LogicalResult verifyInputsAndMasks(Operation *op, const OuterProductValues &values) {
  Type lhs = values.lhs.getType(), rhs = values.rhs.getType();
  // Once the types are equal, a mask that fits one input has the shape the other needs too.
  if (lhs != rhs) return emitBrokenRelation(op, "all of {lhs, rhs} have same type");
  if (values.lhsMask && !isMaskOf(values.lhsMask.getType(), cast<VectorType>(lhs)))
    return emitBrokenRelation(op, "lhsMask has i1 element type and same shape as lhs");
  if (values.rhsMask && !isMaskOf(values.rhsMask.getType(), cast<VectorType>(rhs)))
    return emitBrokenRelation(op, "rhsMask has i1 element type and same shape as rhs");
  // Shapes are checked first, so a lone mask of the wrong shape is reported for its shape and not
  // for its missing partner.
  if (bool(values.lhsMask) != bool(values.rhsMask))
    return emitBrokenRelation(op, "both `lhsMask` and `rhsMask` should be provided or neither");
  return success();
}

}  // namespace detail
}  // namespace qorvel::arm_sme
