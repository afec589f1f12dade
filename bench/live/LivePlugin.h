#pragma once
// One instance of a plug-in module as the live benchmark's host holds it, whichever its
// format: its parameters set by name before it starts, its editor opened in the host's X11
// window and driven by the host's main loop, its audio processed block by block. Destroying
// it closes the editor, deactivates and destroys the instance.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "graphics/platform/x11/X11Types.h"

namespace live {

class LivePlugin {
public:
  using Clock = std::chrono::steady_clock;
  // The host's window for an editor of w × h pixels; 0 when it cannot make one.
  using MakeParent = std::function<graphics::XId(int w, int h)>;
  static constexpr double kSampleRate = 48000.0;
  static constexpr uint32_t kMaxFrames = 512;
  static constexpr int kSources = 4;

  virtual ~LivePlugin() = default;

  // [main-thread] Before Activate: the parameter named `name` to the value that reads `text`.
  virtual bool Set(const std::string& name, const std::string& text, std::string& error) = 0;
  // [main-thread] At kSampleRate, blocks of up to kMaxFrames.
  virtual bool Activate(std::string& error) = 0;
  // [main-thread] Opens the editor at a screen scale of 1 or 2 in a window the host makes for
  // it, of the size the editor reports.
  virtual bool OpenEditor(int scale, const MakeParent& makeParent, std::string& error) = 0;
  // [main-thread] The editor's size in pixels as the plug-in reports it now; false without one.
  virtual bool EditorSize(int& width, int& height) = 0;
  // [main-thread] Waits until `until`, serving what the plug-in asked of the host meanwhile.
  virtual void WaitUntil(Clock::time_point until) = 0;
  // [main-thread] The host's editor timer fired: the plug-in's tick.
  virtual void Tick() = 0;

  // [audio-thread] Around the blocks of one stream.
  virtual void StartProcessing() = 0;
  virtual void StopProcessing() = 0;
  // [audio-thread] One block of `frames` frames of each source channel; the plug-in takes
  // those of them it has inputs for.
  virtual void Process(const float* const sources[kSources], uint32_t frames) = 0;
};

}  // namespace live
