#include <gtest/gtest.h>

#include <cmath>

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
