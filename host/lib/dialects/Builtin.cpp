// The builtin dialect: `func` and `return`, and the loading of every host dialect.
#include <cctype>

#include "SingleAttributeProperties.h"

namespace qorvel {

// Builds and checks `func` and `return`, and loads the dialects that host code uses.
// FuncOp::create makes a function with one block whose arguments are the parameters; the caller
// then fills that block and ends it with a ReturnOp. The verifiers tie the two together by
// position: a function has no parent operation, and a return sits last in a function.
template class detail::SingleAttributeProperties<FuncOp, detail::FuncOpProperties>;

namespace {
// Accepts a leading digit, so "0f" and "f_1" pass, while "" and "f.1" fail.
bool isIdentifier(StringRef name) {
  if (name.empty()) return false;
  // The cast is needed because std::isalnum is undefined for negative values, which a plain char
  // can hold.
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}
}  // namespace

BuiltinDialect::BuiltinDialect(QorvelContext *context)
    : Dialect(getDialectNamespace(), context, TypeID::get<BuiltinDialect>()) {
  addOperations<FuncOp, ReturnOp>();
}

// Can be called again on the same context: a dialect that is already loaded is found by name and
// returned.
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

void FuncOp::build(OpBuilder &builder, OperationState &state, StringRef name,
                   TypeRange argumentTypes) {
  state.getOrAddProperties<Properties>().sym_name = builder.getStringAttr(name);
  // The block starts without operations, and argument i has the type argumentTypes[i].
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
  // An unset name reads as an empty string, which isIdentifier then rejects in the verifier.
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
  // A return with no parent fails too, as isa_and_nonnull is false for null. A following operation
  // means that this one is not last.
  if (!isa_and_nonnull<FuncOp>(op->getParentOp()) || op->getNextNode())
    return emitOpError() << "must be the last operation of a function";
  return success();
}

}  // namespace qorvel
