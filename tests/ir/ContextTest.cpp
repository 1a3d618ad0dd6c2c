// Dialect loading, uniquing from many threads, and identities shared across libraries.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "arm_sme/ArmSME.h"

namespace qorvel {
namespace {

/// A dialect that takes the "scf" namespace and loads arm_sme while it is itself being loaded.
class LoadsArmSMEWhileLoading : public Dialect {
 public:
  // Loads arm_sme from inside the constructor, so this dialect still counts as being loaded when
  // arm_sme asks for the dialects it depends on, "scf" among them. The base class gets the
  // namespace and this class's own TypeID, so a look-up of "scf" later gives this object.
  explicit LoadsArmSMEWhileLoading(QorvelContext *context)
      : Dialect("scf", context, TypeID::get<LoadsArmSMEWhileLoading>()) {
    context->getOrLoadDialect<arm_sme::ArmSMEDialect>();
  }
  static constexpr StringRef getDialectNamespace() { return "scf"; }
};

// Loads vector by hand first, so that arm_sme meets one dependent that is already there and has to
// load the others itself. The pointer comparisons show that neither a second request nor a
// dependency makes a second object.
TEST(DialectLoading, ArmSMELoadsItsDependentsOnce) {
  QorvelContext context;
  Dialect *vector = context.getOrLoadDialect<vector::VectorDialect>();
  auto *armSME = context.getOrLoadDialect<arm_sme::ArmSMEDialect>();
  EXPECT_EQ(context.getOrLoadDialect<arm_sme::ArmSMEDialect>(), armSME);
  EXPECT_EQ(context.getLoadedDialect("vector"), vector);
  EXPECT_NE(context.getLoadedDialect("scf"), nullptr);
  EXPECT_NE(context.getLoadedDialect("memref"), nullptr);
  // The four are vector, arm_sme, scf and memref; a dependent loaded twice, or one more dialect
  // pulled in, would change the count.
  EXPECT_EQ(context.getLoadedDialects().size(), 4u);
  EXPECT_FALSE(context.isDialectLoading("arm_sme"));
}

TEST(DialectLoading, SkipsADependentThatIsBeingLoaded) {
  QorvelContext context;
  auto *outer = context.getOrLoadDialect<LoadsArmSMEWhileLoading>();
  // The outer dialect keeps the namespace: the request for "scf" made during its construction
  // neither replaced it nor started another load.
  EXPECT_EQ(context.getLoadedDialect("scf"), outer);
  EXPECT_NE(context.getLoadedDialect("arm_sme"), nullptr);
  EXPECT_NE(context.getLoadedDialect("vector"), nullptr);
  EXPECT_NE(context.getLoadedDialect("memref"), nullptr);
}

TEST(Identities, AgreeBetweenTheLibrariesAndThisProgram) {
  QorvelContext context;
  loadHostDialects(&context);
  context.getOrLoadDialect<arm_sme::ArmSMEDialect>();
  // The name's TypeID was recorded when the operation was registered, while TypeID::get is
  // evaluated in this program. They are equal only if both sides share one identity per class,
  // which casts and trait queries across libraries depend on.
  EXPECT_EQ(OperationName("func", &context).getTypeID(), TypeID::get<FuncOp>());
  EXPECT_EQ(OperationName("arm_sme.zero", &context).getTypeID(), TypeID::get<arm_sme::ZeroOp>());
  EXPECT_TRUE(OperationName("arm_sme.copy_tile", &context).hasTrait<InferTypeOpInterface::Trait>());
  EXPECT_TRUE(OperationName("arm_sme.copy_tile", &context).hasTrait<OpTrait::OneOperand>());
  EXPECT_FALSE(OperationName("arm_sme.copy_tile", &context).hasTrait<OpTrait::ZeroOperands>());
  // Its dialect is loaded, but a name the dialect does not define stays unregistered.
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
      // Widths run from 1 to 64 over and over, so every thread asks for the same 64 element types
      // about 31 times, mostly in competition with the others. The last step, i = 1999, has width
      // 1 + 1999 % 64 = 16, so what is compared is built on i16.
      for (int i = 0; i < 2000; ++i) {
        Type element = IntegerType::get(&context, 1 + i % 64);
        Type vector = VectorType::get({4, 4}, element, {true, true});
        Attribute attr = IntegerAttr::get(element, i);
        if (i == 1999) {
          // Each thread writes only its own element of the vectors, and these are read after the
          // joins, so no lock is needed.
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

// A type remembers what a slot asked of it, once per type, and a negative slot remembers nothing.
int timesAsked = 0;
// Counts its calls, which is how the test tells a remembered answer from a new one. The integer
// check has to come before the cast.
bool isWideInteger(Type type) {
  ++timesAsked;
  return type.isInteger() && cast<IntegerType>(type).getWidth() > 32;
}
Type makeVectorOf(Type type) { return VectorType::get({4}, type); }

TEST(TypeMemory, AnswersAndDerivedTypesAreMadeOncePerType) {
  QorvelContext context;
  int slot = detail::reserveTypeQuestions(1);
  // A reservation that finds no room gives -1, and with that slot nothing is remembered, so the
  // count below would be 6 instead of 2.
  ASSERT_GE(slot, 0);
  Type i64 = IntegerType::get(&context, 64), i8 = IntegerType::get(&context, 8);
  timesAsked = 0;
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(i64.answer(slot, isWideInteger));
    EXPECT_FALSE(i8.answer(slot, isWideInteger));
  }
  // Six questions about two types cost two calls, one for i64 and one for i8; the false answer is
  // remembered just as the true one is.
  EXPECT_EQ(timesAsked, 2);
  // Slot -1 goes straight to the function although i64 already has an answer in the other slot,
  // which brings the count to 3.
  EXPECT_TRUE(i64.answer(-1, isWideInteger));
  EXPECT_EQ(timesAsked, 3);

  // Derived types have slots of their own, apart from those of the questions. One slot serves many
  // types: i8 and i64 each get the vector made from themselves.
  int derivation = detail::reserveTypeDerivations(1);
  ASSERT_GE(derivation, 0);
  Type vector = i8.derive(derivation, makeVectorOf);
  EXPECT_EQ(vector, VectorType::get({4}, i8));
  EXPECT_EQ(i8.derive(derivation, makeVectorOf), vector);
  EXPECT_EQ(i64.derive(derivation, makeVectorOf), VectorType::get({4}, i64));
}

// A slot that was never reserved is refused, whether a type could hold it or not: the first
// beyond each table, and the last of each table, which nothing here reserves.
TEST(TypeMemoryDeathTest, RefusesASlotThatWasNeverReserved) {
  QorvelContext context;
  Type i8 = IntegerType::get(&context, 8);
  // The messages spell out the table sizes: question slots are 0 to 31 and derivation slots 0 to
  // 5. A change to either constant needs new numbers in these strings.
  EXPECT_DEATH(i8.answer(detail::kTypeQuestionSlots, isWideInteger),
               "fatal error: Type::answer was given slot 32, which was never reserved");
  EXPECT_DEATH(i8.answer(detail::kTypeQuestionSlots - 1, isWideInteger),
               "fatal error: Type::answer was given slot 31, which was never reserved");
  EXPECT_DEATH(i8.derive(detail::kTypeDerivationSlots, makeVectorOf),
               "fatal error: Type::derive was given slot 6, which was never reserved");
  EXPECT_DEATH(i8.derive(detail::kTypeDerivationSlots - 1, makeVectorOf),
               "fatal error: Type::derive was given slot 5, which was never reserved");
}

TEST(TypeMemory, SlotsRunOutWithoutOverlapping) {
  // Slots belong to the process, not to a context, so other tests may have taken some already. The
  // test therefore compares the two slots with each other and assumes no fixed first number.
  int first = detail::reserveTypeQuestions(1), second = detail::reserveTypeQuestions(1);
  ASSERT_GE(first, 0);
  EXPECT_EQ(second, first + 1);
  // One more than the whole table can never fit, however many slots are taken, so the answer is -1
  // in whatever order the tests run.
  EXPECT_EQ(detail::reserveTypeQuestions(detail::kTypeQuestionSlots + 1), -1);
  EXPECT_EQ(detail::reserveTypeDerivations(detail::kTypeDerivationSlots + 1), -1);
}

// Each context has enum attributes of its own, the defaults of its operations' records among
// them: a new context, even one at the address of an old one, gets attributes of its own.
TEST(Uniquing, EnumAttributesBelongToTheContextThatAsks) {
  // Neither the layout of the load nor the kind of the outer product is written here, so both must
  // come from the defaults.
  const char *text =
      "func @f(%m: memref<?x?xf32>, %i: index, %v: vector<[4]xf32>) {\n"
      "  %t = arm_sme.tile_load %m[%i, %i] : memref<?x?xf32>, vector<[4]x[4]xf32>\n"
      "  %o = arm_sme.outerproduct %v, %v : vector<[4]xf32>, vector<[4]xf32>\n"
      "  return\n"
      "}\n";
  // The context dies at the end of each round, so the next one may get the same address. An
  // attribute remembered by address alone would then belong to a dead context, which the
  // getContext checks would meet in a later round.
  for (int round = 0; round < 3; ++round) {
    auto context = std::make_unique<QorvelContext>();
    loadHostDialects(context.get());
    context->getOrLoadDialect<arm_sme::ArmSMEDialect>();
    auto vertical =
        arm_sme::TileSliceLayoutAttr::get(context.get(), arm_sme::TileSliceLayout::Vertical);
    EXPECT_EQ(vertical.getContext(), context.get());
    EXPECT_EQ(vertical.getValue(), arm_sme::TileSliceLayout::Vertical);
    EXPECT_EQ(arm_sme::TileSliceLayoutAttr::get(context.get(), arm_sme::TileSliceLayout::Vertical),
              vertical);
    // Properties left out of the text take the defaults of this context.
    Block file;
    // The block is declared after the context and so is destroyed before it, while the types and
    // attributes its operations refer to still exist.
    ASSERT_TRUE(succeeded(parseSourceString(text, file, context.get(), "f.qorvel")));
    Block &body = file.front()->getRegion(0).front();
    auto load = cast<arm_sme::TileLoadOp>(body.front());
    auto product = cast<arm_sme::OuterProductOp>(body.front()->getNextNode());
    EXPECT_EQ(load.getLayoutAttr(), arm_sme::TileSliceLayoutAttr::get(
                                        context.get(), arm_sme::TileSliceLayout::Horizontal));
    EXPECT_EQ(product.getKindAttr(),
              arm_sme::CombiningKindAttr::get(context.get(), arm_sme::CombiningKind::Add));
    // A second context alive beside the first, so the attributes must also be kept apart without
    // any address being reused.
    QorvelContext other;
    other.getOrLoadDialect<arm_sme::ArmSMEDialect>();
    EXPECT_EQ(
        arm_sme::TileSliceLayoutAttr::get(&other, arm_sme::TileSliceLayout::Vertical).getContext(),
        &other);
    EXPECT_EQ(arm_sme::TypeSizeAttr::get(&other, arm_sme::TypeSize::Byte).getContext(), &other);
  }
}

TEST(Attributes, IntegersKeepTheirWidthAndDictionariesTheirOrder) {
  QorvelContext context;
  Type i8 = IntegerType::get(&context, 8);
  // In 8 bits, -1 and 255 are the same pattern, 0xff, so they make one attribute. Signless i8
  // reads it back as -1, while the unsigned type below reads 255.
  EXPECT_EQ(IntegerAttr::get(i8, -1), IntegerAttr::get(i8, 255));
  EXPECT_EQ(IntegerAttr::get(i8, -1).getInt(), -1);
  Type u8 = IntegerType::get(&context, 8, IntegerType::Unsigned);
  EXPECT_EQ(IntegerAttr::get(u8, 255).getInt(), 255);
  auto name = [&](StringRef n) { return StringAttr::get(&context, n); };
  Attribute one = IntegerAttr::get(i8, 1), two = IntegerAttr::get(i8, 2);
  DictionaryAttr dict = DictionaryAttr::get(
      &context, {NamedAttribute(name("b"), one), NamedAttribute(name("a"), two)});
  ASSERT_EQ(dict.size(), 2u);
  // The entries were given as "b", "a" and are held sorted by name, so "a" comes first; look-up by
  // name does not depend on the order given.
  EXPECT_EQ(dict.getValue()[0].getNameRef(), "a");
  EXPECT_EQ(dict.get("b"), one);
  EXPECT_FALSE(dict.get("c"));
}

}  // namespace
}  // namespace qorvel
