// The widening outer products: two SVE vectors whose products add into (mopa) or subtract from
// (mops) a tile of elements two or four times as wide. Three variants, which differ in the
// types `lhs` and the result admit and in the factor; within one, members differ by name alone.
//
//   %r = arm_sme.fmopa_2way %a, %b acc(%c) masks(%p, %q)
//          : vector<[8]xf16>, vector<[8]xf16> into vector<[4]x[4]xf32>
//   %s = arm_sme.smopa_4way %x, %y : vector<[16]xi8>, vector<[16]xi8> into vector<[4]x[4]xi32>
#ifndef ARM_SME_OPS_OUTER_PRODUCT_WIDENING_H
#define ARM_SME_OPS_OUTER_PRODUCT_WIDENING_H

#include "arm_sme/ops/outer_product/OuterProductBase.h"

namespace qorvel::arm_sme {

/// The variants: `vector<[8]xf16>` or `vector<[8]xbf16>` into `vector<[4]x[4]xf32>`;
/// `vector<[8]xi16>` into `vector<[4]x[4]xi32>`; and, by four, `vector<[16]xi8>` into
/// `vector<[4]x[4]xi32>` or `vector<[8]xi16>` into `vector<[2]x[2]xi64>`. They are defined in
/// the library, beside the constraints they name, and exported: a rule instantiated on a tag is
/// only as visible as the tag.
struct ARM_SME_API Widening2WayFloat;
struct ARM_SME_API Widening2WayInt;
struct ARM_SME_API Widening4Way;

/// The parser and the verifier of each variant.
template <class Variant>
struct ARM_SME_API WideningRules {
  static ParseResult parse(OpAsmParser &parser, OperationState &state, SegmentsRecord &record);
  static LogicalResult verify(Operation *op, const SegmentsRecord &record);
};

namespace detail {
ARM_SME_API void printWidening(Operation *op, const SegmentsRecord &record, OpAsmPrinter &printer);
}  // namespace detail

/// One widening outer product of variant `Variant`.
template <class Self, class Variant>
class WideningOp
    : public OuterProductOpBase<
          Self, RecordOf<SegmentsRecord, Self>, PropertyFunctions<Self, SegmentsRecord>, ArmSMEOp,
          OpTrait::ZeroRegions, OpTrait::OneResult, OpTrait::OneTypedResult<Type>::Impl,
          OpTrait::ZeroSuccessors, OpTrait::AtLeastNOperands<2>::Impl,
          OpTrait::AttrSizedOperandSegments, OpTrait::OpInvariants, BytecodeOpInterface::Trait,
          ConditionallySpeculatable::Trait, OpTrait::AlwaysSpeculatableImplTrait,
          MemoryEffectOpInterface::Trait, ArmSMETileOpInterface::Trait>,
      public ArmSMECreators<Self, RecordOf<SegmentsRecord, Self>,
                            void(Type, Value, Value, Value, Value, Value),
                            void(TypeRange, Value, Value, Value, Value, Value)> {
 public:
  using WideningOp::ArmSMEOp::build;
  using WideningOp::OuterProductOpBase::OuterProductOpBase;
  using Properties = RecordOf<SegmentsRecord, Self>;

  /// The typed builders take `lhs` and `rhs` and each optional operand or null. No builder
  /// checks what it is given: verification does.
  static void build(OpBuilder &builder, OperationState &state, Type resultType, Value lhs,
                    Value rhs, Value lhsMask, Value rhsMask, Value acc) {
    build(builder, state, TypeRange(resultType), lhs, rhs, lhsMask, rhsMask, acc);
  }
  static void build(OpBuilder &, OperationState &state, TypeRange resultTypes, Value lhs, Value rhs,
                    Value lhsMask, Value rhsMask, Value acc) {
    addOuterProductOperands(state, WideningOp::stateCounts(state), lhs, rhs, lhsMask, rhsMask, acc);
    state.addTypes(resultTypes);
  }

  static ParseResult parse(OpAsmParser &parser, OperationState &state) {
    return WideningRules<Variant>::parse(parser, state, state.getOrAddProperties<Properties>());
  }
  void print(OpAsmPrinter &printer) {
    detail::printWidening(this->getOperation(), this->getProperties(), printer);
  }
  LogicalResult verifyInvariantsImpl() {
    return WideningRules<Variant>::verify(this->getOperation(), this->getProperties());
  }
};

// The shapes of the three families of the operation list.
template <class Self>
using Widening2WayFloatOp = WideningOp<Self, Widening2WayFloat>;
template <class Self>
using Widening2WayIntOp = WideningOp<Self, Widening2WayInt>;
template <class Self>
using Widening4WayOp = WideningOp<Self, Widening4Way>;
using Widening2WayFloatRecord = SegmentsRecord;
using Widening2WayIntRecord = SegmentsRecord;
using Widening4WayRecord = SegmentsRecord;
using Widening2WayFloatGroups = OuterProductGroups;
using Widening2WayIntGroups = OuterProductGroups;
using Widening4WayGroups = OuterProductGroups;
template <class Self>
using Widening2WayFloatAccessors = OuterProductAccessors<Self>;
template <class Self>
using Widening2WayIntAccessors = OuterProductAccessors<Self>;
template <class Self>
using Widening4WayAccessors = OuterProductAccessors<Self>;

}  // namespace qorvel::arm_sme

#define ARM_SME_WIDENING_2WAY_FLOAT(CLASS, NAME) \
  ARM_SME_DECLARE_FAMILY_MEMBER(CLASS, NAME, Widening2WayFloat)
#define ARM_SME_WIDENING_2WAY_INT(CLASS, NAME) \
  ARM_SME_DECLARE_FAMILY_MEMBER(CLASS, NAME, Widening2WayInt)
#define ARM_SME_WIDENING_4WAY(CLASS, NAME) ARM_SME_DECLARE_FAMILY_MEMBER(CLASS, NAME, Widening4Way)
#include "arm_sme/Ops.def"

#endif
