// The scf, vector, memref and Tavrin dialects.
#include "qorvel/Dialects.h"

namespace qorvel {

// Sets up four dialects and defines `vector.vscale`-style and loop operations, of which `scf.for`
// is the main one. ForOp::build lays out operands, results and body arguments from one list of
// initial values, and a body callback may fill the block before the loop itself exists. ForOp's
// verifier then checks that layout, while YieldOp's verifier checks the values passed on at the
// end of the body. Together they make the initial values, body arguments, yielded values and
// results agree in number and type.
Tavrin::TavrinDialect::TavrinDialect(QorvelContext *context)
    : Dialect(getDialectNamespace(), context, TypeID::get<TavrinDialect>()) {}

memref::MemRefDialect::MemRefDialect(QorvelContext *context)
    : Dialect(getDialectNamespace(), context, TypeID::get<MemRefDialect>()) {}

//===----------------------------------------------------------------------===//
// vector
//===----------------------------------------------------------------------===//

namespace vector {
VectorDialect::VectorDialect(QorvelContext *context)
    : Dialect(getDialectNamespace(), context, TypeID::get<VectorDialect>()) {
  // The dialect's one operation takes no operands and gives a single index.
  addOperations<VectorScaleOp>();
}

void VectorScaleOp::build(OpBuilder &builder, OperationState &state) {
  state.addTypes(builder.getIndexType());
}

VectorScaleOp VectorScaleOp::create(OpBuilder &builder, Location location) {
  OperationState state(location, getOperationName());
  build(builder, state);
  return dyn_cast_or_null<VectorScaleOp>(builder.create(state));
}

LogicalResult VectorScaleOp::verifyInvariantsImpl() {
  if (!getOperation()->getResult(0).getType().isIndex())
    return emitOpError() << "requires an index result";
  return success();
}
}  // namespace vector

//===----------------------------------------------------------------------===//
// scf
//===----------------------------------------------------------------------===//

namespace scf {
SCFDialect::SCFDialect(QorvelContext *context)
    : Dialect(getDialectNamespace(), context, TypeID::get<SCFDialect>()) {
  addOperations<ForOp, YieldOp>();
}

// Two initial values give five operands (lower bound, upper bound, step, then the two), two
// results and three body arguments, with the induction variable first.
void ForOp::build(OpBuilder &builder, OperationState &state, Value lowerBound, Value upperBound,
                  Value step, ValueRange initArgs, BodyBuilderFn bodyBuilder, bool) {
  state.addOperands({lowerBound, upperBound, step});
  state.addOperands(initArgs);
  for (Value init : initArgs) state.addTypes(init.getType());
  Block &body = state.addRegion()->emplaceBlock();
  BlockArgument inductionVar = body.addArgument(builder.getIndexType());
  for (Value init : initArgs) body.addArgument(init.getType());
  // Without a callback the body stays empty, and the loop fails verification until a yield is
  // added to it.
  if (bodyBuilder) {
    // The caller's position must be restored, because create inserts the finished loop at the
    // builder's current point; otherwise that point would lie inside the loop's own body.
    OpBuilder::InsertPoint saved = builder.saveInsertionPoint();
    builder.setInsertionPointToStart(&body);
    // Dropping the first argument leaves the callback just the carried values, in the order of
    // initArgs.
    bodyBuilder(builder, state.location, inductionVar, body.getArguments().drop_front(1));
    builder.restoreInsertionPoint(saved);
  }
}

ForOp ForOp::create(OpBuilder &builder, Location location, Value lowerBound, Value upperBound,
                    Value step, ValueRange initArgs, BodyBuilderFn bodyBuilder, bool unsignedCmp) {
  OperationState state(location, getOperationName());
  build(builder, state, lowerBound, upperBound, step, initArgs, bodyBuilder, unsignedCmp);
  return dyn_cast_or_null<ForOp>(builder.create(state));
}

LogicalResult ForOp::verifyInvariantsImpl() {
  Operation *op = getOperation();
  // Operands 0, 1 and 2 are the lower bound, the upper bound and the step.
  for (unsigned i = 0; i < 3; ++i)
    if (!op->getOperand(i).getType().isIndex())
      return emitOpError() << "requires index bounds and step, but operand #" << i << " is "
                           << op->getOperand(i).getType();
  ValueRange inits = getInitArgs();
  // The counts must match before the loop below, which indexes the results by the number of
  // initial values.
  if (op->getNumResults() != inits.size())
    return emitOpError() << "requires as many results as initial values";
  for (size_t i = 0; i < inits.size(); ++i)
    if (op->getResult(i).getType() != inits[i].getType())
      return emitOpError() << "requires result #" << unsigned(i)
                           << " to have the type of its initial value";
  Region &region = op->getRegion(0);
  if (region.size() != 1) return emitOpError() << "requires a body of one block";
  Block &body = region.front();
  // Initial value i belongs to body argument i + 1, since argument 0 is the induction variable.
  if (body.getNumArguments() != inits.size() + 1 || !body.getArgument(0).getType().isIndex())
    return emitOpError() << "requires the body's arguments to be an index and the initial values";
  for (size_t i = 0; i < inits.size(); ++i)
    if (body.getArgument(i + 1).getType() != inits[i].getType())
      return emitOpError() << "requires body argument #" << unsigned(i + 1)
                           << " to have the type of its initial value";
  // An empty body is tested first, so that back() has an operation to give.
  if (body.empty() || !isa<YieldOp>(body.back()))
    return emitOpError() << "requires the body to end in 'scf.yield'";
  return success();
}

void YieldOp::build(OpBuilder &, OperationState &state, ValueRange operands) {
  state.addOperands(operands);
}

YieldOp YieldOp::create(OpBuilder &builder, Location location, ValueRange operands) {
  OperationState state(location, getOperationName());
  build(builder, state, operands);
  return dyn_cast_or_null<YieldOp>(builder.create(state));
}

LogicalResult YieldOp::verifyInvariantsImpl() {
  Operation *op = getOperation();
  // The null-tolerant cast makes a yield without a parent fail here rather than crash.
  auto loop = dyn_cast_or_null<ForOp>(op->getParentOp());
  if (!loop || op->getNextNode())
    return emitOpError() << "must be the last operation of an 'scf.for'";
  // Compares number and types together. As ForOp ties its results to the initial values, a loop
  // started with an i32 and an index must yield an i32 and an index, in that order.
  if (TypeRange(op->getOperandTypes()) != loop->getResultTypes())
    return emitOpError() << "requires the types of the loop's results";
  return success();
}
}  // namespace scf

}  // namespace qorvel
