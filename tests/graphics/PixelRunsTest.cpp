/*
 * Tests that PixelRuns keeps a picture and gives back exactly its pixels. Keep takes the picture's
 * bytes, row stride, size and a limit, and returns false when it keeps nothing. Put gets a frame
 * pointer already moved to the rectangle's top-left corner, the frame's stride and the rectangle
 * in picture coordinates. It writes only that rectangle.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graphics/skia/PixelRuns.h"

namespace {

constexpr int kW = 40, kH = 30;
// Each frame starts filled with this, so any pixel outside the part that still holds it shows Put
// wrote nothing there.
constexpr uint32_t kUntouched = 0x12345678u;

using Picture = std::vector<uint32_t>;
using Painter = uint32_t (*)(int x, int y);

Picture Paint(Painter paint) {
  Picture p(kW * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) p[static_cast<size_t>(y * kW + x)] = paint(x, y);
  return p;
}

const uint8_t* Bytes(const Picture& p) { return reinterpret_cast<const uint8_t*>(p.data()); }

}  // namespace

// Put writes back exactly the kept pixels of the rectangle asked for, and nothing around it.
TEST(PixelRuns, PutGivesBackTheKeptPixelsOfAnyPartOfThem) {
  struct Case {
    const char* what;
    Painter paint;
  };
  const Case cases[] = {
      {"plain", [](int, int) { return 0xFF0B0C0Eu; }},
      {"a bordered ground with lines",
       [](int x, int y) {
         if (x == 0 || y == 0 || x == kW - 1 || y == kH - 1) return 0xFF6C6F73u;
         if (x == 10 || x == 11 || y == 15) return 0xFF636364u;
         return 0xFF0B0C0Eu;
       }},
      {"two colours in turn", [](int x, int) { return x % 2 ? 0xFF000000u : 0x80FFFFFFu; }},
  };
  struct Part {
    int x0, y0, x1, y1;
  };
  // The whole picture, a tall column, the single pixel (11, 15) where the bordered case's lines
  // cross, and a full-width band three rows high.
  const Part parts[] = {{0, 0, kW, kH}, {5, 3, 12, 29}, {11, 15, 12, 16}, {0, 14, kW, 17}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Picture kept = Paint(c.paint);
    graphics::PixelRuns runs;
    // A limit of kW * kH allows one per pixel, so Keep must succeed for every case.
    ASSERT_TRUE(runs.Keep(Bytes(kept), kW * 4, kW, kH, kW * kH));
    for (const Part& part : parts) {
      SCOPED_TRACE(testing::Message() << part.x0 << "," << part.y0 << " … " << part.x1 << "," << part.y1);
      Picture frame(kW * kH, kUntouched);
      // Only the destination pointer is moved to the corner; the coordinates stay those of the
      // whole picture.
      runs.Put(reinterpret_cast<uint8_t*>(frame.data() + part.y0 * kW + part.x0), kW * 4, part.x0, part.y0, part.x1, part.y1);
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          const bool inside = part.x0 <= x && x < part.x1 && part.y0 <= y && y < part.y1;
          const auto i = static_cast<size_t>(y * kW + x);
          ASSERT_EQ(frame[i], inside ? kept[i] : kUntouched) << "at " << x << ", " << y;
        }
    }
  }
}

// Pixels busier than the limit are not kept at all: the caller keeps a copy instead.
TEST(PixelRuns, TooManyRunsKeepNothing) {
  // No two neighbours in a row share a colour, so with a limit of 1200 / 16 = 75 the picture is
  // too busy to keep.
  const Picture gradient = Paint([](int x, int y) { return 0xFF000000u | static_cast<uint32_t>(x * 3 + y); });
  graphics::PixelRuns runs;
  EXPECT_FALSE(runs.Keep(Bytes(gradient), kW * 4, kW, kH, kW * kH / 16));
  Picture frame(kW * kH, kUntouched);
  runs.Put(reinterpret_cast<uint8_t*>(frame.data()), kW * 4, 0, 0, kW, kH);
  EXPECT_EQ(frame, Picture(kW * kH, kUntouched));
  // The same picture with the limit raised to one per pixel is kept, so the limit alone caused the
  // earlier failure.
  EXPECT_TRUE(runs.Keep(Bytes(gradient), kW * 4, kW, kH, kW * kH));
}
