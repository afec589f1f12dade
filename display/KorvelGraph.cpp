// The graph's frame cycle, domain switching and mouse handling.
#include "display/KorvelGraph.h"

#include <algorithm>
#include <cmath>

#include "display/Korvel.h"
#include "display/TipControl.h"
#include "engine/ScopeMath.h"
#include "framework/IParam.h"
#include "graphics/IGui.h"

using graphics::IColour;
using graphics::IGui;
using graphics::IMouseModifiers;
using graphics::IRect;

namespace {

// The frozen marker's line colour; white is for the two lines beside the marker while it is
// dragged or the pointer is near it.
constexpr IColour kMarkerColour{255, 32, 128, 216};
constexpr IColour kWhite{255, 255, 255, 255};

// Double-click zoom per domain: Freq shows the history fraction 0 … 0.75, the other domains 0.5 …
// 1.0, both with yZoom 0.5.
constexpr KorvelGraph::Zoom kFreqDefaultZoom{0.0, 0.75, 0.5};
constexpr KorvelGraph::Zoom kDefaultZoom{0.5, 1.0, 0.5};

// Pointer positions only become int pixels within a sane range, whatever the platform sends.
int PixelOf(float v) noexcept { return std::isfinite(v) ? static_cast<int>(std::clamp(v, -1.0e6f, 1.0e6f)) : -1; }

}  // namespace

// The column count is fixed here: the width truncated, e.g. 640.7 → 640, and 0 for a width below
// 1, NaN or huge. Every envelope and column vector is sized to it once. The shown rows start as
// the whole graph, so the first DirtyArea covers it all.
KorvelGraph::KorvelGraph(const IRect& rect, Korvel* korvel) : IControl(rect), plugin(korvel) {
  // Drawn on every frame with audio; the panel beneath it stays as it is.
  SetKeepsBackdrop(true);
  const float w = rect.R - rect.L;
  columns = w >= 1.0f && w < 1.0e6f ? static_cast<int>(w) : 0;
  for (auto& top : envelopeTop) top.assign(static_cast<size_t>(columns), 0.0f);
  for (auto& bottom : envelopeBottom) bottom.assign(static_cast<size_t>(columns), 0.0f);
  for (auto& tops : columnTop) tops.assign(static_cast<size_t>(columns), 0.0f);
  for (auto& bottoms : columnBottom) bottoms.assign(static_cast<size_t>(columns), 0.0f);
  nextTop = shownTop = rect.T;
  nextBottom = shownBottom = rect.B;
  phaseDots.resize(2 * kPhaseDots);
  mapper.BuildTable(8192);
  UpdateYScale();
  UpdateFrequencyRange();
}

void KorvelGraph::UpdateYScale() noexcept {
  // Pixels per unit of level: half the whole-pixel height, because time traces are centred,
  // divided by LevelRange(yZoom). For example, a height of 301.5 gives 301 × 0.5 / LevelRange.
  yScale = static_cast<float>(static_cast<int>(drawRect.B - drawRect.T)) * 0.5f / static_cast<float>(LevelRange(zoom.yZoom));
}

void KorvelGraph::UpdateFrequencyRange() {
  // Copies the computed bin range and edge frequencies, then rebuilds the mapper for fftSize / 2
  // bins, e.g. 2048 at size 4096.
  const FrequencyRange r = ComputeFrequencyRange(zoom.xZoomLow, zoom.xZoomHigh, fftSize, referenceRate);
  firstBin = r.firstBin;
  lastBin = r.lastBin;
  lowHz = r.lowHz;
  highHz = r.highHz;
  mapper.BuildTable(fftSize / 2);
}

// d is clamped to 0 … 2. Switching to the current domain returns before anything is reset. A
// domain not yet visited loads Zoom's defaults (0.5, 1.0, 0.5).
void KorvelGraph::SwitchDomain(int d) {
  d = ClampDomain(d);
  if (d == domain) return;
  savedZoom[static_cast<size_t>(domain)] = zoom;
  domain = d;
  zoom = savedZoom[static_cast<size_t>(d)];
  if (d != static_cast<int>(DisplayDomain::Time)) marker = -1.0;
  UpdateYScale();
  UpdateFrequencyRange();
  // Envelopes restart flat at the bottom for spectra and at the middle row otherwise, so no column
  // keeps a height from the old domain.
  const float y0 = d == static_cast<int>(DisplayDomain::Freq) ? drawRect.B : (drawRect.T + drawRect.B) * 0.5f;
  for (auto& top : envelopeTop) std::fill(top.begin(), top.end(), y0);
  for (auto& bottom : envelopeBottom) std::fill(bottom.begin(), bottom.end(), y0);
  MarkDirty(false);
}

// The domain is taken first, so the zoom it loads is then compared with the plugin's and replaced
// if any of the three values differs exactly. Only a zoom change forces a full redraw. A new FFT
// size or rate only recomputes the bins. ::HoldLevel picks the free function, which the member
// HoldLevel() would otherwise hide.
void KorvelGraph::TakeSettings() {
  const int d = plugin->domain.load(std::memory_order_relaxed);
  if (d != domain) SwitchDomain(d);
  const Zoom wanted{plugin->xZoomLow.load(std::memory_order_relaxed), plugin->xZoomHigh.load(std::memory_order_relaxed),
                    plugin->yZoom.load(std::memory_order_relaxed)};
  if (wanted.xZoomLow != zoom.xZoomLow || wanted.xZoomHigh != zoom.xZoomHigh || wanted.yZoom != zoom.yZoom) {
    zoom = wanted;
    UpdateYScale();
    UpdateFrequencyRange();
    fullRedraw = true;
    MarkDirty(false);
  }
  const double rate = plugin->referenceRate.load(std::memory_order_relaxed);
  if (plugin->ActiveFftSize() != fftSize || rate != referenceRate) {
    fftSize = plugin->ActiveFftSize();
    referenceRate = rate;
    UpdateFrequencyRange();
  }
  const double holdDb = plugin->holdDb.load(std::memory_order_relaxed);
  holdLevel = ::HoldLevel(holdDb);
}

// While frozen nothing is drained, so newFrames is 0 and the rings are not read. nextTop and
// nextBottom start crossed (top at the bottom), so the min/max below can only narrow them onto
// what is drawn.
void KorvelGraph::Prepare() {
  if (!plugin) return;
  TakeSettings();
  const int newFrames = frozen ? 0 : plugin->DrainSamples();
  const bool time = domain == static_cast<int>(DisplayDomain::Time);
  const bool freq = domain == static_cast<int>(DisplayDomain::Freq);
  // The marker spans the graph.
  bool rowsKnown = !(time && frozen && marker >= 0.0);
  nextTop = drawRect.B;
  nextBottom = drawRect.T;
  phaseCount = {};
  lineSamples = {};
  // 3 … 0, as they are drawn: a trace that Hold places rebuilds those after it.
  for (int c = Korvel::kChannels - 1; c >= 0; --c) {
    const auto i = static_cast<size_t>(c);
    const KorvelChannel* channel = DrawnChannel(c);
    // Short-circuits by domain: only Time runs PrepareTrace and only Freq runs MapSpectrum. In
    // Phase every channel stays without columns.
    columnsReady[i] = channel && ((time && PrepareTrace(*channel, c, newFrames)) || (freq && MapSpectrum(*channel, c)));
    if (channel && !columnsReady[i] && time) rowsKnown = false;  // the line view
    // The columns > 0 check matters because min_element on an empty vector returns end, which must
    // not be dereferenced.
    if (columnsReady[i] && columns > 0) {
      nextTop = std::min(nextTop, *std::min_element(columnTop[i].begin(), columnTop[i].end()));
      nextBottom = std::max(nextBottom, *std::max_element(columnBottom[i].begin(), columnBottom[i].end()));
    }
    // Pairs (3, 2) and (1, 0), made by the upper channel.
    const KorvelChannel* below = c % 2 == 1 ? DrawnChannel(c - 1) : nullptr;
    if (domain != static_cast<int>(DisplayDomain::Phase) || !channel || !below) continue;
    PreparePhase(*channel, *below, c / 2);
    const graphics::IRect* dots = phaseDots.data() + (c / 2) * kPhaseDots;
    for (int d = 0; d < phaseCount[static_cast<size_t>(c / 2)]; ++d) {
      nextTop = std::min(nextTop, dots[d].T);
      nextBottom = std::max(nextBottom, dots[d].B);
    }
  }
  // With nothing drawn the rows collapse to the bottom edge, so only what was shown before is
  // dirty.
  if (nextBottom < nextTop) nextTop = nextBottom = drawRect.B;  // nothing to draw
  if (!rowsKnown) {
    nextTop = drawRect.T;
    nextBottom = drawRect.B;
  }
  prepared = true;
}

// NoteShown must run before prepared is cleared, because it calls DirtyArea, which falls back to
// the whole graph when unprepared. The marker is drawn after the channels, so it stays on top.
void KorvelGraph::Draw(IGui& g) {
  if (plugin) {
    if (!prepared) Prepare();
    DrawChannels(g);
  }
  NoteShown(g.DrawArea());
  prepared = false;
  DrawMarker(g);
  HandTip();
  fullRedraw = false;
}

// The union of the rows last shown and the rows about to be drawn, each widened by 2 px and kept
// inside the graph. For example, shownTop 100 and nextTop 120 give a top of 98.
IRect KorvelGraph::DirtyArea() const {
  if (!prepared) return drawRect;
  return {drawRect.L, ContentTop(std::min(shownTop, nextTop)), drawRect.R,
          ContentBottom(std::max(shownBottom, nextBottom))};
}

// A span's end rows are covered in part, the outline reaches half its width past a top, and its
// anti-aliasing a pixel more.
float KorvelGraph::ContentTop(float top) const noexcept { return std::max(drawRect.T, top - 2.0f); }
float KorvelGraph::ContentBottom(float bottom) const noexcept { return std::min(drawRect.B, bottom + 2.0f); }

// Only a repaint of all the old and the new columns leaves nothing but the new on screen; a
// smaller one (an expose) may leave old columns beside the new.
void KorvelGraph::NoteShown(const IRect& area) noexcept {
  // A repaint covering the whole dirty area makes the new rows the shown ones. A partial repaint
  // only widens them, e.g. shown 50 … 90 plus next 70 … 120 gives 50 … 120.
  const bool all = area.Contains(DirtyArea());
  shownTop = all ? nextTop : std::min(shownTop, nextTop);
  shownBottom = all ? nextBottom : std::max(shownBottom, nextBottom);
}

const KorvelChannel* KorvelGraph::DrawnChannel(int c) const noexcept {
  const KorvelChannel* channel = plugin->Channel(c);
  return channel && channel->enabled.load(std::memory_order_relaxed) ? channel : nullptr;
}

void KorvelGraph::DrawChannels(IGui& g) {
  // Channels are drawn from 3 down to 0, so channel 0 is painted last and ends on top.
  for (int c = Korvel::kChannels - 1; c >= 0; --c) {
    const KorvelChannel* channel = DrawnChannel(c);
    if (!channel) continue;
    switch (static_cast<DisplayDomain>(domain)) {
      case DisplayDomain::Time: DrawTimeTrace(g, *channel, c); break;
      case DisplayDomain::Freq: DrawSpectrum(g, *channel, c); break;
      case DisplayDomain::Phase:
        // Pairs (3, 2) and (1, 0); the lower channel of a pair draws nothing of its own.
        if (c % 2 == 1)
          if (const KorvelChannel* below = DrawnChannel(c - 1)) DrawPhase(g, *channel, *below, c / 2);
        break;
    }
  }
}

void KorvelGraph::DrawMarker(IGui& g) {
  // The marker is drawn only when frozen, placed, and in Time. The white lines either side are
  // skipped within 2 px of an edge.
  if (!frozen || marker < 0.0 || domain != static_cast<int>(DisplayDomain::Time)) return;
  const auto x = static_cast<float>(MarkerColumn());
  const float t = drawRect.T, b = drawRect.B;
  g.DrawLine(kMarkerColour, x, t, x, b);
  if (!draggingMarker && !NearMarker()) return;
  if (x > drawRect.L + 2.0f) g.DrawLine(kWhite, x - 1.0f, t, x - 1.0f, b);
  if (x < drawRect.R - 2.0f) g.DrawLine(kWhite, x + 1.0f, t, x + 1.0f, b);
}

void KorvelGraph::HandTip() {
  if (!tip) return;
  const float x = static_cast<float>(tipX), y = static_cast<float>(tipY);
  const IRect& r = drawRect;
  // The tip follows the pointer only in Freq and inside an inset of 2 px at the sides, 15 at the
  // top and 5 at the bottom. Elsewhere it gets -1, -1 and 0, the same call OnMouseOut makes.
  if (domain == static_cast<int>(DisplayDomain::Freq) && r.L + 2.0f < x && x < r.R - 2.0f && r.T + 15.0f < y &&
      y < r.B - 5.0f) {
    tip->Show(tipX, tipY, FrequencyAt(x));
  } else {
    tip->Show(-1, -1, 0.0);
  }
}

// The spectrum is drawn on a warped axis: column x shows the bin whose warp value
// N^(−bin / N) lies that far between those of the first and last shown bins. Inverting that
// gives the frequency the axis labels show at x (a straight line from lowHz to highHz would not).
double KorvelGraph::FrequencyAt(float x) const noexcept {
  const double where = (x - drawRect.L) / (drawRect.R - drawRect.L);
  const double n = fftSize;
  const int last = lastBin - 1;
  // This is a linear fallback when fftSize < 2 or fewer than two bins are shown. Unlike the warped
  // branch, where is not clamped here.
  if (n < 2.0 || last <= firstBin) return where * (highHz - lowHz) + lowHz;
  const double logN = std::log(n);
  const double a = std::exp(-firstBin / n * logN);
  const double b = std::exp(-last / n * logN);
  const double t = a + std::clamp(where, 0.0, 1.0) * (b - a);
  // Solving t = N^(−bin/N) gives bin/N × rate. Worked example: N 4096, bins 0 … 2047, rate 48000,
  // x at mid-width. Then a = 1, b ≈ 0.0157, t ≈ 0.508, and the result is ≈ 0.0815 × 48000 ≈ 3911
  // Hz.
  return -std::log(t) / logN * referenceRate;
}

int KorvelGraph::MarkerColumn() const noexcept {
  const double span = zoom.xZoomHigh - zoom.xZoomLow;
  // The marker is clamped into the zoom window, ordered by min and max in case low exceeds high. A
  // zero or negative span puts it at the left edge. The column then stays between L+1 and R−2.
  const double m = std::clamp(marker, std::min(zoom.xZoomLow, zoom.xZoomHigh), std::max(zoom.xZoomLow, zoom.xZoomHigh));
  const double x = span > 0.0 ? (m - zoom.xZoomLow) / span * (drawRect.R - drawRect.L) + drawRect.L : drawRect.L;
  const int lo = static_cast<int>(drawRect.L) + 1;
  const int hi = std::max(lo, static_cast<int>(drawRect.R) - 2);
  return static_cast<int>(std::clamp(x, static_cast<double>(lo), static_cast<double>(hi)));
}

bool KorvelGraph::NearMarker() const noexcept {
  // hoverX is -1 when the pointer is away or dragging; the < 4 check means within 3 columns.
  return hoverX >= 0 && marker >= 0.0 && std::abs(MarkerColumn() - hoverX) < 4;
}

void KorvelGraph::SetFrozenState(bool isFrozen) {
  frozen = isFrozen;
  // Running again discards the marker, so the next freeze starts without one.
  if (!isFrozen) marker = -1.0;
  MarkDirty(false);
}

// ---- Mouse ----------------------------------------------------------------------------------

double KorvelGraph::MarkerAt(float x) const noexcept {
  const float w = drawRect.R - drawRect.L;
  // A pointer at no number (clamp would pass it through) counts as the left end.
  const double where =
      w > 0.0f && !std::isnan(x) ? std::clamp(static_cast<double>(x - drawRect.L) / w, 0.0, 1.0) : 0.0;
  return where * (zoom.xZoomHigh - zoom.xZoomLow) + zoom.xZoomLow;
}

void KorvelGraph::OnMouseDown(float x, float, const IMouseModifiers&) {
  tipX = tipY = -1;
  // frozenAtPress lets the release unfreeze only a press that began frozen and never moved. A
  // press on a running graph freezes it and leaves it frozen.
  frozenAtPress = frozen;
  movedSincePress = false;
  if (domain == static_cast<int>(DisplayDomain::Time)) {
    if (!frozen || marker < 0.0) {
      // In Time, a press while running, or while frozen with no marker, places the marker. A press
      // near an existing marker starts dragging it instead.
      marker = MarkerAt(x);
    } else if (NearMarker()) {
      draggingMarker = true;
      hoverX = -1;
    }
  }
  if (plugin && !frozen) plugin->SetFrozen(true, true);
  MarkDirty(false);
}

void KorvelGraph::OnMouseUp(float, float, const IMouseModifiers&) {
  if (plugin && frozenAtPress && !movedSincePress) plugin->SetFrozen(false, true);
  frozenAtPress = movedSincePress = draggingMarker = false;
  hoverX = -1;
  MarkDirty(false);
}

void KorvelGraph::OnMouseDrag(float x, float, float dX, float dY, const IMouseModifiers& mods) {
  tipX = tipY = -1;
  // Any nonzero delta counts as movement, which keeps the graph frozen after release.
  if (dX != 0.0f || dY != 0.0f) movedSincePress = true;
  if (draggingMarker) {
    marker = MarkerAt(x);
  } else if (std::isfinite(dX) && std::isfinite(dY)) {
    const float w = drawRect.R - drawRect.L;
    // Pan is the span fraction that dX pixels cover, negated so the trace follows the pointer. dY
    // of −1 raises yZoom by 0.001. Shift or C scales both by 0.1.
    double pan = w > 0.0f ? -(zoom.xZoomHigh - zoom.xZoomLow) * dX / w : 0.0;
    double dz = dY * -0.001;
    if (mods.S || mods.C) {
      pan *= 0.1;
      dz *= 0.1;
    }
    // Pan is limited so the window stays in 0 … 1. For example, zoom 0.5 … 1.0 with width 500 and
    // dX −100 asks for +0.1, which is cut to 0.
    pan = std::min(std::max(pan, -zoom.xZoomLow), 1.0 - zoom.xZoomHigh);
    zoom.xZoomLow += pan;
    zoom.xZoomHigh += pan;
    zoom.yZoom = std::clamp(zoom.yZoom + dz, 0.0, 1.0);
    UpdateYScale();
    ZoomChanged(true);
  }
  MarkDirty(false);
}

void KorvelGraph::OnMouseWheel(float, float, const IMouseModifiers& mods, float delta) {
  if (!std::isfinite(delta)) return;
  // Positive delta moves both edges inward. For example, delta 100 on 0.5 … 1.0 makes z 0.5, which
  // the check replaces with 0.2495, leaving 0.7495 … 0.7505.
  double z = delta * 0.005;
  if (mods.S || mods.C) z *= 0.1;
  // Both edges move by z, so the span shrinks by 2z: it must stay at least 0.001.
  if (zoom.xZoomHigh - 0.001 <= zoom.xZoomLow + z || zoom.xZoomHigh - z <= zoom.xZoomLow + 0.001 ||
      (zoom.xZoomHigh - z) - (zoom.xZoomLow + z) < 0.001)
    z = std::max(0.0, (zoom.xZoomHigh - zoom.xZoomLow) * 0.5 - 0.0005);
  // Widening past 0 or 1 is clamped per edge, so the window can then stop being symmetric about
  // its centre. The wheel never writes yZoom back.
  zoom.xZoomLow = std::clamp(zoom.xZoomLow + z, 0.0, 1.0);
  zoom.xZoomHigh = std::clamp(zoom.xZoomHigh - z, 0.0, 1.0);
  ZoomChanged(false);
  MarkDirty(false);
}

void KorvelGraph::OnMouseDoubleClick(float, float, const IMouseModifiers&) {
  // Resets all three zoom values for the current domain and reports them, yZoom included.
  zoom = domain == static_cast<int>(DisplayDomain::Freq) ? kFreqDefaultZoom : kDefaultZoom;
  UpdateYScale();
  ZoomChanged(true);
  MarkDirty(false);
}

void KorvelGraph::OnMouseOver(float x, float y, const IMouseModifiers&) {
  // PixelOf turns a non-finite coordinate into -1, the same value used for no pointer.
  hoverX = tipX = PixelOf(x);
  tipY = PixelOf(y);
  MarkDirty(false);
}

void KorvelGraph::OnMouseOut() {
  tipX = tipY = hoverX = -1;
  // Leaving the graph ends a marker drag, but freeze state is untouched until a mouse-up.
  draggingMarker = false;
  if (tip) tip->Show(-1, -1, 0.0);
  MarkDirty(false);
}

void KorvelGraph::ZoomChanged(bool withY) {
  UpdateFrequencyRange();
  // A full redraw rebuilds the envelopes from the history for the new window, instead of scrolling
  // stale columns.
  fullRedraw = true;
  WriteBack(ParamIdx(KorvelParam::XZoomLow), zoom.xZoomLow);
  WriteBack(ParamIdx(KorvelParam::XZoomHigh), zoom.xZoomHigh);
  if (withY) WriteBack(ParamIdx(KorvelParam::YZoom), zoom.yZoom);
}

// These parameters range over 0 … 1, so the normalised value is the value.
void KorvelGraph::WriteBack(int paramIdx, double value) {
  // With no plugin or no such parameter nothing is written. Otherwise the confined value is stored
  // first and then reported, so the host sees the value the parameter holds.
  if (!plugin) return;
  framework::IParam* param = plugin->GetParam(paramIdx);
  if (!param) return;
  const double confined = param->Confine(value);
  param->Store(confined);
  plugin->EditorSetsParam(paramIdx, confined);
}
