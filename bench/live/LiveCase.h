#pragma once
// One configuration the live benchmark measures, and what it measured.
#include <cstdint>
#include <string>

namespace live {

enum class Format { Vst2, Clap };

// Streaming: audio streams through the plug-in the whole time. Frozen: it streams, but a click
// on the graph froze the picture. Stopped: the host stopped calling process before the
// measurement (as when playback stops), the editor stays open.
enum class Picture { Streaming, Frozen, Stopped };

struct LiveCase {
  Format format = Format::Vst2;
  std::string domain = "Time";  // the Domain parameter's text
  int scale = 1;                // the screen's
  Picture picture = Picture::Streaming;
};

// "VST2/freq/2x", "CLAP/time/frozen".
std::string CaseName(const LiveCase& c);

// CPU time in percent of one core over the measured wall time, per thread of the process.
struct LiveFigures {
  double seconds = 0.0;  // wall time measured
  double audio = 0.0;    // the host's audio thread
  double main = 0.0;     // the host's main thread: its loop and every editor tick
  double others = 0.0;   // threads of the plug-in's own
  double process = 0.0;  // the whole process, less the frame counter
  double counter = 0.0;  // the frame counter's thread (measurement, not the plug-in's)
  double server = 0.0;   // the X server, which copies the frames to the screen
  double mainMsPerTick = 0.0;  // the main thread's CPU milliseconds per editor tick
  double tickMsPerTick = 0.0;  // of those, in the host's tick call: the editor's drain, draw and copy
  int64_t ticks = 0;     // editor ticks the host ran
  int64_t frames = 0;    // frames the editor showed in its window
  int64_t pixels = 0;    // pixels those frames changed
  int64_t blocks = 0;    // audio blocks processed
  std::string notes;     // the plug-in's own threads by name, and what else the case showed
};

}  // namespace live
