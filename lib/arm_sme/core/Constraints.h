// The constraint checks that the operations' verifiers and parsers share. Each constraint is a
// predicate and its summary, defined once under its numbered name, with a readable name beside
// it for the operations to use. Internal to the library.
#ifndef ARM_SME_CORE_CONSTRAINTS_H
#define ARM_SME_CORE_CONSTRAINTS_H

#include "arm_sme/OpBase.h"
#include "qorvel/OpAsm.h"
#include "qorvel/Operation.h"

namespace qorvel::arm_sme {

/// A constraint on the type of an operand or a result.
struct TypeConstraint {
  bool (*predicate)(Type);
  StringRef summary;
  /// Which of the constraints' question slots remembers the answer for each type: the row's
  /// place in `ARM_SME_TYPE_CONSTRAINTS`; none when negative.
  int slot = -1;

  /// Whether the type satisfies the predicate, remembered in the type when the constraint has
  /// a slot.
  bool holds(Type type) const;
  /// Succeeds when the type satisfies the predicate; otherwise reports on the operation
  /// "KIND #INDEX must be SUMMARY, but got TYPE" and fails. `valueKind` is "operand" or
  /// "result"; `index` counts across all operand (or result) groups.
  LogicalResult operator()(Operation *op, Type type, StringRef valueKind, unsigned index) const {
    return holds(type) ? success() : report(op, type, valueKind, index);
  }
  /// The failure's report; kept out of line, as it is rarely needed.
  LogicalResult report(Operation *op, Type type, StringRef valueKind, unsigned index) const;
};

/// A constraint on an inherent attribute. A null attribute always passes: whether a required
/// one is present is for the operation's own verifier.
struct AttrConstraint {
  bool (*predicate)(Attribute);
  StringRef summary;

  /// On failure calls the emitter once and appends "attribute 'NAME' failed to satisfy
  /// constraint: SUMMARY". An empty emitter reports nothing; the check still fails.
  LogicalResult operator()(Attribute attr, StringRef name, ErrorEmitter emitError) const;
  /// The same, reported on the operation ("'OP' op attribute ...").
  LogicalResult operator()(Operation *op, Attribute attr, StringRef name) const {
    return !attr || predicate(attr) ? success() : report(op, name);
  }
  /// The failure's report on the operation; kept out of line, as it is rarely needed.
  LogicalResult report(Operation *op, StringRef name) const;
};

// The predicates behind the constraints below.
bool isTile(Type type);
bool isIndex(Type type);
bool isSveVector(Type type);
bool isHalfFloatWideningInput(Type type);
bool isNonTokenVector(Type type);
bool isF32Tile(Type type);
bool isNonTokenMemRef(Type type);
bool isSvePredicate(Type type);
bool isI16WideningInput(Type type);
bool isI32Tile(Type type);
bool isFourWayInput(Type type);
bool isFourWayTile(Type type);
bool isNonTokenMemRef2D(Type type);
bool isTavrinCompatible(Type type);
bool isTavrinPointer(Type type);
bool isI32(Type type);
bool isMopPredicate(Type type);
bool isMopInput(Type type);
bool isLayoutAttr(Attribute attr);
bool isCombiningKindAttr(Attribute attr);
bool isTypeSizeAttr(Attribute attr);
bool isI32Attr(Attribute attr);

// Every type constraint, one row each: the series and number of its defining name, its readable
// name, its predicate and its summary. A constraint's question slot is its row's place.
// clang-format off
#define ARM_SME_TYPE_CONSTRAINTS(ROW)                                                             \
  ROW(ArmSMEOps1, kTile, isTile, "a vector type that fits into a SME tile")                       \
  ROW(ArmSMEOps2, kIndex, isIndex, "index")                                                       \
  ROW(ArmSMEOps3, kSveVector, isSveVector, "a vector type that matches the size of a SVE vector") \
  ROW(ArmSMEOps4, kHalfFloatWideningInput, isHalfFloatWideningInput,                              \
      " of ranks 1scalable vector of 16-bit float or bfloat16 type values of length 8")           \
  ROW(ArmSMEOps5, kAnyVector, isNonTokenVector, "vector of any non-token type values")            \
  ROW(ArmSMEOps6, kF32Tile, isF32Tile, "vector<[4]x[4]xf32> of 32-bit float values")              \
  ROW(ArmSMEOps7, kMemRef, isNonTokenMemRef, "memref of any non-token type values")               \
  ROW(ArmSMEOps8, kSvePredicate, isSvePredicate,                                                  \
      "a vector type that matches the size of a SVE predicate")                                   \
  ROW(ArmSMEOps9, kIndices, isIndex, "variadic of index")                                         \
  ROW(ArmSMEOps10, kI16WideningInput, isI16WideningInput,                                         \
      " of ranks 1scalable vector of 16-bit signless integer values of length 8")                 \
  ROW(ArmSMEOps11, kI32Tile, isI32Tile, "vector<[4]x[4]xi32> of 32-bit signless integer values")  \
  ROW(ArmSMEOps12, kFourWayInput, isFourWayInput,                                                 \
      " of ranks 1scalable vector of 8-bit signless integer values of length 16 or "              \
      " of ranks 1scalable vector of 16-bit signless integer values of length 8")                 \
  ROW(ArmSMEOps13, kFourWayTile, isFourWayTile,                                                   \
      "vector<[4]x[4]xi32> of 32-bit signless integer values or "                                 \
      "vector<[2]x[2]xi64> of 64-bit signless integer values")                                    \
  ROW(ArmSMEOps14, kMemRef2D, isNonTokenMemRef2D, "2D memref of any non-token type values")       \
  ROW(ArmSMEIntrinsicOps1, kTavrinCompatible, isTavrinCompatible,                                 \
      "Tavrin dialect-compatible type")                                                           \
  ROW(ArmSMEIntrinsicOps2, kIntrPredicate, isSvePredicate,                                        \
      "a vector type that matches the size of a SVE predicate")                                   \
  ROW(ArmSMEIntrinsicOps3, kTavrinPointer, isTavrinPointer, "Tavrin pointer type")                \
  ROW(ArmSMEIntrinsicOps4, kI32, isI32, "32-bit signless integer")                                \
  ROW(ArmSMEIntrinsicOps5, kMopPredicate, isMopPredicate,                                         \
      "a vector type that is a supported predicate for the SME MOP instructions")                 \
  ROW(ArmSMEIntrinsicOps6, kMopInput, isMopInput,                                                 \
      "a vector type that is a supported input for the SME MOP instructions")                     \
  ROW(ArmSMEIntrinsicOps7, kIntrSveVector, isSveVector,                                           \
      "a vector type that matches the size of a SVE vector")
// clang-format on

namespace detail {
/// Each type constraint's place in the list, which is its question slot.
enum TypeConstraintRow : int {
#define ARM_SME_TYPE_CONSTRAINT_ROW(SERIES, NAME, PREDICATE, SUMMARY) k##SERIES,
  ARM_SME_TYPE_CONSTRAINTS(ARM_SME_TYPE_CONSTRAINT_ROW)
#undef ARM_SME_TYPE_CONSTRAINT_ROW
      kTypeConstraintRows
};
}  // namespace detail

/// How many question slots the type constraints use.
inline constexpr unsigned kTypeConstraintCount = detail::kTypeConstraintRows;

/// The first of the question slots (`Type::answer`) that the type constraints use, one each by
/// their `slot`: reserved on first use, so that loading the library runs nothing; negative
/// when the host had too few left.
inline int firstTypeConstraintSlot() {
  static const int first = qorvel::detail::reserveTypeQuestions(kTypeConstraintCount);
  return first;
}

inline bool TypeConstraint::holds(Type type) const {
  int first = slot < 0 ? -1 : firstTypeConstraintSlot();
  return type.answer(first < 0 ? -1 : first + slot, predicate);
}

// Each row's constraint under its numbered name, with its row's place as its slot, and its
// readable name beside it.
#define ARM_SME_TYPE_CONSTRAINT_ROW(SERIES, NAME, PREDICATE, SUMMARY)                             \
  inline constexpr TypeConstraint __qorvel_kiv_local_type_constraint_##SERIES{PREDICATE, SUMMARY, \
                                                                              detail::k##SERIES}; \
  inline constexpr auto &NAME = __qorvel_kiv_local_type_constraint_##SERIES;
ARM_SME_TYPE_CONSTRAINTS(ARM_SME_TYPE_CONSTRAINT_ROW)
#undef ARM_SME_TYPE_CONSTRAINT_ROW

// clang-format off
inline constexpr AttrConstraint __qorvel_kiv_local_attr_constraint_ArmSMEOps1{
    isLayoutAttr, "Layout of a tile slice"};
inline constexpr AttrConstraint __qorvel_kiv_local_attr_constraint_ArmSMEOps2{
    isCombiningKindAttr, "Kind of combining function"};
inline constexpr AttrConstraint __qorvel_kiv_local_attr_constraint_ArmSMEOps3{
    isTypeSizeAttr, "Size of a vector element type"};
inline constexpr AttrConstraint __qorvel_kiv_local_attr_constraint_ArmSMEIntrinsicOps1{
    isI32Attr, "32-bit signless integer attribute"};

// Readable names for the operations.
inline constexpr auto &kLayoutAttr = __qorvel_kiv_local_attr_constraint_ArmSMEOps1;
inline constexpr auto &kCombiningKindAttr = __qorvel_kiv_local_attr_constraint_ArmSMEOps2;
inline constexpr auto &kTypeSizeAttr = __qorvel_kiv_local_attr_constraint_ArmSMEOps3;
inline constexpr auto &kI32Attr = __qorvel_kiv_local_attr_constraint_ArmSMEIntrinsicOps1;
// clang-format on

/// A declared operand group: its arity and the constraint on each of its values.
struct OperandGroup {
  Arity arity;
  const TypeConstraint &constraint;
};

/// Checks the operand groups in declaration order, stopping at the first failure. `extents`
/// holds each group's (start, length), one per group. A group of one value that holds another
/// number reports "operand group starting at #N requires 1 element, but found C"; an optional
/// group with more than one, "... requires 0 or 1 element, but found C". Each value is checked
/// with its group's constraint under a running operand number.
LogicalResult checkOperandGroups(Operation *op, ArrayRef<OperandGroup> groups,
                                 ArrayRef<GroupExtent> extents);
/// The group checks of an operation whose segment counts may give a group of one value some
/// other number of values: first the walk of `checkOperandGroups`, but with every value of a
/// group of one checked whatever their number; then `checkResults`; then whether each group of
/// one holds exactly one, reported as `checkOperandGroups` words it. The relations that read
/// those values may run only after that.
LogicalResult checkCountedOperandGroups(Operation *op, ArrayRef<OperandGroup> groups,
                                        ArrayRef<GroupExtent> extents,
                                        function_ref<LogicalResult()> checkResults);

/// For a parser that tests a type before resolving operands: succeeds when the type satisfies
/// the constraint; otherwise reports at the operation's name "'NAME' must be SUMMARY, but got
/// TYPE", NAME being the value's declared name, and fails.
ParseResult checkParsedType(AsmParser &parser, const TypeConstraint &constraint,
                            StringRef valueName, Type type);

/// Reports on the operation "failed to verify that SUMMARY", for a relation between values that
/// does not hold, and fails.
LogicalResult emitBrokenRelation(Operation *op, StringRef summary);

}  // namespace qorvel::arm_sme

#endif
