// The constraint checks that the operations' verifiers and parsers share. Each constraint is a
// predicate and its summary, defined once under its numbered name, with a readable name beside
// it for the operations to use. Internal to the library.
#ifndef ARM_SME_CORE_CONSTRAINTS_H
#define ARM_SME_CORE_CONSTRAINTS_H

#include "arm_sme/OpBase.h"
#include "qorvel/OpAsm.h"
#include "qorvel/Operation.h"

namespace qorvel::arm_sme {

/// The first of the question slots (`Type::answer`) that the type constraints use, one each by
/// their `slot`; negative when the host had none to give.
extern const int kTypeConstraintSlots;

/// A constraint on the type of an operand or a result.
struct TypeConstraint {
  bool (*predicate)(Type);
  StringRef summary;
  /// Which of the constraints' question slots remembers the answer for each type; none when
  /// negative.
  int slot = -1;

  bool holds(Type type) const {
    return type.answer(slot < 0 || kTypeConstraintSlots < 0 ? -1 : kTypeConstraintSlots + slot,
                       predicate);
  }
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

// clang-format off
inline constexpr TypeConstraint __qorvel_kiv_local_type_constraint_ArmSMEOps1{
    isTile, "a vector type that fits into a SME tile", 0};
inline constexpr TypeConstraint __qorvel_kiv_local_type_constraint_ArmSMEOps2{
    isIndex, "index", 1};
inline constexpr TypeConstraint __qorvel_kiv_local_type_constraint_ArmSMEOps3{
    isSveVector, "a vector type that matches the size of a SVE vector", 2};
inline constexpr TypeConstraint __qorvel_kiv_local_type_constraint_ArmSMEOps4{
    isHalfFloatWideningInput,
    " of ranks 1scalable vector of 16-bit float or bfloat16 type values of length 8", 3};
inline constexpr TypeConstraint __qorvel_kiv_local_type_constraint_ArmSMEOps5{
    isNonTokenVector, "vector of any non-token type values", 4};
inline constexpr TypeConstraint __qorvel_kiv_local_type_constraint_ArmSMEOps6{
    isF32Tile, "vector<[4]x[4]xf32> of 32-bit float values", 5};
inline constexpr TypeConstraint __qorvel_kiv_local_type_constraint_ArmSMEOps7{
    isNonTokenMemRef, "memref of any non-token type values", 6};
inline constexpr TypeConstraint __qorvel_kiv_local_type_constraint_ArmSMEOps8{
    isSvePredicate, "a vector type that matches the size of a SVE predicate", 7};
inline constexpr TypeConstraint __qorvel_kiv_local_type_constraint_ArmSMEOps9{
    isIndex, "variadic of index", 8};
inline constexpr TypeConstraint __qorvel_kiv_local_type_constraint_ArmSMEOps10{
    isI16WideningInput,
    " of ranks 1scalable vector of 16-bit signless integer values of length 8", 9};
inline constexpr TypeConstraint __qorvel_kiv_local_type_constraint_ArmSMEOps11{
    isI32Tile, "vector<[4]x[4]xi32> of 32-bit signless integer values", 10};
inline constexpr TypeConstraint __qorvel_kiv_local_type_constraint_ArmSMEOps12{
    isFourWayInput,
    " of ranks 1scalable vector of 8-bit signless integer values of length 16 or "
    " of ranks 1scalable vector of 16-bit signless integer values of length 8", 11};
inline constexpr TypeConstraint __qorvel_kiv_local_type_constraint_ArmSMEOps13{
    isFourWayTile,
    "vector<[4]x[4]xi32> of 32-bit signless integer values or "
    "vector<[2]x[2]xi64> of 64-bit signless integer values", 12};
inline constexpr TypeConstraint __qorvel_kiv_local_type_constraint_ArmSMEOps14{
    isNonTokenMemRef2D, "2D memref of any non-token type values", 13};

inline constexpr TypeConstraint __qorvel_kiv_local_type_constraint_ArmSMEIntrinsicOps1{
    isTavrinCompatible, "Tavrin dialect-compatible type", 14};
inline constexpr TypeConstraint __qorvel_kiv_local_type_constraint_ArmSMEIntrinsicOps2{
    isSvePredicate, "a vector type that matches the size of a SVE predicate", 15};
inline constexpr TypeConstraint __qorvel_kiv_local_type_constraint_ArmSMEIntrinsicOps3{
    isTavrinPointer, "Tavrin pointer type", 16};
inline constexpr TypeConstraint __qorvel_kiv_local_type_constraint_ArmSMEIntrinsicOps4{
    isI32, "32-bit signless integer", 17};
inline constexpr TypeConstraint __qorvel_kiv_local_type_constraint_ArmSMEIntrinsicOps5{
    isMopPredicate, "a vector type that is a supported predicate for the SME MOP instructions", 18};
inline constexpr TypeConstraint __qorvel_kiv_local_type_constraint_ArmSMEIntrinsicOps6{
    isMopInput, "a vector type that is a supported input for the SME MOP instructions", 19};
inline constexpr TypeConstraint __qorvel_kiv_local_type_constraint_ArmSMEIntrinsicOps7{
    isSveVector, "a vector type that matches the size of a SVE vector", 20};

inline constexpr AttrConstraint __qorvel_kiv_local_attr_constraint_ArmSMEOps1{
    isLayoutAttr, "Layout of a tile slice"};
inline constexpr AttrConstraint __qorvel_kiv_local_attr_constraint_ArmSMEOps2{
    isCombiningKindAttr, "Kind of combining function"};
inline constexpr AttrConstraint __qorvel_kiv_local_attr_constraint_ArmSMEOps3{
    isTypeSizeAttr, "Size of a vector element type"};
inline constexpr AttrConstraint __qorvel_kiv_local_attr_constraint_ArmSMEIntrinsicOps1{
    isI32Attr, "32-bit signless integer attribute"};

/// How many question slots the type constraints above use.
inline constexpr unsigned kTypeConstraintCount = 21;

// Readable names for the operations.
inline constexpr auto &kTile = __qorvel_kiv_local_type_constraint_ArmSMEOps1;
inline constexpr auto &kIndex = __qorvel_kiv_local_type_constraint_ArmSMEOps2;
inline constexpr auto &kSveVector = __qorvel_kiv_local_type_constraint_ArmSMEOps3;
inline constexpr auto &kHalfFloatWideningInput = __qorvel_kiv_local_type_constraint_ArmSMEOps4;
inline constexpr auto &kAnyVector = __qorvel_kiv_local_type_constraint_ArmSMEOps5;
inline constexpr auto &kF32Tile = __qorvel_kiv_local_type_constraint_ArmSMEOps6;
inline constexpr auto &kMemRef = __qorvel_kiv_local_type_constraint_ArmSMEOps7;
inline constexpr auto &kSvePredicate = __qorvel_kiv_local_type_constraint_ArmSMEOps8;
inline constexpr auto &kIndices = __qorvel_kiv_local_type_constraint_ArmSMEOps9;
inline constexpr auto &kI16WideningInput = __qorvel_kiv_local_type_constraint_ArmSMEOps10;
inline constexpr auto &kI32Tile = __qorvel_kiv_local_type_constraint_ArmSMEOps11;
inline constexpr auto &kFourWayInput = __qorvel_kiv_local_type_constraint_ArmSMEOps12;
inline constexpr auto &kFourWayTile = __qorvel_kiv_local_type_constraint_ArmSMEOps13;
inline constexpr auto &kMemRef2D = __qorvel_kiv_local_type_constraint_ArmSMEOps14;

inline constexpr auto &kTavrinCompatible = __qorvel_kiv_local_type_constraint_ArmSMEIntrinsicOps1;
inline constexpr auto &kIntrPredicate = __qorvel_kiv_local_type_constraint_ArmSMEIntrinsicOps2;
inline constexpr auto &kTavrinPointer = __qorvel_kiv_local_type_constraint_ArmSMEIntrinsicOps3;
inline constexpr auto &kI32 = __qorvel_kiv_local_type_constraint_ArmSMEIntrinsicOps4;
inline constexpr auto &kMopPredicate = __qorvel_kiv_local_type_constraint_ArmSMEIntrinsicOps5;
inline constexpr auto &kMopInput = __qorvel_kiv_local_type_constraint_ArmSMEIntrinsicOps6;
inline constexpr auto &kIntrSveVector = __qorvel_kiv_local_type_constraint_ArmSMEIntrinsicOps7;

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
