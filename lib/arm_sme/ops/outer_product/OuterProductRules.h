// What the outer products share in their text and in their verification: the two operands and
// the optional clauses, the operand checks, and the relations between inputs and masks.
#ifndef ARM_SME_OPS_OUTER_PRODUCT_OUTERPRODUCTRULES_H
#define ARM_SME_OPS_OUTER_PRODUCT_OUTERPRODUCTRULES_H

#include "arm_sme/core/Constraints.h"
#include "arm_sme/core/ShapeRelations.h"
#include "arm_sme/ops/outer_product/OuterProductBase.h"

namespace qorvel::arm_sme::detail {

using Counts = std::array<int32_t, 5>;

/// The first value of each group of an operation, or null for an empty group.
struct OuterProductValues {
  Value lhs, rhs, lhsMask, rhsMask, acc;
};
OuterProductValues outerProductValues(Operation *op, const Counts &counts);

/// What the text gives before the attribute dictionary: `lhs`, `rhs` and the clauses.
struct OuterProductText {
  OpAsmParser::UnresolvedOperand lhs, rhs;
  std::optional<OpAsmParser::UnresolvedOperand> lhsMask, rhsMask, acc;
  /// Only with the kind clause, and only when it was written.
  CombiningKindAttr kind;
};

/// Reads `lhs`, `rhs` and the clauses, in any order and each at most once: `acc(...)`,
/// `masks(..., ...)` and, with `withKind`, `kind<...>`.
ParseResult parseOperandsAndClauses(OpAsmParser &parser, OuterProductText &text, bool withKind);
/// The counts of what the text gave.
void setCounts(Counts &counts, const OuterProductText &text);
/// Resolves the operands in group order: the masks with the types of their inputs with i1
/// elements, `acc` with `accType`.
ParseResult resolveOperands(OpAsmParser &parser, const OuterProductText &text, Type lhsType,
                            Type rhsType, Type accType, OperationState &state);

/// Writes what follows the name, up to and with the types of `lhs` and `rhs`: the two operands,
/// the kind clause when `kind` is given, the acc and masks clauses of the operands present, in
/// this order, and the discardable attributes but those named in `elided`.
void printOuterProduct(OpAsmPrinter &printer, Operation *op, const Counts &counts,
                       CombiningKindAttr kind, ArrayRef<StringRef> elided);

/// The constraints of one operation's values.
struct OuterProductConstraints {
  const TypeConstraint &lhs, &rhs, &mask, &acc, &result;
};
/// Checks each operand and the result with their constraints, then that `lhs` and `rhs` hold
/// one value each, on which the relations rely.
LogicalResult checkValues(Operation *op, const Counts &counts, const OuterProductConstraints &c);
/// The relations of the inputs and the masks: `lhs` and `rhs` of one type, each mask of its
/// input's shape with i1 elements, and the two masks together or not at all.
LogicalResult verifyInputsAndMasks(Operation *op, const OuterProductValues &values);

}  // namespace qorvel::arm_sme::detail

#endif
