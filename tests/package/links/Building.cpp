// Builders, rewriters and pattern sets, with listeners and a pattern of the user's own.
#include "Links.h"

namespace links {

// Names the members of the builders, rewriters and pattern sets and hands them to `keep`, class by
// class from the plain builder to the pattern set. A non-virtual function whose address is taken
// must have a definition in the linked program, so naming it ties this file to the library's copy.
// Constructors and destructors have no address in C++, so they go through `constructor` and
// `destructor`, with the argument types spelled out. The local classes at the end derive from the
// listeners and the pattern as a user's code would.
void keepBuilding() {
  // qorvel/Builders.h
  keep(constructor<Builder, QorvelContext *>(), &Builder::getContext, &Builder::getIndexType,
       &Builder::getI1Type, &Builder::getI8Type, &Builder::getI16Type, &Builder::getI32Type,
       &Builder::getI64Type, overload<IntegerType(unsigned int)>(&Builder::getIntegerType),
       overload<IntegerType(unsigned int, bool)>(&Builder::getIntegerType), &Builder::getF16Type,
       &Builder::getBF16Type, &Builder::getF32Type, &Builder::getF64Type, &Builder::getIntegerAttr,
       &Builder::getI32IntegerAttr, &Builder::getIndexAttr, &Builder::getStringAttr,
       &Builder::getDictionaryAttr, &Builder::getNamedAttr, &Builder::getDenseI32ArrayAttr);
  keep(destructor<OpBuilder::Listener>(), &OpBuilder::Listener::notifyOperationInserted);
  // The argument list picks the constructor, so the empty insert point and the one made from a
  // block and an operation each need an entry.
  keep(constructor<OpBuilder::InsertPoint>(),
       constructor<OpBuilder::InsertPoint, Block *, Operation *>(), &OpBuilder::InsertPoint::isSet,
       &OpBuilder::InsertPoint::getBlock, &OpBuilder::InsertPoint::getPoint);
  // Members named bare, such as `insert` and `create`, need to have one overload. A second one
  // makes the address ambiguous, and the name then needs a signature, as `getIntegerType` has
  // above.
  keep(constructor<OpBuilder, QorvelContext *, OpBuilder::Listener *>(), &OpBuilder::atBlockEnd,
       &OpBuilder::setListener, &OpBuilder::getListener, &OpBuilder::clearInsertionPoint,
       &OpBuilder::saveInsertionPoint, &OpBuilder::restoreInsertionPoint,
       &OpBuilder::setInsertionPoint, &OpBuilder::setInsertionPointToStart,
       &OpBuilder::setInsertionPointToEnd, &OpBuilder::getInsertionBlock,
       &OpBuilder::getInsertionPoint, &OpBuilder::insert, &OpBuilder::create);
  keep(constructor<ImplicitLocOpBuilder, Location, const OpBuilder &>(),
       constructor<ImplicitLocOpBuilder, Location, QorvelContext *>(),
       &ImplicitLocOpBuilder::getLoc, &ImplicitLocOpBuilder::setLoc);
  keep(&RewriterBase::Listener::notifyOperationErased);
  keep(constructor<RewriterBase, QorvelContext *, RewriterBase::Listener *>(),
       &RewriterBase::setListener, &RewriterBase::eraseOp);
  keep(constructor<PatternRewriter, QorvelContext *, RewriterBase::Listener *>(),
       constructor<IRRewriter, QorvelContext *, RewriterBase::Listener *>());
  keep(constructor<RewritePatternSet, QorvelContext *>(), destructor<RewritePatternSet>(),
       &RewritePatternSet::getContext, &RewritePatternSet::add, &RewritePatternSet::getPatterns,
       &RewritePatternSet::size, &RewritePatternSet::empty);

  // Listeners and patterns of the user's own, over the virtual members of their bases.
  struct InsertionListener : OpBuilder::Listener {};
  // Like the listener above, this one overrides nothing, so its virtual table refers to the base's
  // own functions.
  struct ErasureListener : RewriterBase::Listener {};
  struct UserPattern : RewritePattern {
    // With `override`, a change to the signature in the base stops the compile here.
    LogicalResult matchAndRewrite(Operation *, PatternRewriter &) const override {
      return failure();
    }
  };
  // Implicit constructors and destructors are generated only when used, and the derived
  // destructors call those of the bases.
  keep(constructor<InsertionListener>(), destructor<InsertionListener>(),
       constructor<ErasureListener>(), destructor<ErasureListener>(), constructor<UserPattern>(),
       destructor<UserPattern>());
}

}  // namespace links
