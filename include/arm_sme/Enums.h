// The dialect's enumerations and their keyword conversions.
#ifndef ARM_SME_ENUMS_H
#define ARM_SME_ENUMS_H

#include <cstdint>
#include <optional>

#include "arm_sme/Export.h"
#include "tavrin/ADT.h"

namespace qorvel::arm_sme {

using tavrin::StringRef;

// Each enumeration carries the export mark, as the classes do: clang gives a template
// instantiated on a type without it (`detail::EnumAttr<..., CombiningKind>`) hidden visibility,
// so that the library would not export the instantiation's members.

/// The kinds of ZA tile, named by the width of their elements: 8, 16, 32, 64 and 128 bits.
enum class ARM_SME_API ArmSMETileType : uint32_t { ZAB = 0, ZAH = 1, ZAS = 2, ZAD = 3, ZAQ = 4 };

/// How an outer product combines with its accumulator.
enum class ARM_SME_API CombiningKind : uint32_t { Add = 0, Sub = 1 };

/// The direction of a tile slice.
enum class ARM_SME_API TileSliceLayout : uint32_t { Horizontal = 0, Vertical = 1 };

/// The size of a vector element: 1, 2, 4 or 8 bytes.
enum class ARM_SME_API TypeSize : uint32_t { Byte = 0, Half = 1, Word = 2, Double = 3 };

// Each enumeration converts three ways, none of which allocates or reports:
// - stringify: the value's keyword ("za.b", "add", "vertical", "double"), or the empty string
//   for a value outside the enumeration; the text lives as long as the program.
// - symbolize from text: the enumerator whose keyword is exactly the whole text (same case, no
//   blanks, no prefix); empty otherwise.
// - symbolize from an integer: the enumerator of that value if the value is below the number of
//   enumerators; empty otherwise.

ARM_SME_API StringRef stringifyArmSMETileType(ArmSMETileType value);
ARM_SME_API std::optional<ArmSMETileType> symbolizeArmSMETileType(StringRef keyword);
ARM_SME_API std::optional<ArmSMETileType> symbolizeArmSMETileType(uint32_t value);

ARM_SME_API StringRef stringifyCombiningKind(CombiningKind value);
ARM_SME_API std::optional<CombiningKind> symbolizeCombiningKind(StringRef keyword);
ARM_SME_API std::optional<CombiningKind> symbolizeCombiningKind(uint32_t value);

ARM_SME_API StringRef stringifyTileSliceLayout(TileSliceLayout value);
ARM_SME_API std::optional<TileSliceLayout> symbolizeTileSliceLayout(StringRef keyword);
ARM_SME_API std::optional<TileSliceLayout> symbolizeTileSliceLayout(uint32_t value);

ARM_SME_API StringRef stringifyTypeSize(TypeSize value);
ARM_SME_API std::optional<TypeSize> symbolizeTypeSize(StringRef keyword);
ARM_SME_API std::optional<TypeSize> symbolizeTypeSize(uint32_t value);

}  // namespace qorvel::arm_sme

#endif
