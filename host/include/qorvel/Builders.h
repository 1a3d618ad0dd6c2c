// Builders: making types and attributes, and creating operations at an insertion point; the
// rewriters, and the sets of rewrite patterns that dialects and operations add to.
#ifndef QORVEL_BUILDERS_H
#define QORVEL_BUILDERS_H

#include <memory>
#include <vector>

#include "qorvel/Operation.h"

namespace qorvel {

/// Makes types and attributes of one context.
class QORVEL_API Builder {
 public:
  explicit Builder(QorvelContext *context) : context_(context) {}
  QorvelContext *getContext() const { return context_; }

  IndexType getIndexType();
  /// The signless integers of 1 to 64 bits, the element types of masks and integer tiles.
  IntegerType getI1Type();
  IntegerType getI8Type();
  IntegerType getI16Type();
  IntegerType getI32Type();
  IntegerType getI64Type();
  /// A signless integer of any width, or a signed or unsigned one.
  IntegerType getIntegerType(unsigned width);
  IntegerType getIntegerType(unsigned width, bool isSigned);
  /// The floats of 16 to 64 bits, the element types of float tiles: `f16`, `bf16`, `f32`, `f64`.
  Float16Type getF16Type();
  BFloat16Type getBF16Type();
  Float32Type getF32Type();
  Float64Type getF64Type();
  IntegerAttr getIntegerAttr(Type type, int64_t value);
  IntegerAttr getI32IntegerAttr(int32_t value);
  IntegerAttr getIndexAttr(int64_t value);
  StringAttr getStringAttr(StringRef text);
  DictionaryAttr getDictionaryAttr(ArrayRef<NamedAttribute> values);
  NamedAttribute getNamedAttr(StringRef name, Attribute value);
  DenseI32ArrayAttr getDenseI32ArrayAttr(ArrayRef<int32_t> values);

 protected:
  QorvelContext *context_;
};

/// Creates operations at an insertion point: before an operation, or at the end of a block.
class QORVEL_API OpBuilder : public Builder {
 public:
  /// Told of what a builder does.
  class QORVEL_API Listener {
   public:
    virtual ~Listener();
    virtual void notifyOperationInserted(Operation *op) {}
  };

  /// A block and the operation to insert before (null: the end of the block).
  class InsertPoint {
   public:
    InsertPoint() = default;
    InsertPoint(Block *block, Operation *before) : block_(block), before_(before) {}
    bool isSet() const { return block_ != nullptr; }
    Block *getBlock() const { return block_; }
    Operation *getPoint() const { return before_; }

   private:
    Block *block_ = nullptr;
    Operation *before_ = nullptr;
  };

  explicit OpBuilder(QorvelContext *context, Listener *listener = nullptr)
      : Builder(context), listener_(listener) {}
  /// A builder that inserts at the end of the block.
  static OpBuilder atBlockEnd(Block *block, Listener *listener = nullptr);

  void setListener(Listener *listener) { listener_ = listener; }
  Listener *getListener() const { return listener_; }

  void clearInsertionPoint() { point_ = InsertPoint(); }
  InsertPoint saveInsertionPoint() const { return point_; }
  void restoreInsertionPoint(InsertPoint point) { point_ = point; }
  void setInsertionPoint(Operation *op);
  void setInsertionPointToStart(Block *block);
  void setInsertionPointToEnd(Block *block);
  Block *getInsertionBlock() const { return point_.getBlock(); }
  Operation *getInsertionPoint() const { return point_.getPoint(); }

  /// Inserts an operation at the insertion point, if there is one, and tells the listener.
  Operation *insert(Operation *op);
  /// Creates an operation from the state and inserts it.
  Operation *create(const OperationState &state);

 private:
  InsertPoint point_;
  Listener *listener_ = nullptr;
};

/// A builder that carries the location of what it creates.
class QORVEL_API ImplicitLocOpBuilder : public OpBuilder {
 public:
  ImplicitLocOpBuilder(Location location, const OpBuilder &builder)
      : OpBuilder(builder), location_(location) {}
  ImplicitLocOpBuilder(Location location, QorvelContext *context)
      : OpBuilder(context), location_(location) {}
  Location getLoc() const { return location_; }
  void setLoc(Location location) { location_ = location; }

 private:
  Location location_;
};

/// A builder that also erases operations and tells its listener.
class QORVEL_API RewriterBase : public OpBuilder {
 public:
  class QORVEL_API Listener : public OpBuilder::Listener {
   public:
    /// Called just before an operation is destroyed.
    virtual void notifyOperationErased(Operation *op) {}
  };
  explicit RewriterBase(QorvelContext *context, Listener *listener = nullptr)
      : OpBuilder(context, listener), rewriteListener_(listener) {}
  void setListener(Listener *listener) {
    OpBuilder::setListener(listener);
    rewriteListener_ = listener;
  }
  /// Erases an operation and everything nested in it, telling the listener of each one before
  /// it goes, innermost first. Its results must have no uses left: a user that still holds one
  /// is left with a null operand, which the verifier reports as `operand #N is null`. Replace
  /// the uses first (`Value::replaceAllUsesWith`), or erase the users first. Erasing the
  /// operation that a range-for over its block stands on reads freed memory (see
  /// `Block::iterator`).
  virtual void eraseOp(Operation *op);

 private:
  Listener *rewriteListener_;
};

/// The rewriter given to patterns.
class QORVEL_API PatternRewriter : public RewriterBase {
 public:
  using RewriterBase::RewriterBase;
};

/// A rewriter for changing IR outside a pattern.
class QORVEL_API IRRewriter : public RewriterBase {
 public:
  using RewriterBase::RewriterBase;
};

/// One rewrite: it changes an operation that it matches.
class QORVEL_API RewritePattern {
 public:
  virtual ~RewritePattern();
  /// Rewrites `op` through `rewriter` and succeeds when the pattern matches; otherwise fails and
  /// leaves the IR as it was.
  virtual LogicalResult matchAndRewrite(Operation *op, PatternRewriter &rewriter) const = 0;
};

/// The patterns collected for one context, such as those that a dialect's or an operation's
/// `getCanonicalizationPatterns` adds. The set owns them and keeps them in the order added.
class QORVEL_API RewritePatternSet {
 public:
  explicit RewritePatternSet(QorvelContext *context) : context_(context) {}
  QorvelContext *getContext() const { return context_; }
  RewritePatternSet &add(std::unique_ptr<RewritePattern> pattern);
  ArrayRef<std::unique_ptr<RewritePattern>> getPatterns() const { return patterns_; }
  size_t size() const { return patterns_.size(); }
  bool empty() const { return patterns_.empty(); }

 private:
  QorvelContext *context_;
  std::vector<std::unique_ptr<RewritePattern>> patterns_;
};

}  // namespace qorvel

#endif
