// Types: each spelling reads back as the type it names, and every malformed one is reported
// where it goes wrong.
#include "TextTestSupport.h"

namespace qorvel::test {
namespace {

using TypeSyntaxTest = TextTest;

// The printed form is given apart from the text because two rows differ: `!tavrin.ptr<0>` loses
// its address space, 0 being the default, and the vector written with spaces loses them.
TEST_F(TypeSyntaxTest, EverySpellingPrintsAsItIsRead) {
  struct Case {
    const char *text;
    const char *printed;
  };
  // Some rows sit on a limit: i65535 is the widest integer, and 9223372036854775807, which is 2^63
  // - 1, the largest dimension. In `memref<0x4xf32>` the `0x4` must be read as size 0, `x`, size
  // 4, not as a hexadecimal number.
  const Case cases[] = {
      {"i1", "i1"},
      {"i32", "i32"},
      {"si8", "si8"},
      {"ui64", "ui64"},
      {"i65535", "i65535"},
      {"index", "index"},
      {"f16", "f16"},
      {"bf16", "bf16"},
      {"f32", "f32"},
      {"f64", "f64"},
      {"f128", "f128"},
      {"token", "token"},
      {"!tavrin.ptr", "!tavrin.ptr"},
      {"!tavrin.ptr<3>", "!tavrin.ptr<3>"},
      {"!tavrin.ptr<0>", "!tavrin.ptr"},
      {"vector<4x[8]xf32>", "vector<4x[8]xf32>"},
      {"vector<[4]x[4]xi32>", "vector<[4]x[4]xi32>"},
      {"vector<i1>", "vector<i1>"},
      {"vector<2x!tavrin.ptr<1>>", "vector<2x!tavrin.ptr<1>>"},
      {"vector<9223372036854775807xi8>", "vector<9223372036854775807xi8>"},
      {"vector< 4 x [ 8 ] x f32 >", "vector<4x[8]xf32>"},
      {"memref<?x4xf32>", "memref<?x4xf32>"},
      {"memref<0x4xf32>", "memref<0x4xf32>"},
      {"memref<f32>", "memref<f32>"},
      {"memref<*xf32>", "memref<*xf32>"},
      {"memref<2xvector<[4]xi8>>", "memref<2xvector<[4]xi8>>"},
  };
  for (const Case &c : cases) {
    Type type = parseType(c.text, &context);
    // Stops the test here, since the lines below call str() on the type.
    ASSERT_TRUE(type) << c.text << ": " << (diagnostics.empty() ? "" : diagnostics.front());
    EXPECT_EQ(type.str(), c.printed) << c.text;
    // Reading the printed text must give the equal type, so a printer that dropped part of a type
    // would be caught.
    EXPECT_EQ(parseType(type.str(), &context), type) << c.text;
  }
  // Catches a spelling that yields a type but reports something as well.
  EXPECT_TRUE(diagnostics.empty());
}

// Compares with types made by the builders, which a round trip alone cannot do: a parser and a
// printer that shared one mistake would still agree with each other.
TEST_F(TypeSyntaxTest, SpellingsNameTheTypesOfTheContext) {
  EXPECT_EQ(parseType("si16", &context), IntegerType::get(&context, 16, IntegerType::Signed));
  EXPECT_EQ(parseType("!tavrin.ptr<7>", &context), Tavrin::TavrinPointerType::get(&context, 7));
  Type i1 = IntegerType::get(&context, 1);
  // The last list marks the scalable sizes, one flag for each dimension: `[4]x8` is sizes 4 and 8
  // with flags true and false.
  EXPECT_EQ(parseType("vector<[4]x8xi1>", &context), VectorType::get({4, 8}, i1, {true, false}));
  EXPECT_EQ(parseType("memref<?x3xindex>", &context),
            MemRefType::get({ShapedType::kDynamic, 3}, IndexType::get(&context)));
  EXPECT_EQ(parseType("memref<*xi1>", &context), UnrankedMemRefType::get(i1));
}

TEST_F(TypeSyntaxTest, MalformedTypesAreReportedWhereTheyGoWrong) {
  struct Case {
    // Owned strings, because the last rows are built from temporaries that end with the
    // initializer; a `const char *` into them would dangle.
    std::string text;
    std::string error;
  };
  // Columns count from 1: `vector<` fills 1 to 7, so a bad first size is at 8, or at 9 behind a
  // `[`. Text that ends too soon is reported one past its last character, as 1:15 for the 14
  // characters of `vector<[4]xf32`. The size 9223372036854775808 is 2^63, the first one refused,
  // and the row of fifty nines must get the same message instead of wrapping round. Long names are
  // cut to 40 characters and "..." in the message.
  const Case cases[] = {
      {"i0", "1:1: integer width must be from 1 to 65535, but found 'i0'"},
      {"ui65536", "1:1: integer width must be from 1 to 65535, but found 'ui65536'"},
      {"f33", "1:1: expected a type, but found 'f33'"},
      {"42", "1:1: expected a type, but found '42'"},
      {"vector<0xf32>", "1:8: vector sizes must be at least 1"},
      {"vector<[0]xf32>", "1:9: vector sizes must be at least 1"},
      {"vector<?xf32>", "1:8: expected a type, but found '?'"},
      {"memref<[4]xf32>", "1:8: expected a type, but found '['"},
      {"memref<4x*xf32>", "1:10: expected a type, but found '*'"},
      {"vector<4f32>", "1:9: expected 'x' after a dimension"},
      {"vector<[4xf32>", "1:10: expected ']' after a size"},
      {"vector<[]xf32>", "1:9: expected a size after '['"},
      {"vector<9223372036854775808xi8>", "1:8: dimension must be below 2^63"},
      {"vector<99999999999999999999999999999999999999999999999999xf32>",
       "1:8: dimension must be below 2^63"},
      {"vector<4xmemref<f32>>",
       "1:10: expected an integer, index, float, token or pointer element type for vector, but "
       "found memref<f32>"},
      {"memref<4xmemref<f32>>",
       "1:10: expected an integer, index, float, token, pointer or vector element type for "
       "memref, but found memref<f32>"},
      {"vector<[4]xf32", "1:15: expected '>', but found end of input"},
      {"vector 4xf32", "1:8: expected '<', but found '4'"},
      {"!tavrin.box", "1:9: expected 'ptr'"},
      {"!tavrin.ptr<-1>", "1:13: integer -1 does not fit in ui32"},
      {"!tavrin.ptr<x>", "1:13: expected an address space, but found 'x'"},
      {"!nope.thing", "1:1: dialect 'nope' is not loaded"},
      {"!test.thing", "1:1: dialect 'test' provides no type parsing hook"},
      {"!tavrin", "1:1: expected a dialect namespace and '.' after '!'"},
      {"i32 i32", "1:5: expected end of input after the type, but found 'i32'"},
      // A name longer than a cached spelling, and the text ending inside the type.
      {std::string(129, 'L') + "vector<",
       "1:1: expected a type, but found '" + std::string(40, 'L') + "...'"},
      {std::string(129, 'L'), "1:1: expected a type, but found '" + std::string(40, 'L') + "...'"},
  };
  for (const Case &c : cases) {
    // The check below counts the diagnostics of this case alone, so those of the previous one must
    // go first.
    diagnostics.clear();
    EXPECT_FALSE(parseType(c.text, &context)) << c.text;
    // Exactly one: a caller that reported the same failure again while unwinding would break this.
    // It also guards front() below.
    ASSERT_EQ(diagnostics.size(), 1u) << c.text;
    EXPECT_EQ(diagnostics.front(), c.error) << c.text;
  }
}

}  // namespace
}  // namespace qorvel::test
