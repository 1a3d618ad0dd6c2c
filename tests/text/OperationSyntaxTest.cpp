// Operations: the generic form, custom syntax through the operations' hooks, `func` and
// `return`, and the errors of each with their positions.
#include "TextTestSupport.h"
#include "qorvel/Bytecode.h"
#include "qorvel/Verifier.h"

namespace qorvel::test {
namespace {

using OperationSyntaxTest = TextTest;

TEST_F(OperationSyntaxTest, GenericFormRoundTrips) {
  const char *text =
      "func @loop(%0: vector<[4]x[4]xi32>) {\n"
      "  %1 = \"arith.constant\"() <{value = 1 : index}> : () -> index\n"
      "  %2 = \"arith.constant\"() <{value = 4 : index}> : () -> index\n"
      "  %3 = \"vector.vscale\"() : () -> index\n"
      "  %4 = \"arith.constant\"() <{value = 0 : index}> : () -> index\n"
      "  %5 = \"arith.muli\"(%2, %3) : (index, index) -> index\n"
      "  %6 = \"scf.for\"(%4, %5, %1, %0) ({\n"
      "  ^(%7: index, %8: vector<[4]x[4]xi32>):\n"
      "    \"scf.yield\"(%8) : (vector<[4]x[4]xi32>) -> ()\n"
      "  }) : (index, index, index, vector<[4]x[4]xi32>) -> vector<[4]x[4]xi32>\n"
      "  return %6 : vector<[4]x[4]xi32>\n"
      "}\n";
  EXPECT_EQ(roundTrip(text), text);
}

/// The blocks of every region in the block, in the order of the IR: for each region
/// `{ARGUMENTS/OPERATIONS ...}`.
std::string shapeOf(Block &block) {
  std::string shape;
  for (Operation &op : block)
    for (Region &region : op.getRegions()) {
      shape += "{";
      for (Block *inner : region.getBlocks()) {
        size_t count = 0;
        for ([[maybe_unused]] Operation &each : *inner) ++count;
        shape.append(" ").append(std::to_string(inner->getNumArguments()));
        shape.append("/").append(std::to_string(count));
      }
      shape += " }";
      for (Block *inner : region.getBlocks()) shape += shapeOf(*inner);
    }
  return shape;
}

TEST_F(OperationSyntaxTest, RegionsOfSeveralBlocksReadBackAsWritten) {
  struct Case {
    const char *text;
    const char *shape;
  };
  const Case cases[] = {
      // An empty entry block shows its header, so that the next block's is not taken for it.
      {"test.scope {\n"
       "^():\n"
       "^():\n"
       "  \"test.plain\"() : () -> ()\n"
       "}\n",
       "{ 0/0 0/1 }"},
      {"test.scope {\n"
       "  \"test.plain\"() : () -> ()\n"
       "^():\n"
       "  \"test.plain\"() : () -> ()\n"
       "}\n",
       "{ 0/1 0/1 }"},
      // Arguments on later blocks, each block with values of its own and those around the
      // region, and an empty block last.
      {"func @f(%0: i32) {\n"
       "  \"test.plain\"() ({\n"
       "    %1 = test.pair %0, %0 : i32\n"
       "  ^(%2: i32):\n"
       "    %3 = test.pair %2, %0 : i32\n"
       "  ^(%4: i32, %5: f32):\n"
       "    \"test.plain\"(%4, %5, %0) : (i32, f32, i32) -> ()\n"
       "  ^():\n"
       "  }) : () -> ()\n"
       "  return\n"
       "}\n",
       "{ 1/2 }{ 0/1 1/1 2/1 0/0 }"},
      // Several regions of several blocks, the empty entry block with arguments or without,
      // one of them in a syntax that writes the regions in reverse.
      {"%0 = \"test.plain\"() : () -> i32\n"
       "\"test.plain\"() ({\n"
       "^(%1: i32):\n"
       "^(%2: i32):\n"
       "  \"test.plain\"(%2, %0) : (i32, i32) -> ()\n"
       "}, {\n"
       "^():\n"
       "^(%3: i32):\n"
       "}, {\n"
       "}) : () -> ()\n"
       "test.swap {\n"
       "^():\n"
       "^(%5: i32):\n"
       "  %6 = test.pair %5, %0 : i32\n"
       "} {\n"
       "  %4 = test.pair %0, %0 : i32\n"
       "^():\n"
       "}\n",
       "{ 1/0 1/1 }{ 0/0 1/0 }{ 0/0 }{ 0/1 0/0 }{ 0/0 1/1 }"},
  };
  for (const Case &c : cases) {
    clearBlock();
    EXPECT_EQ(roundTrip(c.text), c.text);
    EXPECT_EQ(shapeOf(block), c.shape) << c.text;
    EXPECT_TRUE(succeeded(verify(block))) << c.text;
    std::string bytes;
    ASSERT_TRUE(succeeded(writeBytecodeFile(block, bytes))) << c.text;
    clearBlock();
    ASSERT_TRUE(succeeded(readBytecodeFile(bytes, block, &context))) << c.text;
    EXPECT_EQ(shapeOf(block), c.shape) << c.text;
    EXPECT_EQ(print(), c.text);
  }
  // A block sees the values of the blocks around its region, not of the blocks before it; the
  // top level has no blocks to begin.
  clearBlock();
  EXPECT_EQ(errorOf("test.scope {\n"
                    "  %a = \"test.plain\"() : () -> i32\n"
                    "^():\n"
                    "  \"test.plain\"(%a) : (i32) -> ()\n"
                    "}\n"),
            "4:16: use of undefined value '%a'");
  EXPECT_TRUE(parse("test.scope {\n^(%a: i32):\n^(%a: i32):\n}\n"));
  EXPECT_EQ(shapeOf(block), "{ 1/0 1/0 }");
  clearBlock();
  EXPECT_EQ(errorOf("^():\n"), "1:1: expected an operation, but found '^'");
}

// A function writes its entry block's arguments itself, none included: a header in its body
// begins a second block, which a function does not have, with parameters or without. The
// printer writes no header for the entry block, so the text reads back as it was.
TEST_F(OperationSyntaxTest, AHeaderInAFunctionsBodyBeginsASecondBlock) {
  struct Case {
    const char *text, *shape, *printed;
  };
  const Case cases[] = {
      {"func @f() {\n^(%a: i32):\n  return\n}\n", "{ 0/0 1/1 }",
       "func @f() {\n^(%0: i32):\n  return\n}\n"},
      {"func @f(%b: i32) {\n^(%a: i32):\n  return\n}\n", "{ 1/0 1/1 }",
       "func @f(%0: i32) {\n^(%1: i32):\n  return\n}\n"},
      {"func @f() {\n^():\n  return\n}\n", "{ 0/0 0/1 }", "func @f() {\n^():\n  return\n}\n"}};
  for (auto [text, shape, printed] : cases) {
    SCOPED_TRACE(text);
    clearBlock();
    ASSERT_TRUE(parse(text));
    EXPECT_EQ(shapeOf(block), shape);
    EXPECT_EQ(print(), printed);
    EXPECT_TRUE(failed(verify(block)));
    EXPECT_EQ(diagnostics, std::vector<std::string>{"1:1: 'func' op requires a body of one block"});
    diagnostics.clear();
  }
}

TEST_F(OperationSyntaxTest, GenericFormPartsAreLeftOutWhenEmpty) {
  const char *text =
      "%0, %1 = \"test.plain\"() : () -> (i32, f32)\n"
      "\"test.plain\"(%0, %1) {note = \"row\"} : (i32, f32) -> ()\n"
      "\"test.plain\"() ({\n"
      "  \"test.plain\"() : () -> ()\n"
      "}, {\n"
      "}) : () -> ()\n";
  EXPECT_EQ(roundTrip(text), text);
}

TEST_F(OperationSyntaxTest, PropertiesAndAttributesReachTheRecord) {
  ASSERT_TRUE(
      parse("%0 = \"arith.constant\"() <{value = 3 : i32}> : () -> i32\n"
            "%1 = \"arith.constant\"() {value = 5 : i32, note = 1} : () -> i32"));
  Operation *fromProperties = block.front();
  Operation *fromDictionary = fromProperties->getNextNode();
  Builder builder(&context);
  EXPECT_EQ(fromProperties->getInherentAttr("value"), builder.getI32IntegerAttr(3));
  // An inherent name in the dictionary sets the record, and only the rest stays discardable.
  EXPECT_EQ(fromDictionary->getInherentAttr("value"), builder.getI32IntegerAttr(5));
  EXPECT_EQ(fromDictionary->getDiscardableAttrDictionary().size(), 1u);
  EXPECT_EQ(print(),
            "%0 = \"arith.constant\"() <{value = 3 : i32}> : () -> i32\n"
            "%1 = \"arith.constant\"() <{value = 5 : i32}> {note = 1 : i64} : () -> i32\n");
}

TEST_F(OperationSyntaxTest, CustomSyntaxGoesThroughTheOperationsHooks) {
  const char *text =
      "func @f(%0: i32, %1: !tavrin.ptr) {\n"
      "  %2 = test.pair %0, %0 {note = \"x\"} : i32\n"
      "  test.scope {\n"
      "    %3 = test.pair %2, %0 : i32\n"
      "    test.scope {\n"
      "    }\n"
      "  }\n"
      "  return %2, %1 : i32, !tavrin.ptr\n"
      "}\n"
      "func @g() {\n"
      "  return\n"
      "}\n";
  EXPECT_EQ(roundTrip(text), text);
  auto function = cast<FuncOp>(block.front());
  EXPECT_EQ(function.getSymName(), "f");
  EXPECT_EQ(function.getBody().getNumArguments(), 2u);
}

TEST_F(OperationSyntaxTest, AnOperationIsWhereItsNameBegins) {
  ASSERT_TRUE(parse("// a comment\n  %a = \"test.plain\"() : () -> i32\n func @f() {\n }"));
  Location first = block.front()->getLoc();
  EXPECT_EQ(first.getFile().getValue(), "t.qorvel");
  EXPECT_EQ(first.getLine(), 2u);
  EXPECT_EQ(first.getColumn(), 8u);
  Location second = block.back()->getLoc();
  EXPECT_EQ(second.getLine(), 3u);
  EXPECT_EQ(second.getColumn(), 2u);
}

TEST_F(OperationSyntaxTest, ShortFormOrWholeAttributeByWhatComesNext) {
  ASSERT_TRUE(
      parse("test.tagged <fast>\ntest.tagged #test.mode<slow>\ntest.tagged #test.level<2>"));
  Operation *shortForm = block.front();
  Operation *wholeMode = shortForm->getNextNode();
  EXPECT_EQ(shortForm->getDiscardableAttr("tag"), StringAttr::get(&context, "fast"));
  EXPECT_EQ(wholeMode->getDiscardableAttr("tag"), StringAttr::get(&context, "mode:slow"));
  EXPECT_EQ(block.back()->getDiscardableAttr("tag"), LevelAttr::get(&context, 2));
  EXPECT_EQ(print(),
            "test.tagged <fast>\ntest.tagged <mode:slow>\ntest.tagged #test.level<2 : i64>\n");
  // No '#': the short form is read, and reports what it expected.
  clearBlock();
  EXPECT_EQ(errorOf("test.tagged \"x\""), "1:13: expected '<', but found '\"x\"'");
}

TEST_F(OperationSyntaxTest, MalformedOperationsAreReportedWhereTheyGoWrong) {
  struct Case {
    const char *text;
    const char *error;
  };
  const Case cases[] = {
      {"\"foo.bar\"() : () -> ()", "1:1: unregistered operation 'foo.bar'"},
      {"foo.bar", "1:1: unregistered operation 'foo.bar'"},
      // A quoted name's escapes are decoded, and its control bytes shown escaped again.
      {"\"foo\\1b[2J\"() : () -> ()", "1:1: unregistered operation 'foo\\x1b[2J'"},
      {"%0 = foo", "1:6: unregistered operation 'foo'"},
      {"test.plain",
       "1:1: custom op 'test.plain' has no custom syntax; write its name quoted, in the generic "
       "form"},
      {"test.silent", "1:1: failed to parse 'test.silent'"},
      {"\"func\"() : () -> ()", "1:1: 'func' is written in its own syntax only, unquoted"},
      {"\"return\"() : () -> ()", "1:1: 'return' is written in its own syntax only, unquoted"},
      {"\"test.plain\"(", "1:14: expected ')', but found end of input"},
      {"\"test.plain\"() : (i32) -> ()",
       "1:18: expected 0 operand types, one per operand, but found 1"},
      {"\"test.plain\"() : () i32", "1:21: expected '->', but found 'i32'"},
      {"\"test.plain\"() : () -> (i32", "1:28: expected ',' or ')', but found end of input"},
      {"\"test.plain\"() {a = 1, a = 2} : () -> ()",
       "1:24: name 'a' is repeated in the dictionary"},
      {"\"test.plain\"() <{a = 1}> : () -> ()",
       "1:16: 'test.plain' op this operation has empty properties"},
      {"\"test.plain\"() ({\n\"test.plain\"() : () -> ()\n) : () -> ()",
       "3:1: expected an operation or '}', but found ')'"},
      {"test.scope {\n", "2:1: expected an operation or '}', but found end of input"},
      {"%a = ", "1:6: expected an operation name, but found end of input"},
      {"= 1", "1:1: expected an operation, but found '='"},
      {"func @a.b() {\n}",
       "1:6: expected a symbol name of letters, digits and '_', but found '@a.b'"},
      {"func f() {\n}", "1:6: expected a symbol name, but found 'f'"},
      {"func @f(%a) {\n}", "1:11: expected ':', but found ')'"},
      {"func @f(%a: i32, %b: i32 {\n}", "1:26: expected ')', but found '{'"},
      {"func @f(%a: i32) {\n  return %a : i32, i32\n}",
       "2:15: expected 1 type, one per operand, but found 2"},
      {"func @f(%a: i32) {\n  return %a\n}", "3:1: expected ':', but found '}'"},
      {"test.pair", "1:10: expected a value, but found end of input"},
      {"\x01", "1:1: unexpected character '\\x01'"},
  };
  for (const Case &c : cases) EXPECT_EQ(errorOf(c.text), c.error) << c.text;
  // Bytes the text has no use for are refused wherever they stand, a NUL among them.
  const char withNul[] = "\"test.plain\"() :\0 () -> ()";
  EXPECT_EQ(errorOf(StringRef(withNul, sizeof(withNul) - 1)), "1:17: unexpected character '\\x00'");
}

TEST_F(OperationSyntaxTest, RejectedPropertiesAreReportedAsTheOperations) {
  EXPECT_EQ(errorOf("%0 = \"arith.constant\"() <5 : i32> : () -> i32"),
            "1:25: 'arith.constant' op expected DictionaryAttr to set properties");
}

}  // namespace
}  // namespace qorvel::test
