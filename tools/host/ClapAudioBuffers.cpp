/*
 * Layout runs once on the main thread before any Block: it picks a port configuration, gives each
 * port channel a vector of maxFrames floats, and builds the pointer arrays and clap_audio_buffer_t
 * records that point into those vectors. Block then only copies source audio into the input
 * vectors and returns a clap_process_t over the same records, so nothing is allocated on the audio
 * thread.
 */
#include "tools/host/ClapAudioBuffers.h"

#include <algorithm>

void ClapAudioBuffers::Layout(const clap_plugin_t* plugin, uint32_t frames) {
  // Block clamps its frame count to this value, so a copy never runs past the end of a channel
  // vector.
  maxFrames = frames;
  // The configuration with the most input ports (main and aux), then the widest main input.
  if (const auto* configs = static_cast<const clap_plugin_audio_ports_config_t*>(
          plugin->get_extension(plugin, CLAP_EXT_AUDIO_PORTS_CONFIG))) {
    clap_audio_ports_config_t best{}, config{};
    bool found = false;
    // For example, with configurations (2 ports, 2 main channels), (2 ports, 1 channel) and (1
    // port, 8 channels), the first wins; an exact tie keeps the earlier one, and a configuration
    // whose get fails is skipped.
    for (uint32_t i = 0; i < configs->count(plugin); ++i) {
      if (!configs->get(plugin, i, &config)) continue;
      if (!found || config.input_port_count > best.input_port_count ||
          (config.input_port_count == best.input_port_count &&
           config.main_input_channel_count > best.main_input_channel_count)) {
        best = config;
        found = true;
      }
    }
    // Without the extension, or when no configuration could be read, the plug-in keeps its current
    // configuration.
    if (found) configs->select(plugin, best.id);
  }
  const auto* ports = static_cast<const clap_plugin_audio_ports_t*>(plugin->get_extension(plugin, CLAP_EXT_AUDIO_PORTS));
  // With no audio ports extension there are no ports, so Block hands over empty input and output
  // arrays.
  const uint32_t inputCount = ports ? ports->count(plugin, true) : 0;
  const uint32_t outputCount = ports ? ports->count(plugin, false) : 0;
  int sourceChannel = 0;
  for (int direction = 0; direction < 2; ++direction) {
    const bool isInput = direction == 0;
    for (uint32_t p = 0; p < (isInput ? inputCount : outputCount); ++p) {
      clap_audio_port_info_t info{};
      // A port whose info cannot be read still gets an empty pointer array, so the record indices
      // stay in step with the plug-in's port indices.
      if (!ports->get(plugin, p, isInput, &info)) info.channel_count = 0;
      auto& data = isInput ? inputData : outputData;
      auto& pointers = isInput ? inputPointers : outputPointers;
      std::vector<float*> channelPointers;
      for (uint32_t c = 0; c < info.channel_count; ++c) {
        data.emplace_back(maxFrames, 0.0f);
        channelPointers.push_back(data.back().data());
        // sourceChannel counts across all input ports in order: for a stereo main and a stereo aux
        // input, channels 0 to 3 take sources 0 to 3, and any fifth channel gets -1 and stays
        // silent.
        if (isInput) inputSource.push_back(sourceChannel < kSources ? sourceChannel++ : -1);
      }
      pointers.push_back(std::move(channelPointers));
    }
  }
  // The pointer arrays settle only once every vector has been filled.
  size_t channel = 0;
  for (auto& port : inputPointers) {
    for (float*& pointer : port) pointer = inputData[channel++].data();
    // Each record holds the 32-bit pointers, no 64-bit data, the channel count, zero latency and
    // no constant-channel mask.
    inputs.push_back({port.data(), nullptr, static_cast<uint32_t>(port.size()), 0, 0});
  }
  channel = 0;
  for (auto& port : outputPointers) {
    for (float*& pointer : port) pointer = outputData[channel++].data();
    outputs.push_back({port.data(), nullptr, static_cast<uint32_t>(port.size()), 0, 0});
  }
}

clap_process_t ClapAudioBuffers::Block(const float* const sources[kSources], uint32_t frames, int64_t steadyTime,
                                       const clap_input_events_t* in, const clap_output_events_t* out) noexcept {
  frames = std::min(frames, maxFrames);
  for (size_t c = 0; c < inputData.size(); ++c) {
    const int source = inputSource[c];
    // Only `frames` samples are overwritten here, while a silent channel is zeroed over its whole
    // length.
    if (source >= 0) std::copy(sources[source], sources[source] + frames, inputData[c].begin());
    else std::fill(inputData[c].begin(), inputData[c].end(), 0.0f);
  }
  // Zero initialisation leaves the transport null and any other fields empty.
  clap_process_t process{};
  process.steady_time = steadyTime;
  process.frames_count = frames;
  process.audio_inputs = inputs.data();
  process.audio_outputs = outputs.data();
  process.audio_inputs_count = static_cast<uint32_t>(inputs.size());
  process.audio_outputs_count = static_cast<uint32_t>(outputs.size());
  process.in_events = in;
  process.out_events = out;
  return process;
}
