// The shapes of a tile's slices and masks, said once: as the types that the parsers and inference
// make, and as the relations that the verifiers check, which compare what a type holds and make
// no type, so that verifying makes nothing in the context. Internal to the library.
#ifndef ARM_SME_CORE_SHAPERELATIONS_H
#define ARM_SME_CORE_SHAPERELATIONS_H

#include "qorvel/Types.h"

namespace qorvel::arm_sme {

/// The mask of a vector: its shape and scalable flags, with i1 elements.
VectorType maskTypeOf(VectorType of);

/// One slice of a tile: the type without its first dimension, in the shape and in the scalable
/// flags alike, with the same elements. `tile` has rank 1 or more.
VectorType sliceTypeOf(VectorType tile);

/// Whether `type` is a vector whose shape and scalable flags are those of `of` without its first
/// `dropped` dimensions (never where `of` has fewer); the elements are not compared.
bool hasShapeOf(Type type, VectorType of, unsigned dropped = 0);

/// Whether `type` is `maskTypeOf(of)`: the mask of a whole tile, or of an outer product's input.
bool isMaskOf(Type type, VectorType of);

/// Whether `type` is `sliceTypeOf(tile)`.
bool isSliceOf(Type type, VectorType tile);

/// Whether `type` is the mask of one slice of `tile`: `maskTypeOf(sliceTypeOf(tile))`.
bool isSliceMaskOf(Type type, VectorType tile);

/// Whether `type` is the tile an outer product of `input` forms: `vector<[N]x[N]xE>`, where N is
/// the input's first dimension and E its element type; never for an input of rank 0.
bool isTileOf(Type type, VectorType input);

}  // namespace qorvel::arm_sme

#endif
