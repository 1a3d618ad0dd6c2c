// What goes into a bytecode file comes back out the same, in both versions, and the same IR
// always gives the same bytes.
#include "BytecodeTestSupport.h"

namespace bctest {
namespace {

/// `prefix` followed by the number. Built by appending, as g++ 12 at -O3 warns (-Wrestrict) about
/// "literal" + std::to_string(number).
std::string prefixed(const char *prefix, int64_t number) {
  std::string out = prefix;
  out += std::to_string(number);
  return out;
}

// The parameter is the bytecode version, so each TEST_P below runs once for every version listed
// in the instantiation. Blocks are read back into the context they were built in, which lets the
// tests compare types and attributes with ==.
class RoundTripTest : public BytecodeTest, public ::testing::WithParamInterface<int64_t> {
 protected:
  /// Writes the block in the version under test and reads it into `into`.
  void roundTrip(Block &block, Block &into) {
    // Writing the result a second time and comparing the bytes also covers parts of the IR that a
    // test does not look at itself.
    std::string bytes = write(block, GetParam());
    // A failed assertion leaves this helper but not the calling test, so callers check that `into`
    // is not empty before they use its first operation.
    ASSERT_TRUE(succeeded(readBytecodeFile(bytes, into, &context, "in.qbc"))) << allMessages();
    // What was read writes the same bytes again.
    EXPECT_EQ(write(into, GetParam()), bytes);
  }

  Type i1 = builder.getI1Type();
  Type i8 = builder.getIntegerType(8);
  Type i32 = builder.getI32Type();
  Type i64 = builder.getI64Type();
  Type f32 = builder.getF32Type();
  Type index = builder.getIndexType();
};

// The generator names the instances v5 and v6, so a failure shows its version.
INSTANTIATE_TEST_SUITE_P(Versions, RoundTripTest, ::testing::Values(5, 6),
                         [](const auto &info) { return prefixed("v", info.param); });

TEST_P(RoundTripTest, EveryKindOfTypeComesBackAsTheSameType) {
  const int64_t kBig = std::numeric_limits<int64_t>::max();
  Type ptr3 = Tavrin::TavrinPointerType::get(&context, 3);
  // Besides plain types the list has the edges of each kind: the widest integer, shapes without
  // dimensions, dynamic, zero and largest sizes, scalable flags on some or all dimensions, and
  // pointer address spaces up to UINT32_MAX.
  std::vector<Type> types = {
      i1,
      i32,
      IntegerType::get(&context, 8, IntegerType::Signed),
      IntegerType::get(&context, 64, IntegerType::Unsigned),
      IntegerType::get(&context, IntegerType::kMaxWidth),
      index,
      BFloat16Type::get(&context),
      Float16Type::get(&context),
      f32,
      Float64Type::get(&context),
      Float128Type::get(&context),
      TokenType::get(&context),
      VectorType::get({4, 8}, f32, {false, true}),
      VectorType::get({}, i1),
      VectorType::get({4, 4}, i32, {true, true}),
      VectorType::get({kBig}, ptr3, {true}),
      VectorType::get({1}, TokenType::get(&context)),
      MemRefType::get({ShapedType::kDynamic, 4}, f32),
      MemRefType::get({}, f32),
      MemRefType::get({0, kBig}, i8),
      MemRefType::get({2}, VectorType::get({4}, index, {true})),
      UnrankedMemRefType::get(f32),
      UnrankedMemRefType::get(VectorType::get({2}, i8)),
      Tavrin::TavrinPointerType::get(&context),
      ptr3,
      Tavrin::TavrinPointerType::get(&context, UINT32_MAX),
  };
  Block block, into;
  // One operation carries the whole list as its result types, so a single round trip covers them.
  create(block, "test.record", ArrayRef<Type>(types));
  roundTrip(block, into);
  ASSERT_FALSE(into.empty());
  Operation *op = into.front();
  // The count has to match before results are fetched by index below.
  ASSERT_EQ(op->getNumResults(), types.size());
  for (size_t i = 0; i < types.size(); ++i)
    EXPECT_EQ(op->getResult(i).getType(), types[i]) << "type #" << i << ": " << types[i].str();
}

TEST_P(RoundTripTest, EveryKindOfAttributeComesBackAsTheSameAttribute) {
  const unsigned __int128 kOnes = ~(unsigned __int128)0;
  // Builds integers from raw bits, since a 64-bit argument could not express them. For example,
  // width 65 with just bit 64 set is the lowest value of that type, -2^64.
  auto wide = [&](unsigned width, unsigned __int128 bits,
                  IntegerType::SignednessSemantics sign = IntegerType::Signless) {
    return IntegerAttr::get(IntegerType::get(&context, width, sign), APInt{bits, width});
  };
  auto dict = [&](ArrayRef<NamedAttribute> entries) {
    return DictionaryAttr::get(&context, entries);
  };
  auto named = [&](StringRef name, Attribute value) { return builder.getNamedAttr(name, value); };
  // The list goes to the limits of each width and repeats the same 128 one bits as unsigned and as
  // signed, which differ in type alone. The strings include one that is not valid UTF-8 and one of
  // 300 characters, whose length needs two varint bytes.
  std::vector<Attribute> attrs = {
      IntegerAttr::get(i1, 0),
      IntegerAttr::get(i1, 1),
      IntegerAttr::get(i8, -128),
      IntegerAttr::get(i8, 127),
      IntegerAttr::get(IntegerType::get(&context, 8, IntegerType::Unsigned), 255),
      IntegerAttr::get(IntegerType::get(&context, 8, IntegerType::Signed), -1),
      IntegerAttr::get(i64, std::numeric_limits<int64_t>::min()),
      IntegerAttr::get(i64, std::numeric_limits<int64_t>::max()),
      IntegerAttr::get(index, -1),
      IntegerAttr::get(index, 1000000),
      wide(65, (unsigned __int128)1 << 64),
      wide(128, kOnes >> 1),
      wide(128, (unsigned __int128)1 << 127),
      wide(128, kOnes, IntegerType::Unsigned),
      wide(128, kOnes, IntegerType::Signed),
      builder.getStringAttr(""),
      builder.getStringAttr("text"),
      builder.getStringAttr("with \"quotes\" and \\ and \n"),
      builder.getStringAttr(StringRef("\0\xff\x80", 3)),
      builder.getStringAttr(std::string(300, 'x')),
      builder.getDenseI32ArrayAttr({1, 2, 0}),
      builder.getDenseI32ArrayAttr({}),
      DenseArrayAttr::get(
          i64, {std::numeric_limits<int64_t>::min(), -1, 0, std::numeric_limits<int64_t>::max()}),
      DenseArrayAttr::get(i1, {0, -1, -1}),
      DenseArrayAttr::get(i8, {-128, 127}),
      DenseArrayAttr::get(builder.getIntegerType(16), {-32768, 32767}),
      dict({}),
      dict({named("a", IntegerAttr::get(i32, 1)), named("any name", builder.getStringAttr("x"))}),
      dict({named("outer",
                  dict({named("inner", dict({named("x", ColorAttr::get(&context, 2))}))}))}),
      ColorAttr::get(&context, 0),
      ColorAttr::get(&context, 1),
  };
  NamedAttrList entries;
  // Counting from 100 gives every name three digits, so name order equals list order. With plain
  // numbers a10 would sort before a2.
  for (size_t i = 0; i < attrs.size(); ++i) entries.append(prefixed("a", 100 + i), attrs[i]);
  DictionaryAttr all = entries.getDictionary(&context);

  Block block, into;
  Operation *wrap = create(block, "test.wrap", {}, {}, {}, 1);
  // Here the attributes travel as the operation's discardable dictionary; the record created next
  // carries them as a property.
  wrap->setDiscardableAttrs(all);
  // The same attributes once more inside a properties record.
  Operation *record = create(block, "test.record");
  record->getProperties<detail::RecordProperties>().tag = all;
  roundTrip(block, into);

  ASSERT_FALSE(into.empty());
  DictionaryAttr back = into.front()->getDiscardableAttrDictionary();
  // Checking one by one names the attribute that changed. The comparison of the whole dictionaries
  // afterwards also notices entries that were added.
  for (size_t i = 0; i < attrs.size(); ++i)
    EXPECT_EQ(back.get(prefixed("a", 100 + i)), attrs[i])
        << "attribute #" << i << ": " << attrs[i].str();
  EXPECT_EQ(back, all);
  // The record was created second, so it is the last operation of the block read back.
  EXPECT_EQ(into.back()->getProperties<detail::RecordProperties>().tag, all);
}

TEST_P(RoundTripTest, NestingOf256IsKept) {
  // Operations: the outermost at depth 1, the innermost at depth 256.
  Block block, into;
  Block *inner = &block;
  // Each round puts an operation into the innermost block and then moves into that operation's own
  // block, so 256 operations end up inside each other.
  for (int depth = 1; depth <= 256; ++depth) {
    Operation *wrap = create(*inner, "test.wrap", {}, {}, {}, 1);
    inner = &wrap->getRegion(0).front();
  }
  // An attribute: an integer inside 255 dictionaries.
  Attribute nested = IntegerAttr::get(i32, 7);
  // The integer is level 1, so the loop starts at 2 and adds 255 dictionaries, which makes 256
  // levels.
  for (int depth = 2; depth <= 256; ++depth)
    nested = DictionaryAttr::get(&context, {builder.getNamedAttr("x", nested)});
  // The outermost operation takes the nested attribute, so one file reaches both depths at once.
  block.front()->setDiscardableAttrs(cast<DictionaryAttr>(nested));
  roundTrip(block, into);
  ASSERT_FALSE(into.empty());
  // This compares the attribute alone. The nesting of the operations is covered by the rewritten
  // bytes in roundTrip.
  EXPECT_EQ(into.front()->getDiscardableAttrDictionary(), nested);
}

TEST_P(RoundTripTest, FunctionsRegionsAndRecordsComeBackAsTheyWereWritten) {
  // Values outside functions number in a run of their own; each function's from %0, in order
  // of definition.
  const char *text =
      "%0 = \"arith.constant\"() <{value = 7 : i32}> : () -> i32\n"
      "%1 = \"test.record\"(%0) <{count = -2 : i64}> : (i32) -> i32\n"
      "func @first(%0: index, %1: vector<[4]x[4]xi32>) {\n"
      "  %2 = \"arith.constant\"() <{value = 1 : index}> : () -> index\n"
      "  %3 = \"vector.vscale\"() : () -> index\n"
      "  %4 = \"arith.muli\"(%0, %3) : (index, index) -> index\n"
      "  %5 = \"scf.for\"(%2, %4, %2, %1) ({\n"
      "  ^(%6: index, %7: vector<[4]x[4]xi32>):\n"
      "    %8 = \"arith.muli\"(%6, %0) : (index, index) -> index\n"
      "    \"scf.yield\"(%7) : (vector<[4]x[4]xi32>) -> ()\n"
      "  }) : (index, index, index, vector<[4]x[4]xi32>) -> vector<[4]x[4]xi32>\n"
      "  %9 = \"arith.muli\"(%4, %2) : (index, index) -> index\n"
      "  return %5, %9 : vector<[4]x[4]xi32>, index\n"
      "}\n"
      "func @second(%0: memref<?x4xf32>) {\n"
      "  %1 = \"test.record\"(%0) <{count = 3 : i64, tag = #test.color<green>}> {note = \"row\"} "
      ": (memref<?x4xf32>) -> i32\n"
      "  return\n"
      "}\n";
  Block block, into;
  parse(text, block);
  roundTrip(block, into);
  // The text doubles as the expected output, so it must be written just as the printer does it,
  // with the same spacing and value numbers. Values in the loop body share the function's run: the
  // body ends at %8 and the next value after the loop is %9.
  EXPECT_EQ(print(into), text);
  EXPECT_TRUE(messages.empty()) << allMessages();
}

TEST_P(RoundTripTest, ReadOperationsGoAfterThoseAlreadyInTheBlockAndSitAtTheFile) {
  Block block, into;
  parse("func @f() {\n}\n", block);
  // This operation is in the target block before the read, and has to stay first and untouched in
  // place.
  Operation *existing = create(into, "test.wrap", {}, {}, {}, 1);
  std::string bytes = write(block, GetParam());
  ASSERT_TRUE(succeeded(readBytecodeFile(bytes, into, &context, "in.qbc"))) << allMessages();
  ASSERT_EQ(into.front(), existing);
  Operation *read = existing->getNextNode();
  // Stops here if nothing was appended, because the lines below dereference the pointer.
  ASSERT_TRUE(read);
  EXPECT_EQ(read->getName().getStringRef(), "func");
  EXPECT_EQ(read->getNextNode(), nullptr);
  // The location comes from the name passed to readBytecodeFile. It has no line or column, as a
  // place in the text has no counterpart in the bytes.
  EXPECT_EQ(read->getLoc().getFile().getValue(), "in.qbc");
  EXPECT_FALSE(read->getLoc().hasPosition());
}

// Not parameterised by version, since the byte test below covers both versions within one case.
class ExactBytesTest : public BytecodeTest {};

TEST_F(ExactBytesTest, SmallFilesHaveTheDocumentedBytes) {
  // An empty block shows the frame of a file: four magic bytes, the version, and four zero counts
  // for strings, types, attributes and operations. Strings are stored with their length in front,
  // so "func" is 4 and its letters, and later parts refer to them by number from 0.
  struct Case {
    const char *text;
    std::string bytes;
  } cases[] = {
      {"", bytesOf({0x89, 'Q', 'V', 'B', 6, 0, 0, 0, 0})},
      // Strings "func" and "f"; no type; the attribute "f"; one function whose record refers
      // to attribute 0, with one region of one empty block.
      {"func @f() {\n}\n", bytesOf({0x89, 'Q', 'V', 'B', 6,                 // magic, version
                                    2,    4,   'f', 'u', 'n', 'c', 1, 'f',  // strings
                                    0,                                      // types
                                    1,    2,   1,                           // attributes: string #1
                                    1,                                      // one operation:
                                    0,    0,   0,   0,   1,   1,  //   func, record [attr #0]
                                    1,    1,   0,   0})},         //   region, block, empty
      // A block argument is value 0 of its function, used by `return`.
      {"func @g(%0: i32) {\n  return %0 : i32\n}\n",
       bytesOf({0x89, 'Q', 'V',  'B', 6,                                                  //
                3,    4,   'f',  'u', 'n', 'c', 1, 'g', 6, 'r', 'e', 't', 'u', 'r', 'n',  //
                1,    1,   0x80, 1,                                                       // i32
                1,    2,   1,                                                             // "g"
                1,                                                                        //
                0,    0,   0,    0,   1,   1,                                             // func
                1,    1,   1,    0,                                                       // (i32)
                1,    2,   0,    1,   0,   0,   0})},  // return %0
  };
  for (const Case &c : cases) {
    Block block;
    parse(c.text, block);
    // Without a version argument the writer uses 6, the fifth byte in every expected string.
    EXPECT_EQ(write(block), c.bytes) << c.text;
    // Version 5 differs in the version alone.
    std::string v5 = c.bytes;
    // Index 4 is the version byte, right after the magic.
    v5[4] = 5;
    EXPECT_EQ(write(block, 5), v5) << c.text;
  }
}

TEST_F(ExactBytesTest, TheSameIrGivesTheSameBytesEveryTime) {
  // The tag lists b before a and the discardable attributes list z before y, so the names arrive
  // out of order.
  const char *text =
      "func @a(%0: index) {\n"
      "  %1 = \"test.record\"(%0) <{count = 1 : i64, tag = {b = #test.color<red>, a = 1}}> "
      "{z = \"last\", y = array<i32: 1, 2>} : (index) -> index\n"
      "  return %1 : index\n"
      "}\n";
  // Parsing twice builds two separate sets of operations with addresses of their own, and the
  // bytes must not depend on those.
  Block first, second;
  parse(text, first);
  parse(text, second);
  std::string bytes = write(first);
  // A second write of the same block also shows that writing leaves nothing behind that changes
  // the next result.
  EXPECT_EQ(write(first), bytes);
  EXPECT_EQ(write(second), bytes);
}

}  // namespace
}  // namespace bctest
