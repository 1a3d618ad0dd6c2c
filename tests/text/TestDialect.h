// A small dialect for the text tests: operations with syntax of their own, and a dialect
// attribute, so that the parser's hooks are reached as a real dialect reaches them.
#ifndef QORVEL_TESTS_TEXT_TESTDIALECT_H
#define QORVEL_TESTS_TEXT_TESTDIALECT_H

#include "qorvel/Dialects.h"

namespace qorvel::test {

/// `#test.level<N>`: one integer.
class LevelAttr : public Attribute {
 public:
  using Attribute::Attribute;
  static constexpr StringRef name = "test.level";
  static LevelAttr get(QorvelContext *context, int64_t value);
  static bool classof(Attribute attr);
  int64_t getValue() const;
};

/// The dialect `test`. Its attribute parser reads `#test.level<N>`, answers `#test.mode<KW>` with
/// the string "mode:KW", fails without a word on `#test.quiet`, and offers "level", "mode" and
/// "quiet" at the completion position.
class TestDialect : public Dialect {
 public:
  explicit TestDialect(QorvelContext *context);
  static constexpr StringRef getDialectNamespace() { return "test"; }
  Attribute parseAttribute(DialectAsmParser &parser, Type type) const override;
  void printAttribute(Attribute attr, DialectAsmPrinter &printer) const override;
};

/// `%r = test.pair %a, %b {attrs} : T`: both operands and the result are of type T.
class PairOp : public Op<PairOp, OpTrait::ZeroRegions, OpTrait::OneResult, OpTrait::ZeroSuccessors,
                         OpTrait::NOperands<2>::Impl, OpTrait::OpInvariants> {
 public:
  using Op::Op;
  static constexpr StringRef getOperationName() { return "test.pair"; }
  LogicalResult verifyInvariantsImpl();
  static ParseResult parse(OpAsmParser &parser, OperationState &state);
  void print(OpAsmPrinter &printer);
};

/// `test.scope { ... }`: a region that sees the values around it.
class ScopeOp : public Op<ScopeOp, OpTrait::OneRegion, OpTrait::ZeroResults,
                          OpTrait::ZeroSuccessors, OpTrait::ZeroOperands> {
 public:
  using Op::Op;
  static constexpr StringRef getOperationName() { return "test.scope"; }
  static ParseResult parse(OpAsmParser &parser, OperationState &state);
  void print(OpAsmPrinter &printer);
};

/// `test.swap {second} {first}`: two regions, written and read in the reverse of their order.
class SwapOp
    : public Op<SwapOp, OpTrait::ZeroResults, OpTrait::ZeroSuccessors, OpTrait::ZeroOperands> {
 public:
  using Op::Op;
  static constexpr StringRef getOperationName() { return "test.swap"; }
  static ParseResult parse(OpAsmParser &parser, OperationState &state);
  void print(OpAsmPrinter &printer);
};

/// `test.tagged ATTR {attrs}`: an attribute, whole after '#', else in the short form `<KW>`,
/// kept as the discardable attribute "tag", which the dictionary then leaves out.
class TaggedOp : public Op<TaggedOp, OpTrait::ZeroRegions, OpTrait::ZeroResults,
                           OpTrait::ZeroSuccessors, OpTrait::ZeroOperands> {
 public:
  using Op::Op;
  static constexpr StringRef getOperationName() { return "test.tagged"; }
  static ParseResult parse(OpAsmParser &parser, OperationState &state);
  void print(OpAsmPrinter &printer);
};

/// `test.silent`: its parser fails without reporting.
class SilentOp : public Op<SilentOp, OpTrait::ZeroRegions, OpTrait::ZeroResults,
                           OpTrait::ZeroSuccessors, OpTrait::ZeroOperands> {
 public:
  using Op::Op;
  static constexpr StringRef getOperationName() { return "test.silent"; }
  static ParseResult parse(OpAsmParser &, OperationState &) { return failure(); }
};

/// `test.plain`: no syntax of its own; any operands and results.
class PlainOp : public Op<PlainOp, OpTrait::ZeroSuccessors> {
 public:
  using Op::Op;
  static constexpr StringRef getOperationName() { return "test.plain"; }
};

}  // namespace qorvel::test

#endif
