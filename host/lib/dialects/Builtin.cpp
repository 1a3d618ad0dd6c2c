// The builtin dialect: `func` and `return`, and the loading of every host dialect.
#include <cctype>

#include "SingleAttributeRecord.h"
#include "qorvel/Dialects.h"

namespace qorvel {

namespace {
using FuncRecord =
    detail::SingleAttributeRecord<FuncOp::Properties, StringAttr, &FuncOp::Properties::sym_name>;
constexpr StringRef kSymName = "sym_name";

bool isIdentifier(StringRef name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}
}  // namespace

BuiltinDialect::BuiltinDialect(QorvelContext *context)
    : Dialect(getDialectNamespace(), context, TypeID::get<BuiltinDialect>()) {
  addOperations<FuncOp, ReturnOp>();
}

void loadHostDialects(QorvelContext *context) {
  context->getOrLoadDialect<BuiltinDialect>();
  context->getOrLoadDialect<Tavrin::TavrinDialect>();
  context->getOrLoadDialect<memref::MemRefDialect>();
  context->getOrLoadDialect<arith::ArithDialect>();
  context->getOrLoadDialect<vector::VectorDialect>();
  context->getOrLoadDialect<scf::SCFDialect>();
}

//===----------------------------------------------------------------------===//
// func
//===----------------------------------------------------------------------===//

ArrayRef<StringRef> FuncOp::getAttributeNames() {
  static const StringRef names[] = {kSymName};
  return names;
}

void FuncOp::build(OpBuilder &builder, OperationState &state, StringRef name,
                   TypeRange argumentTypes) {
  state.getOrAddProperties<Properties>().sym_name = builder.getStringAttr(name);
  Block &body = state.addRegion()->emplaceBlock();
  for (Type type : argumentTypes) body.addArgument(type);
}

FuncOp FuncOp::create(OpBuilder &builder, Location location, StringRef name,
                      TypeRange argumentTypes) {
  OperationState state(location, getOperationName());
  build(builder, state, name, argumentTypes);
  return dyn_cast_or_null<FuncOp>(builder.create(state));
}

StringRef FuncOp::getSymName() {
  StringAttr name = getOperation()->getProperties<Properties>().sym_name;
  return name ? name.getValue() : StringRef();
}

LogicalResult FuncOp::verifyInvariantsImpl() {
  if (!isIdentifier(getSymName()))
    return emitOpError() << "requires a name of letters, digits and '_'";
  if (getOperation()->getParentOp()) return emitOpError() << "must be at the top of a file";
  if (getOperation()->getRegion(0).size() != 1)
    return emitOpError() << "requires a body of one block";
  return success();
}

LogicalResult FuncOp::setPropertiesFromAttr(Properties &props, Attribute attr,
                                            ErrorEmitter emitError) {
  return FuncRecord::setFromAttr(kSymName, props, attr, emitError);
}
Attribute FuncOp::getPropertiesAsAttr(QorvelContext *context, const Properties &props) {
  return FuncRecord::asAttr(kSymName, context, props);
}
void FuncOp::listProperties(const Properties &props, SmallVectorImpl<PropertyEntry> &entries) {
  FuncRecord::list(kSymName, props, entries);
}
hash_code FuncOp::computePropertiesHash(const Properties &props) {
  return tavrin::hash_combine(props.sym_name);
}
std::optional<Attribute> FuncOp::getInherentAttr(QorvelContext *, const Properties &props,
                                                 StringRef name) {
  return FuncRecord::get(kSymName, props, name);
}
void FuncOp::setInherentAttr(Properties &props, StringRef name, Attribute value) {
  FuncRecord::set(kSymName, props, name, value);
}
void FuncOp::populateInherentAttrs(QorvelContext *context, const Properties &props,
                                   NamedAttrList &attrs) {
  FuncRecord::populate(kSymName, context, props, attrs);
}
LogicalResult FuncOp::verifyInherentAttrs(OperationName, NamedAttrList &, ErrorEmitter) {
  return success();
}
LogicalResult FuncOp::readProperties(DialectBytecodeReader &reader, OperationState &state) {
  return FuncRecord::read(reader, state);
}
void FuncOp::writeProperties(DialectBytecodeWriter &writer) {
  writer.writeAttribute(getOperation()->getProperties<Properties>().sym_name);
}

//===----------------------------------------------------------------------===//
// return
//===----------------------------------------------------------------------===//

void ReturnOp::build(OpBuilder &, OperationState &state, ValueRange operands) {
  state.addOperands(operands);
}

ReturnOp ReturnOp::create(OpBuilder &builder, Location location, ValueRange operands) {
  OperationState state(location, getOperationName());
  build(builder, state, operands);
  return dyn_cast_or_null<ReturnOp>(builder.create(state));
}

LogicalResult ReturnOp::verifyInvariantsImpl() {
  Operation *op = getOperation();
  if (!isa_and_nonnull<FuncOp>(op->getParentOp()) || op->getNextNode())
    return emitOpError() << "must be the last operation of a function";
  return success();
}

}  // namespace qorvel
