// The relations between the shapes of a tile, its slices, its masks and the inputs of an outer
// product, as the verifiers check them. Each compares what a type holds and makes no type, so
// that verifying makes nothing in the context. Internal to the library.
#ifndef ARM_SME_CORE_SHAPERELATIONS_H
#define ARM_SME_CORE_SHAPERELATIONS_H

#include "qorvel/Types.h"

namespace qorvel::arm_sme {

/// Whether `type` is a vector whose shape and scalable flags are those of `of` without its first
/// `dropped` dimensions (`dropped` at most the rank of `of`); the elements are not compared.
bool hasShapeOf(Type type, VectorType of, unsigned dropped = 0);

/// Whether `type` is a vector of signless i1 elements in the shape of `of`: the mask of a whole
/// tile, or of an outer product's input.
bool isMaskOf(Type type, VectorType of);

/// Whether `type` is one slice of `tile`: the tile without its first dimension, in the shape and
/// the scalable flags alike, with the same elements. `tile` has rank 1 or more.
bool isSliceOf(Type type, VectorType tile);

/// Whether `type` is the mask of one slice of `tile`: the slice's shape with i1 elements.
bool isSliceMaskOf(Type type, VectorType tile);

/// Whether `type` is the tile an outer product of `input` forms: `vector<[N]x[N]xE>`, where N is
/// the input's first dimension and E its element type. `input` has rank 1 or more.
bool isTileOf(Type type, VectorType input);

}  // namespace qorvel::arm_sme

#endif
