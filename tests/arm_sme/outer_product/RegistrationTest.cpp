// What the dialect registers for the outer products: names, identities, traits,
// interfaces, and the answers of the interfaces.
#include <set>

#include "OuterProductTest.h"

namespace qorvel::arm_sme::test {
namespace {

// What a class says about itself, gathered without a context, to be held against what the dialect
// registered in one.
struct Registered {
  StringRef name;
  TypeID op, record;
  int recordSize;
};
// Expands the pack into one row per class, in the order of the template arguments.
template <class... Ops>
std::vector<Registered> registered() {
  return {{Ops::getOperationName(), TypeID::get<Ops>(), TypeID::get<typename Ops::Properties>(),
           int(sizeof(typename Ops::Properties))}...};
}
// Fifteen classes: `arm_sme.outerproduct` and fourteen widening ones. The list is kept by hand,
// and the name check of the first test fails when it and outerProductRows() drift apart.
const std::vector<Registered> kOuterProducts =
    registered<OuterProductOp, FMopa2WayOp, FMops2WayOp, SMopa2WayOp, SMops2WayOp, UMopa2WayOp,
               UMops2WayOp, SMopa4WayOp, SMops4WayOp, SuMopa4WayOp, SuMops4WayOp, UMopa4WayOp,
               UMops4WayOp, UsMopa4WayOp, UsMops4WayOp>();

using RegistrationTest = OuterProductTest;

TEST_F(RegistrationTest, EachClassAndRecordHasItsOwnIdentity) {
  std::set<const void *> identities;
  for (const Registered &r : kOuterProducts) {
    SCOPED_TRACE(std::string(r.name));
    std::optional<RegisteredOperationName> name = RegisteredOperationName::lookup(r.name, &context);
    ASSERT_TRUE(name);
    EXPECT_EQ(name->getTypeID(), r.op);
    EXPECT_EQ(name->getImpl()->getPropertiesTypeID(), r.record);
    EXPECT_EQ(name->getImpl()->getOpPropertyByteSize(), r.recordSize);
    identities.insert(r.op.getAsOpaquePointer());
    identities.insert(r.record.getAsOpaquePointer());
  }
  // The set drops duplicates. Fifteen classes with a record type each give 30 pointers, so two
  // classes sharing one record type would leave 29, even though the widening records hold the same
  // counts.
  EXPECT_EQ(identities.size(), 2 * kOuterProducts.size());
  std::set<std::string> names;
  for (const Registered &r : kOuterProducts) names.insert(withoutDialect(r.name));
  EXPECT_EQ(names, outerProductRows());
}

TEST_F(RegistrationTest, TraitsInterfacesAndInherentNames) {
  for (const Registered &r : kOuterProducts) {
    SCOPED_TRACE(std::string(r.name));
    OperationName name = *RegisteredOperationName::lookup(r.name, &context);
    bool outer = r.name == "arm_sme.outerproduct";
    EXPECT_TRUE(name.hasTrait<OpTrait::AttrSizedOperandSegments>());
    EXPECT_TRUE(name.hasTrait<OpTrait::OneResult>());
    EXPECT_TRUE(name.hasTrait<OpTrait::AtLeastNOperands<2>::Impl>());
    EXPECT_TRUE(name.hasTrait<OpTrait::AlwaysSpeculatableImplTrait>());
    EXPECT_FALSE(name.hasTrait<OpTrait::ZeroOperands>());
    // The result type sets `arm_sme.outerproduct` apart: it can be inferred, and it is typed as a
    // vector. The widening operations have to be given theirs, and their trait promises no more
    // than some type.
    EXPECT_EQ(name.hasTrait<InferTypeOpInterface::Trait>(), outer);
    EXPECT_EQ(name.hasTrait<OpTrait::OneTypedResult<VectorType>::Impl>(), outer);
    EXPECT_EQ(name.hasTrait<OpTrait::OneTypedResult<Type>::Impl>(), !outer);
    for (TypeID id :
         {BytecodeOpInterface::getInterfaceID(), ConditionallySpeculatable::getInterfaceID(),
          MemoryEffectOpInterface::getInterfaceID(), ArmSMETileOpInterface::getInterfaceID()})
      EXPECT_TRUE(name.getInterface(id));
    EXPECT_EQ(bool(name.getInterface(InferTypeOpInterface::getInterfaceID())), outer);
    // The four interfaces above, plus type inference for `arm_sme.outerproduct`. Comparing the
    // size rules out an interface that none of the checks names.
    EXPECT_EQ(name.getImpl()->getInterfaceMap().size(), outer ? 5u : 4u);
    std::vector<StringRef> names;
    for (StringAttr attr : name.getAttributeNames()) names.push_back(attr.getValue());
    std::vector<StringRef> expected{"operandSegmentSizes"};
    // Order matters in this comparison: the kind comes before the counts.
    if (outer) expected.insert(expected.begin(), "kind");
    EXPECT_EQ(names, expected);
  }
}

TEST_F(RegistrationTest, InterfacesAnswerAsPureTileOperations) {
  // The three operations cover a derived tile, a written tile with an accumulator, and a written
  // tile without one; all of them end in the same tile type.
  const std::string text =
      function("%0: vector<[4]xf32>, %1: vector<[8]xf16>, %2: vector<[4]x[4]xf32>",
               "  %3 = arm_sme.outerproduct %0, %0 acc(%2) : vector<[4]xf32>, vector<[4]xf32>\n"
               "  %4 = arm_sme.fmops_2way %1, %1 acc(%3) : vector<[8]xf16>, vector<[8]xf16> into "
               "vector<[4]x[4]xf32>\n"
               "  %5 = arm_sme.fmopa_2way %1, %1 : vector<[8]xf16>, vector<[8]xf16> into "
               "vector<[4]x[4]xf32>\n");
  ASSERT_TRUE(load(text)) << takeDiagnostics();
  Builder b(&context);
  for (Operation &op : body()) {
    SCOPED_TRACE(op.getName().getStringRef());
    EXPECT_EQ(ConditionallySpeculatable(&op).getSpeculatability(), Speculation::Speculatable);
    SmallVector<MemoryEffects::EffectInstance, 1> effects;
    MemoryEffectOpInterface(&op).getEffects(effects);
    EXPECT_TRUE(effects.empty());
    // Purity combines the two answers above: the operation may be speculated and it has no memory
    // effects.
    EXPECT_TRUE(isPure(&op));
    EXPECT_TRUE(succeeded(op.getName().getImpl()->verifyRegionInvariants(&op)));

    ArmSMETileOpInterface tileOp(&op);
    ASSERT_TRUE(tileOp);
    EXPECT_EQ(tileOp.getTileType(), type("vector<[4]x[4]xf32>"));
    // Setting a null id on an operation that has none is allowed and must not leave an attribute
    // behind.
    tileOp.setTileId(IntegerAttr());
    EXPECT_FALSE(op.getDiscardableAttr("tile_id"));
    tileOp.setTileId(b.getI32IntegerAttr(2));
    EXPECT_EQ(tileOp.getTileId(), b.getI32IntegerAttr(2));
    // The id lives among the discardable attributes, so asking for it as an inherent one gives an
    // empty optional.
    EXPECT_FALSE(op.getInherentAttr("tile_id").has_value());
    // An id of the wrong class can get in through the generic setter; the accessor then answers
    // null instead of failing.
    op.setDiscardableAttr(b.getStringAttr("tile_id"), b.getStringAttr("two"));
    EXPECT_FALSE(tileOp.getTileId());
  }
}

// Before verification the result may be missing or of another type: there is no tile then.
TEST_F(RegistrationTest, UnverifiedOperationWithoutAVectorResultHasNoTileType) {
  Value input = value("vector<[8]xi16>");
  Type scalar = type("i32");
  // Two operations without a result and two with a scalar one, from both families. Naming the
  // types explicitly keeps `arm_sme.outerproduct` from inferring a proper tile.
  Operation *ops[] = {
      OuterProductOp::create(builder, loc, TypeRange{}, input, input, {}, {}, {},
                             CombiningKind::Add),
      OuterProductOp::create(builder, loc, scalar, input, input, {}, {}, {}, CombiningKind::Add),
      UMopa2WayOp::create(builder, loc, TypeRange{}, input, input, {}, {}, {}),
      SMopa4WayOp::create(builder, loc, scalar, input, input, {}, {}, {}),
  };
  for (Operation *op : ops) {
    SCOPED_TRACE(op->getName().getStringRef());
    ArmSMETileOpInterface tileOp(op);
    // The interface is there whatever the results look like; just the tile type is null.
    ASSERT_TRUE(tileOp);
    EXPECT_FALSE(tileOp.getTileType());
  }
}

TEST_F(RegistrationTest, ModelHooksOverTheKindRecord) {
  OperationName name = *RegisteredOperationName::lookup("arm_sme.outerproduct", &context);
  OperationName::Impl *model = name.getImpl();
  OuterProductOp::Properties a, b;
  // With no initial values given, the hook supplies the default kind, `Add`, where a plainly
  // constructed record has a null one. The counts stay zero.
  model->initProperties(name, PropertyRef(TypeID::get<OuterProductOp::Properties>(), &a), {});
  EXPECT_EQ(a.kind, CombiningKindAttr::get(&context, CombiningKind::Add));
  EXPECT_EQ(a.operandSegmentSizes, (std::array<int32_t, 5>{}));
  b = a;
  auto ref = [](OuterProductOp::Properties &p) {
    return PropertyRef(TypeID::get<OuterProductOp::Properties>(), &p);
  };
  EXPECT_TRUE(model->compareProperties(ref(a), ref(b)));
  EXPECT_EQ(model->hashProperties(ref(a)), model->hashProperties(ref(b)));
  b.kind = CombiningKindAttr::get(&context, CombiningKind::Sub);
  EXPECT_FALSE(model->compareProperties(ref(a), ref(b)));
  // The hook and the static function of the class must agree on the hash.
  EXPECT_EQ(model->hashProperties(ref(b)), OuterProductOp::computePropertiesHash(b));

  OperationName widening = *RegisteredOperationName::lookup("arm_sme.umops_4way", &context);
  UMops4WayOp::Properties c, d;
  // The records differ in the last count alone, so the comparison fails before the copy and
  // succeeds after it, with equal hashes.
  c.operandSegmentSizes = {1, 1, 0, 0, 1};
  d.operandSegmentSizes = {1, 1, 0, 0, 0};
  auto wref = [](UMops4WayOp::Properties &p) {
    return PropertyRef(TypeID::get<UMops4WayOp::Properties>(), &p);
  };
  EXPECT_FALSE(widening.getImpl()->compareProperties(wref(c), wref(d)));
  widening.getImpl()->copyProperties(wref(d), wref(c));
  EXPECT_TRUE(widening.getImpl()->compareProperties(wref(c), wref(d)));
  EXPECT_EQ(widening.getImpl()->hashProperties(wref(c)),
            widening.getImpl()->hashProperties(wref(d)));
}

}  // namespace
}  // namespace qorvel::arm_sme::test
