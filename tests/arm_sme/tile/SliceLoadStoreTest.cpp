// `arm_sme.load_tile_slice` and `arm_sme.store_tile_slice`: their text, verification, builders,
// accessors and interfaces.
#include "TileTestSupport.h"

namespace qorvel::arm_sme::test {
namespace {

using SliceLoadStoreTest = TileTest;

// Row texts end in this macro and the compiler joins the two adjacent string literals, so the
// leading space and colon belong to the operation's text. The three types are those of %0, %5 and
// %7 in the order base, mask, tile. A row that uses another base, mask or tile has to spell out
// its own types instead.
#define TYPES " : memref<?x?xi32>, vector<[4]xi1>, vector<[4]x[4]xi32>"

// A row with one string must print back exactly as written. A second string is what the first one
// prints as, used where the input is not in its shortest form.
TEST_F(SliceLoadStoreTest, TextPrintsBackAndSurvivesGenericFormAndBytecode) {
  // The three indices on the two-dimensional %0 and the empty brackets are both accepted, so the
  // number of indices is not compared with the rank. A horizontal layout is the default and is
  // dropped on printing, while the long spelling `#arm_sme.layout<vertical>` comes back as
  // `layout<vertical>`. In generic form the load's operands run base, mask, tile, indices, slice
  // index, and the store's run tile, slice index, mask, base, indices. Both custom forms still
  // list their types as base, mask, tile.
  expectRoundTrips({
      {"%22 = arm_sme.load_tile_slice %0[%1, %2], %5, %7, %1" TYPES},
      {"%22 = arm_sme.load_tile_slice %0[], %5, %7, %1" TYPES},
      {"%22 = arm_sme.load_tile_slice %0[%1, %2, %1], %5, %7, %2" TYPES},
      {"%22 = arm_sme.load_tile_slice %9[%1], %5, %7, %2 : memref<?xi32>, vector<[4]xi1>, "
       "vector<[4]x[4]xi32>"},
      {"%22 = arm_sme.load_tile_slice %21[%1], %20, %11, %2 layout<vertical> : memref<?x?xf16>, "
       "vector<[8]xi1>, vector<[8]x[8]xf16>"},
      {"%22 = arm_sme.load_tile_slice %0[%1], %5, %7, %1 layout<horizontal>" TYPES,
       "%22 = arm_sme.load_tile_slice %0[%1], %5, %7, %1" TYPES},
      {"%22 = arm_sme.load_tile_slice %0[%1], %5, %7, %1 layout #arm_sme.layout<vertical>" TYPES,
       "%22 = arm_sme.load_tile_slice %0[%1], %5, %7, %1 layout<vertical>" TYPES},
      {"%22 = arm_sme.load_tile_slice %0[%1], %5, %7, %1 layout<vertical> {tile_id = 0 : "
       "i32}" TYPES},
      {"%22 = \"arm_sme.load_tile_slice\"(%0, %5, %7, %1) : (memref<?x?xi32>, vector<[4]xi1>, "
       "vector<[4]x[4]xi32>, index) -> vector<[4]x[4]xi32>",
       "%22 = arm_sme.load_tile_slice %0[], %5, %7, %1" TYPES},

      {"arm_sme.store_tile_slice %7, %1, %5, %0[%1, %2]" TYPES},
      {"arm_sme.store_tile_slice %7, %1, %5, %0[]" TYPES},
      {"arm_sme.store_tile_slice %7, %1, %5, %0[%1, %2, %2]" TYPES},
      {"arm_sme.store_tile_slice %11, %2, %20, %21[%1, %2] layout<vertical> : memref<?x?xf16>, "
       "vector<[8]xi1>, vector<[8]x[8]xf16>"},
      {"arm_sme.store_tile_slice %7, %1, %5, %0[%1] layout<horizontal>" TYPES,
       "arm_sme.store_tile_slice %7, %1, %5, %0[%1]" TYPES},
      {"arm_sme.store_tile_slice %7, %1, %5, %0[%1] layout #arm_sme.layout<vertical>" TYPES,
       "arm_sme.store_tile_slice %7, %1, %5, %0[%1] layout<vertical>" TYPES},
      {"arm_sme.store_tile_slice %7, %1, %5, %0[%1] {tile_id = 7 : i32}" TYPES},
      {"\"arm_sme.store_tile_slice\"(%7, %1, %5, %0, %2) <{layout = #arm_sme.layout<vertical>}> : "
       "(vector<[4]x[4]xi32>, index, vector<[4]xi1>, memref<?x?xi32>, index) -> ()",
       "arm_sme.store_tile_slice %7, %1, %5, %0[%2] layout<vertical>" TYPES},
  });
}

TEST_F(SliceLoadStoreTest, ParseErrorsAreReportedWhereTheyArise) {
  // A layout of the wrong kind fails in two ways. In the `layout` clause the attribute itself is
  // rejected where it starts; in the dictionary the operation's constraint is reported at the
  // opening brace, as in column 52 of the third row.
  expectParseErrors({
      {"%22 = arm_sme.load_tile_slice %0[%1], %3, %7, %1 : memref<?x?xi32>, i32, "
       "vector<[4]x[4]xi32>",
       "2:71: invalid kind of type specified: expected builtin.vector, but found i32"},
      {"%22 = arm_sme.load_tile_slice %0[%1], %5, %7, %1 layout #arm_sme.type_size<byte>" TYPES,
       "2:59: invalid kind of attribute specified"},
      {"%22 = arm_sme.load_tile_slice %0[%1], %5, %7, %1 {layout = 0 : i32}" TYPES,
       "2:52: 'arm_sme.load_tile_slice' op attribute 'layout' failed to satisfy constraint: "
       "Layout of a tile slice"},
      // The tile takes the result's type.
      {"%22 = arm_sme.load_tile_slice %0[%1], %5, %16, %1" TYPES,
       "2:45: '%16' has type vector<[4]x[8]xi32>, but vector<[4]x[4]xi32> is expected"},
      // The types come base, mask, tile.
      {"arm_sme.store_tile_slice %7, %1, %5, %0[%2] : vector<[4]x[4]xi32>, vector<[4]xi1>, "
       "memref<?x?xi32>",
       "2:49: invalid kind of type specified: expected builtin.memref, but found "
       "vector<[4]x[4]xi32>"},
      {"arm_sme.store_tile_slice %7, %1, %5, %0[%2] {layout = #arm_sme.kind<sub>}" TYPES,
       "2:47: 'arm_sme.store_tile_slice' op attribute 'layout' failed to satisfy constraint: "
       "Layout of a tile slice"},
  });
}

// A load's name begins at column 9, after two spaces and `%22 = `. A store has no result in front
// of it, so its name begins at column 3. The trailing space is needed because the rule's text is
// joined directly behind it.
#define LOAD "2:9: 'arm_sme.load_tile_slice' op "
#define STORE "2:3: 'arm_sme.store_tile_slice' op "

// The rows follow the order of checking: each operand's type, the result's type, the rules that
// tie several types together, and the tile id at the end. The last row shows it by breaking two
// rules at once: its `[4]` mask does not fit an `[8]x[8]` tile and its tile id is an i64, and the
// mask is what gets reported.
TEST_F(SliceLoadStoreTest, VerificationOfALoadReportsTheFirstBrokenRuleInOrder) {
  // Rows in generic form exist because the custom syntax could not carry the mistake: it insists
  // on a memref base, resolves the slice index itself and gives the result the tile's type. The
  // two rows with %3 differ only in operand count. Four operands are fixed, so five leave one
  // index and %3 at position 3 is in the variadic group, while four leave none and the same
  // position is the slice index. The row with %18 shows that the memref's element type is compared
  // whole: `vector<4xi32>` does not equal `i32`.
  expectVerifyErrors({
      {"%22 = \"arm_sme.load_tile_slice\"(%6, %5, %7, %1) : (vector<[4]xi32>, vector<[4]xi1>, "
       "vector<[4]x[4]xi32>, index) -> vector<[4]x[4]xi32>",
       LOAD "operand #0 must be memref of any non-token type values, but got vector<[4]xi32>"},
      {"%22 = arm_sme.load_tile_slice %0[%1], %13, %7, %1 : memref<?x?xi32>, vector<4xi1>, "
       "vector<[4]x[4]xi32>",
       LOAD "operand #1 must be a vector type that matches the size of a SVE predicate, but got "
            "vector<4xi1>"},
      {"%22 = arm_sme.load_tile_slice %0[%1], %5, %16, %1 : memref<?x?xi32>, vector<[4]xi1>, "
       "vector<[4]x[8]xi32>",
       LOAD "operand #2 must be a vector type that fits into a SME tile, but got "
            "vector<[4]x[8]xi32>"},
      {"%22 = \"arm_sme.load_tile_slice\"(%0, %5, %7, %3, %1) : (memref<?x?xi32>, vector<[4]xi1>, "
       "vector<[4]x[4]xi32>, i32, index) -> vector<[4]x[4]xi32>",
       LOAD "operand #3 must be variadic of index, but got i32"},
      // Without indices the slice index is operand #3.
      {"%22 = \"arm_sme.load_tile_slice\"(%0, %5, %7, %3) : (memref<?x?xi32>, vector<[4]xi1>, "
       "vector<[4]x[4]xi32>, i32) -> vector<[4]x[4]xi32>",
       LOAD "operand #3 must be index, but got i32"},
      {"%22 = \"arm_sme.load_tile_slice\"(%0, %5, %7, %1) : (memref<?x?xi32>, vector<[4]xi1>, "
       "vector<[4]x[4]xi32>, index) -> vector<[4]x[8]xi32>",
       LOAD "result #0 must be a vector type that fits into a SME tile, but got "
            "vector<[4]x[8]xi32>"},
      // A result that is no vector is named as it stands.
      {"%22 = \"arm_sme.load_tile_slice\"(%0, %5, %7, %1) : (memref<?x?xi32>, vector<[4]xi1>, "
       "vector<[4]x[4]xi32>, index) -> i32",
       LOAD "result #0 must be a vector type that fits into a SME tile, but got i32"},
      {"%22 = arm_sme.load_tile_slice %8[%1], %5, %7, %1 : memref<?x?xf32>, vector<[4]xi1>, "
       "vector<[4]x[4]xi32>",
       LOAD "failed to verify that all of {tile, base} have same element type"},
      {"%22 = arm_sme.load_tile_slice %18[%1], %5, %7, %1 : memref<?x?xvector<4xi32>>, "
       "vector<[4]xi1>, vector<[4]x[4]xi32>",
       LOAD "failed to verify that all of {tile, base} have same element type"},
      {"%22 = \"arm_sme.load_tile_slice\"(%0, %5, %7, %1) : (memref<?x?xi32>, vector<[4]xi1>, "
       "vector<[4]x[4]xi32>, index) -> vector<[4]x[4]xf32>",
       LOAD "failed to verify that all of {tile, result} have same type"},
      {"%22 = arm_sme.load_tile_slice %21[%1], %5, %11, %1 : memref<?x?xf16>, vector<[4]xi1>, "
       "vector<[8]x[8]xf16>",
       LOAD "failed to verify that `mask` has i1 element type and the shape is a slice of "
            "`result`"},
      {"%22 = arm_sme.load_tile_slice %0[%1], %5, %7, %1 {tile_id = 0 : si32}" TYPES,
       LOAD "tile ID should be a 32-bit signless integer"},
      {"%22 = arm_sme.load_tile_slice %21[%1], %5, %11, %1 {tile_id = 0 : i64} : memref<?x?xf16>, "
       "vector<[4]xi1>, vector<[8]x[8]xf16>",
       LOAD "failed to verify that `mask` has i1 element type and the shape is a slice of "
            "`result`"},
  });
}

// The number of results is tested along with the operands' own types, ahead of the rules that
// relate tile, base and mask. The mask rule names `tile` here where the load's names `result`,
// since a store has no result to measure against.
TEST_F(SliceLoadStoreTest, VerificationOfAStoreReportsTheFirstBrokenRuleInOrder) {
  // Operands are numbered in the store's own order, so a bad slice index is operand #1 and a bad
  // base operand #3. The indices come last: everything from operand #4 on belongs to them, and in
  // the row with six operands #4 is a good index while #5 is the i32 reported.
  expectVerifyErrors({
      {"\"arm_sme.store_tile_slice\"(%7, %1, %5, %0) : (vector<[4]x[4]xi32>, index, "
       "vector<[4]xi1>, memref<?x?xi32>) -> index",
       STORE "requires zero results"},
      {"arm_sme.store_tile_slice %16, %1, %5, %0[%1] : memref<?x?xi32>, vector<[4]xi1>, "
       "vector<[4]x[8]xi32>",
       STORE "operand #0 must be a vector type that fits into a SME tile, but got "
             "vector<[4]x[8]xi32>"},
      {"\"arm_sme.store_tile_slice\"(%7, %3, %5, %0) : (vector<[4]x[4]xi32>, i32, "
       "vector<[4]xi1>, memref<?x?xi32>) -> ()",
       STORE "operand #1 must be index, but got i32"},
      {"arm_sme.store_tile_slice %7, %1, %13, %0[%1] : memref<?x?xi32>, vector<4xi1>, "
       "vector<[4]x[4]xi32>",
       STORE "operand #2 must be a vector type that matches the size of a SVE predicate, but got "
             "vector<4xi1>"},
      {"\"arm_sme.store_tile_slice\"(%7, %1, %5, %6) : (vector<[4]x[4]xi32>, index, "
       "vector<[4]xi1>, vector<[4]xi32>) -> ()",
       STORE "operand #3 must be memref of any non-token type values, but got vector<[4]xi32>"},
      {"\"arm_sme.store_tile_slice\"(%7, %1, %5, %0, %1, %3) : (vector<[4]x[4]xi32>, index, "
       "vector<[4]xi1>, memref<?x?xi32>, index, i32) -> ()",
       STORE "operand #5 must be variadic of index, but got i32"},
      {"arm_sme.store_tile_slice %7, %1, %5, %8[%1] : memref<?x?xf32>, vector<[4]xi1>, "
       "vector<[4]x[4]xi32>",
       STORE "failed to verify that all of {tile, base} have same element type"},
      {"arm_sme.store_tile_slice %11, %1, %5, %21[%1] : memref<?x?xf16>, vector<[4]xi1>, "
       "vector<[8]x[8]xf16>",
       STORE "failed to verify that `mask` has i1 element type and the shape is a slice of "
             "`tile`"},
      {"arm_sme.store_tile_slice %7, %1, %5, %0[%1] {tile_id = 1 : i64}" TYPES,
       STORE "tile ID should be a 32-bit signless integer"},
  });
}

#undef STORE
#undef LOAD
#undef TYPES

// The numbers given to `arg` match the %n names in the text tests: 0 is the `memref<?x?xi32>`, 5
// its `vector<[4]xi1>` mask and 7 the `vector<[4]x[4]xi32>` tile. These types fit together, so an
// operation built from these helpers breaks no type rule, and a test that wants a mismatch asks
// for another number, such as 11 for the `vector<[8]x[8]xf16>`.
class SliceLoadStoreApiTest : public TileTest {
 protected:
  Value mem() { return arg(0); }
  Value i() { return arg(1); }
  Value j() { return arg(2); }
  Value mask() { return arg(5); }
  Value tile() { return arg(7); }
  Type tileType() { return tile().getType(); }
};

TEST_F(SliceLoadStoreApiTest, EveryLoadBuilderHasBothCreateForms) {
  // The value is thrown away. The call is there for its effect on the fixture, which has to be set
  // up before `builder` creates the first operation.
  tile();
  // This builder carries the location, so the `create` forms that take it have no location
  // argument. The entries below alternate between the two kinds of builder, which is how both sets
  // of overloads get compiled and run.
  ImplicitLocOpBuilder implicit(loc(), builder);
  TileSliceLayoutAttr vertical = TileSliceLayoutAttr::get(&context, TileSliceLayout::Vertical);
  // Forms without a result type rely on inference from the tile operand. The last four take one
  // flat operand list in the order base, mask, tile, slice index, here with no indices in between.
  LoadTileSliceOp ops[] = {
      LoadTileSliceOp::create(builder, loc(), tileType(), mem(), mask(), tile(), {i(), j()}, i(),
                              TileSliceLayoutAttr()),
      LoadTileSliceOp::create(implicit, mem(), mask(), tile(), {i()}, j(), vertical),
      LoadTileSliceOp::create(builder, loc(), TypeRange(tileType()), mem(), mask(), tile(), {}, i(),
                              vertical),
      LoadTileSliceOp::create(implicit, tileType(), mem(), mask(), tile(), {i()}, i(),
                              TileSliceLayout::Vertical),
      LoadTileSliceOp::create(builder, loc(), mem(), mask(), tile(), {i()}, i(),
                              TileSliceLayout::Horizontal),
      LoadTileSliceOp::create(implicit, TypeRange(tileType()), mem(), mask(), tile(), {i()}, i(),
                              TileSliceLayout::Vertical),
      LoadTileSliceOp::create(builder, loc(), TypeRange(tileType()), {mem(), mask(), tile(), i()},
                              ArrayRef<NamedAttribute>()),
      LoadTileSliceOp::create(implicit, {mem(), mask(), tile(), i()},
                              {builder.getNamedAttr("layout", vertical)}),
      LoadTileSliceOp::create(builder, loc(), TypeRange(tileType()), {mem(), mask(), tile(), i()},
                              LoadTileSliceOp::Properties(), ArrayRef<NamedAttribute>()),
      LoadTileSliceOp::create(implicit, {mem(), mask(), tile(), i()}, LoadTileSliceOp::Properties(),
                              ArrayRef<NamedAttribute>()),
  };
  // Entry n is the layout expected of `ops[n]`, so the two arrays must be changed together.
  // Horizontal appears for entries 4, where it is asked for, and 0, 6, 8 and 9, where it is the
  // default: a null attribute, no attributes, and twice an empty `Properties`.
  const TileSliceLayout layouts[] = {TileSliceLayout::Horizontal, TileSliceLayout::Vertical,
                                     TileSliceLayout::Vertical,   TileSliceLayout::Vertical,
                                     TileSliceLayout::Horizontal, TileSliceLayout::Vertical,
                                     TileSliceLayout::Horizontal, TileSliceLayout::Vertical,
                                     TileSliceLayout::Horizontal, TileSliceLayout::Horizontal};
  for (size_t n = 0; n < std::size(ops); ++n) {
    SCOPED_TRACE(n);
    LoadTileSliceOp op = ops[n];
    // A null operation ends the test here, because the calls that follow would use it.
    ASSERT_TRUE(op);
    EXPECT_TRUE(succeeded(verifyOp(op))) << ::testing::PrintToString(diagnostics);
    EXPECT_EQ(op.getType(), tileType());
    EXPECT_EQ(op.getLayout(), layouts[n]);
    EXPECT_EQ(op.getBase(), mem());
    EXPECT_EQ(op.getMask(), mask());
    EXPECT_EQ(op.getTile(), tile());
  }
  // Entry 0 holds the operands mem, mask, tile, i, j, i: the last is the slice index and the two
  // before it are indices. Entry 1 uses i as its index and j as its slice index, so mixing up the
  // two would show.
  EXPECT_EQ(ops[0].getIndices().size(), 2u);
  EXPECT_EQ(ops[0].getSliceIndex(), i());
  EXPECT_EQ(ops[1].getSliceIndex(), j());
  EXPECT_TRUE(ops[2].getIndices().empty());
}

// Inference only looks at the third operand. It succeeds below although no slice index is given
// and although the mask and base do not suit an `[8]x[8]xf16` tile; such mismatches are left to
// verification.
TEST_F(SliceLoadStoreApiTest, TheLoadInfersTheTypeOfItsTile) {
  tile();
  SmallVector<Type, 1> inferred;
  EXPECT_TRUE(succeeded(LoadTileSliceOp::inferReturnTypes(
      &context, std::nullopt, {mem(), mask(), arg(11)}, {}, {}, {}, inferred)));
  ASSERT_EQ(inferred.size(), 1u);
  EXPECT_EQ(inferred[0], arg(11).getType());
  // Both failing calls lack a usable third operand. The first list stops after the mask; the
  // second has four entries but a null value where the tile belongs, so checking the length alone
  // would not be enough.
  EXPECT_TRUE(failed(LoadTileSliceOp::inferReturnTypes(&context, std::nullopt, {mem(), mask()}, {},
                                                       {}, {}, inferred)));
  EXPECT_TRUE(failed(LoadTileSliceOp::inferReturnTypes(
      &context, std::nullopt, {mem(), mask(), Value(), i()}, {}, {}, {}, inferred)));

  // The caller's type is `vector<[8]x[8]xf16>`, while the tile among the operands infers
  // `vector<[4]x[4]xi32>`. Refinement compares the two and reports the difference, where plain
  // inference would just have returned its own answer.
  SmallVector<Type, 1> given{arg(11).getType()};
  EXPECT_TRUE(failed(LoadTileSliceOp::refineReturnTypes(
      &context, loc(), {mem(), mask(), tile(), i()}, {}, {}, {}, given)));
  EXPECT_EQ(takeDiagnostics(),
            std::vector<std::string>{"'arm_sme.load_tile_slice' op inferred type(s) "
                                     "vector<[4]x[4]xi32> are incompatible with return type(s) of "
                                     "operation vector<[8]x[8]xf16>"});

  // A `create` form without a result type has no way to return failure, so it aborts when
  // inference fails, here because there is no tile. The death test runs the call in a child
  // process and the test goes on afterwards. The pattern is a regular expression, hence the
  // escaped parentheses around the `s`.
  EXPECT_DEATH(LoadTileSliceOp::create(builder, loc(), {mem(), mask()}, ArrayRef<NamedAttribute>()),
               "Failed to infer result type\\(s\\).");
  EXPECT_DEATH(LoadTileSliceOp::create(builder, loc(), {mem(), mask()},
                                       LoadTileSliceOp::Properties(), ArrayRef<NamedAttribute>()),
               "Failed to infer result type\\(s\\).");
}

TEST_F(SliceLoadStoreApiTest, TheLoadsIndicesLieBetweenTheTileAndTheSliceIndex) {
  tile();
  auto op = LoadTileSliceOp::create(builder, loc(), mem(), mask(), tile(), {i(), j(), i()}, j(),
                                    TileSliceLayout::Horizontal);
  // Groups are numbered base 0, mask 1, tile 2, indices 3, slice index 4, and the pair is the
  // first operand and the length. There are 7 operands and 4 of them are fixed, which leaves 3
  // indices at positions 3 to 5 and puts the slice index at 6.
  EXPECT_EQ(op.getKivOperandIndexAndLength(3), GroupExtent(3, 3));
  EXPECT_EQ(op.getKivOperandIndexAndLength(4), GroupExtent(6, 1));
  // Two indices are removed beginning at the second, so {i, j, i} becomes {i} and 7 operands
  // become 5. The slice index moves from position 6 to 4 and must still be found.
  op.getIndicesMutable().erase(1, 2);
  EXPECT_EQ(op->getNumOperands(), 5u);
  EXPECT_EQ(op.getSliceIndex(), j());
  // The new index has to go in front of the slice index, not at the end of the operand list. The
  // operands are then mem, mask, tile, i, j, j, and the group has two entries again.
  op.getIndicesMutable().append(j());
  EXPECT_EQ(op.getIndices().size(), 2u);
  EXPECT_EQ(op.getIndices()[1], j());
  EXPECT_TRUE(succeeded(verifyOp(op))) << ::testing::PrintToString(diagnostics);

  // The adaptor is made after the edits and works out the same groups from the current operands: 6
  // less the 4 fixed ones gives the length 2.
  LoadTileSliceOp::Adaptor adaptor(op.getOperation());
  EXPECT_EQ(adaptor.getKivOperandIndexAndLength(3), GroupExtent(3, 2));
  EXPECT_EQ(adaptor.getSliceIndex(), j());
  EXPECT_EQ(adaptor.getLayout(), TileSliceLayout::Horizontal);
  EXPECT_TRUE(succeeded(adaptor.verify(loc())));
}

TEST_F(SliceLoadStoreApiTest, EveryStoreBuilderHasBothCreateForms) {
  tile();
  ImplicitLocOpBuilder implicit(loc(), builder);
  TileSliceLayoutAttr vertical = TileSliceLayoutAttr::get(&context, TileSliceLayout::Vertical);
  // A store has no results, so the forms that take result types are given an empty `TypeRange`.
  // The flat operand lists follow the store's order: tile, slice index, mask, base, then any
  // indices.
  StoreTileSliceOp ops[] = {
      StoreTileSliceOp::create(builder, loc(), tile(), i(), mask(), mem(), {i(), j()},
                               TileSliceLayoutAttr()),
      StoreTileSliceOp::create(implicit, TypeRange(), tile(), i(), mask(), mem(), {i()}, vertical),
      StoreTileSliceOp::create(builder, loc(), tile(), i(), mask(), mem(), {},
                               TileSliceLayout::Vertical),
      StoreTileSliceOp::create(implicit, TypeRange(), tile(), i(), mask(), mem(), {i()},
                               TileSliceLayout::Horizontal),
      StoreTileSliceOp::create(builder, loc(), TypeRange(), {tile(), j(), mask(), mem(), i()},
                               {builder.getNamedAttr("layout", vertical)}),
      StoreTileSliceOp::create(implicit, TypeRange(), {tile(), j(), mask(), mem()},
                               StoreTileSliceOp::Properties(), ArrayRef<NamedAttribute>()),
  };
  // Matched to `ops` by position. Entry 0 passes a null attribute and entry 5 an empty
  // `Properties`, and both end up with the horizontal default.
  const TileSliceLayout layouts[] = {TileSliceLayout::Horizontal, TileSliceLayout::Vertical,
                                     TileSliceLayout::Vertical,   TileSliceLayout::Horizontal,
                                     TileSliceLayout::Vertical,   TileSliceLayout::Horizontal};
  for (size_t n = 0; n < std::size(ops); ++n) {
    SCOPED_TRACE(n);
    StoreTileSliceOp op = ops[n];
    ASSERT_TRUE(op);
    EXPECT_TRUE(succeeded(verifyOp(op))) << ::testing::PrintToString(diagnostics);
    EXPECT_EQ(op.getLayout(), layouts[n]);
    EXPECT_EQ(op.getTile(), tile());
    EXPECT_EQ(op.getMask(), mask());
    EXPECT_EQ(op.getBase(), mem());
    EXPECT_EQ(op.getTileType(), tileType());
  }
  // Entry 4 was built with j as its second operand and i as its last, so getting j back shows that
  // the slice index is read from position 1 and not from the end as in a load.
  EXPECT_EQ(ops[0].getIndices().size(), 2u);
  EXPECT_EQ(ops[4].getSliceIndex(), j());

  auto op = ops[0];
  // The indices are the last group and begin right after the four fixed operands, so 6 operands
  // give the extent (4, 2). Replacing both indices with the single j leaves 4 + 1 = 5 operands.
  EXPECT_EQ(op.getKivOperandIndexAndLength(4), GroupExtent(4, 2));
  op.getIndicesMutable().assign({j()});
  EXPECT_EQ(op->getNumOperands(), 5u);
  EXPECT_EQ(op.getIndices()[0], j());
  StoreTileSliceOp::Adaptor adaptor(op.getOperation());
  EXPECT_EQ(adaptor.getIndices().size(), 1u);
  EXPECT_EQ(adaptor.getBase(), mem());
}

TEST_F(SliceLoadStoreApiTest, TheLoadReadsAndTheStoreWritesTheBaseAlone) {
  tile();
  auto load = LoadTileSliceOp::create(builder, loc(), mem(), mask(), tile(), {i()}, i(),
                                      TileSliceLayout::Vertical);
  // The load's result is the store's tile, giving the usual chain of a slice read into a tile and
  // written out again.
  auto store = StoreTileSliceOp::create(builder, loc(), load.getResult(), i(), mask(), mem(), {i()},
                                        TileSliceLayout::Vertical);
  SmallVector<MemoryEffects::EffectInstance, 2> effects;
  load.getEffects(effects);
  ASSERT_EQ(effects.size(), 1u);
  EXPECT_EQ(effects[0].getEffect(), MemoryEffects::Read::get());
  // The effect is compared by the address of the operand slot, not by the value in it. For a load
  // the base is operand 0, for a store operand 3.
  EXPECT_EQ(effects[0].getEffectValue(), &load->getOpOperand(0));
  EXPECT_EQ(effects[0].getStage(), 0);
  EXPECT_FALSE(effects[0].getEffectOnFullRegion());
  EXPECT_EQ(effects[0].getResource(), SideEffects::DefaultResource::get());
  // The vector still holds the load's read, so it is emptied before the store fills it.
  effects.clear();
  store.getEffects(effects);
  ASSERT_EQ(effects.size(), 1u);
  EXPECT_EQ(effects[0].getEffect(), MemoryEffects::Write::get());
  EXPECT_EQ(effects[0].getEffectValue(), &store->getOpOperand(3));
  EXPECT_EQ(effects[0].getStage(), 0);
  EXPECT_FALSE(effects[0].getEffectOnFullRegion());

  EXPECT_EQ(cast<ArmSMETileOpInterface>(load.getOperation()).getTileType(), tileType());
  EXPECT_EQ(cast<ArmSMETileOpInterface>(store.getOperation()).getTileType(), tileType());

  // Too few operands to hold a base give no effect.
  auto bare = StoreTileSliceOp::create(builder, loc(), TypeRange(), {tile(), i(), mask()},
                                       ArrayRef<NamedAttribute>());
  // `bare` has a tile, a slice index and a mask, operands 0 to 2. The base would be operand 3, so
  // looking it up without counting first would run past the end of the list.
  effects.clear();
  bare.getEffects(effects);
  EXPECT_TRUE(effects.empty());
  // The result type is passed explicitly: with no operands there is no tile to infer it from, and
  // a form that infers would abort.
  auto empty = LoadTileSliceOp::create(builder, loc(), TypeRange(tileType()), ValueRange(),
                                       ArrayRef<NamedAttribute>());
  empty.getEffects(effects);
  EXPECT_TRUE(effects.empty());

  // Before verification the result may be missing or no vector: there is no tile type then.
  Type index = i().getType();
  // The operands are in order in both rounds and only the results are wrong, first none and then a
  // single `index`. The interface must cope with both, as it can be asked for a tile type before
  // anything has verified the operation.
  for (TypeRange results : {TypeRange(), TypeRange(index)}) {
    auto unverified = LoadTileSliceOp::create(builder, loc(), results, {mem(), mask(), tile(), i()},
                                              ArrayRef<NamedAttribute>());
    EXPECT_FALSE(cast<ArmSMETileOpInterface>(unverified.getOperation()).getTileType());
  }
}

}  // namespace
}  // namespace qorvel::arm_sme::test
