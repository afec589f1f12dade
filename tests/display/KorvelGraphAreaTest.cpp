// A frame repaints only the rows the graph's envelopes, spectra or dots reach, now or on
// screen: it must show what repainting the whole editor shows, as they grow and shrink, at
// fractional scales too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "tests/display/EditorHarness.h"

namespace {

// Tones whose level changes with the tick: loud, then silent (the spectra fall row by row as
// the blend forgets them, the envelopes as the loud part scrolls out, the dots at once), then a
// quieter tone at another pitch.
struct Program {
  int tick = 0;
  double operator()(int c, long frame) const {
    const double t = static_cast<double>(frame) / 44100.0;
    const double level = tick < 8 ? 0.9 : (tick < 16 ? 0.0 : 0.05);
    const double hz = (tick < 16 ? 8000.0 : 15000.0) * (1.0 + 0.05 * c);
    return level * std::sin(6.283185307179586 * hz * t);
  }
};

struct Editor {
  EditorHarness h;

  Editor(DisplayDomain domain, float scale) {
    for (KorvelParam p : {KorvelParam::Input3, KorvelParam::Input4}) h.SetParam(p, 1.0);
    h.SetParam(KorvelParam::Domain, static_cast<double>(domain));
    // The last tenth of the history: six ticks of audio across the graph.
    if (domain == DisplayDomain::Time) h.SetParam(KorvelParam::XZoomLow, 0.9);
    h.Open();
    h.gui->ResizeEditor(Korvel::kEditorWidth, Korvel::kEditorHeight, scale, true);
  }
  ~Editor() { h.gui->ResizeEditor(Korvel::kEditorWidth, Korvel::kEditorHeight, 1.0f, true); }

  std::vector<uint8_t> Frame() const {
    int w = 0, rows = 0, rowBytes = 0;
    const uint8_t* p = h.gui->FramePixels(w, rows, rowBytes);
    return p ? std::vector<uint8_t>(p, p + static_cast<size_t>(rows) * rowBytes) : std::vector<uint8_t>();
  }
  float PaintedRows() const {
    float rows = 0.0f;
    for (const graphics::IRect& r : h.gui->LastPaintedPixels()) rows += r.B - r.T;
    return rows;
  }
};

// Over every byte: a repaint of the whole blends the kept grid back and draws it alike within 2
// levels; a column left standing or cut off differs by far more.
int LargestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  int largest = 0;
  for (size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::abs(a[i] - b[i]));
  return largest;
}

}  // namespace

TEST(GraphArea, RepaintingOnlyTheRowsTheGraphReachesShowsWhatAWholeRepaintShows) {
  for (const DisplayDomain domain : {DisplayDomain::Time, DisplayDomain::Freq, DisplayDomain::Phase}) {
    for (const float scale : {1.0f, 1.5f, 2.0f}) {
      SCOPED_TRACE(testing::Message() << "domain " << static_cast<int>(domain) << ", scale " << scale);
      Editor part(domain, scale), whole(domain, scale);
      ASSERT_NE(part.h.gui, nullptr);
      ASSERT_NE(whole.h.gui, nullptr);
      const graphics::IRect graph = part.h.Graph()->GetRect();
      int partial = 0;
      Program program;
      for (; program.tick < 28; ++program.tick) {
        SCOPED_TRACE(testing::Message() << "tick " << program.tick);
        if (program.tick == (domain == DisplayDomain::Freq ? 13 : 20)) {
          // An expose-sized repaint between ticks, as the columns shrink, draws them in one corner
          // only; the larger ones beside it stay on screen and must still be put back later.
          part.h.Feed(400, program);
          whole.h.Feed(400, program);
          const std::vector<graphics::IRect> corner{{graph.L, graph.B - 40.0f, graph.L + 60.0f, graph.B}};
          part.h.gui->DrawDirty(corner);
          whole.h.gui->DrawDirty(corner);
        }
        part.h.Feed(400, program);
        whole.h.Feed(400, program);
        whole.h.gui->SetAllControlsDirty();
        ASSERT_TRUE(part.h.Tick());
        ASSERT_TRUE(whole.h.Tick());
        const std::vector<uint8_t> a = part.Frame(), b = whole.Frame();
        ASSERT_EQ(a.size(), b.size());
        ASSERT_FALSE(a.empty());
        EXPECT_LE(LargestDifference(a, b), 2);
        if (part.PaintedRows() < (graph.B - graph.T) * scale * 0.5f) ++partial;
      }
      EXPECT_GE(partial, 4) << "quiet ticks repaint less than half the graph's rows";
    }
  }
}
