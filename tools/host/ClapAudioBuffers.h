#pragma once
// The audio a CLAP host hands to process: a buffer for every channel of the plug-in's ports,
// in the port configuration with the most input ports, and the input channels fed, in port
// order, from up to four source channels (any further ones stay silent).
#include <cstdint>
#include <vector>

#include "clap/ClapDefs.h"

class ClapAudioBuffers {
public:
  static constexpr int kSources = 4;

  ClapAudioBuffers() = default;
  // The port records point into the buffers' own storage.
  ClapAudioBuffers(const ClapAudioBuffers&) = delete;
  ClapAudioBuffers& operator=(const ClapAudioBuffers&) = delete;

  // [main-thread] Before activation: selects the configuration with the most input ports (then
  // the widest main input) and lays out maxFrames frames for each channel of its ports.
  void Layout(const clap_plugin_t* plugin, uint32_t maxFrames);
  // [audio-thread] Copies `frames` frames (at most maxFrames) of each source into the input
  // channels it feeds, and returns a process call over the buffers. Allocates nothing.
  clap_process_t Block(const float* const sources[kSources], uint32_t frames, int64_t steadyTime,
                       const clap_input_events_t* in, const clap_output_events_t* out) noexcept;
  // Input channels over all ports.
  int InputChannels() const noexcept { return static_cast<int>(inputData.size()); }

private:
  uint32_t maxFrames = 0;
  std::vector<clap_audio_buffer_t> inputs, outputs;
  std::vector<std::vector<float*>> inputPointers, outputPointers;
  std::vector<std::vector<float>> inputData, outputData;
  std::vector<int> inputSource;  // per input channel, in port order: source channel or -1
};
