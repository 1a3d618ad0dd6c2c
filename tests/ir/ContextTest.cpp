// Dialect loading, uniquing from many threads, and identities shared across libraries.
#include <gtest/gtest.h>

#include <thread>

#include "arm_sme/ArmSME.h"

namespace qorvel {
namespace {

/// A dialect that takes the "scf" namespace and loads arm_sme while it is itself being loaded.
class LoadsArmSMEWhileLoading : public Dialect {
 public:
  explicit LoadsArmSMEWhileLoading(QorvelContext *context)
      : Dialect("scf", context, TypeID::get<LoadsArmSMEWhileLoading>()) {
    context->getOrLoadDialect<arm_sme::ArmSMEDialect>();
  }
  static constexpr StringRef getDialectNamespace() { return "scf"; }
};

TEST(DialectLoading, ArmSMELoadsItsDependentsOnce) {
  QorvelContext context;
  Dialect *vector = context.getOrLoadDialect<vector::VectorDialect>();
  auto *armSME = context.getOrLoadDialect<arm_sme::ArmSMEDialect>();
  EXPECT_EQ(context.getOrLoadDialect<arm_sme::ArmSMEDialect>(), armSME);
  EXPECT_EQ(context.getLoadedDialect("vector"), vector);
  EXPECT_NE(context.getLoadedDialect("scf"), nullptr);
  EXPECT_NE(context.getLoadedDialect("memref"), nullptr);
  EXPECT_EQ(context.getLoadedDialects().size(), 4u);
  EXPECT_FALSE(context.isDialectLoading("arm_sme"));
}

TEST(DialectLoading, SkipsADependentThatIsBeingLoaded) {
  QorvelContext context;
  auto *outer = context.getOrLoadDialect<LoadsArmSMEWhileLoading>();
  EXPECT_EQ(context.getLoadedDialect("scf"), outer);
  EXPECT_NE(context.getLoadedDialect("arm_sme"), nullptr);
  EXPECT_NE(context.getLoadedDialect("vector"), nullptr);
  EXPECT_NE(context.getLoadedDialect("memref"), nullptr);
}

TEST(Identities, AgreeBetweenTheLibrariesAndThisProgram) {
  QorvelContext context;
  loadHostDialects(&context);
  context.getOrLoadDialect<arm_sme::ArmSMEDialect>();
  EXPECT_EQ(OperationName("func", &context).getTypeID(), TypeID::get<FuncOp>());
  EXPECT_EQ(OperationName("arm_sme.zero", &context).getTypeID(), TypeID::get<arm_sme::ZeroOp>());
  EXPECT_TRUE(OperationName("arm_sme.copy_tile", &context).hasTrait<InferTypeOpInterface::Trait>());
  EXPECT_TRUE(OperationName("arm_sme.copy_tile", &context).hasTrait<OpTrait::OneOperand>());
  EXPECT_FALSE(OperationName("arm_sme.copy_tile", &context).hasTrait<OpTrait::ZeroOperands>());
  EXPECT_FALSE(OperationName("arm_sme.nothing", &context).isRegistered());
}

TEST(Uniquing, ManyThreadsGetTheSameTypesAndAttributes) {
  QorvelContext context;
  constexpr int kThreads = 8;
  std::vector<Type> types(kThreads);
  std::vector<Attribute> attrs(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        Type element = IntegerType::get(&context, 1 + i % 64);
        Type vector = VectorType::get({4, 4}, element, {true, true});
        Attribute attr = IntegerAttr::get(element, i);
        if (i == 1999) {
          types[t] = vector;
          attrs[t] =
              DictionaryAttr::get(&context, {NamedAttribute(StringAttr::get(&context, "k"), attr)});
        }
      }
    });
  for (std::thread &thread : threads) thread.join();
  for (int t = 1; t < kThreads; ++t) {
    EXPECT_EQ(types[t], types[0]);
    EXPECT_EQ(attrs[t], attrs[0]);
  }
}

TEST(Attributes, IntegersKeepTheirWidthAndDictionariesTheirOrder) {
  QorvelContext context;
  Type i8 = IntegerType::get(&context, 8);
  EXPECT_EQ(IntegerAttr::get(i8, -1), IntegerAttr::get(i8, 255));
  EXPECT_EQ(IntegerAttr::get(i8, -1).getInt(), -1);
  Type u8 = IntegerType::get(&context, 8, IntegerType::Unsigned);
  EXPECT_EQ(IntegerAttr::get(u8, 255).getInt(), 255);
  auto name = [&](StringRef n) { return StringAttr::get(&context, n); };
  Attribute one = IntegerAttr::get(i8, 1), two = IntegerAttr::get(i8, 2);
  DictionaryAttr dict = DictionaryAttr::get(
      &context, {NamedAttribute(name("b"), one), NamedAttribute(name("a"), two)});
  ASSERT_EQ(dict.size(), 2u);
  EXPECT_EQ(dict.getValue()[0].getNameRef(), "a");
  EXPECT_EQ(dict.get("b"), one);
  EXPECT_FALSE(dict.get("c"));
}

}  // namespace
}  // namespace qorvel
