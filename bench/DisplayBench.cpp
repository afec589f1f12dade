// One editor frame as the display tick runs it, at 48 kHz with 800 new frames per tick:
// - WindowFrame: drain, draw the dirty regions and copy them to a real X11 window (a private
//   Xvfb, through the same frame copy the X11 editor uses: shared memory where offered);
// - FullFrame: drain and draw, no window;
// - GraphOnly: the graph's drain and drawing calls into a backend that discards them: our own
//   computation. FullFrame − GraphOnly is the drawing's share, WindowFrame − FullFrame the copy's.
// The Quiet cases tick a window whose audio stopped, or whose picture is frozen.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "tests/support/X11TestServer.h"
#include "tests/display/EditorHarness.h"
// Xlib last: its macros clash with our names.
#include "graphics/platform/x11/X11FrameCopy.h"

namespace {

class DiscardingGui final : public graphics::IGuiHeadless {
public:
  explicit DiscardingGui(framework::IGuiEditorDelegate& owner) : IGuiHeadless(owner, 724, 526, 60, 1.0f) {}
  void PathMoveTo(float, float) override {}
  void PathLineTo(float, float) override {}
  void PathClose() override {}
  void PathStroke(const graphics::IPaintPattern&, float, const graphics::IStrokeStyle&, const graphics::IBlendSpec*) override {}
  void PathFill(const graphics::IPaintPattern&, const graphics::IFillStyle&, const graphics::IBlendSpec*) override {}
  void FillColumns(const graphics::IColour&, float, const float*, const float*, int) override {}
  void FillRects(const graphics::IColour&, const graphics::IRect*, int) override {}
  void DrawColumnLine(const graphics::IColour&, float, const float*, int) override {}
};

struct Setup {
  int domain;
  int channels;
  int fftIndex;  // 4 → 4096, 6 → 16384
  float scale;
};

void Prepare(EditorHarness& h, const Setup& s) {
  for (int c = 0; c < 4; ++c) h.SetParam(static_cast<KorvelParam>(ParamIdx(KorvelParam::Input1) + c), c < s.channels);
  h.SetParam(KorvelParam::Domain, s.domain);
  h.SetParam(KorvelParam::FftSize, s.fftIndex);
  h.SetParam(KorvelParam::Opacity, 0.75);
  if (s.domain == 1) {
    h.SetParam(KorvelParam::XZoomLow, 0.0);
    h.SetParam(KorvelParam::XZoomHigh, 0.75);
  }
  h.Open();
  h.gui->ResizeEditor(Korvel::kEditorWidth, Korvel::kEditorHeight, s.scale, true);
  for (int i = 0; i < 70; ++i) {
    h.Feed(800);
    h.Tick();
  }
}

// A window on the process's private X server that shows the frames: drawn into its shared
// image, as the X11 editor does.
class ScreenWindow {
public:
  explicit ScreenWindow(graphics::IGuiHeadless& shown) : gui(shown) {
    if (!x11test::ProcessServer(&failure)) return;
    user = std::make_unique<x11test::TestConnection>(x11test::ProcessServer()->Name());
    if (!user->Connected()) {
      failure = "no connection to the X server";
      return;
    }
    Display* display = user->Display();
    window = user->MakeParent(gui.PixelWidth(), gui.PixelHeight());
    const int screen = DefaultScreen(display);
    copy = std::make_unique<graphics::X11FrameCopy>(display, window, DefaultVisual(display, screen),
                                                    DefaultDepth(display, screen));
    gui.SetFrameMemory(copy.get());
  }
  ~ScreenWindow() {
    gui.SetFrameMemory(nullptr);
    copy.reset();
    if (window) user->Destroy(window);
  }
  bool Ready() const noexcept { return copy != nullptr; }
  bool SharedMemory() const noexcept { return copy && copy->IsLentFrame(gui.FrameBuffer()); }
  const std::string& Failure() const noexcept { return failure; }

  // Before drawing into the shared image: the server has read the last frame.
  void Settle() { copy->Finish(); }
  // What the last tick painted, as the X11 editor shows it.
  void Show() {
    const uint8_t* pixels = gui.FrameBuffer() + graphics::IGuiSkia::kHeaderBytes;
    for (const graphics::IRect& r : gui.LastPaintedPixels()) copy->Put(pixels, gui.PixelWidth(), gui.PixelHeight(), r);
  }

private:
  graphics::IGuiHeadless& gui;
  std::string failure;
  std::unique_ptr<x11test::TestConnection> user;
  graphics::XId window = 0;
  std::unique_ptr<graphics::X11FrameCopy> copy;
};

// Ticks the editor, showing what each tick paints in the window; feed: new audio before each tick.
void TickIntoWindow(benchmark::State& state, EditorHarness& h, bool feed) {
  ScreenWindow screen(*h.gui);
  if (!screen.Ready()) {
    state.SkipWithError(screen.Failure().c_str());
    return;
  }
  int64_t drawn = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (feed) h.Feed(800);
    state.ResumeTiming();
    screen.Settle();
    if (h.Tick()) {
      screen.Show();
      ++drawn;
    }
  }
  state.counters["drawn"] = benchmark::Counter(static_cast<double>(drawn), benchmark::Counter::kAvgIterations);
  state.counters["shm"] = screen.SharedMemory() ? 1 : 0;
}

void WindowFrame(benchmark::State& state, Setup s) {
  EditorHarness h;
  Prepare(h, s);
  TickIntoWindow(state, h, true);
}

void FullFrame(benchmark::State& state, Setup s) {
  EditorHarness h;
  Prepare(h, s);
  for (auto _ : state) {
    state.PauseTiming();
    h.Feed(800);
    state.ResumeTiming();
    h.Tick();
  }
}

void GraphOnly(benchmark::State& state, Setup s) {
  EditorHarness h;
  Prepare(h, s);
  DiscardingGui g(*h.korvel);
  for (auto _ : state) {
    state.PauseTiming();
    h.Feed(800);
    state.ResumeTiming();
    h.korvel->ApplyPendingSettings();
    h.Graph()->Draw(g);
  }
}

// Ticks with nothing new to show: the transport stopped, or the picture frozen while audio runs.
void QuietWindow(benchmark::State& state, Setup s, bool frozen) {
  EditorHarness h;
  Prepare(h, s);
  if (frozen) h.korvel->SetFrozen(true, true);
  h.Tick();
  TickIntoWindow(state, h, frozen);
}

#define KORVEL_FRAME_CASE(name, ...)                                                               \
  BENCHMARK_CAPTURE(WindowFrame, name, Setup{__VA_ARGS__})->Unit(benchmark::kMicrosecond);         \
  BENCHMARK_CAPTURE(FullFrame, name, Setup{__VA_ARGS__})->Unit(benchmark::kMicrosecond);           \
  BENCHMARK_CAPTURE(GraphOnly, name, Setup{__VA_ARGS__})->Unit(benchmark::kMicrosecond)

KORVEL_FRAME_CASE(time_1ch_scale1, 0, 1, 4, 1.0f);
KORVEL_FRAME_CASE(time_4ch_scale1, 0, 4, 4, 1.0f);
KORVEL_FRAME_CASE(freq_4ch_fft4096_scale1, 1, 4, 4, 1.0f);
KORVEL_FRAME_CASE(freq_4ch_fft16384_scale1, 1, 4, 6, 1.0f);
KORVEL_FRAME_CASE(phase_2ch_scale1, 2, 2, 4, 1.0f);
KORVEL_FRAME_CASE(phase_4ch_scale1, 2, 4, 4, 1.0f);
KORVEL_FRAME_CASE(time_1ch_scale2, 0, 1, 4, 2.0f);
KORVEL_FRAME_CASE(time_4ch_scale2, 0, 4, 4, 2.0f);
KORVEL_FRAME_CASE(freq_4ch_fft4096_scale2, 1, 4, 4, 2.0f);
KORVEL_FRAME_CASE(freq_4ch_fft16384_scale2, 1, 4, 6, 2.0f);
KORVEL_FRAME_CASE(phase_2ch_scale2, 2, 2, 4, 2.0f);
KORVEL_FRAME_CASE(phase_4ch_scale2, 2, 4, 4, 2.0f);

BENCHMARK_CAPTURE(QuietWindow, audio_stopped_time_4ch_scale2, Setup{0, 4, 4, 2.0f}, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(QuietWindow, frozen_time_4ch_scale2, Setup{0, 4, 4, 2.0f}, true)->Unit(benchmark::kMicrosecond);

}  // namespace
