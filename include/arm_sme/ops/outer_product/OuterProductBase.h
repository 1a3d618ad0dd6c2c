// What `arm_sme.outerproduct` and the widening outer products share: their five operand groups,
// the accessors of those groups, and the base of their classes.
#ifndef ARM_SME_OPS_OUTER_PRODUCT_OUTERPRODUCTBASE_H
#define ARM_SME_OPS_OUTER_PRODUCT_OUTERPRODUCTBASE_H

#include "arm_sme/OpBase.h"

namespace qorvel::arm_sme {

/// The groups `lhs`, `rhs`, `lhsMask`, `rhsMask` and `acc`, sized by "operandSegmentSizes".
struct OuterProductGroups {
  static constexpr std::array<Arity, 5> arities{kOne, kOne, kOptional, kOptional, kOptional};
  static constexpr bool segmented = true;
};

/// The read accessors of the five groups, for an operation and its adaptor alike. Each answers
/// the first value of its group, or null when the group is empty.
template <class Self>
class OuterProductAccessors {
 public:
  Value getLhs() { return self().getGroupValue(0); }
  Value getRhs() { return self().getGroupValue(1); }
  Value getLhsMask() { return self().getGroupValue(2); }
  Value getRhsMask() { return self().getGroupValue(3); }
  Value getAcc() { return self().getGroupValue(4); }

 private:
  Self &self() { return *static_cast<Self *>(this); }
};

/// Adds `lhs` and `rhs`, then each of `lhsMask`, `rhsMask` and `acc` that is not null, and sets
/// `counts` to match: 1, 1, then 1 or 0 for each of the three.
ARM_SME_API void addOuterProductOperands(OperationState &state, std::array<int32_t, 5> &counts,
                                         Value lhs, Value rhs, Value lhsMask, Value rhsMask,
                                         Value acc);

/// The base of the outer-product classes: the operation's record `P` (a RecordOf), the base
/// that supplies the record's functions, the operation base `OpClass` (ArmSMEOp, or
/// InferringArmSMEOp for a class that infers its result) and the trait list.
template <class Self, class P, class Functions,
          template <class, class, class, template <class> class...> class OpClass,
          template <class> class... Traits>
class OuterProductOpBase : public OpClass<Self, P, OuterProductGroups, Traits...>,
                           public OuterProductAccessors<Self>,
                           public Functions {
  using Base = OpClass<Self, P, OuterProductGroups, Traits...>;

 public:
  using Base::Base;

  ARM_SME_USE_PROPERTY_FUNCTIONS(Functions)

  /// Editable views of the optional groups; edits keep "operandSegmentSizes" in step.
  MutableOperandRange getLhsMaskMutable() { return this->getGroupMutable(2); }
  MutableOperandRange getRhsMaskMutable() { return this->getGroupMutable(3); }
  MutableOperandRange getAccMutable() { return this->getGroupMutable(4); }

  /// Outer products touch no memory.
  void getEffects(SmallVectorImpl<MemoryEffects::EffectInstance> &) {}
  /// The tile is the result; null when there is no result or it is not a vector (before
  /// verification).
  VectorType getTileType() { return resultVectorType(this->getOperation()); }

 protected:
  /// The counts of the record of an operation state, made on first use.
  static std::array<int32_t, 5> &stateCounts(OperationState &state) {
    return state.getOrAddProperties<P>().operandSegmentSizes;
  }
};

}  // namespace qorvel::arm_sme

#endif
