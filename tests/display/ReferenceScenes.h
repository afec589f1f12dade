#pragma once
// The editor's reference scenes: each domain at draw scales 1 and 2, with the fewest inputs
// that draw something (one; a pair in Phase, where a lone channel draws nothing) and with all
// four, on the demo audio. korvel-references renders them into tests/display/references/;
// ReferencePicturesTest compares the current drawing with those files. [editor-thread]
#include <array>
#include <bit>
#include <string>

#include "graphics/skia/PngEncoding.h"
#include "tests/display/EditorHarness.h"

struct ReferenceScene {
  const char* name;  // the file's name without ".png"
  DisplayDomain domain;
  float scale;
  int inputs;   // inputs 1 … inputs enabled, the others off
  int fftSize;  // 256 … 16384
};

// Every other setting keeps its default (opacity, blend, delays, Y zoom; X zoom outside Freq).
inline constexpr std::array<ReferenceScene, 12> kReferenceScenes{{
    {"time-1x-1ch", DisplayDomain::Time, 1.0f, 1, 4096},
    {"time-1x-4ch", DisplayDomain::Time, 1.0f, 4, 4096},
    {"time-2x-1ch", DisplayDomain::Time, 2.0f, 1, 4096},
    {"time-2x-4ch", DisplayDomain::Time, 2.0f, 4, 4096},
    {"freq-1x-1ch", DisplayDomain::Freq, 1.0f, 1, 4096},
    {"freq-1x-4ch", DisplayDomain::Freq, 1.0f, 4, 16384},
    {"freq-2x-1ch", DisplayDomain::Freq, 2.0f, 1, 4096},
    {"freq-2x-4ch", DisplayDomain::Freq, 2.0f, 4, 16384},
    {"phase-1x-2ch", DisplayDomain::Phase, 1.0f, 2, 4096},
    {"phase-1x-4ch", DisplayDomain::Phase, 1.0f, 4, 4096},
    {"phase-2x-2ch", DisplayDomain::Phase, 2.0f, 2, 4096},
    {"phase-2x-4ch", DisplayDomain::Phase, 2.0f, 4, 4096},
}};

// Enough ticks of 800 frames to fill the 48 000-sample history, so the envelopes are built
// from real samples across the whole graph and the blended spectra have settled.
inline constexpr int kReferenceTicks = 70;

inline std::string ReferencePath(const std::string& folder, const ReferenceScene& scene) {
  return folder + "/" + scene.name + ".png";
}

// The whole editor frame of the scene, drawn by a fresh editor; empty if it did not open.
inline graphics::PixelImage RenderReferenceScene(const ReferenceScene& scene) {
  EditorHarness h;
  h.SetParam(KorvelParam::Domain, static_cast<double>(scene.domain));
  for (int c = 0; c < 4; ++c) h.SetParam(static_cast<KorvelParam>(ParamIdx(KorvelParam::Input1) + c), c < scene.inputs ? 1.0 : 0.0);
  // -12 dB holds the time trace on the main pair's rising edge, so it stands still.
  h.SetParam(KorvelParam::Hold, -12.0);
  h.SetParam(KorvelParam::FftSize, std::countr_zero(static_cast<unsigned>(scene.fftSize)) - 8);
  if (scene.domain == DisplayDomain::Freq) {
    h.SetParam(KorvelParam::XZoomLow, 0.0);
    h.SetParam(KorvelParam::XZoomHigh, 0.75);
  }
  graphics::PixelImage frame;
  if (!h.Open()) return frame;
  h.gui->ResizeEditor(Korvel::kEditorWidth, Korvel::kEditorHeight, scene.scale, true);
  for (int i = 0; i < kReferenceTicks; ++i) {
    h.Feed(800);
    h.Tick();
  }
  if (const uint8_t* buffer = h.gui->FrameBuffer()) {
    frame.width = h.gui->PixelWidth();
    frame.height = h.gui->PixelHeight();
    const uint8_t* pixels = buffer + graphics::IGuiSkia::kHeaderBytes;
    frame.bgra.assign(pixels, pixels + static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) * 4);
  }
  // The editor stores its scale when it closes: the next scene opens at 1 again.
  h.gui->ResizeEditor(Korvel::kEditorWidth, Korvel::kEditorHeight, 1.0f, true);
  return frame;
}
