#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "graphics/skia/ColumnLine.h"

// The quick floor and ceil agree with the library's on both sides of zero, on whole values and
// just beside them.
TEST(ColumnLine, FloorAndCeilToIntAgreeWithTheLibrary) {
  for (float v : {-2.5f, -2.0f, -1.9999f, -1.0f, -0.5f, -0.0f, 0.0f, 1e-7f, 0.5f, 0.99999f, 1.0f, 1.00001f, 7.25f,
                  1000.0f, 16383.5f}) {
    EXPECT_EQ(graphics::FloorToInt(v), static_cast<int>(std::floor(v))) << v;
    EXPECT_EQ(graphics::CeilToInt(v), static_cast<int>(std::ceil(v))) << v;
  }
}

// Each row takes, from each look, the share of it the look's span covers (within lo … hi),
// rounded look by look out of 64: whole rows, partial ends, a span within one row, looks that
// miss, and row counts that are not a multiple of four.
TEST(ColumnLine, CoverageSumsEachLooksShareOfEveryRow) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    float tops[4], bottoms[4];
    float lo, hi;
  };
  const Case cases[] = {
      {"whole rows", {10, 10, 10, 10}, {20, 20, 20, 20}, 10, 20},
      {"steep", {10.3f, 12.6f, 15.1f, 17.9f}, {13.2f, 15.7f, 18.4f, 21.05f}, 10.3f, 21.05f},
      {"within a row", {30.2f, 30.25f, 30.3f, 30.1f}, {30.7f, 30.9f, 30.5f, 30.95f}, 30.1f, 30.95f},
      {"missing looks", {kInf, 5.5f, kInf, 6}, {-kInf, 9.25f, -kInf, 7}, 5.5f, 9.25f},
      {"limited", {-3, 0.5f, 1, 2}, {4, 50, 60, 3}, 0, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int r0 = graphics::FloorToInt(c.lo), rows = graphics::CeilToInt(c.hi) - r0;
    std::vector<uint16_t> coverage(static_cast<size_t>(rows + 4), 0xFFFF);
    graphics::ColumnLineCoverage(c.tops, c.bottoms, c.lo, c.hi, r0, rows, coverage.data());
    for (int y = 0; y < rows; ++y) {
      int want = 0;
      for (int look = 0; look < 4; ++look) {
        const float t = std::max(c.tops[look], c.lo) - static_cast<float>(r0);
        const float b = std::min(c.bottoms[look], c.hi) - static_cast<float>(r0);
        const float share = std::min(b, static_cast<float>(y + 1)) - std::max(t, static_cast<float>(y));
        if (share > 0.0f) want += static_cast<int>(share * 64.0f + 0.5f);
      }
      EXPECT_EQ(coverage[static_cast<size_t>(y)], want) << "row " << r0 + y;
    }
  }
}
