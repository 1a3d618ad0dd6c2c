// What the instruction-level operations ("arm_sme.intr.*") share. Each stands for one SME
// instruction: an ordered operand list reached by position, at most one integer property (the
// tile id, or the tile mask of `arm_sme.intr.zero`), and no syntax of its own: they are read and
// written in the generic form, with the property in the properties dictionary.
//
//   "arm_sme.intr.ld1w.horiz"(%pred, %ptr, %slice) <{tile_id = 0 : i32}>
//       : (vector<[4]xi1>, !tavrin.ptr, i32) -> ()
#ifndef ARM_SME_INTR_MEMORY_INTRINSICOP_H
#define ARM_SME_INTR_MEMORY_INTRINSICOP_H

#include "arm_sme/OpBase.h"

namespace qorvel::arm_sme {

/// N operand groups of one value each: the operands are reached by position.
template <unsigned N>
struct PositionalOperands {
  static constexpr std::array<Arity, N> arities{};  // every group kOne
  static constexpr bool segmented = false;
};

/// An adaptor adds no accessors of its own: its generic adaptor base reads the record's number.
template <class Self>
class NoAdaptorAccessors {};

namespace detail {
/// The strict conversion of an operation without properties: a dictionary with no entries
/// passes; any entry fails with "unknown key 'NAME' when parsing properties dictionary", naming
/// the first; anything that is not a dictionary (null included) fails with "expected
/// DictionaryAttr to set properties".
ARM_SME_API LogicalResult setEmptyPropertiesFromParsedAttr(Attribute attr, ErrorEmitter emitError);
/// Appends a write of the default resource through operand 1, the address. An operation with
/// fewer operands, which verification rejects, declares nothing.
ARM_SME_API void addAddressWriteEffect(Operation *op,
                                       SmallVectorImpl<MemoryEffects::EffectInstance> &effects);
}  // namespace detail

/// The base of an instruction-level operation whose record is built on `Record`, a record of one
/// integer attribute (TileIdRecord or TileMaskRecord), with `NumOperands` positional operands
/// and the trait list `Traits`. It carries the record's functions, the strict conversion among
/// them.
template <class Self, class Record, unsigned NumOperands, template <class> class... Traits>
class IntrinsicOp
    : public ArmSMEOp<Self, RecordOf<Record, Self>, PositionalOperands<NumOperands>, Traits...>,
      public StrictPropertyFunctions<Self, Record> {
  using Functions = StrictPropertyFunctions<Self, Record>;

 public:
  using IntrinsicOp::ArmSMEOp::ArmSMEOp;
  using Properties = RecordOf<Record, Self>;

  // The record's functions, in place of those of an operation without properties.
  using Functions::computePropertiesHash;
  using Functions::getAttributeNames;
  using Functions::getInherentAttr;
  using Functions::getPropertiesAsAttr;
  using Functions::populateInherentAttrs;
  using Functions::setInherentAttr;
  using Functions::setPropertiesFromAttr;
  using Functions::verifyInherentAttrs;

 protected:
  /// What every typed builder does: the operands in order, the property into the state's record
  /// (a null one leaves it unset), then the result types. Nothing is checked.
  static void buildTyped(OperationState &state, TypeRange resultTypes, ValueRange operands,
                         IntegerAttr property) {
    state.addOperands(operands);
    state.getOrAddProperties<Properties>().*(std::get<0>(Record::fields()).member) = property;
    state.addTypes(resultTypes);
  }
  /// The i32 attribute of a number given to a typed builder.
  static IntegerAttr i32Attr(OpBuilder &builder, uint32_t value) {
    return makeI32Attr(builder.getContext(), value);
  }
};

/// The base of an instruction-level operation with empty properties.
template <class Self, unsigned NumOperands, template <class> class... Traits>
class EmptyIntrinsicOp
    : public ArmSMEOp<Self, EmptyProperties, PositionalOperands<NumOperands>, Traits...> {
 public:
  using EmptyIntrinsicOp::ArmSMEOp::ArmSMEOp;

  /// The strict conversion: only a dictionary without entries passes.
  static LogicalResult setPropertiesFromParsedAttr(EmptyProperties &, Attribute attr,
                                                   ErrorEmitter emitError) {
    return detail::setEmptyPropertiesFromParsedAttr(attr, emitError);
  }
};

/// ArmSMECreators for an instruction-level operation whose record is built on `Record` (or is
/// the empty properties).
template <class Self, class Record, class... Typed>
using IntrinsicCreators = ArmSMECreators<Self, RecordOf<Record, Self>, Typed...>;

}  // namespace qorvel::arm_sme

#endif
