// Operations: creation from a state, inherent attributes, use lists, operand editing, and the
// pattern sets that rewrite them.
#include <gtest/gtest.h>

#include "arm_sme/ArmSME.h"

namespace qorvel {
namespace {

class OperationTest : public ::testing::Test {
 protected:
  // The dialects are loaded before a test makes an operation, and each new operation goes to the
  // end of the block, so the block holds them in order of creation.
  OperationTest() : builder(&context) {
    loadHostDialects(&context);
    builder.setInsertionPointToEnd(&block);
  }
  // Also appends the constant to the block, which matters to tests that walk it from the front.
  Value index(int64_t value) {
    return arith::ConstantIndexOp::create(builder, Location::unknown(&context), value)
        .getOperation()
        ->getResult(0);
  }
  // The order of the members matters: the builder is constructed from the context, and the block,
  // with operations a test leaves in it, is destroyed before the context.
  QorvelContext context;
  Block block;
  OpBuilder builder;
};

TEST_F(OperationTest, InherentAttributesOfTheStateMoveIntoTheRecord) {
  OperationState state(Location::unknown(&context), "arith.constant");
  state.addAttribute("value", builder.getIndexAttr(7));
  state.addAttribute("note", builder.getStringAttr("kept"));
  state.addTypes(builder.getIndexType());
  Operation *op = builder.create(state);
  EXPECT_EQ(cast<arith::ConstantOp>(op).getValue(), builder.getIndexAttr(7));
  // Only "note" stays in the dictionary. "value" is inherent to arith.constant and moves to its
  // record, where getAttr still finds it but getDiscardableAttr does not.
  EXPECT_EQ(op->getAttrDictionary().size(), 1u);
  EXPECT_TRUE(op->getDiscardableAttr("note"));
  EXPECT_FALSE(op->getDiscardableAttr("value"));
  EXPECT_EQ(op->getAttr("value"), builder.getIndexAttr(7));
}

TEST_F(OperationTest, UsesFollowReplacementAndErasure) {
  Value four = index(4), five = index(5);
  auto mul = arith::MulIOp::create(builder, Location::unknown(&context), four, four);
  EXPECT_FALSE(four.use_empty());
  // Uses are counted per operand, not per user: the one multiplication uses the value twice.
  EXPECT_FALSE(four.hasOneUse());
  four.replaceAllUsesWith(five);
  EXPECT_TRUE(four.use_empty());
  EXPECT_EQ(mul.getLhs(), five);
  EXPECT_EQ(mul.getRhs(), five);
  mul.erase();
  EXPECT_TRUE(five.use_empty());
}

TEST_F(OperationTest, OperandEditingGrowsPastTheInlineStorage) {
  Value a = index(1), b = index(2);
  OperationState state(Location::unknown(&context), "scf.yield");
  state.addOperands({a});
  Operation *op = builder.create(state);
  // The operands go from [a] to [a, b, b, a].
  op->insertOperands(1, {b, b, a});
  ASSERT_EQ(op->getNumOperands(), 4u);
  EXPECT_EQ(op->getOperand(0), a);
  EXPECT_EQ(op->getOperand(3), a);
  MutableOperandRange middle(op, 1, 2);
  // The index counts from the start of the range, so this removes operand 1 of the operation and
  // leaves [a, b, a]. The range shrinks along with it, from two operands to one.
  middle.erase(0);
  EXPECT_EQ(op->getNumOperands(), 3u);
  EXPECT_EQ(middle.size(), 1u);
  op->erase();
  EXPECT_TRUE(a.use_empty());
  EXPECT_TRUE(b.use_empty());
}

// A pattern set owns what it is given, and a pattern rewrites through the rewriter it is handed.
TEST_F(OperationTest, PatternSetsOwnTheirPatterns) {
  // Keeps a count of living patterns through a pointer, so the counter has to outlive the set. A
  // match fails before anything is changed.
  struct EraseUnused : RewritePattern {
    explicit EraseUnused(int *alive) : alive(alive) { ++*alive; }
    ~EraseUnused() override { --*alive; }
    LogicalResult matchAndRewrite(Operation *op, PatternRewriter &rewriter) const override {
      if (!op->use_empty()) return failure();
      rewriter.eraseOp(op);
      return success();
    }
    int *alive;
  };
  int alive = 0;
  {
    RewritePatternSet patterns(&context);
    EXPECT_EQ(patterns.getContext(), &context);
    patterns.add(std::make_unique<EraseUnused>(&alive)).add(std::make_unique<EraseUnused>(&alive));
    EXPECT_EQ(patterns.size(), 2u);
    EXPECT_EQ(alive, 2);
    Value used = index(1);
    arith::MulIOp::create(builder, Location::unknown(&context), used, used);
    PatternRewriter rewriter(&context);
    const RewritePattern &pattern = *patterns.getPatterns()[0];
    // The block holds the constant and then the multiplication that uses it. The constant cannot
    // go first; once the multiplication is erased it has no uses, and the same pattern succeeds on
    // it.
    EXPECT_TRUE(failed(pattern.matchAndRewrite(block.front(), rewriter)));
    EXPECT_TRUE(succeeded(pattern.matchAndRewrite(block.front()->getNextNode(), rewriter)));
    EXPECT_TRUE(succeeded(pattern.matchAndRewrite(block.front(), rewriter)));
    EXPECT_TRUE(block.empty());
  }
  // Both patterns died with the set at the end of the inner scope.
  EXPECT_EQ(alive, 0);
}

}  // namespace
}  // namespace qorvel
