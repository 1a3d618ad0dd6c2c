// The writer refuses, with one error, whatever could not be read back.
#include "BytecodeTestSupport.h"

namespace bctest {
namespace {

class WriterTest : public BytecodeTest {
 protected:
  /// Writes the block, expecting a refusal, and answers the messages given.
  std::string refusal(Block &block, int64_t version = kBytecodeVersion) {
    // Leaves only this write's messages in the answer, so that callers can compare the whole text.
    messages.clear();
    std::string bytes;
    EXPECT_TRUE(failed(writeBytecodeFile(block, bytes, version)));
    return allMessages();
  }
};

TEST_F(WriterTest, IrThatDoesNotVerifyIsNotWritten) {
  Block block;
  Operation *lhs = create(block, "vector.vscale", {builder.getIndexType()});
  Operation *rhs = create(block, "arith.constant", {builder.getI32Type()});
  // The constant gets a value matching its i32 result so that it verifies itself. That leaves
  // arith.muli, with one index and one i32 operand, as the only operation at fault.
  rhs->getProperties<arith::detail::ConstantOpProperties>().value = builder.getI32IntegerAttr(1);
  create(block, "arith.muli", {builder.getIndexType()}, {lhs->getResult(0), rhs->getResult(0)});
  std::string text = refusal(block);
  // The verifier says what is wrong; the writer adds nothing.
  EXPECT_EQ(messages.size(), 1u) << text;
  EXPECT_NE(text.find("'arith.muli' op "), std::string::npos) << text;
}

// Each case builds its IR in a fresh block, and its message is compared with everything the write
// reported, so a second error fails the case as surely as a wrong one.
TEST_F(WriterTest, WhatCouldNotBeReadBackIsRefusedAtItsOperation) {
  struct Case {
    const char *name;
    std::function<void(Block &)> build;
    const char *message;
  } cases[] = {
      {"unregistered", [&](Block &block) { create(block, "test.unknown"); },
       "error: 'test.unknown' op is not registered, so bytecode cannot hold it\n"},
      {"inherent name",
       [&](Block &block) {
         // `tag` is among the names of getAttributeNames(), but this call puts it with the
         // discardable attributes and leaves the record's own tag unset.
         create(block, "test.record")
             ->setDiscardableAttr(builder.getStringAttr("tag"), builder.getStringAttr("x"));
       },
       "error: 'test.record' op holds its inherent attribute 'tag' among its discardable "
       "ones\n"},
      {"older segment name",
       [&](Block &block) {
         // getAttributeNames() lists `operandSegmentSizes`, not this spelling, yet the writer must
         // count it as inherent too.
         create(block, "test.record")
             ->setDiscardableAttr(builder.getStringAttr("operand_segment_sizes"),
                                  builder.getDenseI32ArrayAttr({0}));
       },
       "error: 'test.record' op holds its inherent attribute 'operand_segment_sizes' among its "
       "discardable ones\n"},
      {"record without a form", [&](Block &block) { create(block, "test.plain"); },
       "error: 'test.plain' op has a properties record, but no bytecode form for it\n"},
      {"operand from outside",
       [&](Block &block) {
         // The argument belongs to the block handed to the writer, not to an operation in it, so
         // none of the operations written defines operand #0.
         create(block, "test.wrap", {}, {block.addArgument(builder.getI32Type())}, {}, 1);
       },
       "error: 'test.wrap' op operand #0 is not defined by the operations being written\n"},
      {"bad dialect attribute",
       [&](Block &block) {
         // 7 is past the three named colors, so it prints as `#test.color<>`, and parsing that
         // finds no keyword.
         create(block, "test.wrap", {}, {},
                {builder.getNamedAttr("c", ColorAttr::get(&context, 7))}, 1);
       },
       "error: 'test.wrap' op cannot be written as bytecode: it holds the attribute "
       "#test.color<>, whose text does not parse back to it\n"},
      {"bad dialect attribute in a record",
       [&](Block &block) {
         // 3 is the first value without a name. It sits inside a dictionary in the record's tag,
         // and the message must name the inner attribute, not the dictionary around it.
         create(block, "test.record")->getProperties<detail::RecordProperties>().tag =
             DictionaryAttr::get(&context,
                                 {builder.getNamedAttr("c", ColorAttr::get(&context, 3))});
       },
       "error: 'test.record' op cannot be written as bytecode: it holds the attribute "
       "#test.color<>, whose text does not parse back to it\n"},
      {"null type",
       [&](Block &block) {
         create(block, "test.wrap", {}, {}, {}, 1)->getRegion(0).front().addArgument(Type());
       },
       "error: 'test.wrap' op cannot be written as bytecode: it holds a null type\n"},
      {"operations too deep",
       [&](Block &block) {
         // Each pass nests one more test.wrap in the region of the last, so the 257th is the first
         // past the limit of 256.
         Block *inner = &block;
         for (int depth = 1; depth <= 257; ++depth)
           inner = &create(*inner, "test.wrap", {}, {}, {}, 1)->getRegion(0).front();
       },
       "error: 'test.wrap' op is nested more than 256 deep, which bytecode does not hold\n"},
      {"integer wider than the readers take",
       [&](Block &block) {
         create(block, "test.wrap", {}, {},
                {builder.getNamedAttr("n", IntegerAttr::get(IntegerType::get(&context, 129), 1))},
                1);
       },
       "error: 'test.wrap' op cannot be written as bytecode: it holds an integer attribute of the "
       "type i129, wider than 128 bits\n"},
      {"attribute too deep",
       [&](Block &block) {
         // The integer is level 1 and the loop wraps it in 256 dictionaries, which makes 257
         // levels, one past the limit. The outermost becomes the operation's own attribute
         // dictionary, so that one has to count as a level too.
         Attribute nested = builder.getI32IntegerAttr(0);
         for (int depth = 2; depth <= 257; ++depth)
           nested = DictionaryAttr::get(&context, {builder.getNamedAttr("x", nested)});
         create(block, "test.wrap", {}, {}, {}, 1)
             ->setDiscardableAttrs(cast<DictionaryAttr>(nested));
       },
       "error: 'test.wrap' op cannot be written as bytecode: it holds an attribute nested more "
       "than 256 deep\n"},
  };
  for (const Case &c : cases) {
    Block block;
    c.build(block);
    EXPECT_EQ(refusal(block), c.message) << c.name;
  }
}

TEST_F(WriterTest, CheckingADialectAttributeKeepsTheUsersHandler) {
  Block block;
  create(block, "test.wrap", {}, {}, {builder.getNamedAttr("c", ColorAttr::get(&context, 9))}, 1);
  refusal(block);
  // The parse of `#test.color<>` said nothing to the user, and the handler is the user's again.
  ASSERT_EQ(messages.size(), 1u) << allMessages();
  // Had the writer left another handler in place, this error would not reach messages and the
  // count would stay at 1.
  emitError(Location::unknown(&context), "after");
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1], "error: after\n");
}

TEST_F(WriterTest, OnlyVersions5And6AreWritten) {
  Block block;
  create(block, "test.wrap", {}, {}, {}, 1);
  // These are the nearest versions on each side of the range. The block holds nothing that the
  // cases above refuse, so the version is the only ground for refusal.
  for (int64_t version : {4, 7})
    EXPECT_EQ(refusal(block, version), "error: cannot write bytecode version " +
                                           std::to_string(version) +
                                           "; versions 5 to 6 are written\n");
}

}  // namespace
}  // namespace bctest
