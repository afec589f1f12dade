/*
 * Hosts a VST2 effect through Vst2TestHost. Open loads the module and creates the effect; Set
 * finds a parameter by name and tries its steps until its display reads the text; Activate lays
 * out the channel buffers and sets rate, block size and a playing transport; OpenEditor sizes the
 * host's window from effEditGetRect; Process copies the sources into the inputs and calls
 * processReplacing. The destructor closes the editor and turns mains off, in that order, before
 * the host closes the effect.
 */
#include "bench/live/LiveVst2Plugin.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <thread>

namespace live {

namespace {

// Compares without case and ignoring outer spaces: " On " equals "on", and text of spaces only
// equals the empty string.
bool SameText(std::string a, std::string b) {
  const auto lower = [](std::string& s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
  };
  lower(a);
  lower(b);
  return a == b;
}

}  // namespace

std::unique_ptr<LivePlugin> LiveVst2Plugin::Open(const std::string& path, std::string& error) {
  // Plain new, because the constructor is private to this class.
  std::unique_ptr<LiveVst2Plugin> plugin(new LiveVst2Plugin(path));
  if (!plugin->host.EntryPoint()) {
    error = "cannot load " + path + " as a VST2 module";
    return nullptr;
  }
  plugin->effect = plugin->host.CreateAndOpen();
  if (!plugin->effect) {
    error = path + " made no effect";
    return nullptr;
  }
  return plugin;
}

LiveVst2Plugin::~LiveVst2Plugin() {
  if (editorOpen) Dispatch(effEditClose);
  if (active) Dispatch(effMainsChanged, 0, 0);
  // The host closes the effect (effClose) as it goes.
}

// The value a host's generic editor would pick: each step of the parameter in turn until its
// display reads the text.
bool LiveVst2Plugin::Set(const std::string& name, const std::string& text, std::string& error) {
  int index = -1;
  // The first parameter whose name matches is used; the loop stops once it is found.
  for (int i = 0; i < effect->numParams && index < 0; ++i) {
    char buffer[256] = {};
    Dispatch(effGetParamName, i, 0, buffer);
    if (SameText(buffer, name)) index = i;
  }
  if (index < 0) {
    error = "no parameter named " + name;
    return false;
  }
  VstParameterProperties properties{};
  std::vector<float> candidates;
  // Candidates come only from properties the effect answers with 1; without them the list stays
  // empty and Set fails.
  if (Dispatch(effGetParameterProperties, index, 0, &properties) == 1) {
    if (properties.flags & kVstParameterIsSwitch) {
      candidates = {0.0f, 1.0f};
    } else if ((properties.flags & kVstParameterUsesFloatStep) && properties.stepFloat > 0.0f) {
      // A step of 0.25 gives 4 steps and the values 0, 0.25, 0.5, 0.75 and 1; min keeps every
      // value at most 1.
      const int steps = static_cast<int>(std::lround(1.0f / properties.stepFloat));
      for (int k = 0; k <= steps; ++k)
        candidates.push_back(std::min(1.0f, static_cast<float>(k) * properties.stepFloat));
    }
  }
  // The value before trying is kept to restore when no step reads the text.
  const float before = effect->getParameter(effect, index);
  for (const float value : candidates) {
    effect->setParameter(effect, index, value);
    char shown[256] = {};
    Dispatch(effGetParamDisplay, index, 0, shown);
    if (SameText(shown, text)) return true;
  }
  effect->setParameter(effect, index, before);
  error = name + " has no step that reads " + text;
  return false;
}

bool LiveVst2Plugin::Activate(std::string& error) {
  if (effect->numInputs < 1) {
    error = "the effect has no inputs";
    return false;
  }
  const auto layOut = [](int channels, std::vector<std::vector<float>>& data, std::vector<float*>& pointers) {
    // A negative channel count gives no channels; each channel holds kMaxFrames zeros.
    data.assign(static_cast<size_t>(std::max(channels, 0)), std::vector<float>(kMaxFrames, 0.0f));
    // Pointers are taken after the buffers are filled and the buffers are not resized afterwards,
    // so the pointers stay valid for processReplacing.
    for (auto& channel : data) pointers.push_back(channel.data());
  };
  layOut(effect->numInputs, inputs, inputPointers);
  layOut(effect->numOutputs, outputs, outputPointers);
  // A playing transport at the stream's position, as the host's clock reports it.
  host.timeInfo.sampleRate = kSampleRate;
  host.timeInfo.tempo = 120.0;
  host.timeInfo.flags = kVstTransportPlaying | kVstTempoValid;
  // The rate goes in the float argument, the block size in the value argument, and 1 turns mains
  // on.
  Dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(kSampleRate));
  Dispatch(effSetBlockSize, 0, kMaxFrames);
  Dispatch(effMainsChanged, 0, 1);
  active = true;
  return true;
}

// The scale comes from the screen (the X resources), which VST2 leaves to the editor.
bool LiveVst2Plugin::OpenEditor(int, const MakeParent& makeParent, std::string& error) {
  int width = 0, height = 0;
  if (!(effect->flags & effFlagsHasEditor) || !EditorSize(width, height)) {
    error = "the effect has no editor";
    return false;
  }
  const graphics::XId parent = makeParent(width, height);
  // The editor counts as open only when the host made a window and effEditOpen returned 1; the
  // window id is passed as the pointer argument.
  editorOpen = parent && Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<uintptr_t>(parent))) == 1;
  if (!editorOpen) error = "effEditOpen failed";
  return editorOpen;
}

bool LiveVst2Plugin::EditorSize(int& width, int& height) {
  ERect* rect = nullptr;
  if (Dispatch(effEditGetRect, 0, 0, &rect) != 1 || !rect) return false;
  // The size is the rectangle's extent: left 0 and right 724 give a width of 724.
  width = rect->right - rect->left;
  height = rect->bottom - rect->top;
  return true;
}

// There are no descriptors to serve here, so waiting is a plain sleep.
void LiveVst2Plugin::WaitUntil(Clock::time_point until) { std::this_thread::sleep_until(until); }

void LiveVst2Plugin::Tick() { Dispatch(effEditIdle); }

void LiveVst2Plugin::Process(const float* const sources[kSources], uint32_t frames) {
  // The buffers hold kMaxFrames frames, so a longer block is cut to that.
  frames = std::min(frames, kMaxFrames);
  for (size_t c = 0; c < inputs.size(); ++c) {
    if (c < static_cast<size_t>(kSources)) std::copy_n(sources[c], frames, inputs[c].begin());
    else std::fill(inputs[c].begin(), inputs[c].end(), 0.0f);
  }
  effect->processReplacing(effect, inputPointers.data(), outputPointers.data(), static_cast<VstInt32>(frames));
  // Advancing samplePos keeps the transport the effect reads in step with the frames it has
  // processed.
  host.timeInfo.samplePos += frames;
}

}  // namespace live
