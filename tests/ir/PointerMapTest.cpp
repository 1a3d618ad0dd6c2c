// The map that prints, writes and verifications keep beside the IR: what it holds survives its
// growth, clearing forgets every key whatever the map held, and a map cleared after a large use
// serves small ones.
#include <gtest/gtest.h>

#include <vector>

#include "PointerMap.h"

namespace qorvel::detail {
namespace {

TEST(PointerMapTest, KeysSurviveGrowthAndClearingForgetsThemAll) {
  // Keys a few bytes apart share most bits, as storage pointers do.
  std::vector<char> storage(20001);
  PointerMap<uint32_t> map;
  for (size_t count : {size_t(1), size_t(100), size_t(20000), size_t(3)}) {
    SCOPED_TRACE(count);
    for (uint32_t i = 0; i < count; ++i) map.insert(&storage[i], i * 7);
    EXPECT_EQ(map.size(), count);
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t *value = map.find(&storage[i]);
      ASSERT_NE(value, nullptr) << i;
      EXPECT_EQ(*value, i * 7);
    }
    EXPECT_EQ(map.find(&storage[count]), nullptr);
    map.clear();
    EXPECT_EQ(map.size(), 0u);
    for (uint32_t i = 0; i < count; ++i) ASSERT_EQ(map.find(&storage[i]), nullptr) << i;
  }
}

}  // namespace
}  // namespace qorvel::detail
