/*
 * Answers questions about tile types and tile operations, builds the loop over a tile's slices and
 * removes dead tile operations. The type tests first check the form of a type and then compare its
 * dimensions with the side computed from the element width. Predicates and lookups answer false,
 * empty or null for unsuitable input, whereas functions that must produce a size, a type or a loop
 * end the program with a message.
 */
#include "arm_sme/Utils.h"

#include <bit>
#include <string>
#include <unordered_set>

#include "tavrin/ErrorHandling.h"

namespace qorvel::arm_sme {
namespace {

/// The bits of one tile slice at the minimum vector length.
constexpr unsigned kSliceBits = 128;

// Does not return, so callers go on as if the tested condition held.
[[noreturn]] void stop(StringRef function, StringRef why) {
  std::string message(function);
  message.append(": ").append(why);
  tavrin::report_fatal_error(message);
}

// Lets the messages name a type that may be null.
std::string textOf(Type type) { return type ? shownType(type) : std::string("a null type"); }

/// The bit width of an integer or float type; other types have no answer.
unsigned bitWidthFor(StringRef function, Type type) {
  if (!type || !type.isIntOrFloat()) stop(function, textOf(type) + " has no bit width");
  return type.getIntOrFloatBitWidth();
}

/// The tests of a tile type that do not depend on the shape: rank 2, both dimensions scalable
/// and a valid tile element.
bool hasTileForm(VectorType type) {
  // The rank is settled before the two flags are indexed. Passing this test also makes tileSide
  // usable, since a valid element has a width that divides 128.
  if (!type || type.getRank() != 2) return false;
  ArrayRef<bool> scalable = type.getScalableDims();
  return scalable[0] && scalable[1] && isValidSMETileElementType(type.getElementType());
}

/// The side of the tile of a valid tile element.
int64_t tileSide(VectorType type) {
  // Call only after hasTileForm: an f32 element gives 128 / 32 = 4, an i8 element 16.
  return kSliceBits / type.getElementType().getIntOrFloatBitWidth();
}

bool isTileTyped(Type type) {
  auto vector = dyn_cast_or_null<VectorType>(type);
  return vector && isValidSMETileVectorType(vector);
}

bool isTileOp(Operation *op) { return op && isa<ArmSMETileOpInterface>(op); }

}  // namespace

unsigned getSizeInBytes(TypeSize typeSize) {
  static constexpr unsigned kBytes[] = {1, 2, 4, 8};
  auto index = static_cast<uint32_t>(typeSize);
  // Guards the table against a number cast to the enumeration from outside its range. The table
  // follows the order of the keywords: word is 2 and gives 4 bytes.
  if (!symbolizeTypeSize(index))
    stop("getSizeInBytes", std::to_string(index) + " is not a TypeSize");
  return kBytes[index];
}

unsigned getSMETileSliceMinNumElts(Type type) {
  // The division rounds down, so i8 gives 16, i128 gives 1 and anything wider than 128 bits gives
  // 0.
  return kSliceBits / bitWidthFor("getSMETileSliceMinNumElts", type);
}

bool isValidSMETileElementType(Type type) {
  if (!type) return false;
  // Only the width of an integer counts, not its signedness.
  if (auto integer = dyn_cast<IntegerType>(type)) {
    unsigned width = integer.getWidth();
    return width == 8 || width == 16 || width == 32 || width == 64 || width == 128;
  }
  return type.isF16() || type.isBF16() || type.isF32() || type.isF64() || type.isF128();
}

bool isValidSMETileVectorType(VectorType type) {
  if (!hasTileForm(type)) return false;
  int64_t side = tileSide(type);
  return type.getDimSize(0) == side && type.getDimSize(1) == side;
}

std::optional<ArmSMETileType> getSMETileType(VectorType type) {
  if (!isValidSMETileVectorType(type)) return std::nullopt;
  unsigned width = type.getElementType().getIntOrFloatBitWidth();
  // The enumeration's order follows the width: 8 is 2 to the power 3 and gives 0, za.b; 128 is 2
  // to the power 7 and gives 4, za.q.
  return static_cast<ArmSMETileType>(std::countr_zero(width) - 3);
}

bool isMultipleOfSMETileVectorType(VectorType type) {
  if (!hasTileForm(type)) return false;
  int64_t side = tileSide(type);
  int64_t rows = type.getDimSize(0), columns = type.getDimSize(1);
  // A single tile, or anything no larger in both dimensions, is not a multiple. For i32 the side
  // is 4, so [8]x[4] passes, while [4]x[4] stops here and [8]x[6] fails the remainder test.
  if (rows <= side && columns <= side) return false;
  return rows % side == 0 && columns % side == 0;
}

VectorType getSMETileTypeForElement(Type elementType) {
  unsigned width = bitWidthFor("getSMETileTypeForElement", elementType);
  // A wider element would make the side 0.
  if (width > kSliceBits)
    stop("getSMETileTypeForElement", textOf(elementType) + " is wider than a tile slice");
  int64_t side = kSliceBits / width;
  const int64_t shape[] = {side, side};
  const bool scalable[] = {true, true};
  return VectorType::get(shape, elementType, scalable);
}

scf::ForOp createLoopOverTileSlices(PatternRewriter &rewriter, Location location, Value initialTile,
                                    TileSliceLoopBody makeLoopBody) {
  constexpr StringRef kFunction = "createLoopOverTileSlices";
  // Creating an operation needs its dialect loaded, so this is checked before anything is
  // inserted.
  for (StringRef dialect :
       {arith::ArithDialect::getDialectNamespace(), vector::VectorDialect::getDialectNamespace(),
        scf::SCFDialect::getDialectNamespace()})
    if (!rewriter.getContext()->getLoadedDialect(dialect))
      stop(kFunction, "the " + std::string(dialect) + " dialect is not loaded");
  auto tileType = dyn_cast_or_null<VectorType>(initialTile ? initialTile.getType() : Type());
  if (!tileType || tileType.getRank() == 0) stop(kFunction, "the initial tile is not a vector");
  if (!makeLoopBody) stop(kFunction, "no loop body was given");

  // The bounds are created at the caller's point, ahead of the loop. Restoring the point at the
  // end puts the caller's next operations after the loop instead of in its body.
  OpBuilder::InsertPoint callerPoint = rewriter.saveInsertionPoint();
  Value step = arith::ConstantIndexOp::create(rewriter, location, 1).getResult();
  Value minSlices =
      arith::ConstantIndexOp::create(rewriter, location, tileType.getDimSize(0)).getResult();
  Value vscale = vector::VectorScaleOp::create(rewriter, location).getResult();
  Value lowerBound = arith::ConstantIndexOp::create(rewriter, location, 0).getResult();
  // The slice count is the tile's first dimension times vscale: a [4]x[4] tile with vscale 2 takes
  // 8 iterations.
  Value upperBound = arith::MulIOp::create(rewriter, location, minSlices, vscale).getResult();
  // The tile travels through the loop as its iteration argument. With such an argument and no body
  // builder the loop has no terminator yet, so the yield below must be added.
  auto loop = scf::ForOp::create(rewriter, location, lowerBound, upperBound, step,
                                 ValueRange(initialTile), /*bodyBuilder=*/nullptr,
                                 /*unsignedCmp=*/false);

  rewriter.setInsertionPointToStart(loop.getBody());
  Value nextTile =
      makeLoopBody(rewriter, location, loop.getInductionVar(), loop.getRegionIterArgs()[0]);
  // The yield needs a value for the next iteration, so a body that leaves the tile unchanged must
  // return the tile it was given.
  if (!nextTile) stop(kFunction, "the loop body gave no tile");
  scf::YieldOp::create(rewriter, location, ValueRange(nextTile));
  rewriter.restoreInsertionPoint(callerPoint);
  return loop;
}

void eraseTriviallyDeadTileOps(IRRewriter &rewriter, FunctionOpInterface function) {
  // Erasing an operation can make the tile operations that feed it dead, so those go on the
  // worklist too. An operation is queued once per use by an erased operation, which keeps the
  // work linear; `erased` drops the queue entries of operations already gone.
  if (!function) return;
  SmallVector<Operation *, 6> worklist;
  // Collects first and erases afterwards, so the walk never meets an operation that has been
  // removed.
  function->walk([&](Operation *op) {
    if (isTileOp(op) && isOpTriviallyDead(op)) worklist.push_back(op);
  });
  std::unordered_set<Operation *> erased;
  while (!worklist.empty()) {
    Operation *op = worklist.back();
    worklist.pop_back();
    // The lookup in `erased` must come first, because isOpTriviallyDead would read a freed
    // operation. A producer that still has another user is skipped here and queued again if that
    // user is erased.
    if (erased.count(op) || !isOpTriviallyDead(op)) continue;
    // The producers have to be gathered before the erasure, which takes the operands away.
    for (OpOperand &operand : op->getOpOperands()) {
      Value value = operand.get();
      if (Operation *producer = value ? value.getDefiningOp() : nullptr; isTileOp(producer))
        worklist.push_back(producer);
    }
    // Nested operations go with their parent and may be queued themselves, so their pointers are
    // recorded too.
    op->walk([&](Operation *nested) { erased.insert(nested); });
    rewriter.eraseOp(op);
  }
}

// With no operands and no side effects, a copy gives the same value wherever it is placed.
bool isTriviallyCloneableTileOp(ArmSMETileOpInterface tileOp) {
  if (!tileOp) return false;
  Operation *op = tileOp.getOperation();
  return op->getNumResults() == 1 && op->getNumOperands() == 0 && isPure(op);
}

bool hasTileResult(ArmSMETileOpInterface tileOp) {
  if (!tileOp) return false;
  for (Value result : tileOp->getResults())
    if (isTileTyped(result.getType())) return true;
  return false;
}

// Gives the first operand of a valid tile type, or null. The pointer refers into the operation and
// lasts no longer than its operand list.
OpOperand *getTileOpOperand(ArmSMETileOpInterface tileOp) {
  if (!tileOp) return nullptr;
  for (OpOperand &operand : tileOp->getOpOperands())
    if (Value value = operand.get(); value && isTileTyped(value.getType())) return &operand;
  return nullptr;
}

// The comparison is reversed because a lower number means a larger tile type: za.b, number 0, is
// greater than za.d, number 3.
bool isTileTypeGreaterOrEqual(ArmSMETileType typeA, ArmSMETileType typeB) {
  return static_cast<uint32_t>(typeA) <= static_cast<uint32_t>(typeB);
}

}  // namespace qorvel::arm_sme
