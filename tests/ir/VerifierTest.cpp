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

}  // namespace
}  // namespace qorvel
