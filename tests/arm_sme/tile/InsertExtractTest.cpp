// `arm_sme.insert_tile_slice` and `arm_sme.extract_tile_slice`: their text, verification,
// builders, inference, accessors and interfaces.
#include "TileTestSupport.h"

namespace qorvel::arm_sme::test {
namespace {

using InsertExtractTest = TileTest;

// Checks two operations that move one slice into or out of a tile, first through text and then
// through the C++ interface. The text tests hand tables of lines to helpers of the fixture, which
// compare the printed form or the exact error with its position. They refer to values by number,
// and new results start at `%22`. `InsertExtractApiTest` draws the same kind of values from `arg`
// and builds operations directly, covering the builders, type inference, accessors and interfaces.
#define INTO " : vector<[4]xi32> into vector<[4]x[4]xi32>"
#define FROM " : vector<[4]xi32> from vector<[4]x[4]xi32>"

// A row with one string must print back unchanged; a row with two gives the input and then the
// text expected from it.
TEST_F(InsertExtractTest, TextPrintsBackAndSurvivesGenericFormAndBytecode) {
  // Horizontal is the default layout and is dropped in printing, while vertical is kept. The long
  // spelling `layout #arm_sme.layout<vertical>` is accepted and shortened, and generic input comes
  // back in the short form. Both operations go through the same variations.
  expectRoundTrips({
      {"%22 = arm_sme.insert_tile_slice %6, %7[%1]" INTO},
      {"%22 = arm_sme.insert_tile_slice %6, %7[%1] layout<vertical>" INTO},
      {"%22 = arm_sme.insert_tile_slice %6, %7[%1] layout<horizontal>" INTO,
       "%22 = arm_sme.insert_tile_slice %6, %7[%1]" INTO},
      {"%22 = arm_sme.insert_tile_slice %6, %7[%1] layout #arm_sme.layout<vertical>" INTO,
       "%22 = arm_sme.insert_tile_slice %6, %7[%1] layout<vertical>" INTO},
      {"%22 = arm_sme.insert_tile_slice %6, %7[%2] layout<vertical> {tile_id = 5 : i32}" INTO},
      // A tile id that is no integer is no tile id, and passes.
      {"%22 = arm_sme.insert_tile_slice %6, %7[%2] {tile_id = \"five\"}" INTO},
      {"%22 = \"arm_sme.insert_tile_slice\"(%6, %7, %1) : (vector<[4]xi32>, vector<[4]x[4]xi32>, "
       "index) -> vector<[4]x[4]xi32>",
       "%22 = arm_sme.insert_tile_slice %6, %7[%1]" INTO},

      {"%22 = arm_sme.extract_tile_slice %7[%1]" FROM},
      {"%22 = arm_sme.extract_tile_slice %11[%2] : vector<[8]xf16> from vector<[8]x[8]xf16>"},
      {"%22 = arm_sme.extract_tile_slice %7[%1] layout<vertical>" FROM},
      {"%22 = arm_sme.extract_tile_slice %7[%1] layout<horizontal>" FROM,
       "%22 = arm_sme.extract_tile_slice %7[%1]" FROM},
      {"%22 = arm_sme.extract_tile_slice %7[%1] layout #arm_sme.layout<vertical>" FROM,
       "%22 = arm_sme.extract_tile_slice %7[%1] layout<vertical>" FROM},
      {"%22 = arm_sme.extract_tile_slice %7[%1] {tile_id = 1 : i32}" FROM},
      {"%22 = arm_sme.extract_tile_slice %7[%1] {tile_id = array<i32: 1>}" FROM},
      {"%22 = \"arm_sme.extract_tile_slice\"(%7, %2) <{layout = #arm_sme.layout<vertical>}> : "
       "(vector<[4]x[4]xi32>, index) -> vector<[4]xi32>",
       "%22 = arm_sme.extract_tile_slice %7[%2] layout<vertical>" FROM},
  });
}

// These texts fail before verification, and most positions point at the offending token rather
// than at the operation.
TEST_F(InsertExtractTest, ParseErrorsAreReportedWhereTheyArise) {
  // The short form spells only the vector and tile types, and the operands are checked against
  // them. The index has no spelled type and must be `index`, so the `i32` value `%3` is refused at
  // its own column, 42. A wrong `layout` in the dictionary is reported where the dictionary opens,
  // column 46 for the insert and 43 for the extract, whose name is one letter longer but which has
  // no vector operand before the tile.
  expectParseErrors({
      {"%22 = arm_sme.insert_tile_slice %6, %7[%1] : i32 into vector<[4]x[4]xi32>",
       "2:48: invalid kind of type specified: expected builtin.vector, but found i32"},
      {"%22 = arm_sme.insert_tile_slice %6, %7[%1] : vector<[4]xi32> into i32",
       "2:69: invalid kind of type specified: expected builtin.vector, but found i32"},
      {"%22 = arm_sme.insert_tile_slice %6, %7[%1] : vector<[4]xi32> to vector<[4]x[4]xi32>",
       "2:64: expected 'into'"},
      // Swapped, the tile's type is given to the vector.
      {"%22 = arm_sme.insert_tile_slice %6, %7[%1] : vector<[4]x[4]xi32> into vector<[4]xi32>",
       "2:35: '%6' has type vector<[4]xi32>, but vector<[4]x[4]xi32> is expected"},
      {"%22 = arm_sme.insert_tile_slice %6, %7[%3]" INTO,
       "2:42: '%3' has type i32, but index is expected"},
      {"%22 = arm_sme.insert_tile_slice %6, %7[%1] {layout = 1 : i32}" INTO,
       "2:46: 'arm_sme.insert_tile_slice' op attribute 'layout' failed to satisfy constraint: "
       "Layout of a tile slice"},

      {"%22 = arm_sme.extract_tile_slice %7[%1] : i32 from vector<[4]x[4]xi32>",
       "2:45: invalid kind of type specified: expected builtin.vector, but found i32"},
      {"%22 = arm_sme.extract_tile_slice %7[%1] : vector<[4]xi32> from i32",
       "2:66: invalid kind of type specified: expected builtin.vector, but found i32"},
      {"%22 = arm_sme.extract_tile_slice %7[%1] : vector<[4]x[4]xi32> from vector<[4]xi32>",
       "2:36: '%7' has type vector<[4]x[4]xi32>, but vector<[4]xi32> is expected"},
      {"%22 = arm_sme.extract_tile_slice %7[%1] layout #arm_sme.kind<sub>" FROM,
       "2:50: invalid kind of attribute specified"},
      {"%22 = arm_sme.extract_tile_slice %7[%1] {layout = 1 : i32}" FROM,
       "2:43: 'arm_sme.extract_tile_slice' op attribute 'layout' failed to satisfy constraint: "
       "Layout of a tile slice"},
  });
}

// Verification errors are placed at the operation's name: two spaces of indentation and `%22 = `
// put it in column 9.
#define INSERT "2:9: 'arm_sme.insert_tile_slice' op "
#define EXTRACT "2:9: 'arm_sme.extract_tile_slice' op "

// The order fixed here is operand types by number, the result's type, equality of tile and result,
// the match between vector and slice, and last the tile id.
TEST_F(InsertExtractTest, VerificationOfAnInsertReportsTheFirstBrokenRuleInOrder) {
  // The short form uses one type for both tile and result, so rows where these differ need the
  // generic form. A slice of `vector<[4]x[4]xi32>` is `vector<[4]xi32>`: `vector<[8]xi32>` fails
  // by its length and `vector<[4]xf32>` by its element type. The last row breaks the slice rule
  // and the tile id rule together, and only the former is reported.
  expectVerifyErrors({
      {"%22 = arm_sme.insert_tile_slice %17, %7[%1] : vector<4xi32> into vector<[4]x[4]xi32>",
       INSERT "operand #0 must be a vector type that matches the size of a SVE vector, but got "
              "vector<4xi32>"},
      // The tile and the result share the type; the tile is checked first.
      {"%22 = arm_sme.insert_tile_slice %6, %16[%1] : vector<[4]xi32> into vector<[4]x[8]xi32>",
       INSERT "operand #1 must be a vector type that fits into a SME tile, but got "
              "vector<[4]x[8]xi32>"},
      {"%22 = \"arm_sme.insert_tile_slice\"(%6, %7, %3) : (vector<[4]xi32>, vector<[4]x[4]xi32>, "
       "i32) -> vector<[4]x[4]xi32>",
       INSERT "operand #2 must be index, but got i32"},
      {"%22 = \"arm_sme.insert_tile_slice\"(%6, %7, %1) : (vector<[4]xi32>, vector<[4]x[4]xi32>, "
       "index) -> vector<[4]x[8]xi32>",
       INSERT "result #0 must be a vector type that fits into a SME tile, but got "
              "vector<[4]x[8]xi32>"},
      {"%22 = \"arm_sme.insert_tile_slice\"(%6, %7, %1) : (vector<[4]xi32>, vector<[4]x[4]xi32>, "
       "index) -> f32",
       INSERT "result #0 must be a vector type that fits into a SME tile, but got f32"},
      {"%22 = \"arm_sme.insert_tile_slice\"(%6, %7, %1) : (vector<[4]xi32>, vector<[4]x[4]xi32>, "
       "index) -> vector<[4]x[4]xf32>",
       INSERT "failed to verify that all of {tile, result} have same type"},
      {"%22 = arm_sme.insert_tile_slice %14, %7[%1] : vector<[8]xi32> into vector<[4]x[4]xi32>",
       INSERT "failed to verify that type of 'vector' matches type of 'tile' slice"},
      {"%22 = arm_sme.insert_tile_slice %15, %7[%1] : vector<[4]xf32> into vector<[4]x[4]xi32>",
       INSERT "failed to verify that type of 'vector' matches type of 'tile' slice"},
      {"%22 = arm_sme.insert_tile_slice %6, %7[%1] {tile_id = 5 : i64}" INTO,
       INSERT "tile ID should be a 32-bit signless integer"},
      {"%22 = arm_sme.insert_tile_slice %14, %7[%1] {tile_id = 5 : i64} : vector<[8]xi32> into "
       "vector<[4]x[4]xi32>",
       INSERT "failed to verify that type of 'vector' matches type of 'tile' slice"},
  });
}

// The order is that of the insert without the equality rule, since an extract's result is a slice
// and never has its tile's type.
TEST_F(InsertExtractTest, VerificationOfAnExtractReportsTheFirstBrokenRuleInOrder) {
  // The fixed-length `vector<4xi32>` has the right element and count but is not scalable, so it
  // already fails the result's own constraint, before the slice rule is reached. The tile id must
  // be exactly 32 bits wide and signless, which `i8` is not.
  expectVerifyErrors({
      {"%22 = arm_sme.extract_tile_slice %16[%1] : vector<[8]xi32> from vector<[4]x[8]xi32>",
       EXTRACT "operand #0 must be a vector type that fits into a SME tile, but got "
               "vector<[4]x[8]xi32>"},
      {"%22 = \"arm_sme.extract_tile_slice\"(%7, %3) : (vector<[4]x[4]xi32>, i32) -> "
       "vector<[4]xi32>",
       EXTRACT "operand #1 must be index, but got i32"},
      {"%22 = arm_sme.extract_tile_slice %7[%1] : vector<4xi32> from vector<[4]x[4]xi32>",
       EXTRACT "result #0 must be a vector type that matches the size of a SVE vector, but got "
               "vector<4xi32>"},
      {"%22 = \"arm_sme.extract_tile_slice\"(%7, %1) : (vector<[4]x[4]xi32>, index) -> i32", EXTRACT
       "result #0 must be a vector type that matches the size of a SVE vector, but got i32"},
      {"%22 = arm_sme.extract_tile_slice %7[%1] : vector<[8]xi32> from vector<[4]x[4]xi32>",
       EXTRACT "failed to verify that type of 'result' matches type of 'tile' slice"},
      {"%22 = arm_sme.extract_tile_slice %7[%1] : vector<[4]xf32> from vector<[4]x[4]xi32>",
       EXTRACT "failed to verify that type of 'result' matches type of 'tile' slice"},
      {"%22 = arm_sme.extract_tile_slice %7[%1] {tile_id = -1 : i8}" FROM,
       EXTRACT "tile ID should be a 32-bit signless integer"},
  });
}

#undef EXTRACT
#undef INSERT
#undef FROM
#undef INTO

// Names the fixture's arguments by their role. The numbers are those of the text tests: `%1` is an
// index, `%6` a `vector<[4]xi32>` and `%7` the matching tile.
class InsertExtractApiTest : public TileTest {
 protected:
  Value i() { return arg(1); }
  Value slice() { return arg(6); }
  Value tile() { return arg(7); }
  Type tileType() { return tile().getType(); }
  Type sliceType() { return slice().getType(); }
};

TEST_F(InsertExtractApiTest, EveryInsertBuilderHasBothCreateForms) {
  // The value is dropped. The call comes first so that an argument has been requested before
  // `implicit` is made from `builder`.
  tile();
  ImplicitLocOpBuilder implicit(loc(), builder);
  TileSliceLayoutAttr vertical = TileSliceLayoutAttr::get(&context, TileSliceLayout::Vertical);
  // Even entries pass a builder and a location, odd ones use `implicit`, which carries its
  // location. Entries 1, 4, 7 and 9 give no result type and depend on inference from the tile. The
  // position matters, because `layouts` below is matched by index.
  InsertTileSliceOp ops[] = {
      InsertTileSliceOp::create(builder, loc(), tileType(), slice(), tile(), i(),
                                TileSliceLayoutAttr()),
      InsertTileSliceOp::create(implicit, slice(), tile(), i(), vertical),
      InsertTileSliceOp::create(builder, loc(), TypeRange(tileType()), slice(), tile(), i(),
                                vertical),
      InsertTileSliceOp::create(implicit, tileType(), slice(), tile(), i(),
                                TileSliceLayout::Vertical),
      InsertTileSliceOp::create(builder, loc(), slice(), tile(), i(), TileSliceLayout::Horizontal),
      InsertTileSliceOp::create(implicit, TypeRange(tileType()), slice(), tile(), i(),
                                TileSliceLayout::Vertical),
      InsertTileSliceOp::create(builder, loc(), TypeRange(tileType()), {slice(), tile(), i()},
                                ArrayRef<NamedAttribute>()),
      InsertTileSliceOp::create(implicit, {slice(), tile(), i()},
                                {builder.getNamedAttr("layout", vertical)}),
      InsertTileSliceOp::create(builder, loc(), TypeRange(tileType()), {slice(), tile(), i()},
                                InsertTileSliceOp::Properties(), ArrayRef<NamedAttribute>()),
      InsertTileSliceOp::create(implicit, {slice(), tile(), i()}, InsertTileSliceOp::Properties(),
                                ArrayRef<NamedAttribute>()),
  };
  // Entry 0 passes a null attribute, entry 6 no attributes, and entries 8 and 9 default
  // properties. All of these must read back as horizontal. A builder added above needs its layout
  // at the same place here.
  const TileSliceLayout layouts[] = {TileSliceLayout::Horizontal, TileSliceLayout::Vertical,
                                     TileSliceLayout::Vertical,   TileSliceLayout::Vertical,
                                     TileSliceLayout::Horizontal, TileSliceLayout::Vertical,
                                     TileSliceLayout::Horizontal, TileSliceLayout::Vertical,
                                     TileSliceLayout::Horizontal, TileSliceLayout::Horizontal};
  for (size_t n = 0; n < std::size(ops); ++n) {
    SCOPED_TRACE(n);
    InsertTileSliceOp op = ops[n];
    ASSERT_TRUE(op);
    // Running the verifier shows that an inferred result type also satisfies the operation's
    // rules; the diagnostics explain a failure.
    EXPECT_TRUE(succeeded(verifyOp(op))) << ::testing::PrintToString(diagnostics);
    EXPECT_EQ(op.getType(), tileType());
    EXPECT_EQ(op.getLayout(), layouts[n]);
    EXPECT_EQ(op.getVector(), slice());
    EXPECT_EQ(op.getTile(), tile());
    EXPECT_EQ(op.getSliceIndex(), i());
  }

  // Entry 1 is vertical, so the adaptor must have read the layout and cannot pass by returning the
  // default.
  InsertTileSliceOp::Adaptor adaptor(ops[1].getOperation());
  EXPECT_EQ(adaptor.getVector(), slice());
  EXPECT_EQ(adaptor.getTile(), tile());
  EXPECT_EQ(adaptor.getLayout(), TileSliceLayout::Vertical);
  EXPECT_TRUE(succeeded(adaptor.verify(loc())));

  // The only operand given is the vector, so there is no tile whose type could be taken. This
  // generic builder's message does not name the operation, while the typed builder's does. The
  // pattern is a regular expression, hence the escaped parentheses.
  EXPECT_DEATH(InsertTileSliceOp::create(builder, loc(), {slice()}, ArrayRef<NamedAttribute>()),
               "Failed to infer result type\\(s\\).");
  // A null tile leaves nothing to infer from.
  EXPECT_DEATH(
      InsertTileSliceOp::create(builder, loc(), slice(), Value(), i(), TileSliceLayout::Vertical),
      "Failed to infer result type\\(s\\) of 'arm_sme.insert_tile_slice'.");
}

TEST_F(InsertExtractApiTest, EveryExtractBuilderHasBothCreateForms) {
  tile();
  ImplicitLocOpBuilder implicit(loc(), builder);
  TileSliceLayoutAttr vertical = TileSliceLayoutAttr::get(&context, TileSliceLayout::Vertical);
  // The forms run parallel to those of the insert, with the same alternation and the same entries
  // left to inference. Here inference has real work to do, since the result is a slice of the tile
  // and not the tile's own type.
  ExtractTileSliceOp ops[] = {
      ExtractTileSliceOp::create(builder, loc(), sliceType(), tile(), i(), TileSliceLayoutAttr()),
      ExtractTileSliceOp::create(implicit, tile(), i(), vertical),
      ExtractTileSliceOp::create(builder, loc(), TypeRange(sliceType()), tile(), i(), vertical),
      ExtractTileSliceOp::create(implicit, sliceType(), tile(), i(), TileSliceLayout::Vertical),
      ExtractTileSliceOp::create(builder, loc(), tile(), i(), TileSliceLayout::Horizontal),
      ExtractTileSliceOp::create(implicit, TypeRange(sliceType()), tile(), i(),
                                 TileSliceLayout::Vertical),
      ExtractTileSliceOp::create(builder, loc(), TypeRange(sliceType()), {tile(), i()},
                                 ArrayRef<NamedAttribute>()),
      ExtractTileSliceOp::create(implicit, {tile(), i()},
                                 {builder.getNamedAttr("layout", vertical)}),
      ExtractTileSliceOp::create(builder, loc(), TypeRange(sliceType()), {tile(), i()},
                                 ExtractTileSliceOp::Properties(), ArrayRef<NamedAttribute>()),
      ExtractTileSliceOp::create(implicit, {tile(), i()}, ExtractTileSliceOp::Properties(),
                                 ArrayRef<NamedAttribute>()),
  };
  // Matched to `ops` by index. Horizontal stands wherever the layout was null, missing or left at
  // its default.
  const TileSliceLayout layouts[] = {TileSliceLayout::Horizontal, TileSliceLayout::Vertical,
                                     TileSliceLayout::Vertical,   TileSliceLayout::Vertical,
                                     TileSliceLayout::Horizontal, TileSliceLayout::Vertical,
                                     TileSliceLayout::Horizontal, TileSliceLayout::Vertical,
                                     TileSliceLayout::Horizontal, TileSliceLayout::Horizontal};
  for (size_t n = 0; n < std::size(ops); ++n) {
    SCOPED_TRACE(n);
    ExtractTileSliceOp op = ops[n];
    ASSERT_TRUE(op);
    EXPECT_TRUE(succeeded(verifyOp(op))) << ::testing::PrintToString(diagnostics);
    EXPECT_EQ(op.getType(), sliceType());
    EXPECT_EQ(op.getLayout(), layouts[n]);
    EXPECT_EQ(op.getTile(), tile());
    EXPECT_EQ(op.getSliceIndex(), i());
  }
  // The adaptor is again taken from a vertical entry, to tell a stored layout from the default.
  ExtractTileSliceOp::Adaptor adaptor(ops[1].getOperation());
  EXPECT_EQ(adaptor.getTile(), tile());
  EXPECT_EQ(adaptor.getSliceIndex(), i());
  EXPECT_EQ(adaptor.getLayout(), TileSliceLayout::Vertical);
}

TEST_F(InsertExtractApiTest, AnExtractInfersTheSliceOfItsTileOrFailsSilently) {
  tile();
  struct Case {
    const char *tile, *slice;
  };
  // The result is the tile's type without its leading dimension, so `vector<[2]x[2]xf64>` gives
  // `vector<[2]xf64>`. The last two types are no valid tiles; they show that inference looks at
  // the rank alone and leaves the rest to the verifier, which is not run here.
  const Case cases[] = {{"vector<[2]x[2]xf64>", "vector<[2]xf64>"},
                        {"vector<[8]x[8]xbf16>", "vector<[8]xbf16>"},
                        {"vector<[16]x[16]xi8>", "vector<[16]xi8>"},
                        {"vector<[1]x[1]xi128>", "vector<[1]xi128>"},
                        // Any vector of rank 1 or more loses its first dimension.
                        {"vector<3x[5]x7xf32>", "vector<[5]x7xf32>"},
                        {"vector<[4]xi32>", "vector<i32>"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.tile);
    // Most of these types belong to no argument of the fixture, so a tile of each type is created
    // on the spot.
    Value tileValue = GetTileOp::create(builder, loc(), type(c.tile)).getResult();
    auto op = ExtractTileSliceOp::create(builder, loc(), tileValue, i(), TileSliceLayout::Vertical);
    EXPECT_EQ(op.getType(), type(c.slice));
    EXPECT_EQ(op.getTileType(), type(c.tile));
  }

  SmallVector<Type, 1> inferred;
  // The calls from here on go straight to inference, which must report failure through its return
  // value. The inputs are an `i32` in place of a vector, a vector of rank 0 with no dimension to
  // remove, no operands at all, and a null value.
  EXPECT_TRUE(failed(
      ExtractTileSliceOp::inferReturnTypes(&context, loc(), {arg(3), i()}, {}, {}, {}, inferred)));
  Value rank0 = GetTileOp::create(builder, loc(), type("vector<i32>")).getResult();
  EXPECT_TRUE(
      failed(ExtractTileSliceOp::inferReturnTypes(&context, loc(), {rank0}, {}, {}, {}, inferred)));
  EXPECT_TRUE(
      failed(ExtractTileSliceOp::inferReturnTypes(&context, loc(), {}, {}, {}, {}, inferred)));
  EXPECT_TRUE(failed(
      ExtractTileSliceOp::inferReturnTypes(&context, loc(), {Value(), i()}, {}, {}, {}, inferred)));
  // Inference stays silent in all four cases, so a caller may try it without leaving errors
  // behind.
  EXPECT_EQ(takeDiagnostics(), std::vector<std::string>{});

  // Creating the operation has no way to return a failure, so the same `i32` operand that
  // inference merely declined ends the process. `EXPECT_DEATH` runs the statement in a child
  // process, and the test continues.
  EXPECT_DEATH(ExtractTileSliceOp::create(builder, loc(), arg(3), i(), TileSliceLayout::Vertical),
               "Failed to infer result type\\(s\\) of 'arm_sme.extract_tile_slice'.");
  EXPECT_DEATH(ExtractTileSliceOp::create(builder, loc(), ValueRange(), ArrayRef<NamedAttribute>()),
               "Failed to infer result type\\(s\\).");
}

TEST_F(InsertExtractApiTest, BothArePureTileOperationsOfTheirTileOperand) {
  tile();
  auto insert =
      InsertTileSliceOp::create(builder, loc(), slice(), tile(), i(), TileSliceLayout::Vertical);
  // Extracting from the insert's result chains the two, as a program would, and gives both the
  // same tile type, so the loop can hold them to a single expectation.
  auto extract = ExtractTileSliceOp::create(builder, loc(), insert.getResult(), i(),
                                            TileSliceLayout::Horizontal);
  for (Operation *op : {insert.getOperation(), extract.getOperation()}) {
    SmallVector<MemoryEffects::EffectInstance, 1> effects;
    // The interface must be present for the cast to succeed, and it must then add nothing to the
    // empty list. An empty list together with being speculatable is what makes `isPure` true.
    cast<MemoryEffectOpInterface>(op).getEffects(effects);
    EXPECT_TRUE(effects.empty());
    EXPECT_EQ(cast<ConditionallySpeculatable>(op).getSpeculatability(), Speculation::Speculatable);
    EXPECT_TRUE(isPure(op));
    EXPECT_EQ(cast<ArmSMETileOpInterface>(op).getTileType(), tileType());
  }
  // The extract's tile is its operand, not its result.
  EXPECT_NE(extract.getTileType(), extract.getType());
}

}  // namespace
}  // namespace qorvel::arm_sme::test
