// Verification of the instruction-level operations: each family deeply on one member, in the
// order of its checks, then one table over them all for what every member shares.
#include <gtest/gtest.h>

#include "IntrinsicHarness.h"

namespace qorvel::arm_sme::test {
namespace {

// One value of every type the rows need, on line 1; the operation under test is on line 2.
const char *const kValues =
    "func @f(%p16: vector<[16]xi1>, %p8: vector<[8]xi1>, %p4: vector<[4]xi1>, "
    "%p2: vector<[2]xi1>, %p1: vector<[1]xi1>, %p32: vector<[32]xi1>, %p3: vector<[3]xi1>, "
    "%fixed16: vector<16xi1>, %fixed4: vector<4xi1>, %p2d: vector<[4]x[4]xi1>, "
    "%ptr: !tavrin.ptr, %ptr3: !tavrin.ptr<3>, %i32: i32, %i64: i64, %si32: si32, %ui32: ui32, "
    "%idx: index, %mem: memref<?xf32>, %f32: f32, %i8x16: vector<[16]xi8>, %i8x4: vector<[4]xi8>, "
    "%i8x2: vector<[2]xi8>, %i16x8: vector<[8]xi16>, %i32x4: vector<[4]xi32>, "
    "%fixedi32x4: vector<4xi32>, %i64x16: vector<[16]xi64>, %f32x4: vector<[4]xf32>, "
    "%f64x2: vector<[2]xf64>, %f64x16: vector<[16]xf64>, %bf16x8: vector<[8]xbf16>, "
    "%f32x4x4: vector<[4]x[4]xf32>) {\n";

// One row: an operation written against the arguments of kValues, and what verifying it reports. A
// row can use only the names declared there, and the types after its colon have to be the declared
// ones, such as vector<[4]xi1> for %p4; otherwise it would fail before it reached the check it is
// about.
struct Case {
  // Written without indentation, because the test puts two spaces in front and the first character
  // then lands in column 3. A row that names its result begins with "%r = ", five characters,
  // which moves the operation to column 8. That is why the messages start with 2:3 or 2:8.
  const char *line;
  // Holds the full text, with place and operation name, since the comparison is exact. A change to
  // the wording of a constraint has to be repeated in every row that quotes it.
  const char *diagnostic;  // "" when the operation verifies
};

// Has to stay in the namespace of Case, where GoogleTest looks it up through the argument's type.
// A failing test then shows the operation as it was written.
void PrintTo(const Case &c, std::ostream *os) { *os << c.line; }

// One fixture serves the tables of all the families below. Each table is instantiated under a
// prefix of its own, which has to be unique for this fixture, and its rows are numbered from 0, so
// a failure reads like SliceReads/Verification with the test's name and the row's index.
class Verification : public ::testing::TestWithParam<Case> {};

// Several rows are wrong in more than one way, to fix the order of the checks. The load with two
// operands also lacks its tile id, and the operand count is reported. The load of three i32 values
// without a tile id is told of the missing attribute, not of its operands. The write of %idx and
// %fixed4 is told of operand #0, not #1. Moving a check in the verifier therefore changes which
// message these rows get, even though they are still refused.
TEST_P(Verification, GivesTheFirstFailingCheckWordForWord) {
  // The harness is declared before the block, so the block and the operations in it are destroyed
  // first, while the context they use still exists.
  Harness h;
  Block block;
  bool verified = h.parse(std::string(kValues) + "  " + GetParam().line + "\n}\n", block);
  // Made a string so that the comparison below is by content and an empty text can stand for
  // success.
  std::string expected = GetParam().diagnostic;
  // A row with an empty diagnostic has to be accepted and any other refused. The check does not
  // stop the test, so a wrong outcome is still followed by the comparison that shows which message
  // was given.
  EXPECT_EQ(verified, expected.empty());
  // For an accepted row this also requires that nothing was reported, as the expected text is
  // empty. For a refused row only the first diagnostic is compared. In the str row with %mem and
  // %ui32 both operands #1 and #2 are wrong, and the message has to be the one about #1.
  EXPECT_EQ(h.takeFirst(), expected);
}

// The loads and the stores: the tile id, then predicate, address and slice index.
INSTANTIATE_TEST_SUITE_P(
    SliceTransfers, Verification,
    ::testing::Values(
        Case{"\"arm_sme.intr.ld1b.horiz\"(%p16, %ptr, %i32) <{tile_id = 0 : i32}> : "
             "(vector<[16]xi1>, !tavrin.ptr, i32) -> ()",
             ""},
        // No check ties predicate, tile id or direction to the element size.
        Case{"\"arm_sme.intr.ld1q.vert\"(%p16, %ptr3, %i32) <{tile_id = -1 : i32}> : "
             "(vector<[16]xi1>, !tavrin.ptr<3>, i32) -> ()",
             ""},
        Case{"\"arm_sme.intr.st1d.horiz\"(%p16, %ptr, %i32) <{tile_id = 99 : i32}> : "
             "(vector<[16]xi1>, !tavrin.ptr, i32) -> ()",
             ""},
        // The tile id comes first, whatever else is wrong.
        Case{"\"arm_sme.intr.ld1b.horiz\"(%i32, %i32, %i32) : (i32, i32, i32) -> ()",
             "2:3: 'arm_sme.intr.ld1b.horiz' op requires attribute 'tile_id'"},
        Case{"\"arm_sme.intr.ld1b.horiz\"(%i32, %i32, %i32) <{tile_id = 1 : i64}> : "
             "(i32, i32, i32) -> ()",
             "2:3: 'arm_sme.intr.ld1b.horiz' op attribute 'tile_id' failed to satisfy "
             "constraint: 32-bit signless integer attribute"},
        Case{"\"arm_sme.intr.st1h.horiz\"(%p4, %ptr, %i32) <{tile_id = 1 : si32}> : "
             "(vector<[4]xi1>, !tavrin.ptr, i32) -> ()",
             "2:3: 'arm_sme.intr.st1h.horiz' op attribute 'tile_id' failed to satisfy "
             "constraint: 32-bit signless integer attribute"},
        Case{"\"arm_sme.intr.st1h.horiz\"(%p4, %ptr, %i32) <{tile_id = 1 : ui32}> : "
             "(vector<[4]xi1>, !tavrin.ptr, i32) -> ()",
             "2:3: 'arm_sme.intr.st1h.horiz' op attribute 'tile_id' failed to satisfy "
             "constraint: 32-bit signless integer attribute"},
        Case{"\"arm_sme.intr.ld1h.vert\"(%fixed16, %ptr, %i32) <{tile_id = 0 : i32}> : "
             "(vector<16xi1>, !tavrin.ptr, i32) -> ()",
             "2:3: 'arm_sme.intr.ld1h.vert' op operand #0 must be a vector type that matches the "
             "size of a SVE predicate, but got vector<16xi1>"},
        Case{"\"arm_sme.intr.ld1h.vert\"(%p32, %ptr, %i32) <{tile_id = 0 : i32}> : "
             "(vector<[32]xi1>, !tavrin.ptr, i32) -> ()",
             "2:3: 'arm_sme.intr.ld1h.vert' op operand #0 must be a vector type that matches the "
             "size of a SVE predicate, but got vector<[32]xi1>"},
        Case{"\"arm_sme.intr.st1w.vert\"(%p3, %ptr, %i32) <{tile_id = 0 : i32}> : "
             "(vector<[3]xi1>, !tavrin.ptr, i32) -> ()",
             "2:3: 'arm_sme.intr.st1w.vert' op operand #0 must be a vector type that matches the "
             "size of a SVE predicate, but got vector<[3]xi1>"},
        Case{"\"arm_sme.intr.st1w.vert\"(%i8x16, %ptr, %i32) <{tile_id = 0 : i32}> : "
             "(vector<[16]xi8>, !tavrin.ptr, i32) -> ()",
             "2:3: 'arm_sme.intr.st1w.vert' op operand #0 must be a vector type that matches the "
             "size of a SVE predicate, but got vector<[16]xi8>"},
        Case{"\"arm_sme.intr.st1w.vert\"(%p2d, %ptr, %i32) <{tile_id = 0 : i32}> : "
             "(vector<[4]x[4]xi1>, !tavrin.ptr, i32) -> ()",
             "2:3: 'arm_sme.intr.st1w.vert' op operand #0 must be a vector type that matches the "
             "size of a SVE predicate, but got vector<[4]x[4]xi1>"},
        Case{"\"arm_sme.intr.ld1d.horiz\"(%p2, %i64, %i32) <{tile_id = 0 : i32}> : "
             "(vector<[2]xi1>, i64, i32) -> ()",
             "2:3: 'arm_sme.intr.ld1d.horiz' op operand #1 must be Tavrin pointer type, but got "
             "i64"},
        Case{"\"arm_sme.intr.st1b.vert\"(%p2, %mem, %i32) <{tile_id = 0 : i32}> : "
             "(vector<[2]xi1>, memref<?xf32>, i32) -> ()",
             "2:3: 'arm_sme.intr.st1b.vert' op operand #1 must be Tavrin pointer type, but got "
             "memref<?xf32>"},
        Case{"\"arm_sme.intr.ld1w.horiz\"(%p1, %ptr, %idx) <{tile_id = 0 : i32}> : "
             "(vector<[1]xi1>, !tavrin.ptr, index) -> ()",
             "2:3: 'arm_sme.intr.ld1w.horiz' op operand #2 must be 32-bit signless integer, but "
             "got index"},
        Case{"\"arm_sme.intr.ld1w.horiz\"(%p1, %ptr, %i64) <{tile_id = 0 : i32}> : "
             "(vector<[1]xi1>, !tavrin.ptr, i64) -> ()",
             "2:3: 'arm_sme.intr.ld1w.horiz' op operand #2 must be 32-bit signless integer, but "
             "got i64"},
        Case{"\"arm_sme.intr.st1q.horiz\"(%p1, %ptr, %si32) <{tile_id = 0 : i32}> : "
             "(vector<[1]xi1>, !tavrin.ptr, si32) -> ()",
             "2:3: 'arm_sme.intr.st1q.horiz' op operand #2 must be 32-bit signless integer, but "
             "got si32"},
        // The lowest wrong operand is the one reported.
        Case{"\"arm_sme.intr.ld1b.vert\"(%i32, %ptr, %idx) <{tile_id = 0 : i32}> : "
             "(i32, !tavrin.ptr, index) -> ()",
             "2:3: 'arm_sme.intr.ld1b.vert' op operand #0 must be a vector type that matches the "
             "size of a SVE predicate, but got i32"},
        // The structural checks come before the operation's own.
        Case{"\"arm_sme.intr.ld1b.horiz\"(%p16, %ptr) : (vector<[16]xi1>, !tavrin.ptr) -> ()",
             "2:3: 'arm_sme.intr.ld1b.horiz' op requires 3 operands, but found 2"},
        Case{"%r = \"arm_sme.intr.st1w.vert\"(%p4, %ptr, %i32) <{tile_id = 0 : i32}> : "
             "(vector<[4]xi1>, !tavrin.ptr, i32) -> i32",
             "2:8: 'arm_sme.intr.st1w.vert' op requires zero results"}));

// The reads: then the result, then shape and element type.
INSTANTIATE_TEST_SUITE_P(
    SliceReads, Verification,
    ::testing::Values(
        Case{"%r = \"arm_sme.intr.read.horiz\"(%i32x4, %p4, %i32) <{tile_id = 0 : i32}> : "
             "(vector<[4]xi32>, vector<[4]xi1>, i32) -> vector<[4]xi32>",
             ""},
        // Shapes are compared by their sizes alone.
        Case{"%r = \"arm_sme.intr.read.vert\"(%i32x4, %p4, %i32) <{tile_id = 0 : i32}> : "
             "(vector<[4]xi32>, vector<[4]xi1>, i32) -> vector<4xi32>",
             ""},
        Case{"%r = \"arm_sme.intr.read.horiz\"(%i32x4, %p8, %i32) <{tile_id = 0 : i32}> : "
             "(vector<[4]xi32>, vector<[8]xi1>, i32) -> vector<[4]xi32>",
             "2:8: 'arm_sme.intr.read.horiz' op failed to verify that all of {vector, predicate, "
             "res} have same shape"},
        Case{"%r = \"arm_sme.intr.read.horiz\"(%i32x4, %p4, %i32) <{tile_id = 0 : i32}> : "
             "(vector<[4]xi32>, vector<[4]xi1>, i32) -> vector<[4]xf32>",
             "2:8: 'arm_sme.intr.read.horiz' op failed to verify that all of {vector, res} have "
             "same element type"},
        // A result without a shape passes its own check, then has no shape to share.
        Case{"%r = \"arm_sme.intr.read.vert\"(%i32x4, %p4, %i32) <{tile_id = 0 : i32}> : "
             "(vector<[4]xi32>, vector<[4]xi1>, i32) -> i32",
             "2:8: 'arm_sme.intr.read.vert' op failed to verify that all of {vector, predicate, "
             "res} have same shape"},
        Case{"%r = \"arm_sme.intr.read.vert\"(%i32x4, %p4, %i32) <{tile_id = 0 : i32}> : "
             "(vector<[4]xi32>, vector<[4]xi1>, i32) -> memref<?xf32>",
             "2:8: 'arm_sme.intr.read.vert' op result #0 must be Tavrin dialect-compatible type, "
             "but got memref<?xf32>"},
        Case{"%r = \"arm_sme.intr.read.horiz\"(%i32x4, %i8x4, %i32) <{tile_id = 0 : i32}> : "
             "(vector<[4]xi32>, vector<[4]xi8>, i32) -> vector<[4]xi32>",
             "2:8: 'arm_sme.intr.read.horiz' op operand #1 must be a vector type that matches the "
             "size of a SVE predicate, but got vector<[4]xi8>"},
        Case{"%r = \"arm_sme.intr.read.horiz\"(%f32x4x4, %p4, %i32) <{tile_id = 0 : i32}> : "
             "(vector<[4]x[4]xf32>, vector<[4]xi1>, i32) -> vector<[4]xf32>",
             "2:8: 'arm_sme.intr.read.horiz' op operand #0 must be a vector type that matches the "
             "size of a SVE vector, but got vector<[4]x[4]xf32>"},
        Case{"%r = \"arm_sme.intr.read.horiz\"(%i32x4, %p8, %idx) : "
             "(vector<[4]xi32>, vector<[8]xi1>, index) -> vector<[4]xi32>",
             "2:8: 'arm_sme.intr.read.horiz' op requires attribute 'tile_id'"},
        Case{"%r = \"arm_sme.intr.read.vert\"(%i32x4, %p4, %i32) <{tile_id = 0 : i64}> : "
             "(vector<[4]xi32>, vector<[4]xi1>, i32) -> vector<[4]xi32>",
             "2:8: 'arm_sme.intr.read.vert' op attribute 'tile_id' failed to satisfy constraint: "
             "32-bit signless integer attribute"},
        Case{"\"arm_sme.intr.read.horiz\"(%i32x4, %p4, %i32) <{tile_id = 0 : i32}> : "
             "(vector<[4]xi32>, vector<[4]xi1>, i32) -> ()",
             "2:3: 'arm_sme.intr.read.horiz' op requires one result"}));

// The writes: slice index, predicate and vector, then the shape of the last two.
INSTANTIATE_TEST_SUITE_P(
    SliceWrites, Verification,
    ::testing::Values(
        Case{"\"arm_sme.intr.write.horiz\"(%i32, %p4, %i32x4) <{tile_id = 0 : i32}> : "
             "(i32, vector<[4]xi1>, vector<[4]xi32>) -> ()",
             ""},
        // Element type and length of the vector are independent of each other.
        Case{"\"arm_sme.intr.write.vert\"(%i32, %p16, %i64x16) <{tile_id = 0 : i32}> : "
             "(i32, vector<[16]xi1>, vector<[16]xi64>) -> ()",
             ""},
        Case{"\"arm_sme.intr.write.horiz\"(%i32, %p4, %i16x8) <{tile_id = 0 : i32}> : "
             "(i32, vector<[4]xi1>, vector<[8]xi16>) -> ()",
             "2:3: 'arm_sme.intr.write.horiz' op failed to verify that all of {predicate, vector} "
             "have same shape"},
        Case{"\"arm_sme.intr.write.vert\"(%idx, %fixed4, %i32x4) <{tile_id = 0 : i32}> : "
             "(index, vector<4xi1>, vector<[4]xi32>) -> ()",
             "2:3: 'arm_sme.intr.write.vert' op operand #0 must be 32-bit signless integer, but "
             "got index"},
        Case{"\"arm_sme.intr.write.vert\"(%i32, %fixed4, %i32x4) <{tile_id = 0 : i32}> : "
             "(i32, vector<4xi1>, vector<[4]xi32>) -> ()",
             "2:3: 'arm_sme.intr.write.vert' op operand #1 must be a vector type that matches the "
             "size of a SVE predicate, but got vector<4xi1>"},
        Case{"\"arm_sme.intr.write.horiz\"(%i32, %p4, %f32) <{tile_id = 0 : i32}> : "
             "(i32, vector<[4]xi1>, f32) -> ()",
             "2:3: 'arm_sme.intr.write.horiz' op operand #2 must be a vector type that matches the "
             "size of a SVE vector, but got f32"},
        Case{"\"arm_sme.intr.write.horiz\"(%f32, %f32, %f32) <{tile_id = 0 : i64}> : "
             "(f32, f32, f32) -> ()",
             "2:3: 'arm_sme.intr.write.horiz' op attribute 'tile_id' failed to satisfy "
             "constraint: 32-bit signless integer attribute"}));

// The outer products: the tile id, two predicates, two inputs; nothing relates them.
INSTANTIATE_TEST_SUITE_P(
    OuterProducts, Verification,
    ::testing::Values(
        Case{"\"arm_sme.intr.mopa\"(%p16, %p16, %i8x16, %i8x16) <{tile_id = 0 : i32}> : "
             "(vector<[16]xi1>, vector<[16]xi1>, vector<[16]xi8>, vector<[16]xi8>) -> ()",
             ""},
        Case{"\"arm_sme.intr.smopa.za32\"(%p2, %p16, %f64x2, %bf16x8) <{tile_id = 0 : i32}> : "
             "(vector<[2]xi1>, vector<[16]xi1>, vector<[2]xf64>, vector<[8]xbf16>) -> ()",
             ""},
        Case{"\"arm_sme.intr.usmops.wide\"(%p8, %p8, %f64x16, %i8x2) <{tile_id = -1 : i32}> : "
             "(vector<[8]xi1>, vector<[8]xi1>, vector<[16]xf64>, vector<[2]xi8>) -> ()",
             ""},
        Case{"\"arm_sme.intr.mopa\"(%fixed4, %p4, %f32x4, %f32x4) <{tile_id = 0 : i32}> : "
             "(vector<4xi1>, vector<[4]xi1>, vector<[4]xf32>, vector<[4]xf32>) -> ()",
             "2:3: 'arm_sme.intr.mopa' op operand #0 must be a vector type that is a supported "
             "predicate for the SME MOP instructions, but got vector<4xi1>"},
        Case{"\"arm_sme.intr.mopa\"(%p4, %p1, %f32x4, %f32x4) <{tile_id = 0 : i32}> : "
             "(vector<[4]xi1>, vector<[1]xi1>, vector<[4]xf32>, vector<[4]xf32>) -> ()",
             "2:3: 'arm_sme.intr.mopa' op operand #1 must be a vector type that is a supported "
             "predicate for the SME MOP instructions, but got vector<[1]xi1>"},
        Case{"\"arm_sme.intr.mops.wide\"(%p4, %p4, %i32x4, %f32x4) <{tile_id = 0 : i32}> : "
             "(vector<[4]xi1>, vector<[4]xi1>, vector<[4]xi32>, vector<[4]xf32>) -> ()",
             "2:3: 'arm_sme.intr.mops.wide' op operand #2 must be a vector type that is a "
             "supported input for the SME MOP instructions, but got vector<[4]xi32>"},
        Case{"\"arm_sme.intr.mops.wide\"(%p4, %p4, %f32x4, %f32x4x4) <{tile_id = 0 : i32}> : "
             "(vector<[4]xi1>, vector<[4]xi1>, vector<[4]xf32>, vector<[4]x[4]xf32>) -> ()",
             "2:3: 'arm_sme.intr.mops.wide' op operand #3 must be a vector type that is a "
             "supported input for the SME MOP instructions, but got vector<[4]x[4]xf32>"},
        Case{"\"arm_sme.intr.umopa.za32\"(%p1, %p4, %f32x4, %i32x4) : "
             "(vector<[1]xi1>, vector<[4]xi1>, vector<[4]xf32>, vector<[4]xi32>) -> ()",
             "2:3: 'arm_sme.intr.umopa.za32' op requires attribute 'tile_id'"},
        Case{"\"arm_sme.intr.umopa.za32\"(%p1, %p4, %f32x4, %i32x4) <{tile_id = 0 : i32}> : "
             "(vector<[1]xi1>, vector<[4]xi1>, vector<[4]xf32>, vector<[4]xi32>) -> ()",
             "2:3: 'arm_sme.intr.umopa.za32' op operand #0 must be a vector type that is a "
             "supported predicate for the SME MOP instructions, but got vector<[1]xi1>"},
        Case{"\"arm_sme.intr.mopa\"(%p4, %p4, %f32x4) <{tile_id = 0 : i32}> : "
             "(vector<[4]xi1>, vector<[4]xi1>, vector<[4]xf32>) -> ()",
             "2:3: 'arm_sme.intr.mopa' op requires 4 operands, but found 3"}));

// The mask of tiles: present and i32, of any value.
INSTANTIATE_TEST_SUITE_P(
    Zero, Verification,
    ::testing::Values(
        Case{"\"arm_sme.intr.zero\"() <{tile_mask = 0 : i32}> : () -> ()", ""},
        Case{"\"arm_sme.intr.zero\"() <{tile_mask = -1 : i32}> : () -> ()", ""},
        Case{"\"arm_sme.intr.zero\"() : () -> ()",
             "2:3: 'arm_sme.intr.zero' op requires attribute 'tile_mask'"},
        // A tile id means nothing to it.
        Case{"\"arm_sme.intr.zero\"() <{tile_id = 1 : i32}> : () -> ()",
             "2:3: 'arm_sme.intr.zero' op requires attribute 'tile_mask'"},
        Case{"\"arm_sme.intr.zero\"() <{tile_mask = 1 : i8}> : () -> ()",
             "2:3: 'arm_sme.intr.zero' op attribute 'tile_mask' failed to satisfy constraint: "
             "32-bit signless integer attribute"},
        Case{"\"arm_sme.intr.zero\"() <{tile_mask = 1 : i64}> : () -> ()",
             "2:3: 'arm_sme.intr.zero' op attribute 'tile_mask' failed to satisfy constraint: "
             "32-bit signless integer attribute"},
        Case{"\"arm_sme.intr.zero\"() <{tile_mask = 1 : si32}> : () -> ()",
             "2:3: 'arm_sme.intr.zero' op attribute 'tile_mask' failed to satisfy constraint: "
             "32-bit signless integer attribute"},
        Case{"\"arm_sme.intr.zero\"(%i32) <{tile_mask = 1 : i32}> : (i32) -> ()",
             "2:3: 'arm_sme.intr.zero' op requires zero operands"}));

// The ZA store: slice index, address and offset; no property.
INSTANTIATE_TEST_SUITE_P(
    Str, Verification,
    ::testing::Values(
        Case{"\"arm_sme.intr.str\"(%i32, %ptr3, %i32) : (i32, !tavrin.ptr<3>, i32) -> ()", ""},
        Case{"\"arm_sme.intr.str\"(%i32, %ptr, %i64) : (i32, !tavrin.ptr, i64) -> ()",
             "2:3: 'arm_sme.intr.str' op operand #2 must be 32-bit signless integer, but got i64"},
        Case{"\"arm_sme.intr.str\"(%idx, %mem, %i32) : (index, memref<?xf32>, i32) -> ()",
             "2:3: 'arm_sme.intr.str' op operand #0 must be 32-bit signless integer, but got "
             "index"},
        Case{"\"arm_sme.intr.str\"(%i32, %mem, %ui32) : (i32, memref<?xf32>, ui32) -> ()",
             "2:3: 'arm_sme.intr.str' op operand #1 must be Tavrin pointer type, but got "
             "memref<?xf32>"},
        Case{"\"arm_sme.intr.str\"(%i32, %ptr, %si32) : (i32, !tavrin.ptr, si32) -> ()",
             "2:3: 'arm_sme.intr.str' op operand #2 must be 32-bit signless integer, but got "
             "si32"},
        Case{"\"arm_sme.intr.str\"(%i32, %ptr) : (i32, !tavrin.ptr) -> ()",
             "2:3: 'arm_sme.intr.str' op requires 3 operands, but found 2"}));

// The streaming element count: a Tavrin-compatible result, then i64.
INSTANTIATE_TEST_SUITE_P(
    Cntsd, Verification,
    ::testing::Values(
        Case{"%r = \"arm_sme.intr.cntsd\"() : () -> i64", ""},
        Case{"%r = \"arm_sme.intr.cntsd\"() : () -> i32",
             "2:8: 'arm_sme.intr.cntsd' op failed to verify that `res` is i64"},
        Case{"%r = \"arm_sme.intr.cntsd\"() : () -> f32",
             "2:8: 'arm_sme.intr.cntsd' op failed to verify that `res` is i64"},
        Case{"%r = \"arm_sme.intr.cntsd\"() : () -> si64",
             "2:8: 'arm_sme.intr.cntsd' op result #0 must be Tavrin dialect-compatible type, but "
             "got si64"},
        Case{"%r = \"arm_sme.intr.cntsd\"() : () -> index",
             "2:8: 'arm_sme.intr.cntsd' op result #0 must be Tavrin dialect-compatible type, but "
             "got index"},
        Case{"\"arm_sme.intr.cntsd\"() : () -> ()",
             "2:3: 'arm_sme.intr.cntsd' op requires one result"},
        Case{"%r = \"arm_sme.intr.cntsd\"(%i32) : (i32) -> i64",
             "2:8: 'arm_sme.intr.cntsd' op requires zero operands"}));

// What every member of a family shares, with its own name in the message: a missing property,
// and the first operand's check.
std::vector<Instruction> instructionsWhere(bool (*keep)(Family)) {
  // Rows are copied in the order of kInstructions. The caller may pass the result on as a
  // temporary, because ValuesIn keeps its own copy of the elements.
  std::vector<Instruction> kept;
  for (const Instruction &op : kInstructions)
    if (keep(op.family)) kept.push_back(op);
  return kept;
}
// Agrees with the registration table, where cntsd and str are the instruction-level operations
// without an inherent name. It is written as an exclusion, so a new family counts as having a
// property until it is added here.
bool hasProperty(Family f) { return f != Family::Cntsd && f != Family::Str; }
// Excludes the two families that take no operands. Zero is thus tested for its property but not
// here, Str the other way round, and Cntsd by neither of the two suites below.
bool hasOperands(Family f) { return f != Family::Cntsd && f != Family::Zero; }
std::string positionOf(const Instruction &op) {
  // A read line begins with its result, so its name starts at column 8 and not 3. Cntsd has a
  // result too, but both suites that call this leave it out. The text ends with the opening quote,
  // and the callers append the name and the closing quote: 2:8: 'arm_sme.intr.read.vert'.
  return op.family == Family::Read ? "2:8: '" : "2:3: '";
}

// Takes its rows through hasProperty. The body depends on that filter, because it cuts the
// property out of the line and has no branch for a line without one.
class EveryMemberWithAProperty : public ::testing::TestWithParam<Instruction> {};

TEST_P(EveryMemberWithAProperty, ReportsItMissingUnderItsOwnName) {
  const Instruction &op = GetParam();
  // Starting from a line that verifies and removing one thing leaves the missing property as the
  // only fault, so the message cannot come from an operand.
  std::string line = validLine(op);
  // The leading space belongs to the part that is cut, so a single space is left before the colon.
  // In a line without a property the search would return npos, and the erase below would throw.
  size_t open = line.find(" <{"), close = line.find("}>");
  // The 2 is the length of the closing "}>", which goes as well. With the property " <{tile_id = 0
  // : i32}>" starting at 10, the closing pair is at 30, and 30 + 2 - 10 = 22 characters are
  // removed, the whole of it.
  line.erase(open, close + 2 - open);
  Harness h;
  Block block;
  // Unlike the tables above, this uses the function that functionOf supplies, because validLine
  // refers to its values by number.
  EXPECT_FALSE(h.parse(functionOf(line), block));
  // Zero is the one family whose property is a mask. A family added later with another property
  // name needs a case here, or the test would expect tile_id.
  std::string property = op.family == Family::Zero ? "tile_mask" : "tile_id";
  // The string returned by positionOf comes first, so each + joins onto a string and not onto a
  // bare literal. For the zero instruction the result is 2:3: 'arm_sme.intr.zero' op requires
  // attribute 'tile_mask'.
  EXPECT_EQ(h.takeFirst(), positionOf(op) + op.name + "' op requires attribute '" + property + "'");
}

INSTANTIATE_TEST_SUITE_P(All, EveryMemberWithAProperty,
                         ::testing::ValuesIn(instructionsWhere(hasProperty)), nameOf);

// Takes its rows through hasOperands. The edits in the body search for an operand and for a comma
// after it, so they need a line with at least two operands, which every family let through here
// has.
class EveryMemberWithOperands : public ::testing::TestWithParam<Instruction> {};

// A pointer is used as the wrong value because none of these families accepts one as operand #0,
// not even the loads, stores and str, which take their address as operand #1. One substitution
// therefore serves every row.
TEST_P(EveryMemberWithOperands, ChecksTheFirstAsItsFamilyDoes) {
  const Instruction &op = GetParam();
  // Operand #0 becomes the pointer %1, in the operand list and in the types.
  std::string line = validLine(op);
  // The first "(%" is the start of the operand list, also in a read line, whose leading result has
  // no parenthesis. The list of types comes later and holds no percent sign.
  size_t open = line.find("(%");
  // Replaces the text between the parenthesis and the first comma, and nothing after it. An outer
  // product that passes the same predicate twice, (%0, %0, %3, %3), becomes (%1, %0, %3, %3), so
  // operand #1 stays valid.
  line.replace(open + 1, line.find(", ", open) - open - 1, "%1");
  // Looking for the colon together with the parenthesis steps over the colon inside the property,
  // as in tile_id = 0 : i32. Adding 4, the length of the pattern, gives the first character of the
  // first type. The position is taken after the operand was replaced, so it is right even if that
  // changed the length of the line.
  size_t types = line.find(" : (") + 4;
  // Types and operands have to change together: %1 is a pointer, and a different type in the list
  // would be refused before the operand's check. A load's (vector<[4]xi1>, !tavrin.ptr, i32)
  // becomes (!tavrin.ptr, !tavrin.ptr, i32). The search for the comma works because the vector
  // types have none inside.
  line.replace(types, line.find(", ", types) - types, "!tavrin.ptr");
  const char *summary = "";
  switch (op.family) {
    // Both transfers begin with the predicate, so they share one text.
    case Family::Load:
    case Family::Store:
      summary = "a vector type that matches the size of a SVE predicate";
      break;
    // A read begins with the vector and has its predicate second, so its text says vector where
    // that of a load says predicate.
    case Family::Read:
      summary = "a vector type that matches the size of a SVE vector";
      break;
    // Both begin with the slice index, an i32; for str the pointer comes second.
    case Family::Write:
    case Family::Str:
      summary = "32-bit signless integer";
      break;
    // Given the filter, this is reached for the outer products, and a new family with operands
    // would land here as well. Their predicate has its own wording and a narrower rule:
    // vector<[1]xi1> passes as the predicate of ld1w.horiz but is refused by mopa.
    default:
      summary = "a vector type that is a supported predicate for the SME MOP instructions";
      break;
  }
  Harness h;
  Block block;
  EXPECT_FALSE(h.parse(functionOf(line), block));
  // The property was left in the line on purpose, since a missing tile id would be reported ahead
  // of the operand. For str, which has none, the text is 2:3: 'arm_sme.intr.str' op operand #0
  // must be 32-bit signless integer, but got !tavrin.ptr.
  EXPECT_EQ(h.takeFirst(), positionOf(op) + op.name + "' op operand #0 must be " + summary +
                               ", but got !tavrin.ptr");
}

INSTANTIATE_TEST_SUITE_P(All, EveryMemberWithOperands,
                         ::testing::ValuesIn(instructionsWhere(hasOperands)), nameOf);

}  // namespace
}  // namespace qorvel::arm_sme::test
