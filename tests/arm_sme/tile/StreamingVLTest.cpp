// `arm_sme.streaming_vl`: its text, verification, builders and interfaces.
#include "TileTestSupport.h"

namespace qorvel::arm_sme::test {
namespace {

using StreamingVLTest = TileTest;

TEST_F(StreamingVLTest, TextPrintsBackAndSurvivesGenericFormAndBytecode) {
  // The clause is printed in the short form `<double>` even when the attribute was written out in
  // full, and the generic form with its property comes back the same way. No type is written in
  // the custom form because the result is always `index`. A discardable attribute such as `note`
  // is kept behind the size.
  expectRoundTrips({
      {"%22 = arm_sme.streaming_vl <byte>"},
      {"%22 = arm_sme.streaming_vl <half>"},
      {"%22 = arm_sme.streaming_vl <word>"},
      {"%22 = arm_sme.streaming_vl <double>"},
      {"%22 = arm_sme.streaming_vl #arm_sme.type_size<double>",
       "%22 = arm_sme.streaming_vl <double>"},
      {"%22 = arm_sme.streaming_vl <word> {note = \"vl\"}"},
      {"%22 = \"arm_sme.streaming_vl\"() <{type_size = #arm_sme.type_size<half>}> : () -> index",
       "%22 = arm_sme.streaming_vl <half>"},
  });
}

TEST_F(StreamingVLTest, ParseErrorsAreReportedWhereTheyArise) {
  // The first row fails at the attribute, column 30: two spaces, `%22 = `, the 20 letters of the
  // name and a space come before it. In the second the clause is good, but the dictionary names
  // `type_size` again with an i32, and the report points at the brace in column 37.
  expectParseErrors({
      {"%22 = arm_sme.streaming_vl #arm_sme.kind<add>",
       "2:30: invalid kind of attribute specified"},
      {"%22 = arm_sme.streaming_vl <half> {type_size = 4 : i32}",
       "2:37: 'arm_sme.streaming_vl' op attribute 'type_size' failed to satisfy constraint: Size "
       "of a vector element type"},
  });
  // A keyword of no size, and no attribute at all, fail in the attribute's own parser.
  for (const char *body : {"%22 = arm_sme.streaming_vl <quad>", "%22 = arm_sme.streaming_vl"}) {
    // Only a null block and some diagnostic are required here, not an exact message. Taking the
    // diagnostics also keeps those of the first text from passing for those of the second.
    SCOPED_TRACE(body);
    EXPECT_EQ(parse(functionOf(body)), nullptr);
    EXPECT_FALSE(takeDiagnostics().empty());
  }
}

// All rows use the generic form, as the custom syntax has no place for an operand, cannot leave
// out the size and does not spell the result type. The operand count is checked first, then the
// attribute, then the result.
TEST_F(StreamingVLTest, VerificationReportsTheFirstBrokenRuleInOrder) {
  expectVerifyErrors({
      {"%22 = \"arm_sme.streaming_vl\"(%1) <{type_size = #arm_sme.type_size<byte>}> : (index) -> "
       "index",
       "2:9: 'arm_sme.streaming_vl' op requires zero operands"},
      {"%22 = \"arm_sme.streaming_vl\"() : () -> index",
       "2:9: 'arm_sme.streaming_vl' op requires attribute 'type_size'"},
      {"%22 = \"arm_sme.streaming_vl\"() <{type_size = #arm_sme.type_size<byte>}> : () -> i32",
       "2:9: 'arm_sme.streaming_vl' op result #0 must be index, but got i32"},
  });
}

TEST_F(StreamingVLTest, EveryBuilderHasBothCreateForms) {
  // Called for its effect on the fixture, not for the value: the builder needs its insertion point
  // before the first `create`.
  arg(0);
  ImplicitLocOpBuilder implicit(loc(), builder);
  Type index = builder.getIndexType();
  TypeSizeAttr word = TypeSizeAttr::get(&context, TypeSize::Word);
  // Three ways to hand over the size are prepared: `word` as an attribute, `half` inside a
  // property record and `byte` as a named attribute that creation has to convert into the
  // property.
  StreamingVLOp::Properties half;
  half.type_size = TypeSizeAttr::get(&context, TypeSize::Half);
  NamedAttribute byte =
      builder.getNamedAttr("type_size", TypeSizeAttr::get(&context, TypeSize::Byte));
  // Each operation sits beside the size it should report, so adding or moving an entry cannot
  // shift the expectations of the others.
  struct Built {
    StreamingVLOp op;
    TypeSize size;
  };
  const Built built[] = {
      {StreamingVLOp::create(builder, loc(), index, word), TypeSize::Word},
      {StreamingVLOp::create(implicit, word), TypeSize::Word},
      {StreamingVLOp::create(builder, loc(), TypeRange(index), word), TypeSize::Word},
      {StreamingVLOp::create(implicit, index, TypeSize::Double), TypeSize::Double},
      {StreamingVLOp::create(builder, loc(), TypeSize::Byte), TypeSize::Byte},
      {StreamingVLOp::create(implicit, TypeRange(index), TypeSize::Half), TypeSize::Half},
      {StreamingVLOp::create(builder, loc(), TypeRange(index), ValueRange(), {byte}),
       TypeSize::Byte},
      {StreamingVLOp::create(implicit, ValueRange(), {byte}), TypeSize::Byte},
      {StreamingVLOp::create(builder, loc(), TypeRange(index), ValueRange(), half,
                             ArrayRef<NamedAttribute>()),
       TypeSize::Half},
      {StreamingVLOp::create(implicit, ValueRange(), half, ArrayRef<NamedAttribute>()),
       TypeSize::Half},
  };
  for (Built b : built) {
    ASSERT_TRUE(b.op);
    EXPECT_TRUE(succeeded(verifyOp(b.op))) << ::testing::PrintToString(diagnostics);
    EXPECT_EQ(b.op.getTypeSize(), b.size);
    // This holds for the forms that were given `index` and for those that left the result type to
    // inference.
    EXPECT_EQ(b.op->getResult(0).getType(), index);
  }

  // Inference gives `index` whatever it is given.
  SmallVector<Type, 1> inferred;
  // The operation takes no operands, yet an `index` and an i32 are passed in. Inference neither
  // rejects nor reads them; a wrong operand count is for the verifier to report.
  EXPECT_TRUE(succeeded(StreamingVLOp::inferReturnTypes(&context, std::nullopt, {arg(1), arg(3)},
                                                        {}, {}, {}, inferred)));
  ASSERT_EQ(inferred.size(), 1u);
  EXPECT_EQ(inferred[0], index);

  // Creation accepts a missing size and leaves the attribute null. The size has no default, unlike
  // the layout of the tile operations, so the gap stays until verification reports it or
  // `setTypeSize` fills it.
  auto unset = StreamingVLOp::create(builder, loc(), ValueRange(), ArrayRef<NamedAttribute>());
  EXPECT_FALSE(unset.getTypeSizeAttr());
  EXPECT_TRUE(failed(verifyOp(unset)));
  EXPECT_EQ(takeDiagnostics(),
            std::vector<std::string>{"'arm_sme.streaming_vl' op requires attribute 'type_size'"});
  unset.setTypeSize(TypeSize::Double);
  EXPECT_EQ(unset.getTypeSize(), TypeSize::Double);
}

TEST_F(StreamingVLTest, AMissingSizeStopsItsReaderAndFailsTheAdaptor) {
  arg(0);
  auto op = StreamingVLOp::create(builder, loc(), ValueRange(), ArrayRef<NamedAttribute>());
  // The attribute getter can return null, but the enum getter has no value that would mean unset,
  // so it stops the program. Code that may see an unverified operation should ask for the
  // attribute first.
  EXPECT_DEATH(op.getTypeSize(), "the property 'type_size' is unset in 'arm_sme.streaming_vl'");
  // An i32 is no `type_size`, so the named attribute cannot become the property. This form of
  // `create` cannot return the failure and aborts, in contrast to a size that is absent, which is
  // accepted.
  EXPECT_DEATH(
      StreamingVLOp::create(builder, loc(), ValueRange(),
                            {builder.getNamedAttr("type_size", builder.getI32IntegerAttr(4))}),
      "Property conversion failed.");

  // The braces matter: with parentheses this line would declare a function named `adaptor` instead
  // of a variable. The adaptor has no operation behind it, yet its verification reports the same
  // message as the operation's.
  StreamingVLOp::Adaptor adaptor{ValueRange(), StreamingVLOp::Properties()};
  EXPECT_TRUE(failed(adaptor.verify(loc())));
  EXPECT_EQ(takeDiagnostics(),
            std::vector<std::string>{"'arm_sme.streaming_vl' op requires attribute 'type_size'"});
  StreamingVLOp::Properties set;
  set.type_size = TypeSizeAttr::get(&context, TypeSize::Word);
  StreamingVLOp::Adaptor withSize(ValueRange(), set);
  EXPECT_TRUE(succeeded(withSize.verify(loc())));
  EXPECT_EQ(withSize.getTypeSize(), TypeSize::Word);
}

TEST_F(StreamingVLTest, IsPureAndNoTileOperation) {
  arg(0);
  auto op = StreamingVLOp::create(builder, loc(), TypeSize::Word);
  SmallVector<MemoryEffects::EffectInstance, 1> effects;
  // The cast requires the operation to implement the memory interface, so the empty list states
  // that there are no effects. Together with being speculatable this is what lets the operation be
  // moved or removed when unused.
  cast<MemoryEffectOpInterface>(op.getOperation()).getEffects(effects);
  EXPECT_TRUE(effects.empty());
  EXPECT_EQ(cast<ConditionallySpeculatable>(op.getOperation()).getSpeculatability(),
            Speculation::Speculatable);
  EXPECT_FALSE(isa<ArmSMETileOpInterface>(op.getOperation()));
  EXPECT_TRUE(isa<InferTypeOpInterface>(op.getOperation()));
}

}  // namespace
}  // namespace qorvel::arm_sme::test
