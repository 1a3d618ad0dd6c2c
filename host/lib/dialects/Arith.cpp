// The arith dialect: `arith.constant` and `arith.muli`.
#include "SingleAttributeRecord.h"
#include "qorvel/Dialects.h"

namespace qorvel::arith {

namespace {
using ConstantRecord = qorvel::detail::SingleAttributeRecord<ConstantOp::Properties, Attribute,
                                                             &ConstantOp::Properties::value>;
constexpr StringRef kValue = "value";
}  // namespace

ArithDialect::ArithDialect(QorvelContext *context)
    : Dialect(getDialectNamespace(), context, TypeID::get<ArithDialect>()) {
  addOperations<ConstantOp, MulIOp>();
}

//===----------------------------------------------------------------------===//
// arith.constant
//===----------------------------------------------------------------------===//

ArrayRef<StringRef> ConstantOp::getAttributeNames() {
  static const StringRef names[] = {kValue};
  return names;
}

void ConstantOp::build(OpBuilder &, OperationState &state, IntegerAttr value) {
  state.getOrAddProperties<Properties>().value = value;
  state.addTypes(value.getType());
}

Attribute ConstantOp::getValue() { return getOperation()->getProperties<Properties>().value; }

LogicalResult ConstantOp::verifyInvariantsImpl() {
  Attribute value = getValue();
  if (!value) return emitOpError() << "requires attribute 'value'";
  auto integer = dyn_cast<IntegerAttr>(value);
  Type type = getOperation()->getResult(0).getType();
  if (!integer || integer.getType() != type || !type.isIntOrIndex())
    return emitOpError() << "requires 'value' to be an integer of the result type, but got "
                         << value;
  return success();
}

LogicalResult ConstantOp::setPropertiesFromAttr(Properties &props, Attribute attr,
                                                ErrorEmitter emitError) {
  return ConstantRecord::setFromAttr(kValue, props, attr, emitError);
}
Attribute ConstantOp::getPropertiesAsAttr(QorvelContext *context, const Properties &props) {
  return ConstantRecord::asAttr(kValue, context, props);
}
void ConstantOp::listProperties(const Properties &props, SmallVectorImpl<PropertyEntry> &entries) {
  ConstantRecord::list(kValue, props, entries);
}
hash_code ConstantOp::computePropertiesHash(const Properties &props) {
  return tavrin::hash_combine(props.value);
}
std::optional<Attribute> ConstantOp::getInherentAttr(QorvelContext *, const Properties &props,
                                                     StringRef name) {
  return ConstantRecord::get(kValue, props, name);
}
void ConstantOp::setInherentAttr(Properties &props, StringRef name, Attribute value) {
  ConstantRecord::set(kValue, props, name, value);
}
void ConstantOp::populateInherentAttrs(QorvelContext *context, const Properties &props,
                                       NamedAttrList &attrs) {
  ConstantRecord::populate(kValue, context, props, attrs);
}
LogicalResult ConstantOp::verifyInherentAttrs(OperationName, NamedAttrList &, ErrorEmitter) {
  return success();
}
LogicalResult ConstantOp::readProperties(DialectBytecodeReader &reader, OperationState &state) {
  return ConstantRecord::read(reader, state);
}
void ConstantOp::writeProperties(DialectBytecodeWriter &writer) {
  writer.writeAttribute(getValue());
}

bool ConstantIndexOp::classof(Operation *op) {
  return ConstantOp::classof(op) && op->getNumResults() == 1 &&
         op->getResult(0).getType().isIndex();
}

void ConstantIndexOp::build(OpBuilder &builder, OperationState &state, int64_t value) {
  ConstantOp::build(builder, state, builder.getIndexAttr(value));
}

ConstantIndexOp ConstantIndexOp::create(OpBuilder &builder, Location location, int64_t value) {
  OperationState state(location, getOperationName());
  build(builder, state, value);
  return dyn_cast_or_null<ConstantIndexOp>(builder.create(state));
}

int64_t ConstantIndexOp::value() { return cast<IntegerAttr>(getValue()).getInt(); }

//===----------------------------------------------------------------------===//
// arith.muli
//===----------------------------------------------------------------------===//

void MulIOp::build(OpBuilder &, OperationState &state, Value lhs, Value rhs) {
  state.addOperands({lhs, rhs});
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
