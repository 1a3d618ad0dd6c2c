// The class pattern on the operations without properties: registration models, static property
// functions, builders and inference.
#include <gtest/gtest.h>

#include "Harness.h"

namespace qorvel::arm_sme::test {
namespace {

class CreationApi : public ::testing::Test {
 protected:
  CreationApi() : builder(&h.context) { builder.setInsertionPointToEnd(&block); }
  Location loc() { return Location::unknown(&h.context); }
  // Both dimensions are equal and scalable, so the result fits a tile only if n matches the
  // element: 4 for f32 or i32.
  VectorType tile(Type element, int64_t n) {
    return VectorType::get({n, n}, element, {true, true});
  }
  Type f32() { return Float32Type::get(&h.context); }
  Type i32() { return IntegerType::get(&h.context, 32); }
  OperationName::Impl *model(StringRef name) { return OperationName(name, &h.context).getImpl(); }

  // Declared first because the builder is initialized from its context. Members are destroyed in
  // reverse order, so the block and its operations go before the context they belong to.
  Harness h;
  Block block;
  OpBuilder builder;
};

TEST_F(CreationApi, ModelsOfEmptyPropertiesAnswerForThemselves) {
  for (StringRef name : {"arm_sme.get_tile", "arm_sme.zero", "arm_sme.copy_tile"}) {
    OperationName::Impl *impl = model(name);
    // With no property storage there is nothing to point at, which is why the calls below can pass
    // empty property references.
    EXPECT_EQ(impl->getOpPropertyByteSize(), 0);
    EXPECT_TRUE(impl->getAttributeNames().empty());
    int reports = 0;
    // Counts its calls, so the test can tell a hook that reports once from one that fails silently
    // or reports again.
    auto emit = [&]() -> InFlightDiagnostic {
      ++reports;
      return emitError(loc());
    };
    // The registered hook refuses even an empty dictionary, unlike the static functions of the
    // operation classes in the next test.
    EXPECT_TRUE(failed(impl->setPropertiesFromAttr(OperationName(name, &h.context), PropertyRef(),
                                                   DictionaryAttr::get(&h.context), emit)));
    EXPECT_EQ(reports, 1);
    // An empty reporter is never called; the hook still fails.
    EXPECT_TRUE(failed(impl->setPropertiesFromAttr(OperationName(name, &h.context), PropertyRef(),
                                                   DictionaryAttr::get(&h.context), {})));
    // A null context is accepted here, as there is no attribute to build.
    EXPECT_FALSE(impl->getPropertiesAsAttr(nullptr));
    EXPECT_EQ(uint64_t(impl->hashProperties(PropertyRef())), 0u);
    EXPECT_TRUE(impl->compareProperties(PropertyRef(), PropertyRef()));
    SmallVector<OpFoldResult, 1> results;
    // Folding fails without touching the operation, so null is enough, and the result list must
    // stay empty.
    EXPECT_TRUE(failed(impl->foldHook(nullptr, {}, results)));
    EXPECT_TRUE(results.empty());
  }
  // Three operations with one reported failure each; the calls with an empty reporter add nothing.
  ASSERT_EQ(h.diagnostics.size(), 3u);
  EXPECT_EQ(h.diagnostics[0], "this operation has empty properties");
}

TEST_F(CreationApi, StaticPropertyFunctionsTakeAnyDictionaryAndNothingElse) {
  EmptyProperties none;
  // An entry the operation does not know, such as x, is accepted, and the empty reporter is never
  // needed on this path.
  EXPECT_TRUE(succeeded(ZeroOp::setPropertiesFromAttr(
      none,
      DictionaryAttr::get(&h.context, {builder.getNamedAttr("x", builder.getI32IntegerAttr(1))}),
      {})));
  int reports = 0;
  auto emit = [&]() -> InFlightDiagnostic {
    ++reports;
    return emitError(loc());
  };
  // Two kinds of wrong input are covered: an attribute that is not a dictionary, and a null
  // attribute.
  EXPECT_TRUE(failed(ZeroOp::setPropertiesFromAttr(none, builder.getI32IntegerAttr(1), emit)));
  EXPECT_TRUE(failed(GetTileOp::setPropertiesFromAttr(none, Attribute(), emit)));
  EXPECT_TRUE(failed(CopyTileOp::setPropertiesFromAttr(none, Attribute(), {})));
  // Three calls fail but the count is two, because the last one was given an empty reporter.
  EXPECT_EQ(reports, 2);
  EXPECT_EQ(h.diagnostics, (std::vector<std::string>{"expected DictionaryAttr to set properties",
                                                     "expected DictionaryAttr to set properties"}));
  EXPECT_EQ(ZeroOp::computePropertiesHash(none), CopyTileOp::computePropertiesHash(none));
  EXPECT_FALSE(ZeroOp::getPropertiesAsAttr(&h.context, none));
  // tile_id is not inherent to the operation, so the lookup answers with no value at all, as
  // opposed to a null attribute.
  EXPECT_FALSE(ZeroOp::getInherentAttr(&h.context, none, "tile_id").has_value());
}

// The trait query answers for exactly the traits of each operation's list, and the interface
// map holds exactly the interfaces among them.
TEST_F(CreationApi, TraitsAndInterfaces) {
  // get_tile and zero share a column because their answers are the same. copy_tile differs in
  // taking one operand and in inferring its result type.
  struct Trait {
    const char *name;
    TypeID id;
    bool onGetTileAndZero, onCopyTile;
  };
  // Rows that are false in both columns check that the query does not answer yes to a trait the
  // operations lack.
  const Trait traits[] = {
      {"ZeroRegions", TypeID::get<OpTrait::ZeroRegions>(), true, true},
      {"OneResult", TypeID::get<OpTrait::OneResult>(), true, true},
      {"OneTypedResult", TypeID::get<OpTrait::OneTypedResult<VectorType>::Impl>(), true, true},
      {"ZeroSuccessors", TypeID::get<OpTrait::ZeroSuccessors>(), true, true},
      {"ZeroOperands", TypeID::get<OpTrait::ZeroOperands>(), true, false},
      {"OneOperand", TypeID::get<OpTrait::OneOperand>(), false, true},
      {"OpInvariants", TypeID::get<OpTrait::OpInvariants>(), true, true},
      {"ArmSMETileOpInterface", TypeID::get<ArmSMETileOpInterface::Trait>(), true, true},
      {"ConditionallySpeculatable", TypeID::get<ConditionallySpeculatable::Trait>(), true, true},
      {"AlwaysSpeculatable", TypeID::get<OpTrait::AlwaysSpeculatableImplTrait>(), true, true},
      {"MemoryEffectOpInterface", TypeID::get<MemoryEffectOpInterface::Trait>(), true, true},
      {"InferTypeOpInterface", TypeID::get<InferTypeOpInterface::Trait>(), false, true},
      {"BytecodeOpInterface", TypeID::get<BytecodeOpInterface::Trait>(), false, false},
      {"ZeroResults", TypeID::get<OpTrait::ZeroResults>(), false, false},
      {"AttrSizedOperandSegments", TypeID::get<OpTrait::AttrSizedOperandSegments>(), false, false},
      {"VariadicOperands", TypeID::get<OpTrait::VariadicOperands>(), false, false},
  };
  struct Interface {
    TypeID id;
    bool onGetTileAndZero, onCopyTile;
  };
  const Interface interfaces[] = {
      {ArmSMETileOpInterface::getInterfaceID(), true, true},
      {ConditionallySpeculatable::getInterfaceID(), true, true},
      {MemoryEffectOpInterface::getInterfaceID(), true, true},
      {InferTypeOpInterface::getInterfaceID(), false, true},
      {BytecodeOpInterface::getInterfaceID(), false, false},
  };
  for (StringRef name : {"arm_sme.get_tile", "arm_sme.zero", "arm_sme.copy_tile"}) {
    OperationName op(name, &h.context);
    bool copy = name == "arm_sme.copy_tile";
    // The name is streamed with each expectation, since a failing comparison of two booleans would
    // not say which trait is concerned.
    for (const Trait &trait : traits)
      EXPECT_EQ(op.hasTrait(trait.id), copy ? trait.onCopyTile : trait.onGetTileAndZero)
          << name << " " << trait.name;
    for (const Interface &interface : interfaces)
      EXPECT_EQ(op.getInterface(interface.id) != nullptr,
                copy ? interface.onCopyTile : interface.onGetTileAndZero)
          << name;
    // The size catches an interface that is registered but missing from the table: three for
    // get_tile and zero, and a fourth, type inference, for copy_tile.
    EXPECT_EQ(op.getImpl()->getInterfaceMap().size(), copy ? 4u : 3u) << name;
  }

  auto zero = ZeroOp::create(builder, loc(), tile(i32(), 4));
  EXPECT_TRUE(isPure(zero));
  // Trivially dead needs both purity and a result without users, and this operation was just
  // created.
  EXPECT_TRUE(isOpTriviallyDead(zero));
  auto speculatable = ConditionallySpeculatable(zero);
  ASSERT_TRUE(speculatable);
  // Purity rests on two separate answers: the operation may be speculated, and its list of memory
  // effects is empty.
  EXPECT_EQ(speculatable.getSpeculatability(), Speculation::Speculatable);
  SmallVector<MemoryEffects::EffectInstance, 1> effects;
  MemoryEffectOpInterface(zero).getEffects(effects);
  EXPECT_TRUE(effects.empty());
}

TEST_F(CreationApi, BuildersAndCreateForms) {
  VectorType t = tile(f32(), 4);
  auto get = GetTileOp::create(builder, loc(), t);
  ImplicitLocOpBuilder implicit(loc(), builder);
  // The location comes from the implicit builder, so only the operand is passed and the result
  // type is taken from it.
  auto copy = CopyTileOp::create(implicit, get.getResult());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy.getType(), t);
  EXPECT_EQ(copy.getTile(), get.getResult());
  // The pair is the first operand index and the number of operands in the group.
  EXPECT_EQ(copy.getKivOperandIndexAndLength(0), (GroupExtent{0, 1}));
  EXPECT_EQ(CopyTileOpAdaptor(copy).getTile(), get.getResult());

  // The generic form takes result types, operands and attributes as lists, and is the way here to
  // attach a tile ID at creation.
  auto tagged = GetTileOp::create(builder, loc(), TypeRange{t}, ValueRange{},
                                  {builder.getNamedAttr("tile_id", builder.getI32IntegerAttr(2))});
  EXPECT_EQ(ArmSMETileOpInterface(tagged).getTileId(), builder.getI32IntegerAttr(2));
  EXPECT_EQ(tagged->getAttrDictionary().size(), 1u);

  auto inferred =
      CopyTileOp::create(builder, loc(), ValueRange{get.getResult()}, ArrayRef<NamedAttribute>{});
  EXPECT_EQ(inferred.getType(), t);
  // Given two operands it takes the first one's type; the operand count is for verification.
  Value other = GetTileOp::create(builder, loc(), tile(i32(), 4)).getResult();
  auto twoOperands = CopyTileOp::create(builder, loc(), ValueRange{get.getResult(), other},
                                        ArrayRef<NamedAttribute>{});
  EXPECT_EQ(twoOperands.getType(), t);
  EXPECT_TRUE(failed(verify(twoOperands)));
  EXPECT_EQ(h.diagnostics.back(), "'arm_sme.copy_tile' op requires a single operand");
  // Both types are valid tiles, f32 for the operand and i32 for the result, so the check that they
  // match is the one left to fail.
  auto explicitType = CopyTileOp::create(builder, loc(), tile(i32(), 4), get.getResult());
  EXPECT_TRUE(failed(verify(explicitType)));
  EXPECT_EQ(h.diagnostics.back(),
            "'arm_sme.copy_tile' op failed to verify that all of {tile, result} have same type");

  // An empty type list creates an operation without results; the builder accepts it and the
  // verifier reports it.
  auto noResult = GetTileOp::create(builder, loc(), TypeRange{});
  EXPECT_TRUE(failed(verify(noResult)));
  EXPECT_EQ(h.diagnostics.back(), "'arm_sme.get_tile' op requires one result");
}

// Builders check nothing, so an operation may lack the values its class declares until it is
// verified. Its accessors then answer null or an empty group instead of reading past what the
// operation holds, and a result of another type is no tile type.
TEST_F(CreationApi, AccessorsOfUnverifiedOperationsStayInRange) {
  // The three operations cover the ways to have no tile type: no result at all, a scalar result,
  // and a scalar result with the operand missing as well.
  auto noResult = ZeroOp::create(builder, loc(), TypeRange{});
  auto scalar = GetTileOp::create(builder, loc(), i32());
  auto bare = CopyTileOp::create(builder, loc(), TypeRange{i32()}, ValueRange{},
                                 ArrayRef<NamedAttribute>{});
  for (Operation *op : {noResult.getOperation(), scalar.getOperation(), bare.getOperation()}) {
    ArmSMETileOpInterface tileOp(op);
    // The interface is a matter of the operation's kind, so the handle is valid even though the
    // operation would not verify.
    ASSERT_TRUE(tileOp);
    EXPECT_FALSE(tileOp.getTileType()) << op->getName().getStringRef();
  }
  EXPECT_FALSE(bare.getTile());
  EXPECT_FALSE(CopyTileOpAdaptor(bare).getTile());
  // The declared group has length 1 on a well-formed copy; here it shrinks to 0 because there is
  // no operand to cover.
  EXPECT_EQ(bare.getKivOperandIndexAndLength(0), (GroupExtent{0, 0}));
  EXPECT_TRUE(bare.getKivOperands(0).empty());

  // A group past the declared ones is empty and starts after the last operand.
  EXPECT_EQ(scalar.getKivOperandIndexAndLength(0), (GroupExtent{0, 0}));
  // The builder accepts an i32 operand, which gives a copy with exactly one operand to count past.
  auto copy = CopyTileOp::create(builder, loc(), scalar.getResult());
  // Group 1 is not declared, so it starts at 1, just after the only operand, and has length 0. The
  // adaptor has to give the same answer as the operation.
  EXPECT_EQ(copy.getKivOperandIndexAndLength(1), (GroupExtent{1, 0}));
  EXPECT_EQ(CopyTileOpAdaptor(copy).getKivOperandIndexAndLength(1), (GroupExtent{1, 0}));
}

TEST_F(CreationApi, InferringGenericBuilderStopsWithoutAnOperand) {
  // The expected message is a regular expression, hence the escaped parentheses and full stop.
  EXPECT_DEATH(CopyTileOp::create(builder, loc(), ValueRange{}, ArrayRef<NamedAttribute>{}),
               "Failed to infer result type\\(s\\)\\.");
}

TEST_F(CreationApi, RefineReturnTypesReportsOnlyWithALocation) {
  VectorType t = tile(f32(), 4);
  Value tileValue = GetTileOp::create(builder, loc(), t).getResult();
  // The return types are passed in as a list to be checked against the type inferred from the
  // operand, here vector<[4]x[4]xf32>.
  SmallVector<Type, 1> same{t}, other{tile(i32(), 4)};
  EXPECT_TRUE(
      succeeded(CopyTileOp::refineReturnTypes(&h.context, loc(), {tileValue}, {}, {}, {}, same)));
  // Without a location the mismatch is still a failure but nothing is reported.
  EXPECT_TRUE(failed(
      CopyTileOp::refineReturnTypes(&h.context, std::nullopt, {tileValue}, {}, {}, {}, other)));
  EXPECT_TRUE(h.diagnostics.empty());
  // The failed call before this one left the list unchanged, since the message below still names
  // vector<[4]x[4]xi32> as the return type.
  EXPECT_TRUE(
      failed(CopyTileOp::refineReturnTypes(&h.context, loc(), {tileValue}, {}, {}, {}, other)));
  ASSERT_EQ(h.diagnostics.size(), 1u);
  EXPECT_EQ(h.diagnostics[0],
            "'arm_sme.copy_tile' op inferred type(s) vector<[4]x[4]xf32> are incompatible with "
            "return type(s) of operation vector<[4]x[4]xi32>");
}

TEST_F(CreationApi, TileIdChecksRunLast) {
  // A [4]x[8] shape of f32 is neither square nor a tile, so the type check has something to
  // reject.
  VectorType bad = VectorType::get({4, 8}, f32(), {true, true});
  auto op = GetTileOp::create(builder, loc(), bad);
  // A second error on the same operation: the tile ID is 64 bits wide. Exactly one diagnostic is
  // expected, and it is about the type, so verification stopped before reaching the tile ID.
  op->setAttr("tile_id", IntegerAttr::get(IntegerType::get(&h.context, 64), 0));
  EXPECT_TRUE(failed(verify(op)));
  ASSERT_EQ(h.diagnostics.size(), 1u);
  EXPECT_NE(h.diagnostics[0].find("must be a vector type that fits into a SME tile"),
            std::string::npos);
}

}  // namespace
}  // namespace qorvel::arm_sme::test
