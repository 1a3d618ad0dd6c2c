/*
 * Checks that the `arm_sme` attributes for slice layout, combining kind and type size are built,
 * compared, printed and parsed as expected, and that bad text is refused with exact messages. Text
 * goes through the parser in the fixture's context, which collects the diagnostics until a test
 * takes them. Taking them empties the collection, so each check sees just the errors it caused.
 * Expected positions are line and column in the source text that the tests assemble, so a change
 * to that wrapping text moves them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "arm_sme/Attributes.h"
#include "qorvel/Bytecode.h"
#include "qorvel/Text.h"

namespace qorvel::arm_sme {
namespace {

using test::TestContext;
using ::testing::ElementsAre;

// Gives each test its own context, in which attributes are uniqued and diagnostics gathered.
class AttributesTest : public ::testing::Test {
 protected:
  /// The diagnostics of a file whose one operation carries the attribute, written from column
  /// 21 of line 2.
  std::vector<std::string> errorsOf(StringRef attr) {
    // The second line has 20 characters before the attribute. After `#arm_sme.` the mnemonic
    // therefore starts at column 30, and the value starts at column 37 for `layout<`, 35 for
    // `kind<` and 40 for `type_size<`. The tests below expect these columns.
    std::string text = "func @f() {\n  \"test.use\"() {a = ";
    text.append(attr).append("} : () -> ()\n}\n");
    Block block;
    EXPECT_TRUE(failed(parseSourceString(text, block, context)));
    return context.takeDiagnostics();
  }

  TestContext context;
};

// A keyword may be read bare or as a quoted string, but it is printed bare, so the quoted rows
// print differently from their input.
TEST_F(AttributesTest, ReadAndPrintInFullForm) {
  struct Case {
    StringRef text;
    Attribute expected;
    StringRef printed;
  };
  const Case cases[] = {
      {"#arm_sme.layout<horizontal>",
       TileSliceLayoutAttr::get(context, TileSliceLayout::Horizontal),
       "#arm_sme.layout<horizontal>"},
      {"#arm_sme.layout<vertical>", TileSliceLayoutAttr::get(context, TileSliceLayout::Vertical),
       "#arm_sme.layout<vertical>"},
      {"#arm_sme.layout<\"vertical\">",
       TileSliceLayoutAttr::get(context, TileSliceLayout::Vertical), "#arm_sme.layout<vertical>"},
      {"#arm_sme.kind<add>", CombiningKindAttr::get(context, CombiningKind::Add),
       "#arm_sme.kind<add>"},
      {"#arm_sme.kind<\"sub\">", CombiningKindAttr::get(context, CombiningKind::Sub),
       "#arm_sme.kind<sub>"},
      {"#arm_sme.type_size<byte>", TypeSizeAttr::get(context, TypeSize::Byte),
       "#arm_sme.type_size<byte>"},
      {"#arm_sme.type_size<half>", TypeSizeAttr::get(context, TypeSize::Half),
       "#arm_sme.type_size<half>"},
      {"#arm_sme.type_size<word>", TypeSizeAttr::get(context, TypeSize::Word),
       "#arm_sme.type_size<word>"},
      {"#arm_sme.type_size<double>", TypeSizeAttr::get(context, TypeSize::Double),
       "#arm_sme.type_size<double>"},
  };
  for (const Case &c : cases) {
    // Attributes are uniqued, so equality with the built attribute shows that both class and value
    // were read correctly. The printed form is taken from the built attribute, which keeps
    // printing and parsing as separate checks.
    Attribute attr = context.attribute(c.text);
    EXPECT_EQ(attr, c.expected) << c.text;
    EXPECT_EQ(c.expected.str(), c.printed);
  }
  EXPECT_TRUE(context.takeDiagnostics().empty());
  EXPECT_EQ(cast<TypeSizeAttr>(context.attribute("#arm_sme.type_size<double>")).getValue(),
            TypeSize::Double);
}

// Equal class and value in one context must give the same attribute, which is what lets the other
// tests compare attributes directly.
TEST_F(AttributesTest, AreUniquedByClassAndValue) {
  auto vertical = TileSliceLayoutAttr::get(context, TileSliceLayout::Vertical);
  EXPECT_EQ(vertical, TileSliceLayoutAttr::get(context, TileSliceLayout::Vertical));
  EXPECT_EQ(vertical.getValue(), TileSliceLayout::Vertical);
  EXPECT_NE(vertical, TileSliceLayoutAttr::get(context, TileSliceLayout::Horizontal));

  // The same number in two classes is two attributes.
  Attribute horizontal = TileSliceLayoutAttr::get(context, TileSliceLayout::Horizontal);
  Attribute add = CombiningKindAttr::get(context, CombiningKind::Add);
  Attribute byte = TypeSizeAttr::get(context, TypeSize::Byte);
  EXPECT_NE(horizontal, add);
  EXPECT_NE(add, byte);
  EXPECT_TRUE(isa<TileSliceLayoutAttr>(horizontal));
  EXPECT_FALSE(isa<TileSliceLayoutAttr>(add));
  EXPECT_FALSE(isa<CombiningKindAttr>(byte));
  // A plain integer attribute is not taken for a type size, even though its value is a small
  // number too.
  EXPECT_FALSE(isa<TypeSizeAttr>(Attribute(IntegerAttr::get(IntegerType::get(context, 32), 0))));

  // Uniquing is per context: the same class and value built in another context compare unequal.
  TestContext other;
  EXPECT_NE(Attribute(TileSliceLayoutAttr::get(other, TileSliceLayout::Vertical)),
            Attribute(vertical));
}

// A value that `get` accepted but that has no keyword prints as empty brackets, which read as
// nothing: such an attribute cannot go into bytecode either.
TEST_F(AttributesTest, ValueOutsideTheTablePrintsEmptyBracketsAndCannotBeReadBack) {
  // The keywords number two for the layout, two for the kind and four for the type size, and `get`
  // does not check the range, so these values get through to the printer.
  EXPECT_EQ(TileSliceLayoutAttr::get(context, static_cast<TileSliceLayout>(2)).str(),
            "#arm_sme.layout<>");
  EXPECT_EQ(CombiningKindAttr::get(context, static_cast<CombiningKind>(9)).str(),
            "#arm_sme.kind<>");
  EXPECT_EQ(TypeSizeAttr::get(context, static_cast<TypeSize>(4)).str(), "#arm_sme.type_size<>");

  // Nothing is consumed between the brackets, so both errors stand at column 37, where the `>` is.
  EXPECT_THAT(errorsOf("#arm_sme.layout<>"),
              ElementsAre("2:37: expected valid keyword or string",
                          "2:37: failed to parse ArmSME_TileSliceLayoutAttr parameter 'value' "
                          "which is to be a `::qorvel::arm_sme::TileSliceLayout`"));

  // The operation is built by hand because its attribute has no text that the parser would accept.
  Block block;
  OperationState state(Location::unknown(context), test::UseOp::getOperationName());
  state.addAttribute("a", CombiningKindAttr::get(context, static_cast<CombiningKind>(2)));
  OpBuilder::atBlockEnd(&block).create(state);
  std::string bytes;
  // The refusal must be the same for both bytecode versions, and it names the operation and the
  // attribute's unusable text.
  for (int64_t version : {5, 6}) {
    EXPECT_TRUE(failed(writeBytecodeFile(block, bytes, version)));
    EXPECT_THAT(context.takeDiagnostics(),
                ElementsAre("'test.use' op cannot be written as bytecode: it holds the attribute "
                            "#arm_sme.kind<>, whose text does not parse back to it"));
  }
}

// The dialect's printer leaves out the `#arm_sme.` prefix. For an attribute that is not one of its
// own, here an i32 integer, it writes nothing at all.
TEST_F(AttributesTest, DialectPrinterWritesMnemonicAndShortForm) {
  auto printed = [](Attribute attr) {
    std::string text;
    tavrin::raw_string_ostream os(text);
    AsmPrinter printer(os);
    printArmSMEAttribute(attr, printer);
    return text;
  };
  EXPECT_EQ(printed(TileSliceLayoutAttr::get(context, TileSliceLayout::Vertical)),
            "layout<vertical>");
  EXPECT_EQ(printed(CombiningKindAttr::get(context, CombiningKind::Sub)), "kind<sub>");
  EXPECT_EQ(printed(TypeSizeAttr::get(context, TypeSize::Word)), "type_size<word>");
  EXPECT_EQ(printed(IntegerAttr::get(IntegerType::get(context, 32), 1)), "");
}

// A value that names no keyword gets two errors: the keywords it could have been, at the
// value, then the attribute's parameter error where reading stopped.
TEST_F(AttributesTest, ReportsAValueThatIsNoKeyword) {
  // Keywords are case-sensitive. The value starts at column 37 and is 8 characters long, so
  // reading stopped at column 45.
  EXPECT_THAT(errorsOf("#arm_sme.layout<Vertical>"),
              ElementsAre("2:37: expected ::qorvel::arm_sme::TileSliceLayout to be one of: "
                          "horizontal, vertical",
                          "2:45: failed to parse ArmSME_TileSliceLayoutAttr parameter 'value' "
                          "which is to be a `::qorvel::arm_sme::TileSliceLayout`"));
  // The quotes count towards the position: `"bytes"` takes 7 characters, from column 40 to 47.
  EXPECT_THAT(errorsOf("#arm_sme.type_size<\"bytes\">"),
              ElementsAre("2:40: expected ::qorvel::arm_sme::TypeSize to be one of: byte, half, "
                          "word, double",
                          "2:47: failed to parse ArmSME_TypeSizeAttr parameter 'value' which is "
                          "to be a `::qorvel::arm_sme::TypeSize`"));
  // The start of a keyword is not enough: `ad` is refused, and its 2 characters move the second
  // error from column 35 to 37.
  EXPECT_THAT(errorsOf("#arm_sme.kind<ad>"),
              ElementsAre("2:35: expected ::qorvel::arm_sme::CombiningKind to be one of: add, sub",
                          "2:37: failed to parse ArmSME_CombiningKindAttr parameter 'value' "
                          "which is to be a `::qorvel::arm_sme::CombiningKind`"));
}

// A number is no word, so it is not consumed and both errors share column 35. No list of keywords
// is given, unlike for a word that matches none.
TEST_F(AttributesTest, ReportsAValueThatIsNoWord) {
  EXPECT_THAT(errorsOf("#arm_sme.kind<1>"),
              ElementsAre("2:35: expected valid keyword or string",
                          "2:35: failed to parse ArmSME_CombiningKindAttr parameter 'value' "
                          "which is to be a `::qorvel::arm_sme::CombiningKind`"));
}

// A missing bracket is the parser's own error, and the attribute adds nothing to it.
TEST_F(AttributesTest, MissingBracketGivesOneError) {
  // In turn: no brackets at all, no opening bracket, no closing bracket.
  for (StringRef text :
       {"#arm_sme.layout", "#arm_sme.layout vertical>", "#arm_sme.layout<vertical"}) {
    std::vector<std::string> errors = errorsOf(text);
    // Asserted rather than expected, because the next line reads the first element.
    ASSERT_EQ(errors.size(), 1u) << text;
    EXPECT_EQ(errors[0].find("failed to parse"), std::string::npos) << errors[0];
  }
}

TEST_F(AttributesTest, ReportsAnUnknownMnemonicAtItsStart) {
  EXPECT_THAT(errorsOf("#arm_sme.layouts<vertical>"),
              ElementsAre("2:30: unknown attribute `layouts` in dialect `arm_sme`"));
  EXPECT_THAT(errorsOf("#arm_sme.Kind<add>"),
              ElementsAre("2:30: unknown attribute `Kind` in dialect `arm_sme`"));
  // A long mnemonic is cut in the message: of the 100 characters, 40 are kept and followed by
  // three dots.
  EXPECT_THAT(errorsOf("#arm_sme." + std::string(100, 'k') + "<add>"),
              ElementsAre("2:30: unknown attribute `" + std::string(40, 'k') +
                          "...` in dialect `arm_sme`"));
}

// Completion right after the dot offers the mnemonics in a fixed order. The parse still fails,
// since the mnemonic itself is empty.
TEST_F(AttributesTest, OffersTheMnemonicsForCompletion) {
  std::string text = "func @f() {\n  \"test.use\"() {a = #arm_sme.} : () -> ()\n}\n";
  std::vector<std::string> offered;
  ParserConfig config;
  // The completion point is a pointer into the characters of text, 9 past the start of
  // `#arm_sme.`, so text must stay unchanged until the parse is done.
  config.completionPoint = text.data() + text.find("#arm_sme.") + 9;
  config.offeredTokens = &offered;
  Block block;
  EXPECT_TRUE(failed(parseSourceString(text, block, context, "<stdin>", config)));
  EXPECT_THAT(offered, ElementsAre("layout", "kind", "type_size"));
  EXPECT_THAT(context.takeDiagnostics(),
              ElementsAre("2:30: unknown attribute `` in dialect `arm_sme`"));
}

// Operations read their layout in the short form, or as a whole attribute of the right class.
TEST_F(AttributesTest, OperationSyntaxTakesShortOrFullForm) {
  const StringRef text = "func @f() {\n  test.layout <vertical>\n}\n";
  Block &block = context.parse(text);
  Operation *op = TestContext::bodyOf(block).front();
  EXPECT_EQ(op->getAttr("layout"), TileSliceLayoutAttr::get(context, TileSliceLayout::Vertical));
  EXPECT_EQ(TestContext::print(block), text);

  // The full form is accepted too, but prints in the short one, so the result is compared with the
  // earlier text.
  Block &full = context.parse("func @f() {\n  test.layout #arm_sme.layout<vertical>\n}\n");
  EXPECT_EQ(TestContext::print(full), text);

  Block wrong;
  EXPECT_TRUE(failed(
      parseSourceString("func @f() {\n  test.layout #arm_sme.kind<add>\n}\n", wrong, context)));
  // Column 15 is where the attribute starts, after two blanks, `test.layout` and one more blank.
  EXPECT_THAT(context.takeDiagnostics(), ElementsAre("2:15: invalid kind of attribute specified"));
}

}  // namespace
}  // namespace qorvel::arm_sme
