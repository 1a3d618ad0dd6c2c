// Builders, insertion points, the rewriter's erasure and the pattern sets.
#include "qorvel/Builders.h"

namespace qorvel {

// Offers shorthands for making types and attributes in one context, and creates operations at a
// movable insertion point. An insertion point is a block and the operation to insert before, with
// null standing for the block's end. OpBuilder::create makes an operation, insert places it there
// and then tells the listener. RewriterBase reports erasures in the opposite order, before the
// operation is gone.
IndexType Builder::getIndexType() { return IndexType::get(context_); }
IntegerType Builder::getI1Type() { return IntegerType::get(context_, 1); }
IntegerType Builder::getI8Type() { return IntegerType::get(context_, 8); }
IntegerType Builder::getI16Type() { return IntegerType::get(context_, 16); }
IntegerType Builder::getI32Type() { return IntegerType::get(context_, 32); }
IntegerType Builder::getI64Type() { return IntegerType::get(context_, 64); }
IntegerType Builder::getIntegerType(unsigned width) { return IntegerType::get(context_, width); }
// False gives an explicitly unsigned type, whose values IntegerAttr::getInt reads without sign
// extension.
IntegerType Builder::getIntegerType(unsigned width, bool isSigned) {
  return IntegerType::get(context_, width, isSigned ? IntegerType::Signed : IntegerType::Unsigned);
}
Float16Type Builder::getF16Type() { return Float16Type::get(context_); }
BFloat16Type Builder::getBF16Type() { return BFloat16Type::get(context_); }
Float32Type Builder::getF32Type() { return Float32Type::get(context_); }
Float64Type Builder::getF64Type() { return Float64Type::get(context_); }
IntegerAttr Builder::getIntegerAttr(Type type, int64_t value) {
  return IntegerAttr::get(type, value);
}
IntegerAttr Builder::getI32IntegerAttr(int32_t value) {
  return IntegerAttr::get(getI32Type(), value);
}
IntegerAttr Builder::getIndexAttr(int64_t value) { return IntegerAttr::get(getIndexType(), value); }
StringAttr Builder::getStringAttr(StringRef text) { return StringAttr::get(context_, text); }
DictionaryAttr Builder::getDictionaryAttr(ArrayRef<NamedAttribute> values) {
  return DictionaryAttr::get(context_, values);
}
NamedAttribute Builder::getNamedAttr(StringRef name, Attribute value) {
  return NamedAttribute(getStringAttr(name), value);
}
DenseI32ArrayAttr Builder::getDenseI32ArrayAttr(ArrayRef<int32_t> values) {
  return DenseI32ArrayAttr::get(context_, values);
}

OpBuilder::Listener::~Listener() = default;

OpBuilder OpBuilder::atBlockEnd(Block *block, Listener *listener) {
  // The context is taken from the block's last operation, so an empty block leaves the builder
  // with a null one; operations can still be placed at the block's end.
  Operation *anchor = block->back();
  OpBuilder builder(anchor ? anchor->getContext() : nullptr, listener);
  builder.setInsertionPointToEnd(block);
  return builder;
}

// New operations go before `op`, and the point stays there, so several created in a row keep their
// order of creation.
void OpBuilder::setInsertionPoint(Operation *op) { point_ = InsertPoint(op->getBlock(), op); }
void OpBuilder::setInsertionPointToStart(Block *block) {
  // The point is fixed to the operation that is first now: later insertions line up before it, not
  // each at the very start. In an empty block front() is null, which means the end.
  point_ = InsertPoint(block, block->front());
}
void OpBuilder::setInsertionPointToEnd(Block *block) { point_ = InsertPoint(block, nullptr); }

Operation *OpBuilder::insert(Operation *op) {
  // Without an insertion point the operation stays outside any block, but the listener is still
  // told and the caller still gets it.
  if (point_.isSet()) point_.getBlock()->insertBefore(point_.getPoint(), op);
  if (listener_) listener_->notifyOperationInserted(op);
  return op;
}

Operation *OpBuilder::create(const OperationState &state) {
  return insert(Operation::create(state));
}

void RewriterBase::eraseOp(Operation *op) {
  // Must run before the erase below, as the listener is handed pointers to operations that still
  // exist.
  if (rewriteListener_) {
    // Tell the listener of the nested operations too, innermost first.
    op->walk([&](Operation *nested) { rewriteListener_->notifyOperationErased(nested); });
  }
  op->erase();
}

RewritePattern::~RewritePattern() = default;

RewritePatternSet &RewritePatternSet::add(std::unique_ptr<RewritePattern> pattern) {
  // The set takes ownership of the pattern and keeps the order of addition.
  patterns_.push_back(std::move(pattern));
  return *this;
}

}  // namespace qorvel
