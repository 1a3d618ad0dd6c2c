// The keywords of each enumeration in value order: the one table that the conversions and the
// attribute parsers' messages read.
#ifndef ARM_SME_CORE_ENUMKEYWORDS_H
#define ARM_SME_CORE_ENUMKEYWORDS_H

#include <optional>

#include "arm_sme/Enums.h"

namespace qorvel::arm_sme::detail {

template <class E>
struct EnumKeywords;

template <>
struct EnumKeywords<ArmSMETileType> {
  static constexpr StringRef values[] = {"za.b", "za.h", "za.s", "za.d", "za.q"};
};
template <>
struct EnumKeywords<CombiningKind> {
  static constexpr StringRef values[] = {"add", "sub"};
};
template <>
struct EnumKeywords<TileSliceLayout> {
  static constexpr StringRef values[] = {"horizontal", "vertical"};
};
template <>
struct EnumKeywords<TypeSize> {
  static constexpr StringRef values[] = {"byte", "half", "word", "double"};
};

template <class E>
constexpr tavrin::ArrayRef<StringRef> keywordsOf() {
  return EnumKeywords<E>::values;
}

/// The index of the keyword that equals the whole text, or empty.
inline std::optional<uint32_t> findKeyword(tavrin::ArrayRef<StringRef> keywords, StringRef text) {
  for (uint32_t i = 0; i < keywords.size(); ++i)
    if (keywords[i] == text) return i;
  return std::nullopt;
}

template <class E>
StringRef stringifyEnum(E value) {
  auto keywords = keywordsOf<E>();
  auto index = static_cast<uint32_t>(value);
  return index < keywords.size() ? keywords[index] : StringRef();
}

template <class E>
std::optional<E> symbolizeEnum(uint32_t value) {
  if (value < keywordsOf<E>().size()) return static_cast<E>(value);
  return std::nullopt;
}

template <class E>
std::optional<E> symbolizeEnum(StringRef keyword) {
  if (std::optional<uint32_t> index = findKeyword(keywordsOf<E>(), keyword))
    return static_cast<E>(*index);
  return std::nullopt;
}

}  // namespace qorvel::arm_sme::detail

#endif
