/*
 * Checks the conversions of four enumerations between enumerator, number and keyword. The first
 * test passes one table per enumeration to expectConversions, which compares both directions for
 * each row. The other two feed in keywords and numbers that the tables do not hold. The tables are
 * written by hand, so a new enumerator needs a row here and a higher first out-of-range number in
 * the last test.
 */
#include <gtest/gtest.h>

#include "arm_sme/Enums.h"

namespace qorvel::arm_sme {
namespace {

template <class E>
struct Row {
  E value;
  uint32_t number;
  StringRef keyword;
};

// Each enumerator has its number and keyword, and converts to both and back from both.
template <class E, class Stringify, class Symbolize>
void expectConversions(std::initializer_list<Row<E>> rows, Stringify stringify,
                       Symbolize symbolize) {
  for (const Row<E> &row : rows) {
    EXPECT_EQ(static_cast<uint32_t>(row.value), row.number) << row.keyword;
    EXPECT_EQ(stringify(row.value), row.keyword);
    // The argument's type selects the form: a keyword here, a uint32_t on the next line.
    EXPECT_EQ(symbolize(row.keyword), row.value) << row.keyword;
    EXPECT_EQ(symbolize(row.number), row.value) << row.keyword;
  }
}

TEST(EnumsTest, EveryEnumeratorConvertsBothWays) {
  using T = ArmSMETileType;
  // The enumeration is given explicitly because it cannot be deduced from nested braces. The
  // lambdas are generic because symbolize is called with both a StringRef and a uint32_t.
  expectConversions<T>(
      {{T::ZAB, 0, "za.b"},
       {T::ZAH, 1, "za.h"},
       {T::ZAS, 2, "za.s"},
       {T::ZAD, 3, "za.d"},
       {T::ZAQ, 4, "za.q"}},
      [](auto v) { return stringifyArmSMETileType(v); },
      [](auto x) { return symbolizeArmSMETileType(x); });
  expectConversions<CombiningKind>(
      {{CombiningKind::Add, 0, "add"}, {CombiningKind::Sub, 1, "sub"}},
      [](auto v) { return stringifyCombiningKind(v); },
      [](auto x) { return symbolizeCombiningKind(x); });
  expectConversions<TileSliceLayout>(
      {{TileSliceLayout::Horizontal, 0, "horizontal"}, {TileSliceLayout::Vertical, 1, "vertical"}},
      [](auto v) { return stringifyTileSliceLayout(v); },
      [](auto x) { return symbolizeTileSliceLayout(x); });
  expectConversions<TypeSize>(
      {{TypeSize::Byte, 0, "byte"},
       {TypeSize::Half, 1, "half"},
       {TypeSize::Word, 2, "word"},
       {TypeSize::Double, 3, "double"}},
      [](auto v) { return stringifyTypeSize(v); }, [](auto x) { return symbolizeTypeSize(x); });
}

// Only the whole keyword, spelt exactly, names an enumerator.
TEST(EnumsTest, KeywordsMatchExactly) {
  const StringRef notLayouts[] = {"Vertical", "vertical ", " vertical", "vert", "verticals", ""};
  for (StringRef text : notLayouts)
    EXPECT_EQ(symbolizeTileSliceLayout(text), std::nullopt) << '"' << text << '"';
  const StringRef notTileTypes[] = {"za.x", "za", "ZA.Q", "za.q.", ""};
  for (StringRef text : notTileTypes)
    EXPECT_EQ(symbolizeArmSMETileType(text), std::nullopt) << '"' << text << '"';
  EXPECT_EQ(symbolizeTypeSize(""), std::nullopt);
  // The explicit length keeps the NUL as a fifth character, so a comparison that stopped at the
  // terminator would wrongly accept this as "byte".
  EXPECT_EQ(symbolizeTypeSize(StringRef("byte\0", 5)), std::nullopt);
  EXPECT_EQ(symbolizeCombiningKind("ad"), std::nullopt);
}

// The integer forms take exactly 0 to count - 1; a value outside has no keyword.
TEST(EnumsTest, ValuesOutsideTheTablesHaveNoName) {
  EXPECT_EQ(symbolizeArmSMETileType(5u), std::nullopt);
  EXPECT_EQ(symbolizeCombiningKind(2u), std::nullopt);
  EXPECT_EQ(symbolizeTileSliceLayout(2u), std::nullopt);
  EXPECT_EQ(symbolizeTypeSize(4u), std::nullopt);
  // As a signed number this is -1, which a check of the upper bound alone would let through.
  EXPECT_EQ(symbolizeTypeSize(0xffffffffu), std::nullopt);

  EXPECT_EQ(stringifyArmSMETileType(static_cast<ArmSMETileType>(5)), "");
  EXPECT_EQ(stringifyCombiningKind(static_cast<CombiningKind>(2)), "");
  EXPECT_EQ(stringifyTileSliceLayout(static_cast<TileSliceLayout>(2)), "");
  EXPECT_EQ(stringifyTypeSize(static_cast<TypeSize>(4)), "");
  // Negative when read as a signed 32-bit number, so the bound has to hold for unsigned values
  // here too.
  EXPECT_EQ(stringifyTypeSize(static_cast<TypeSize>(0x80000000u)), "");
}

}  // namespace
}  // namespace qorvel::arm_sme
