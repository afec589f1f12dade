#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "graphics/skia/PixelBlend.h"

namespace {

constexpr int kW = 30, kH = 40;
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

using Picture = std::vector<uint32_t>;

// A pixel's coverage out of 256 as the spans round it: the share of the row the span covers,
// times the column's width.
int Coverage(float top, float bottom, float width, int y) {
  const float share = std::min(bottom, static_cast<float>(y + 1)) - std::max(top, static_cast<float>(y));
  return share > 0.0f ? static_cast<int>(share * width * 256.0f + 0.5f) : 0;
}

// The colour premultiplied, scaled by the coverage, source over dst; channel by channel.
uint32_t Over(const graphics::IColour& colour, int cover, uint32_t dst) {
  const int premul[4] = {(colour.B * colour.A + 127) / 255, (colour.G * colour.A + 127) / 255,
                         (colour.R * colour.A + 127) / 255, colour.A};
  const int keep = 256 - (colour.A * cover >> 8);
  uint32_t out = 0;
  for (int c = 0; c < 4; ++c) {
    const int d = static_cast<int>(dst >> (8 * c) & 0xFF);
    out |= static_cast<uint32_t>((premul[c] * cover >> 8) + (d * keep >> 8)) << (8 * c);
  }
  return out;
}

}  // namespace

// Each pixel of a column is covered once, by the share of its row within the span (the ends
// fractional, the rows between whole, runs both odd and even in length), times the column's
// width; four neighbours sharing whole rows (at full or half width) are covered as the rest.
// Nothing outside the clip or the spans' columns changes, and spans that are not numbers or
// empty draw nothing.
TEST(PixelBlend, SpansCoverEachPixelByItsShareOfTheSpan) {
  struct Column {
    float top, bottom, width;
  };
  // The first and the last lie just outside the clip.
  const std::vector<Column> columns = {
      {0, 40, 1},         {5, 15, 1},         {5.25f, 15, 1},    {5, 14.5f, 1},    {5.75f, 16.25f, 1}, {7.2f, 7.7f, 1},
      {7.5f, 8.5f, 1},    {0, 40, 1},        {-3, 2.5f, 1},    {33.5f, 45, 1},     {6.3f, 18.6f, 0.5f},
      {6.3f, 18.6f, 0.25f}, {10, 11, 1},     {10, 12, 0.5f},   {kNan, 10, 1},      {3, kInf, 1},
      {12, 12, 1},        {14, 9, 1},        {5, 20, 0},       {5, 20, kNan},      {20.5f, 29.5f, 2},
      {4.5f, 20, 0.5f},   {5, 19.5f, 0.5f},  {4, 21, 0.5f},    {6.25f, 22, 0.5f},  {3.5f, 9.5f, 1},
      {0, 40, 1},
  };
  std::vector<float> tops, bottoms, widths;
  for (const Column& c : columns) {
    tops.push_back(c.top);
    bottoms.push_back(c.bottom);
    widths.push_back(c.width);
  }
  Picture ground(kW * kH);
  for (size_t i = 0; i < ground.size(); ++i) ground[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
  const int first = 2;  // the spans' first device column
  const graphics::PixelClip clip{first + 1, 2, first + static_cast<int>(columns.size()) - 1, 35};
  for (const graphics::IColour colour : {graphics::IColour{90, 240, 120, 30}, graphics::IColour{255, 20, 200, 250}}) {
    SCOPED_TRACE(colour.A);
    Picture frame = ground;
    graphics::BlendPixelSpans(reinterpret_cast<uint8_t*>(frame.data()), kW * 4, clip,
                              {first, static_cast<int>(columns.size()), tops.data(), bottoms.data(), widths.data()},
                              colour);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const auto i = static_cast<size_t>(y * kW + x);
        uint32_t want = ground[i];
        const int k = x - first;
        if (x >= clip.x0 && x < clip.x1 && y >= clip.y0 && y < clip.y1 && k < static_cast<int>(columns.size())) {
          const Column& c = columns[static_cast<size_t>(k)];
          const bool drawn = std::isfinite(c.top) && std::isfinite(c.bottom) && c.top < c.bottom && c.width > 0.0f;
          const float top = std::max(c.top, static_cast<float>(clip.y0));
          const float bottom = std::min(c.bottom, static_cast<float>(clip.y1));
          const int cover = drawn ? Coverage(top, bottom, std::min(c.width, 1.0f), y) : 0;
          if (cover > 0) want = Over(colour, cover, ground[i]);
        }
        ASSERT_EQ(frame[i], want) << "at " << x << ", " << y;
      }
  }
}
