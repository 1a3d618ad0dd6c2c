/*
 * Builds slice and mask types, and checks the same relations on existing types by comparing shape,
 * scalable flags and elements. The checks share hasShapeOf, which also proves that the type is a
 * vector before its elements are read.
 */
#include "arm_sme/core/ShapeRelations.h"

namespace qorvel::arm_sme {

namespace {
bool isI1(Type type) {
  auto integer = dyn_cast<IntegerType>(type);
  return integer && integer.getWidth() == 1 && integer.isSignless();
}
}  // namespace

VectorType maskTypeOf(VectorType of) { return of.cloneWith(IntegerType::get(of.getContext(), 1)); }

VectorType sliceTypeOf(VectorType tile) { return tile.dropLeadingDim(); }

// The rank is tested before drop_front, which may not drop more than there is.
bool hasShapeOf(Type type, VectorType of, unsigned dropped) {
  auto vector = dyn_cast<VectorType>(type);
  return vector && dropped <= of.getRank() &&
         vector.getShape() == of.getShape().drop_front(dropped) &&
         vector.getScalableDims() == of.getScalableDims().drop_front(dropped);
}

bool isMaskOf(Type type, VectorType of) {
  return hasShapeOf(type, of) && isI1(cast<VectorType>(type).getElementType());
}

bool isSliceOf(Type type, VectorType tile) {
  return hasShapeOf(type, tile, 1) &&
         cast<VectorType>(type).getElementType() == tile.getElementType();
}

bool isSliceMaskOf(Type type, VectorType tile) {
  return hasShapeOf(type, tile, 1) && isI1(cast<VectorType>(type).getElementType());
}

// For an input vector<[4]xf32> this accepts only vector<[4]x[4]xf32>. The input's own scalable
// flags are not consulted.
bool isTileOf(Type type, VectorType input) {
  auto tile = dyn_cast<VectorType>(type);
  if (!tile || !input.getRank()) return false;
  int64_t size = input.getDimSize(0);
  const int64_t shape[] = {size, size};
  const bool scalable[] = {true, true};
  return tile.getShape() == ArrayRef<int64_t>(shape) &&
         tile.getScalableDims() == ArrayRef<bool>(scalable) &&
         tile.getElementType() == input.getElementType();
}

}  // namespace qorvel::arm_sme
