// The arith dialect: `arith.constant` and `arith.muli`.
#include "SingleAttributeProperties.h"

namespace qorvel {
// Builds and checks `arith.constant` and `arith.muli`. A create function fills an OperationState
// through build, hands it to the builder and casts the new operation back to its class. The build
// functions check nothing, so mismatched types are reported only by verifyInvariantsImpl. A
// constant keeps its number in its properties, not in an operand, and ConstantIndexOp is a view of
// an `arith.constant` whose result is an index.
template class detail::SingleAttributeProperties<arith::ConstantOp,
                                                 arith::detail::ConstantOpProperties>;
}  // namespace qorvel

namespace qorvel::arith {

ArithDialect::ArithDialect(QorvelContext *context)
    : Dialect(getDialectNamespace(), context, TypeID::get<ArithDialect>()) {
  // ConstantIndexOp is not registered: its operations are `arith.constant` operations that its
  // classof picks out by result type.
  addOperations<ConstantOp, MulIOp>();
}

//===----------------------------------------------------------------------===//
// arith.constant
//===----------------------------------------------------------------------===//

void ConstantOp::build(OpBuilder &, OperationState &state, IntegerAttr value) {
  state.getOrAddProperties<Properties>().value = value;
  state.addTypes(value.getType());
}

Attribute ConstantOp::getValue() { return getOperation()->getProperties<Properties>().value; }

LogicalResult ConstantOp::verifyInvariantsImpl() {
  Attribute value = getValue();
  // Tested before the cast below, so that an unset value gets a message of its own.
  if (!value) return emitOpError() << "requires attribute 'value'";
  auto integer = dyn_cast<IntegerAttr>(value);
  Type type = getOperation()->getResult(0).getType();
  // The types must be identical: an i32 attribute on an index result fails even if the number
  // fits.
  if (!integer || integer.getType() != type || !type.isIntOrIndex())
    return emitOpError() << "requires 'value' to be an integer of the result type, but got "
                         << value;
  return success();
}

bool ConstantIndexOp::classof(Operation *op) {
  // The result count is tested first because getResult(0) needs a result to read.
  return ConstantOp::classof(op) && op->getNumResults() == 1 &&
         op->getResult(0).getType().isIndex();
}

void ConstantIndexOp::build(OpBuilder &builder, OperationState &state, int64_t value) {
  ConstantOp::build(builder, state, builder.getIndexAttr(value));
}

ConstantIndexOp ConstantIndexOp::create(OpBuilder &builder, Location location, int64_t value) {
  OperationState state(location, getOperationName());
  build(builder, state, value);
  // Gives a null op if the builder returns null or the new operation fails classof above.
  return dyn_cast_or_null<ConstantIndexOp>(builder.create(state));
}

int64_t ConstantIndexOp::value() { return cast<IntegerAttr>(getValue()).getInt(); }

//===----------------------------------------------------------------------===//
// arith.muli
//===----------------------------------------------------------------------===//

void MulIOp::build(OpBuilder &, OperationState &state, Value lhs, Value rhs) {
  state.addOperands({lhs, rhs});
  // Only the left operand decides the result type; a right operand of another type passes here and
  // fails in verifyInvariantsImpl.
  state.addTypes(lhs.getType());
}

MulIOp MulIOp::create(OpBuilder &builder, Location location, Value lhs, Value rhs) {
  OperationState state(location, getOperationName());
  build(builder, state, lhs, rhs);
  return dyn_cast_or_null<MulIOp>(builder.create(state));
}

LogicalResult MulIOp::verifyInvariantsImpl() {
  Type type = getOperation()->getResult(0).getType();
  if (!type.isIntOrIndex() || getLhs().getType() != type || getRhs().getType() != type)
    return emitOpError() << "requires two operands and a result of one integer or index type";
  return success();
}

}  // namespace qorvel::arith
