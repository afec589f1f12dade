// Pixels through Skia: the frame buffer, anti-aliased shapes, blending, gradients, clips,
// layers, bitmaps at 1x, 2x and scaled, text with the embedded Roboto, and PNG files read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <vector>
#include <string>

#include "GraphicsTestSupport.h"
#include "graphics/platform/headless/IGuiHeadless.h"
#include "graphics/skia/PngEncoding.h"

namespace {

using namespace graphics;

int A(uint32_t p) { return static_cast<int>(p >> 24); }
int R(uint32_t p) { return static_cast<int>(p >> 16 & 0xFF); }

// The largest difference of any channel of any pixel between two frames of the same size.
int WorstDifference(const IGuiHeadless& a, const IGuiHeadless& b) {
  int worst = 0;
  for (int y = 0; y < a.PixelHeight(); ++y)
    for (int x = 0; x < a.PixelWidth(); ++x)
      for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(static_cast<int>(a.PixelAt(x, y) >> shift & 0xFF) -
                                         static_cast<int>(b.PixelAt(x, y) >> shift & 0xFF)));
  return worst;
}

class Pixels : public ::testing::Test {
protected:
  void SetUp() override {
    g.DrawResize();
    Region({0, 0, 200, 100});
  }
  void TearDown() override {
    if (HasFailure()) g.WritePng((std::string(KORVEL_TEST_OUTPUT_DIR) + "/" + Name() + ".png").c_str());
  }
  static std::string Name() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }
  // g and other at a scale over the same opaque backdrop, both clipped to region: the direct
  // blends go into g, Skia's shapes into other.
  void SideBySide(IGuiHeadless& other, float scale, const IRect& region, const IColour& backdrop = {255, 30, 30, 60}) {
    other.DrawResize();
    for (IGuiHeadless* gui : {&g, &other}) {
      gui->SetScreenScale(scale);
      gui->PathSetTransform({});
      gui->PrepareRegion({0, 0, 200, 100});
      gui->FillRect(backdrop, {0, 0, 200, 100});
      gui->PrepareRegion(region);
    }
  }
  void Region(const IRect& r) {
    g.PathSetTransform({});
    g.PrepareRegion(r);
  }
  graphicstest::TestDelegate delegate;
  IGuiHeadless g{delegate, 200, 100, 60, 1.0f};
};

TEST_F(Pixels, FrameBufferIsSizedAndHeadedLikeAWindowsBitmap) {
  IGuiHeadless sized(delegate, 300, 200, 60, 1.5f);
  sized.SetScreenScale(1.25f);
  EXPECT_EQ(sized.PixelWidth(), 563);
  EXPECT_EQ(sized.PixelHeight(), 375);
  int32_t header[10];
  std::memcpy(header, sized.FrameBuffer(), sizeof header);
  EXPECT_EQ(header[0], 40);
  EXPECT_EQ(header[1], 563);
  EXPECT_EQ(header[2], -375);
  EXPECT_EQ(header[3], 1 | 32 << 16) << "one plane, 32 bits";
  for (int i = 4; i < 10; ++i) EXPECT_EQ(header[i], 0);
  EXPECT_STREQ(sized.DrawingBackendName(), "SKIA | CPU");
}

TEST_F(Pixels, ZeroAndNegativeSizesDrawNothingAndNeverCrash) {
  IGuiHeadless empty(delegate, 0, -5, 60, 1.0f);
  empty.DrawResize();
  EXPECT_EQ(empty.PixelWidth(), 0);
  EXPECT_FALSE(empty.EncodePng(*std::make_unique<std::vector<uint8_t>>()));
  empty.PrepareRegion({0, 0, 10, 10});
  empty.FillRect({255, 255, 0, 0}, {0, 0, 10, 10});
  empty.DrawText(ITextStyle(), "text", {0, 0, 10, 10});
  EXPECT_EQ(empty.ReadPixel(0, 0), (IColour{0, 0, 0, 0}));
  empty.StartLayer(nullptr, {5, 5, 5, 5});
  EXPECT_EQ(empty.EndLayer(), nullptr) << "an empty layer is never opened";
  EXPECT_EQ(empty.CreateAPIBitmap(0, 10, 1, 1.0f), nullptr);
  EXPECT_EQ(empty.CreateAPIBitmap(-4, -4, 1, 1.0f), nullptr);
  // An inverted rectangle fills the area it spans.
  g.FillRect({255, 255, 0, 0}, {30, 30, 20, 20});
  EXPECT_EQ(g.PixelAt(25, 25), 0xFFFF0000u);
  EXPECT_EQ(g.PixelAt(35, 25), 0u);
}

TEST_F(Pixels, FillsAndLinesLandOnTheirPixels) {
  g.FillRect({255, 0, 0, 255}, {10, 10, 20.5f, 20});
  g.DrawLine({255, 0, 255, 0}, 30, 40.5f, 60, 40.5f, nullptr, 1);
  EXPECT_EQ(g.PixelAt(15, 15), 0xFF0000FFu);
  EXPECT_EQ(g.PixelAt(9, 15), 0u);
  EXPECT_NEAR(A(g.PixelAt(20, 15)), 128, 2) << "half-covered edge";
  EXPECT_EQ(g.PixelAt(45, 40), 0xFF00FF00u);
  EXPECT_EQ(g.PixelAt(45, 39), 0u);
  const IColour read = g.ReadPixel(15, 15);
  EXPECT_EQ(read, (IColour{255, 0, 0, 255}));
}

// Memory a platform lends for the frame: the frame moves in with its pixels, is drawn there,
// comes back to the backend's own memory when the lender stops or refuses, and a resize asks
// again.
TEST_F(Pixels, AFrameInLentMemoryIsDrawnThereAndMovesWithItsPixels) {
  struct Lender final : FrameMemory {
    std::vector<uint8_t> memory;
    bool refuse = false;
    uint8_t* LendFrame(int w, int h, size_t bytes) override {
      if (refuse) return nullptr;
      EXPECT_EQ(bytes, IGuiSkia::kHeaderBytes + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
      memory.assign(bytes, 0xAB);  // not cleared: the backend clears what it takes
      return memory.data();
    }
  } lender;
  g.FillRect({255, 255, 0, 0}, {0, 0, 10, 10});
  g.SetFrameMemory(&lender);
  ASSERT_EQ(g.FrameBuffer(), lender.memory.data());
  EXPECT_EQ(g.PixelAt(5, 5), 0xFFFF0000u) << "moved with its pixels";
  Region({0, 0, 200, 100});
  g.FillRect({255, 0, 0, 255}, {20, 0, 30, 10});
  EXPECT_EQ(g.PixelAt(25, 5), 0xFF0000FFu) << "drawn into the lent memory";

  g.SetScreenScale(2.0f);
  ASSERT_EQ(g.FrameBuffer(), lender.memory.data()) << "a resize asks again";
  EXPECT_EQ(lender.memory.size(), IGuiSkia::kHeaderBytes + 400u * 200u * 4u);
  EXPECT_EQ(g.PixelAt(300, 150), 0u) << "cleared";
  int32_t header[3];
  std::memcpy(header, g.FrameBuffer(), sizeof header);
  EXPECT_EQ(header[1], 400);
  EXPECT_EQ(header[2], -200);

  Region({0, 0, 200, 100});
  g.FillRect({255, 0, 255, 0}, {0, 0, 10, 10});
  g.SetFrameMemory(nullptr);
  EXPECT_NE(g.FrameBuffer(), lender.memory.data());
  lender.memory.assign(lender.memory.size(), 0);
  EXPECT_EQ(g.PixelAt(5, 5), 0xFF00FF00u) << "came back with its pixels";

  lender.refuse = true;
  g.SetFrameMemory(&lender);
  g.SetScreenScale(1.0f);
  EXPECT_NE(g.FrameBuffer(), lender.memory.data());
  Region({0, 0, 200, 100});
  g.FillRect({255, 255, 0, 0}, {0, 0, 10, 10});
  EXPECT_EQ(g.PixelAt(5, 5), 0xFFFF0000u) << "refused: drawn in memory of its own";
}

// A frame written as PNG reads back as the frame's own bytes (opaque pixels survive PNG's
// unpremultiplied storage exactly); what is not a readable PNG reads as an empty image.
TEST_F(Pixels, PngFilesReadBackAsTheFramesPixels) {
  g.FillRect({255, 20, 40, 60}, {0, 0, 200, 100});
  g.FillRect({255, 250, 128, 3}, {10.5f, 10, 60, 50.5f});
  g.DrawLine({255, 0, 255, 0}, 30, 70, 150, 90, nullptr, 1.5f);
  const std::string path = std::string(KORVEL_TEST_OUTPUT_DIR) + "/" + Name() + ".png";
  ASSERT_TRUE(g.WritePng(path.c_str()));
  const PixelImage read = ReadPngFile(path.c_str());
  ASSERT_EQ(read.width, 200);
  ASSERT_EQ(read.height, 100);
  EXPECT_TRUE(std::equal(read.bgra.begin(), read.bgra.end(), g.FrameBuffer() + IGuiSkia::kHeaderBytes));

  const std::string text = std::string(KORVEL_TEST_OUTPUT_DIR) + "/" + Name() + ".txt";
  std::ofstream(text) << "not a picture";
  for (const std::string& bad : {text, path + ".missing", std::string(KORVEL_TEST_OUTPUT_DIR)}) {
    const PixelImage none = ReadPngFile(bad.c_str());
    EXPECT_EQ(none.width, 0) << bad;
    EXPECT_TRUE(none.bgra.empty()) << bad;
  }
  EXPECT_TRUE(ReadPngFile(nullptr).bgra.empty());
}

TEST_F(Pixels, BlendWeightAndModes) {
  const IBlendSpec half{BlendMode::SrcOver, 0.5f};
  g.FillRect({255, 255, 0, 0}, {0, 0, 10, 10}, &half);
  EXPECT_EQ(A(g.PixelAt(5, 5)), 127);
  g.FillRect({255, 0, 0, 255}, {20, 0, 30, 10});
  const IBlendSpec add{BlendMode::Add, 1.0f};
  g.FillRect({255, 255, 0, 0}, {20, 0, 30, 10}, &add);
  EXPECT_EQ(g.PixelAt(25, 5), 0xFFFF00FFu);
  const IBlendSpec dstOut{BlendMode::DstOut, 1.0f};
  g.FillRect({255, 0, 0, 0}, {20, 0, 25, 10}, &dstOut);
  EXPECT_EQ(g.PixelAt(22, 5), 0u);
}

TEST_F(Pixels, LinearGradientRunsAlongItsTransform) {
  IPaintPattern pattern;
  pattern.kind = PatternKind::Linear;
  pattern.AddStop({255, 0, 0, 0}, 0.0f);
  pattern.AddStop({255, 255, 255, 255}, 1.0f);
  // UI → pattern space: x / 100 along the pattern's y axis.
  pattern.transform = {0, 0.01, 1, 0, 0, 0};
  g.PathRect({0, 0, 100, 10});
  g.PathFill(pattern);
  EXPECT_LT(R(g.PixelAt(2, 5)), 16);
  EXPECT_NEAR(R(g.PixelAt(50, 5)), 128, 8);
  EXPECT_GT(R(g.PixelAt(97, 5)), 240);
}

TEST_F(Pixels, RadialAndSweepGradientsCentreOnTheInvertedOrigin) {
  IPaintPattern radial;
  radial.kind = PatternKind::Radial;
  radial.AddStop({255, 255, 255, 255}, 0.0f);
  radial.AddStop({255, 0, 0, 0}, 1.0f);
  // Pattern space = (UI − (50, 50)) / 40: centre (50, 50), radius 40.
  radial.transform = {0.025, 0, 0, 0.025, -1.25, -1.25};
  g.PathRect({0, 0, 100, 100});
  g.PathFill(radial);
  EXPECT_GT(R(g.PixelAt(50, 50)), 240);
  EXPECT_NEAR(R(g.PixelAt(70, 50)), 128, 10);
  EXPECT_LT(R(g.PixelAt(95, 50)), 8);
  IPaintPattern sweep;
  sweep.kind = PatternKind::Sweep;
  sweep.AddStop({255, 0, 0, 0}, 0.0f);
  sweep.AddStop({255, 255, 255, 255}, 1.0f);
  sweep.transform = {1, 0, 0, 1, -150, -50};
  g.PathRect({100, 0, 200, 100});
  g.PathFill(sweep);
  EXPECT_LT(R(g.PixelAt(190, 51)), 16) << "starts at 3 o'clock";
  EXPECT_NEAR(R(g.PixelAt(110, 50)), 128, 10) << "halfway round at 9 o'clock";
}

TEST_F(Pixels, RegionsClipAndTransformsScaleTheStroke) {
  Region({0, 0, 50, 50});
  g.FillRect({255, 255, 255, 255}, {0, 0, 200, 100});
  EXPECT_EQ(g.PixelAt(49, 49), 0xFFFFFFFFu);
  EXPECT_EQ(g.PixelAt(50, 49), 0u);
  Region({0, 0, 200, 100});
  g.Translate(100, 50);
  g.Scale(4, 4);
  g.DrawLine({255, 0, 0, 255}, 0, 0, 10, 0, nullptr, 1);  // 4 pixels thick after scaling
  g.PopTransform();
  EXPECT_EQ(g.PixelAt(120, 51), 0xFF0000FFu);
  EXPECT_EQ(g.PixelAt(120, 48), 0xFF0000FFu);
  EXPECT_EQ(g.PixelAt(120, 53), 0u);
}

TEST_F(Pixels, ArcsGoClockwiseFromTwelveOClock) {
  g.DrawArc({255, 255, 255, 255}, 50, 50, 20, 0, 90, nullptr, 3);
  EXPECT_GT(A(g.PixelAt(60, 32)), 200) << "upper right quarter";
  EXPECT_EQ(A(g.PixelAt(40, 32)), 0) << "not the upper left";
  g.FillCircle({255, 0, 255, 0}, 150, 50, 10);
  EXPECT_EQ(g.PixelAt(150, 50), 0xFF00FF00u);
  EXPECT_EQ(A(g.PixelAt(150, 38)), 0);
}

TEST_F(Pixels, LayersDrawOffscreenAndComeBackAsBitmaps) {
  g.StartLayer(nullptr, {10, 10, 30, 30});
  g.FillRect({255, 255, 0, 0}, {10, 10, 20, 20});
  std::unique_ptr<ILayer> layer = g.EndLayer();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->bitmap->width, 20);
  EXPECT_EQ(g.PixelAt(15, 15), 0u) << "nothing reached the main frame";
  IBitmapRef ref{layer->bitmap.get(), 20, 20, 1, false, "layer"};
  g.DrawBitmap(ref, {100, 50, 120, 70}, 0, 0);
  EXPECT_EQ(g.PixelAt(105, 55), 0xFFFF0000u);
  EXPECT_EQ(g.PixelAt(115, 65), 0u);
  EXPECT_EQ(g.EndLayer(), nullptr);
}

// Columns and small rectangles are blended straight into the frame. They must look as Skia
// draws the same shapes: aligned columns as filled rectangles, columns centred on pixel edges
// as the 1-unit lines the scope's bars once were (two half blends), dots as filled squares.
// Nothing may land outside the region or come from spans that are not numbers. (Ends fall on
// quarter pixels: Skia rounds partial rows to quarters, the direct blend does not.)
TEST_F(Pixels, ColumnsAndDotsBlendAsSkiaDrawsTheSameShapes) {
  constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    float scale;
    float left;
    std::vector<float> tops, bottoms;
    IRect region;
  };
  const std::vector<Case> cases = {
      {"aligned", 1.0f, 20, {10, 10.25f, 30.5f, 5, 40, 60.75f, 12}, {50, 50.5f, 31, 95, 41.25f, 80, 13}, {0, 0, 200, 100}},
      {"aligned at 2", 2.0f, 20, {10, 10.25f, 30.5f, 5, 40, 33.375f, 12}, {45, 45.5f, 31, 49, 41.25f, 40, 13}, {0, 0, 100, 50}},
      {"on pixel edges", 1.0f, 19.5f, {10, 30, 12.5f, 50, 20, 20}, {60, 60, 60, 60, 60, 21}, {0, 0, 200, 100}},
      {"on pixel edges at 2", 2.0f, 19.5f, {10, 30, 12.5f, 40, 20, 20}, {45, 45, 45, 45, 45, 21}, {0, 0, 100, 50}},
      {"clipped", 1.0f, 20, {-20, 10, 10, 10, 10}, {150, 90, 90, 90, 90}, {21, 15, 23.5f, 60}},
  };
  const IColour colour{160, 240, 120, 30};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    graphicstest::TestDelegate otherDelegate;
    IGuiHeadless skia{otherDelegate, 200, 100, 60, 1.0f};
    SideBySide(skia, c.scale, c.region);
    const int n = static_cast<int>(c.tops.size());
    g.FillColumns(colour, c.left, c.tops.data(), c.bottoms.data(), n);
    for (int i = 0; i < n; ++i) {
      const float x = c.left + static_cast<float>(i);
      if (c.left == std::floor(c.left))
        skia.FillRect(colour, {x, c.tops[i], x + 1.0f, c.bottoms[i]});
      else
        skia.IGui::DrawLine(colour, x + 0.5f, c.tops[i], x + 0.5f, c.bottoms[i]);
    }
    EXPECT_LE(WorstDifference(g, skia), 3);
  }
  // Spans and dots that are not numbers, empty or outside draw nothing.
  g.SetScreenScale(1.0f);
  Region({0, 0, 200, 100});
  g.FillRect({255, 0, 0, 0}, {0, 0, 200, 100});
  const float tops[] = {kNan, 10, kInf, 50, 20};
  const float bottoms[] = {20, kNan, 30, 50, 10};
  g.FillColumns(colour, 10, tops, bottoms, 5);
  const IRect bad[] = {{kNan, 1, 2, 3}, {5, 5, 5, 9}, {-10, -10, -5, -5}, {300, 10, 310, 20}};
  g.FillRects(colour, bad, 4);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) ASSERT_EQ(g.PixelAt(x, y), 0xFF000000u) << x << "," << y;
  // Dots: whole squares where they are whole, shares where they are not, within the region.
  Region({0, 0, 100, 100});
  const IRect dots[] = {{10, 10, 11, 11}, {20.5f, 20, 21.5f, 21}, {99, 50, 101, 51}};
  g.FillRects({255, 0, 255, 0}, dots, 3);
  EXPECT_EQ(g.PixelAt(10, 10), 0xFF00FF00u);
  EXPECT_NEAR(static_cast<int>(g.PixelAt(20, 20) >> 8 & 0xFF), 128, 2);
  EXPECT_NEAR(static_cast<int>(g.PixelAt(21, 20) >> 8 & 0xFF), 128, 2);
  EXPECT_EQ(g.PixelAt(99, 50), 0xFF00FF00u);
  EXPECT_EQ(g.PixelAt(100, 50), 0xFF000000u) << "outside the region";
}

// Level and upright lines and rectangle outlines, blended straight into the frame as the
// rectangles they sweep, look as Skia strokes them (ends on quarter pixels, as above). An
// outline whose sides would meet inside a pixel (blended twice there), one no thicker than a
// pixel (Skia's hairline shades its corners), a slanted line go Skia's way.
TEST_F(Pixels, LevelAndUprightLinesAndOutlinesBlendAsSkiaStrokesThem) {
  struct Case {
    const char* name;
    float scale;
    std::function<void(IGui&, bool direct)> draw;
  };
  const IColour colour{170, 20, 200, 90};
  const auto line = [&](float x1, float y1, float x2, float y2, float thickness) {
    return [=](IGui& gui, bool direct) {
      if (direct) gui.DrawLine(colour, x1, y1, x2, y2, nullptr, thickness);
      else gui.IGui::DrawLine(colour, x1, y1, x2, y2, nullptr, thickness);
    };
  };
  const auto outline = [&](const IRect& r, float thickness) {
    return [=](IGui& gui, bool direct) {
      if (direct) gui.DrawRect(colour, r, nullptr, thickness);
      else gui.IGui::DrawRect(colour, r, nullptr, thickness);
    };
  };
  const std::vector<Case> cases = {
      {"level on a pixel's middle", 1.0f, line(10, 20.5f, 150, 20.5f, 1)},
      {"level across a pixel edge", 1.0f, line(150.25f, 20, 10.75f, 20, 1)},
      {"upright, thick", 1.0f, line(30.25f, 90, 30.25f, 5.5f, 2.5f)},
      {"upright at 2", 2.0f, line(30, 5, 30, 45.25f, 1)},
      {"outline, ends swapped, thick", 1.0f, outline({120.25f, 80, 10, 10}, 2)},
      {"outline at 2", 2.0f, outline({10, 10, 90, 40}, 1)},
      {"outline at 2 with its corners' seams inside pixels", 2.0f, outline({10.1f, 10.1f, 90, 40}, 1)},
      {"outline as thin as a pixel", 1.0f, outline({10.5f, 10.5f, 120.5f, 80.5f}, 1)},
      {"slanted", 1.0f, line(10, 10, 150, 60, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    graphicstest::TestDelegate otherDelegate;
    IGuiHeadless skia{otherDelegate, 200, 100, 60, 1.0f};
    SideBySide(skia, c.scale, {0, 0, 180, 100});
    c.draw(g, true);
    c.draw(skia, false);
    EXPECT_LE(WorstDifference(g, skia), 3);
  }
}

// A line through column tops, blended column by column, covers what Skia's round-joined stroke
// of it covers: flat runs, slopes, a one-column spike and the ends, at scales 2 and 3. The
// shading of steep sides and sharp joins differs by up to a third of a pixel's coverage
// (the columns look at four places across a pixel), never more: a piece out of place would.
TEST_F(Pixels, AColumnLineCoversWhatItsStrokeCovers) {
  const std::vector<float> ys = {40, 40, 40.5f, 42, 45, 44, 10, 44, 43.25f, 43, 30, 31, 32, 33, 60, 60, 59.5f};
  for (const float scale : {2.0f, 3.0f}) {
    SCOPED_TRACE(scale);
    graphicstest::TestDelegate otherDelegate;
    IGuiHeadless skia{otherDelegate, 200, 100, 60, 1.0f};
    SideBySide(skia, scale, {0, 0, 200, 100}, {255, 0, 0, 0});
    const IColour white{255, 255, 255, 255};
    g.DrawColumnLine(white, 30, ys.data(), static_cast<int>(ys.size()));
    skia.IGui::DrawColumnLine(white, 30, ys.data(), static_cast<int>(ys.size()));
    int worst = 0;
    for (int y = 0; y < g.PixelHeight(); ++y)
      for (int x = 0; x < g.PixelWidth(); ++x)
        worst = std::max(worst, std::abs(static_cast<int>(g.PixelAt(x, y) & 0xFF) - static_cast<int>(skia.PixelAt(x, y) & 0xFF)));
    EXPECT_LE(worst, 85);
    // The flat run at y 40 covers rows 39.5 … 40.5: at 2 rows 79 and 80 whole, at 3 row 119 half.
    EXPECT_EQ(g.PixelAt(static_cast<int>(30 * scale), static_cast<int>(40 * scale)), 0xFFFFFFFFu);
    EXPECT_NEAR(static_cast<int>(g.PixelAt(static_cast<int>(30 * scale), static_cast<int>(39.5f * scale)) & 0xFF),
                scale == 2.0f ? 255 : 128, 1);
  }
}

// At scale 1 the column line is blended as Skia draws a hairline: level, gentle, steep and
// one-column runs, ends between pixels, and a line reaching past the clip or running along its
// edges, which touches nothing outside it.
TEST_F(Pixels, AtScaleOneAColumnLineIsSkiasHairline) {
  struct Case {
    const char* what;
    float left;
    std::vector<float> ys;
    IRect region;
  };
  const Case cases[] = {
      {"level and gentle", 30, {40, 40, 40.5f, 41.25f, 42, 42.75f, 43, 43.1f, 43.3f, 45.9f}, {0, 0, 200, 100}},
      {"steep and spikes", 30, {40, 60, 10, 44, 43.25f, 90, 30, 31, 32, 33, 60, 60, 59.5f}, {0, 0, 200, 100}},
      {"between pixels", 30.5f, {20.5f, 20.5f, 21.75f, 50.2f, 49.9f, 12.6f, 12.6f, 13.4f}, {0, 0, 200, 100}},
      {"past the clip", 5.25f, {-10, 5, 20, 99.5f, 140, 50, 50.5f}, {8, 10, 190, 95}},
      {"along the clip's edges", 10, {10.4f, 10.5f, 10.3f, 94.5f, 94.6f, 94.5f, 94.7f, 94.2f}, {10, 10, 190, 95}},
      {"steep along its sides", 10, {20, 60, 20, 60}, {10, 10, 13, 95}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    graphicstest::TestDelegate otherDelegate;
    IGuiHeadless skia{otherDelegate, 200, 100, 60, 1.0f};
    SideBySide(skia, 1.0f, c.region);
    const IColour colour{200, 250, 240, 120};
    g.DrawColumnLine(colour, c.left, c.ys.data(), static_cast<int>(c.ys.size()));
    skia.IGui::DrawColumnLine(colour, c.left, c.ys.data(), static_cast<int>(c.ys.size()));
    EXPECT_LE(WorstDifference(g, skia), 2);
    const auto outside = [&](int x, int y) {
      const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
      return fx < c.region.L || fx >= c.region.R || fy < c.region.T || fy >= c.region.B;
    };
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 200; ++x)
        if (outside(x, y)) {
          ASSERT_EQ(g.PixelAt(x, y), skia.PixelAt(x, y)) << "outside the clip at " << x << ", " << y;
        }
  }
}

// A point that is not a number or is infinite leaves out the two pieces it ends, and only
// those: no span reaches out of the line's rows. At scale 1 the line is Skia's hairline, which
// straddles the row edge at 40 with half its coverage on each side.
TEST_F(Pixels, AColumnLineLeavesOutThePiecesOfPointsNotFinite) {
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<float> ys = {40, 40, std::nanf(""), 40, 40, inf, 40, 40, -inf, 40, 40};
  for (const float scale : {1.0f, 2.0f}) {
    SCOPED_TRACE(scale);
    g.SetScreenScale(scale);
    g.PathSetTransform({});
    g.PrepareRegion({0, 0, 200, 100});
    g.FillRect({255, 0, 0, 0}, {0, 0, 200, 100});
    g.DrawColumnLine({255, 255, 255, 255}, 30, ys.data(), static_cast<int>(ys.size()));
    const int row = static_cast<int>(40 * scale);
    const auto at = [&](float x) { return g.PixelAt(static_cast<int>(x * scale), row); };
    for (const float x : {30.5f, 33.5f, 36.5f, 39.5f}) EXPECT_GE(R(at(x)), scale == 1.0f ? 120 : 255) << x;
    for (const float x : {32.0f, 35.0f, 38.0f}) EXPECT_EQ(at(x), 0xFF000000u) << x;
    for (int y = 0; y < g.PixelHeight(); ++y) {
      if (y == row - 1 || y == row) continue;
      for (int x = 0; x < g.PixelWidth(); ++x) ASSERT_EQ(g.PixelAt(x, y), 0xFF000000u) << x << ", " << y;
    }
  }
}

TEST_F(Pixels, TextIsMeasuredAndDrawnWithTheEmbeddedFont) {
  ASSERT_TRUE(g.LoadFont("Roboto-Regular", "Roboto-Regular.ttf"));
  ITextStyle style(20.0f, {255, 255, 255, 255}, TextAlign::Left);
  IRect box{10, 10, 190, 90};
  const float w = g.MeasureText(style, "Korvel", box);
  EXPECT_GT(w, 40.0f);
  EXPECT_LT(w, 80.0f);
  EXPECT_NEAR(box.H(), 20.0f, 0.01f) << "the size is the ascender-to-descender distance";
  EXPECT_NEAR(box.MH(), 50.0f, 0.5f);
  g.DrawText(style, "Korvel", {10, 10, 190, 90});
  int lit = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x)
      if (A(g.PixelAt(x, y)) > 128) {
        ++lit;
        EXPECT_TRUE(box.Grown(1).Contains(static_cast<float>(x), static_cast<float>(y))) << x << ", " << y;
      }
  EXPECT_GT(lit, 50);
  ITextStyle unknown = style;
  unknown.SetFont("NoSuchFont");
  IRect none{1, 1, 2, 2};
  EXPECT_EQ(g.MeasureText(unknown, "Korvel", none), 0.0f);
  EXPECT_TRUE(none.Empty());
  g.FillRect({0, 0, 0, 0}, {0, 0, 200, 100}, nullptr);
}

TEST_F(Pixels, BitmapsComeAtTheirScaleAndScaleToAMissingOne) {
  struct Case {
    float backing;
    int expectedScale;
  };
  for (const Case& test : {Case{1.0f, 1}, Case{1.5f, 2}, Case{2.0f, 2}, Case{3.0f, 3}}) {
    g.SetScreenScale(test.backing);
    const IBitmapRef ref = g.LoadBitmap("knob_line.png");
    ASSERT_TRUE(ref.IsValid()) << test.backing;
    EXPECT_EQ(ref.bitmap->scale, test.expectedScale) << test.backing;
    EXPECT_EQ(ref.width, 31);
    EXPECT_EQ(ref.bitmap->width, 31 * test.expectedScale);
    // Drawn at its size: the knob's centre is opaque, its corner is not.
    Region({0, 0, 200, 100});
    g.DrawBitmap(ref, {0, 0, 31, 31}, 0, 0);
    const int s = static_cast<int>(test.backing * 15.5f);
    EXPECT_EQ(A(g.PixelAt(s, s)), 255) << test.backing;
    EXPECT_EQ(A(g.PixelAt(1, 1)), 0) << test.backing;
  }
  EXPECT_EQ(g.LoadBitmap("knob_line.png", 1, false, 3).bitmap, g.LoadBitmap("knob_line.png", 1, false, 3).bitmap);
}

}  // namespace
