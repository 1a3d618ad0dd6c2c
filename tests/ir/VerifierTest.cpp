// The verifier: every failing operation is reported once, and values are seen only where they
// are defined.
#include <gtest/gtest.h>

#include "arm_sme/ArmSME.h"

namespace qorvel {
namespace {

class VerifierTest : public ::testing::Test {
 protected:
  VerifierTest() : builder(&context) {
    loadHostDialects(&context);
    context.getOrLoadDialect<arm_sme::ArmSMEDialect>();
    context.getDiagEngine().setHandler(
        [this](const Diagnostic &diagnostic) { messages.push_back(diagnostic.message); });
    builder.setInsertionPointToEnd(&block);
  }
  Location loc() { return Location::unknown(&context); }
  QorvelContext context;
  Block block;
  OpBuilder builder;
  std::vector<std::string> messages;
};

TEST_F(VerifierTest, ReportsEveryFailingOperationOnce) {
  Type f32 = Float32Type::get(&context);
  arm_sme::GetTileOp::create(builder, loc(), VectorType::get({4, 8}, f32, {true, true}));
  arm_sme::ZeroOp::create(builder, loc(), VectorType::get({4, 4}, f32, {true, true}));
  arm_sme::ZeroOp::create(builder, loc(), TypeRange());
  EXPECT_TRUE(failed(verify(block)));
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0],
            "'arm_sme.get_tile' op result #0 must be a vector type that fits into a SME tile, "
            "but got vector<[4]x[8]xf32>");
  EXPECT_EQ(messages[1], "'arm_sme.zero' op requires one result");
}

TEST_F(VerifierTest, AValueIsVisibleOnlyAfterItsDefinitionAndInsideItsFunction) {
  FuncOp first = FuncOp::create(builder, loc(), "first", {builder.getIndexType()});
  FuncOp second = FuncOp::create(builder, loc(), "second", {});
  OpBuilder inner(&context);
  inner.setInsertionPointToEnd(&second.getBody());
  ReturnOp::create(inner, loc(), {first.getBody().getArgument(0)});
  EXPECT_TRUE(failed(verify(block)));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "'return' op operand #0 is not defined before its use");
}

TEST_F(VerifierTest, ANullOperandIsAnError) {
  FuncOp func = FuncOp::create(builder, loc(), "f", {});
  OpBuilder inner(&context);
  inner.setInsertionPointToEnd(&func.getBody());
  ReturnOp::create(inner, loc(), {Value()});
  EXPECT_TRUE(failed(verify(block)));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "'return' op operand #0 is null");
}

// The text writes a region of one empty block as `{}` and has no form for a region without a
// block, so that such a region does not verify; the operations in later regions still do.
TEST_F(VerifierTest, ARegionWithoutABlockIsAnError) {
  OperationState state(loc(), "x.regions");
  state.addRegion()->push_back(new Block());
  state.addRegion();
  state.addRegion();
  Operation *op = builder.create(state);
  OpBuilder inner(&context);
  inner.setInsertionPointToEnd(&op->getRegion(0).front());
  arm_sme::ZeroOp::create(inner, loc(), TypeRange());
  EXPECT_TRUE(failed(verify(block)));
  EXPECT_EQ(messages, (std::vector<std::string>{
                          "'arm_sme.zero' op requires one result",
                          "'x.regions' op requires a block in region #1, but it has none"}));
  messages.clear();
  op->getRegion(1).push_back(new Block());
  op->getRegion(2).push_back(new Block());
  op->getRegion(0).front().front()->erase();
  EXPECT_TRUE(succeeded(verify(block)));
  EXPECT_TRUE(messages.empty());
}

// Structural checks come first, zero regions first of all: an operation that takes no region,
// given one without a block, is told so, and the region's missing block hides nothing.
TEST_F(VerifierTest, AnOperationWithoutRegionsGivenAnEmptyOneRequiresZeroRegions) {
  std::vector<std::string> names = {"arith.muli", "arith.constant", "vector.vscale"};
#define ARM_SME_OP(CLASS, NAME, SHAPE) names.push_back(NAME);
#include "arm_sme/Ops.def"
  for (const std::string &name : names) {
    SCOPED_TRACE(name);
    messages.clear();
    OperationState state(loc(), name);
    state.addRegion();
    Operation *op = builder.create(state);
    EXPECT_TRUE(failed(verify(op)));
    EXPECT_EQ(messages, std::vector<std::string>{"'" + name + "' op requires zero regions"});
    op->erase();
  }
}

class VerifierOrderTest : public VerifierTest {
 protected:
  VerifierOrderTest() {
    func = FuncOp::create(builder, loc(), "f", {});
    OpBuilder inner(&context);
    inner.setInsertionPointToEnd(&func.getBody());
    Type tile = VectorType::get({4, 4}, Float32Type::get(&context), {true, true});
    def = arm_sme::GetTileOp::create(inner, loc(), tile);
    use = arm_sme::CopyTileOp::create(inner, loc(), Value(def->getResult(0)));
  }
  /// Moves the definition to the end of the body, after its use.
  void moveDefinitionLast() {
    def->remove();
    func.getBody().push_back(def);
  }
  FuncOp func;
  Operation *def;
  Operation *use;
};

TEST_F(VerifierOrderTest, AUseBeforeItsDefinitionFailsAfterRunsThatSawItInOrder) {
  ASSERT_TRUE(succeeded(verify(block)));
  ASSERT_TRUE(succeeded(verify(func)));
  moveDefinitionLast();
  // Nothing the runs before saw of the definition may make it count as verified.
  EXPECT_TRUE(failed(verify(block)));
  EXPECT_TRUE(failed(verify(func)));
  EXPECT_EQ(messages, std::vector<std::string>(
                          2, "'arm_sme.copy_tile' op operand #0 is not defined before its use"));
}

TEST_F(VerifierOrderTest, OneOperationAloneTakesTheValuesFromOutsideItAsGiven) {
  EXPECT_TRUE(succeeded(verify(use)));
  moveDefinitionLast();
  EXPECT_TRUE(succeeded(verify(use)));
  EXPECT_TRUE(messages.empty());
}

// A use at every distance from its definition, before and after it, in the definition's block
// and inside a loop that stands there: near ones and far ones are told apart differently.
TEST_F(VerifierTest, AUseSeesOnlyADefinitionBeforeItInItsBlockOrAnEnclosingOne) {
  struct Case {
    unsigned def, at;  // the constant used, and how many constants come before the use
    bool inLoop, ok;
  };
  constexpr unsigned kConstants = 40;
  const Case cases[] = {
      {38, kConstants, false, true}, {0, kConstants, false, true}, {0, 1, false, true},
      {30, 30, false, false},        {39, 20, false, false},       {0, 0, false, false},
      {39, kConstants, true, true},  {0, kConstants, true, true},  {39, 20, true, false},
      {20, 20, true, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << "def " << c.def << " at " << c.at << " loop " << c.inLoop);
    Block module;
    OpBuilder outer(&context);
    outer.setInsertionPointToEnd(&module);
    Type index = builder.getIndexType();
    FuncOp func = FuncOp::create(outer, loc(), "f", {index});
    OpBuilder inner(&context);
    inner.setInsertionPointToEnd(&func.getBody());
    std::vector<Value> constants;
    for (unsigned i = 0; i < kConstants; ++i)
      constants.push_back(arith::ConstantIndexOp::create(inner, loc(), i)->getResult(0));
    Value used = constants[c.def];
    if (c.at < kConstants) inner.setInsertionPoint(constants[c.at].getDefiningOp());
    if (c.inLoop) {
      Value bound = func.getBody().getArgument(0);
      scf::ForOp::create(inner, loc(), bound, bound, bound, {},
                         [&](OpBuilder &body, Location location, Value, ValueRange) {
                           arith::MulIOp::create(body, location, used, used);
                           scf::YieldOp::create(body, location, {});
                         });
    } else {
      arith::MulIOp::create(inner, loc(), used, used);
    }
    messages.clear();
    EXPECT_EQ(succeeded(verify(module)), c.ok);
    if (c.ok)
      EXPECT_TRUE(messages.empty());
    else
      EXPECT_EQ(messages, std::vector<std::string>{
                              "'arith.muli' op operand #0 is not defined before its use"});
  }
}

TEST_F(VerifierTest, AHandlerThatVerifiesAgainLeavesTheRunItInterruptsAsItWas) {
  Type tile = VectorType::get({4, 4}, Float32Type::get(&context), {true, true});
  Operation *def = arm_sme::GetTileOp::create(builder, loc(), tile);
  arm_sme::ZeroOp::create(builder, loc(), TypeRange());
  arm_sme::CopyTileOp::create(builder, loc(), Value(def->getResult(0)));
  // On the first error the handler verifies the block again, from start to end, inside the
  // run that reported it; the use after the failing operation must still see its definition.
  bool nested = false;
  context.getDiagEngine().setHandler([&](const Diagnostic &diagnostic) {
    messages.push_back(diagnostic.message);
    if (nested) return;
    nested = true;
    EXPECT_TRUE(failed(verify(block)));
  });
  EXPECT_TRUE(failed(verify(block)));
  EXPECT_EQ(messages, std::vector<std::string>(2, "'arm_sme.zero' op requires one result"));
}

}  // namespace
}  // namespace qorvel
