// Tile utilities for code that transforms IR around the dialect: which vector types are SME
// tiles, loops over the slices of a tile, and removal of dead tile operations.
#ifndef ARM_SME_UTILS_H
#define ARM_SME_UTILS_H

#include <optional>

#include "arm_sme/Enums.h"
#include "arm_sme/Export.h"
#include "arm_sme/TileOpInterface.h"
#include "qorvel/Dialects.h"

namespace qorvel::arm_sme {

// A tile slice holds 128 bits at the minimum vector length, so a tile of elements of w bits is
// the vector type [m]x[m] with m = 128 / w. A valid tile element is an integer of 8, 16, 32, 64
// or 128 bits of any signedness, or f16, bf16, f32, f64 or f128.
//
// A call that has no answer (outside the domain given below) stops the process through
// `tavrin::report_fatal_error` with a message that says why.

/// 1, 2, 4 or 8 bytes for `Byte`, `Half`, `Word` and `Double`.
ARM_SME_API unsigned getSizeInBytes(TypeSize typeSize);

/// The number of elements of the type in one tile slice at the minimum vector length:
/// 128 / width, 0 for widths above 128. The type must be an integer or a float.
ARM_SME_API unsigned getSMETileSliceMinNumElts(Type type);

ARM_SME_API bool isValidSMETileElementType(Type type);

/// Rank 2, both dimensions scalable, a valid tile element and the shape m by m. False for null.
ARM_SME_API bool isValidSMETileVectorType(VectorType type);

/// The kind of tile that the type is, by its element width; empty unless it is a tile type.
ARM_SME_API std::optional<ArmSMETileType> getSMETileType(VectorType type);

/// Larger than one tile and an exact multiple of it in both dimensions.
ARM_SME_API bool isMultipleOfSMETileVectorType(VectorType type);

/// The tile type [m]x[m] of an element type. The element is not checked to be a valid tile
/// element, but it must be an integer or a float of at most 128 bits.
ARM_SME_API VectorType getSMETileTypeForElement(Type elementType);

/// Makes the next tile from the current one inside the loop: given the builder (inserting in
/// the loop body), the location, the tile slice index and the current tile.
using TileSliceLoopBody = function_ref<Value(OpBuilder &, Location, Value, Value)>;

/// Builds, at the rewriter's insertion point, a loop over the tile slices of `initialTile`:
/// from 0 to (rows of the tile) * vscale in steps of 1, carrying the tile. The body holds what
/// `makeLoopBody` creates and the yield of the tile it returns. The rewriter's insertion point
/// is restored afterwards, so that what comes next goes after the loop. Needs the `arith`,
/// `vector` and `scf` dialects loaded, a tile of vector type and a body callback.
ARM_SME_API scf::ForOp createLoopOverTileSlices(PatternRewriter &rewriter, Location location,
                                                Value initialTile, TileSliceLoopBody makeLoopBody);

/// Erases, through the rewriter, every tile operation in the function that is trivially dead,
/// and then the tile operations that feed it and so become dead. Other operations stay, even
/// when they become dead. Takes time linear in the size of the function.
ARM_SME_API void eraseTriviallyDeadTileOps(IRRewriter &rewriter, FunctionOpInterface function);

/// A tile operation with one result, no operands, and no memory effects that is always
/// speculatable, so that a copy may stand in for it. False for a null handle.
ARM_SME_API bool isTriviallyCloneableTileOp(ArmSMETileOpInterface tileOp);

/// Whether a result of the operation has a tile type. False for a null handle.
ARM_SME_API bool hasTileResult(ArmSMETileOpInterface tileOp);

/// The first operand of tile type, or null (also for a null handle).
ARM_SME_API OpOperand *getTileOpOperand(ArmSMETileOpInterface tileOp);

/// Tile kinds ordered from `ZAB`, the greatest, down to `ZAQ`, the least.
ARM_SME_API bool isTileTypeGreaterOrEqual(ArmSMETileType typeA, ArmSMETileType typeB);

}  // namespace qorvel::arm_sme

#endif
