#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graphics/skia/PixelOverlay.h"

namespace {

constexpr int kW = 40, kH = 30;

using Picture = std::vector<uint32_t>;

// Premultiplied source over, one channel at a time, as the frame's blends round it.
uint32_t Over(uint32_t src, uint32_t dst) {
  const uint32_t keep = 256 - (src >> 24);
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t s = src >> shift & 0xFF, d = dst >> shift & 0xFF;
    out |= std::min<uint32_t>(255, s + (d * keep >> 8)) << shift;
  }
  return out;
}

}  // namespace

// Blending back gives each kept pixel over what is there now, inside the part asked for only;
// clear pixels leave the frame as it is. The overlay has runs of every length from 1 to 9
// (whole blends and the pixels left over), opaque and translucent, crossing the parts' edges.
TEST(PixelOverlay, BlendPutsTheKeptPixelsOverAnyPartOfTheFrame) {
  Picture overlay(kW * kH, 0);
  for (int y = 0; y < kH; ++y)
    for (int x = 0, length = 1 + y % 9; x + length <= kW; x += length + 1 + (x + y) % 3, length = 1 + (length + 4) % 9)
      for (int i = x; i < x + length; ++i) {
        const uint32_t a = (i + y) % 4 == 0 ? 255u : static_cast<uint32_t>(40 + 13 * i) % 256;
        overlay[static_cast<size_t>(y * kW + i)] = a << 24 | (a * 3 / 4) << 16 | (a / 2) << 8 | a / 5;
      }
  Picture ground(kW * kH);
  for (size_t i = 0; i < ground.size(); ++i) ground[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);

  graphics::PixelOverlay kept;
  ASSERT_TRUE(kept.Keep(reinterpret_cast<const uint8_t*>(overlay.data()), kW * 4, kW, kH));
  struct Part {
    int x0, y0, x1, y1;
  };
  for (const Part& part : {Part{0, 0, kW, kH}, Part{5, 3, 12, 29}, Part{11, 15, 12, 16}, Part{3, 14, kW, 17}}) {
    SCOPED_TRACE(testing::Message() << part.x0 << "," << part.y0 << " … " << part.x1 << "," << part.y1);
    Picture frame = ground;
    kept.Blend(reinterpret_cast<uint8_t*>(frame.data() + part.y0 * kW + part.x0), kW * 4, part.x0, part.y0, part.x1,
               part.y1);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const bool inside = part.x0 <= x && x < part.x1 && part.y0 <= y && y < part.y1;
        const auto i = static_cast<size_t>(y * kW + x);
        const uint32_t want = inside && overlay[i] ? Over(overlay[i], ground[i]) : ground[i];
        ASSERT_EQ(frame[i], want) << "at " << x << ", " << y;
      }
  }

  // Nothing kept (nothing drawn, or cleared): blending changes nothing.
  const Picture clear(kW * kH, 0);
  for (bool cleared : {false, true}) {
    SCOPED_TRACE(cleared ? "cleared" : "clear pixels");
    if (cleared) kept.Clear();
    else ASSERT_TRUE(kept.Keep(reinterpret_cast<const uint8_t*>(clear.data()), kW * 4, kW, kH));
    Picture frame = ground;
    kept.Blend(reinterpret_cast<uint8_t*>(frame.data()), kW * 4, 0, 0, kW, kH);
    EXPECT_EQ(frame, ground);
  }
}
