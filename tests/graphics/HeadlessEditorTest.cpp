// The demo editor opened as a host opens it, driven by ticks and input in window pixels,
// read back from the frame buffer; the frames are written as PNG for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "GraphicsTestSupport.h"
#include "graphics/IControl.h"
#include "graphics/platform/headless/IGuiHeadless.h"

namespace {

using graphics::IGuiHeadless;

class HeadlessEditor : public ::testing::Test {
protected:
  void SetUp() override {
    delegate.SetLayoutFunction(graphicstest::DemoLayout);
    delegate.SetGraphicsFactory([this]() -> framework::IEditorView* {
      auto* gui = new IGuiHeadless(delegate, 724, 526, 60, scale);
      gui->SetSystemScale(systemScale);
      gui->SetResponder(responder);
      return gui;
    });
  }
  IGuiHeadless& Gui() { return *static_cast<IGuiHeadless*>(delegate.Graphics()); }
  void Open() {
    ASSERT_NE(delegate.OpenEditor(nullptr), nullptr);
    ASSERT_TRUE(Gui().Tick()) << "the first tick paints every control";
  }
  void WriteFrame(const std::string& name) {
    const std::string path = std::string(KORVEL_TEST_OUTPUT_DIR) + "/" + name + ".png";
    EXPECT_TRUE(Gui().WritePng(path.c_str())) << path;
  }

  graphicstest::TestDelegate delegate;
  float scale = 1.0f;
  float systemScale = 1.0f;
  IGuiHeadless::Responder responder;
};

TEST_F(HeadlessEditor, PaintsTheStockControlsAtScaleOneAndTwo) {
  Open();
  for (float s : {1.0f, 2.0f}) {
    if (s != 1.0f) {
      Gui().ResizeEditor(724, 526, s, true);
      ASSERT_TRUE(Gui().Tick());
    }
    EXPECT_EQ(Gui().PixelWidth(), static_cast<int>(724 * s));
    EXPECT_EQ(Gui().PixelHeight(), static_cast<int>(526 * s));
    EXPECT_EQ(delegate.requestedWidth, static_cast<int>(724 * s));
    // The background is opaque everywhere; the version plate is light.
    EXPECT_EQ(Gui().PixelAt(1, 1) >> 24, 0xFFu);
    EXPECT_GT(Gui().PixelAt(static_cast<int>(652 * s), static_cast<int>(484 * s)) & 0xFF, 0xA0u);
    // Nothing changed, nothing painted.
    EXPECT_FALSE(Gui().Tick());
    WriteFrame(s == 1.0f ? "demo-editor-1x" : "demo-editor-2x");
  }
}

TEST_F(HeadlessEditor, InputInWindowPixelsReachesControlsInUiUnits) {
  scale = 2.0f;
  Open();
  // The Domain knob sits at (47, 452)-(78, 483) in UI units: (124, 935) in pixels.
  Gui().MouseDown(124, 935);
  Gui().MouseMove(124, 835);  // 50 units up over a 31-unit area, gearing 4
  Gui().MouseUp(124, 835);
  ASSERT_GE(delegate.log.size(), 3u);
  EXPECT_EQ(delegate.log.front(), "begin 0");
  EXPECT_EQ(delegate.log.back(), "end 0");
  // 50 / 31 / 4 = 0.403…, shown snapped to the Domain's steps: 0.5 (Freq).
  EXPECT_DOUBLE_EQ(delegate.GetParam(0)->Current(), 1.0);
  EXPECT_FALSE(Gui().CursorHidden()) << "the cursor shows again after the drag";
  EXPECT_TRUE(Gui().Tick());
  // Only the knob and what overlaps it were repainted, in whole pixels.
  for (const graphics::IRect& r : Gui().LastPaintedPixels()) {
    EXPECT_EQ(r.L, std::floor(r.L));
    EXPECT_LT(r.W(), 100.0f);
  }
}

TEST_F(HeadlessEditor, ExactScreenScaleArrivesWithTheFirstTick) {
  systemScale = 1.5f;
  ASSERT_NE(delegate.OpenEditor(nullptr), nullptr);
  EXPECT_EQ(Gui().ScreenScale(), 1.0f) << "opens at the whole scale";
  EXPECT_EQ(Gui().WindowWidth(), 724);
  Gui().Tick();
  EXPECT_EQ(Gui().ScreenScale(), 1.5f);
  EXPECT_EQ(Gui().PixelWidth(), 1086);
  EXPECT_EQ(Gui().WindowWidth(), 1086);
}

TEST_F(HeadlessEditor, ReopensAtTheSizeAndScaleItWasClosedWith) {
  Open();
  Gui().ResizeEditor(724, 526, 2.0f, true);
  delegate.CloseEditor();
  EXPECT_EQ(delegate.Graphics(), nullptr);
  delegate.OpenEditor(nullptr);
  EXPECT_EQ(Gui().DrawScale(), 2.0f);
  EXPECT_EQ(Gui().Width(), 724);
  EXPECT_EQ(Gui().PixelWidth(), 1448);
  EXPECT_EQ(delegate.opened, 2);
}

TEST_F(HeadlessEditor, TextEntryIsAnsweredByTheResponderAtTheNextTick) {
  responder.textEntry = [](const IGuiHeadless::TextEntryRequest& request) -> std::optional<std::string> {
    EXPECT_EQ(request.text, "0.50");
    EXPECT_EQ(request.paramIdx, 4);
    return std::string("0.25");
  };
  Open();
  // The Opacity caption (552, 409)-(592, 421) shows parameter 4 ("Level").
  Gui().MouseDown(572, 415);
  Gui().MouseUp(572, 415);
  ASSERT_NE(Gui().TextEntry(), nullptr);
  EXPECT_FALSE(Gui().Tick()) << "the tick that resolves an entry paints nothing";
  EXPECT_EQ(Gui().TextEntry(), nullptr);
  EXPECT_DOUBLE_EQ(delegate.GetParam(4)->Current(), 0.25);
  EXPECT_TRUE(Gui().Tick());
}

TEST_F(HeadlessEditor, AKnobDragHidesAndLocksTheCursorWhereItWent) {
  Open();
  Gui().MouseMove(571, 467);
  Gui().MouseDown(571, 467);
  EXPECT_TRUE(Gui().CursorHidden());
  EXPECT_TRUE(Gui().CursorLocked());
  const double start = delegate.GetParam(4)->Current();
  Gui().MouseMove(571, 457);
  // The cursor went back to 467 after the first move, so this one is 20 units up, not 10.
  Gui().MouseMove(571, 447);
  EXPECT_NEAR(delegate.GetParam(4)->Current(), start + 30.0 / 31.0 / 4.0, 1e-9);
  Gui().MouseUp(571, 447);
  EXPECT_FALSE(Gui().CursorHidden());
  float x = 0, y = 0;
  Gui().MouseLocation(x, y);
  EXPECT_EQ(x, 571.0f);
  EXPECT_EQ(y, 467.0f) << "shown again where it was hidden";
}

TEST_F(HeadlessEditor, TextEntryIsCancelledByTheWheelAndKeysGoToTheHostWhenUnused) {
  int asked = 0;
  responder.textEntry = [&asked](const IGuiHeadless::TextEntryRequest&) -> std::optional<std::string> {
    ++asked;
    return std::string("0.9");
  };
  Open();
  Gui().MouseDown(572, 415);
  Gui().MouseUp(572, 415);
  ASSERT_NE(Gui().TextEntry(), nullptr);
  EXPECT_FALSE(Gui().Wheel(10, 10, 120));
  Gui().Tick();
  EXPECT_EQ(asked, 0) << "cancelled before the user confirmed";
  EXPECT_DOUBLE_EQ(delegate.GetParam(4)->Current(), 0.5);
  graphics::IKeyEvent key;
  key.vk = 0x20;
  EXPECT_FALSE(Gui().KeyDown(key));
  EXPECT_FALSE(delegate.KeyDownFromHost(key));
}

TEST_F(HeadlessEditor, AMiddleClickOnAKnobLeavesNothingBehind) {
  Open();
  // The Level knob (556, 452)-(587, 483), then a click on the Domain knob (47, 452)-(78, 483).
  Gui().MouseDown(571, 467, IGuiHeadless::MouseButton::Middle);
  EXPECT_TRUE(Gui().CursorHidden());
  Gui().MouseUp(571, 467, IGuiHeadless::MouseButton::Middle);
  EXPECT_FALSE(Gui().CursorHidden());
  EXPECT_FALSE(Gui().CursorLocked());
  Gui().MouseDown(62, 470);
  Gui().MouseUp(62, 470);
  EXPECT_EQ(delegate.log, (std::vector<std::string>{"begin 4", "end 4", "begin 0", "end 0"}));
}

TEST_F(HeadlessEditor, DragsAndWheelTurnsNameTheButtonsHeld) {
  Open();
  auto* probe = static_cast<graphicstest::InputProbe*>(Gui().AddControl(new graphicstest::InputProbe({0, 0, 40, 40})));
  using Button = IGuiHeadless::MouseButton;
  Gui().Wheel(10, 10, 120);
  for (Button held : {Button::Left, Button::Right}) {
    Gui().MouseDown(10, 10, held);
    Gui().MouseMove(12, 14);
    Gui().Wheel(12, 14, 120);
    Gui().MouseUp(12, 14, held);
  }
  // A middle drag is no drag (neither button is held): the pointer hovers.
  Gui().MouseDown(10, 10, Button::Middle);
  Gui().MouseMove(12, 14);
  Gui().MouseUp(12, 14, Button::Middle);
  EXPECT_EQ(probe->log, (std::vector<std::string>{"wheel", "drag left", "wheel left", "drag right", "wheel right"}));
}

TEST_F(HeadlessEditor, WheelNotchesAreWholeSystemUnits) {
  Open();
  const double before = delegate.GetParam(4)->Current();
  EXPECT_TRUE(Gui().Wheel(571, 467, 60)) << "half a notch reaches the knob as 0";
  EXPECT_DOUBLE_EQ(delegate.GetParam(4)->Current(), before);
  Gui().Wheel(571, 467, 120);
  EXPECT_NEAR(delegate.GetParam(4)->Current(), before + 0.01, 1e-9);
}

}  // namespace

namespace {

// A still panel and a spot that moves over it every frame, the spot keeping its backdrop. A
// striped panel (a stripe one unit wide every five) is too busy to keep as runs.
struct Panel final : graphics::IControl {
  using IControl::IControl;
  void Draw(graphics::IGui& g) override {
    g.FillRect(colour, drawRect);
    if (striped)
      for (float x = drawRect.L; x < drawRect.R; x += 5.0f) g.FillRect(kStripe, {x, drawRect.T, x + 1.0f, drawRect.B});
    ++draws;
  }
  // What it shows at x (UI units, the panel starting at 0).
  uint32_t PixelAt(float x) const { return striped && static_cast<int>(x) % 5 == 0 ? 0xFFC8C800u : 0xFF0000C8u; }
  static constexpr graphics::IColour kStripe{255, 200, 200, 0};
  graphics::IColour colour{255, 0, 0, 200};
  bool striped = false;
  int draws = 0;
};

// Marks over the spot: an anti-aliased translucent diagonal and circle, and an opaque bar.
struct Marks final : graphics::IControl {
  using IControl::IControl;
  void Draw(graphics::IGui& g) override {
    g.DrawLine({160, 255, 255, 255}, 12, 12, 88, 47);
    g.DrawCircle({200, 40, 220, 90}, 50, 30, 17.5f);
    g.FillRect(barColour, {60, barY, 80, barY + 4});
    ++draws;
  }
  graphics::IColour barColour{255, 0, 255, 0};
  float barY = 40;
  int draws = 0;
};

struct Spot final : graphics::IControl {
  explicit Spot(const graphics::IRect& r) : IControl(r) { SetKeepsBackdrop(true); }
  graphics::IRect DirtyArea() const override { return band.Empty() ? drawRect : band; }
  void Draw(graphics::IGui& g) override {
    g.FillRect({255, 255, 0, 0}, {x, 20, x + 4, 24});
    // As the scope places its tip while it draws.
    if (follower && follower->barY != x) {
      follower->barY = x;
      follower->MarkDirty(false);
    }
  }
  float x = 20;
  Marks* follower = nullptr;
  graphics::IRect band;  // the part it names as changing, when set
};

// The panel, the spot keeping its backdrop, and (when asked) the marks over them, at each scale.
class KeptBackdrop : public HeadlessEditor {
protected:
  void Lay(bool withMarks) {
    delegate.SetLayoutFunction([this, withMarks](graphics::IGui& gui) {
      panel = static_cast<Panel*>(gui.AddControl(new Panel({0, 0, 100, 60})));
      spot = static_cast<Spot*>(gui.AddControl(new Spot({10, 10, 90, 50})));
      if (withMarks) marks = static_cast<Marks*>(gui.AddControl(new Marks({0, 0, 100, 60})));
    });
    Open();
  }
  void SetScale(float s) {
    shownScale = s;
    Gui().ResizeEditor(724, 526, s, true);
    Gui().Tick();
  }
  uint32_t At(float x, float y) {
    return Gui().PixelAt(static_cast<int>(x * shownScale), static_cast<int>(y * shownScale));
  }
  void MoveSpot(float x) {
    spot->x = x;
    spot->MarkDirty(false);
    ASSERT_TRUE(Gui().Tick());
  }

  Panel* panel = nullptr;
  Spot* spot = nullptr;
  Marks* marks = nullptr;
  float shownScale = 1.0f;
};

}  // namespace

// Under a control that keeps its backdrop, the panel is drawn once and put back on every frame
// (no trail where the spot was), and drawn again as soon as it changes (never a stale copy).
TEST_F(KeptBackdrop, IsPutBackUntilWhatIsBelowChanges) {
  Lay(false);
  for (float s : {1.0f, 2.0f}) {
    SCOPED_TRACE(s);
    SetScale(s);
    MoveSpot(20);  // the first frame of the spot alone keeps what is below it
    const int kept = panel->draws;
    for (int frame = 1; frame < 5; ++frame) {
      MoveSpot(20.0f + 10.0f * static_cast<float>(frame));
      EXPECT_EQ(At(spot->x + 1, 21), 0xFFFF0000u);
      EXPECT_EQ(At(spot->x - 8, 21), 0xFF0000C8u) << "the spot left no trail";
    }
    EXPECT_EQ(panel->draws, kept) << "the panel was put back, not drawn";
    panel->colour = {255, 0, 200, 0};
    panel->MarkDirty(false);
    MoveSpot(20);
    MoveSpot(30);
    EXPECT_EQ(At(70, 21), 0xFF00C800u) << "the changed panel shows under the spot";
    EXPECT_EQ(At(5, 5), 0xFF00C800u);
    panel->colour = {255, 0, 0, 200};
    panel->MarkDirty(false);
  }
}

// A panel too busy to keep as runs is kept as a copy, and put back the same way.
TEST_F(KeptBackdrop, ABusyPanelIsKeptAsACopyAndPutBackAsWell) {
  Lay(false);
  panel->striped = true;
  panel->MarkDirty(false);
  for (float s : {1.0f, 2.0f}) {
    SCOPED_TRACE(s);
    SetScale(s);
    MoveSpot(20);
    const int kept = panel->draws;
    for (int frame = 1; frame < 5; ++frame) {
      MoveSpot(20.0f + 10.0f * static_cast<float>(frame));
      // Where the spot was: a stripe and the ground beside it.
      for (const float x : {spot->x - 9.5f, spot->x - 8.5f}) EXPECT_EQ(At(x, 21), panel->PixelAt(x)) << x;
    }
    EXPECT_EQ(panel->draws, kept) << "the panel was put back, not drawn";
  }
}

// What is drawn over the kept backdrop's owner is kept too once it stands still for a frame,
// and blended back as it was drawn (within 2 levels of drawing it); a change to it shows at
// once, even one the owner makes while it draws.
TEST_F(KeptBackdrop, WhatIsDrawnOverTheOwnerIsBlendedBackUntilItChanges) {
  Lay(true);
  for (float s : {1.0f, 2.0f}) {
    SCOPED_TRACE(s);
    SetScale(s);
    const auto frame = [&] {
      std::vector<uint32_t> pixels;
      for (int y = 0; y < static_cast<int>(60 * s); ++y)
        for (int x = 0; x < static_cast<int>(100 * s); ++x) pixels.push_back(Gui().PixelAt(x, y));
      return pixels;
    };
    marks->MarkDirty(false);
    MoveSpot(40);  // drawn as it is: the marks just changed
    const std::vector<uint32_t> drawn = frame();
    MoveSpot(30);  // the marks stood still: kept
    const int kept = marks->draws;
    MoveSpot(50);
    MoveSpot(40);
    EXPECT_EQ(marks->draws, kept) << "the marks were blended back, not drawn";
    const std::vector<uint32_t> blended = frame();
    int worst = 0;
    for (size_t i = 0; i < drawn.size(); ++i)
      for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(static_cast<int>(drawn[i] >> shift & 0xFF) -
                                         static_cast<int>(blended[i] >> shift & 0xFF)));
    EXPECT_LE(worst, 2);
    EXPECT_EQ(At(70, 41), 0xFF00FF00u);

    marks->barColour = {255, 255, 255, 0};
    marks->MarkDirty(false);
    MoveSpot(30);
    EXPECT_EQ(At(70, 41), 0xFFFFFF00u) << "the changed marks show";
    MoveSpot(40);
    EXPECT_EQ(At(70, 41), 0xFFFFFF00u) << "and are kept as they are now";

    spot->follower = marks;
    MoveSpot(35);
    EXPECT_EQ(At(70, 36), 0xFFFFFF00u) << "the bar the spot moved shows in the same frame";
    EXPECT_NE(At(70, 41), 0xFFFFFF00u) << "and not where it was";
    spot->follower = nullptr;
    marks->barY = 40;
    marks->barColour = {255, 0, 255, 0};
    marks->MarkDirty(false);
  }
}

// An owner that names the part it changes is painted and shown there alone while the pixels
// below and above it stay as kept; a change below or above it paints it whole, keeping anew.
TEST_F(KeptBackdrop, AnOwnerIsPaintedOnlyWhereItSaysItChanges) {
  Lay(true);
  spot->band = {10, 18, 90, 26};
  for (float s : {1.0f, 2.0f}) {
    SCOPED_TRACE(s);
    SetScale(s);
    const auto whole = [&](const graphics::IRect& r) {
      return graphics::IRect{std::floor((r.L - 0.75f) * s), std::floor((r.T - 0.75f) * s), std::ceil((r.R + 0.75f) * s),
                             std::ceil((r.B + 0.75f) * s)};
    };
    const auto painted = [&] { return Gui().LastPaintedPixels(); };
    // Row 23 at x 31 and 41 is clear of the marks: the panel, or the spot over it.
    MoveSpot(60);
    const uint32_t ground = At(31, 23);
    MoveSpot(20);  // the first frames keep what is below the spot and what is over it
    MoveSpot(30);
    EXPECT_EQ(painted(), std::vector<graphics::IRect>{whole(spot->band)});
    EXPECT_EQ(At(31, 23), 0xFFFF0000u);
    MoveSpot(40);
    EXPECT_EQ(painted(), std::vector<graphics::IRect>{whole(spot->band)});
    EXPECT_EQ(At(31, 23), ground) << "where the spot was is put back";
    EXPECT_EQ(At(41, 23), 0xFFFF0000u);

    panel->MarkDirty(false);
    MoveSpot(30);
    EXPECT_EQ(painted(), (std::vector<graphics::IRect>{whole(panel->GetRect()), whole(spot->GetRect())}));
    MoveSpot(40);
    EXPECT_EQ(painted(), std::vector<graphics::IRect>{whole(spot->GetRect())}) << "the marks are kept anew";
    MoveSpot(30);
    EXPECT_EQ(painted(), std::vector<graphics::IRect>{whole(spot->band)});
    marks->MarkDirty(false);
    MoveSpot(40);
    EXPECT_EQ(painted(), (std::vector<graphics::IRect>{whole(spot->GetRect()), whole(marks->GetRect())}));
    EXPECT_EQ(At(31, 23), ground);
    EXPECT_EQ(At(41, 23), 0xFFFF0000u);
  }
}
