/*
 * Defines the conversions between each enumeration and its keywords or numbers, each a forward to
 * the templates over the shared keyword table.
 */
#include "arm_sme/Enums.h"

#include "arm_sme/core/EnumKeywords.h"

namespace qorvel::arm_sme {

// Both symbolize overloads give empty where nothing matches: for TypeSize, number 2 gives word and
// number 4 gives empty.
#define ARM_SME_ENUM_CONVERSIONS(ENUM)                                           \
  StringRef stringify##ENUM(ENUM value) { return detail::stringifyEnum(value); } \
  std::optional<ENUM> symbolize##ENUM(StringRef keyword) {                       \
    return detail::symbolizeEnum<ENUM>(keyword);                                 \
  }                                                                              \
  std::optional<ENUM> symbolize##ENUM(uint32_t value) { return detail::symbolizeEnum<ENUM>(value); }

ARM_SME_ENUM_CONVERSIONS(ArmSMETileType)
ARM_SME_ENUM_CONVERSIONS(CombiningKind)
ARM_SME_ENUM_CONVERSIONS(TileSliceLayout)
ARM_SME_ENUM_CONVERSIONS(TypeSize)

#undef ARM_SME_ENUM_CONVERSIONS

}  // namespace qorvel::arm_sme
