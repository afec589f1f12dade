/*
 * Drives one plug-in instance on a single thread, in a host's order: Create, Activate (activate
 * then start_processing), OpenEditor, then Process and FireTimers as often as needed. The flags
 * record each step that was reached, so Shutdown undoes exactly those, in reverse. The editor
 * paints into the offscreen window record, whose callback OnFrame copies each frame into this
 * object.
 */
#include "tools/render/OffscreenHost.h"

#include <cmath>

#include "tools/host/ClapEventLists.h"

OffscreenHost::OffscreenHost() {
  // Everything runs on this one thread, which is the main and the audio thread.
  record.SetAudioThread();
  // this becomes the context handed back to OnFrame.
  window = {sizeof window, this, &OffscreenHost::OnFrame};
  clapWindow.api = KORVEL_WINDOW_API_OFFSCREEN;
  clapWindow.ptr = &window;
}

OffscreenHost::~OffscreenHost() { Shutdown(); }

void OffscreenHost::Shutdown() noexcept {
  // Does nothing if Create failed, or if Shutdown already ran, since plugin is then null.
  if (!plugin) return;
  if (processing) plugin->stop_processing(plugin);
  if (active) plugin->deactivate(plugin);
  if (editorCreated) Ext<clap_plugin_gui_t>(CLAP_EXT_GUI)->destroy(plugin);
  plugin->destroy(plugin);
  plugin = nullptr;
}

bool OffscreenHost::Create(const clap_plugin_factory_t* factory, std::string& error) {
  plugin = record.CreateFirstPlugin(factory, error);
  return plugin != nullptr;
}

bool OffscreenHost::Activate(double sampleRate, std::string& error) {
  // The buffers are laid out for kMaxFrames before activate, the same maximum block size announced
  // to the plug-in, with a minimum of 1.
  buffers.Layout(plugin, kMaxFrames);
  if (!plugin->activate(plugin, sampleRate, 1, kMaxFrames)) {
    error = "the plug-in refused to activate";
    return false;
  }
  // active is set before start_processing, so a refusal there still leads to deactivate in
  // Shutdown.
  active = true;
  processing = plugin->start_processing(plugin);
  if (!processing) {
    error = "the plug-in refused to start processing";
    return false;
  }
  return true;
}

bool OffscreenHost::OpenEditor(float drawScale, std::string& error) {
  const auto* ext = Ext<clap_plugin_gui_t>(CLAP_EXT_GUI);
  if (!ext || !ext->is_api_supported(plugin, KORVEL_WINDOW_API_OFFSCREEN, false)) {
    error = "the plug-in has no offscreen editor";
    return false;
  }
  // create's result is kept even if set_parent fails next, so Shutdown still destroys the editor.
  editorCreated = ext->create(plugin, KORVEL_WINDOW_API_OFFSCREEN, false);
  if (!editorCreated || !ext->set_parent(plugin, &clapWindow)) {
    error = "the plug-in's editor could not be opened";
    return false;
  }
  // The editor's size picks its draw scale; its own limits decide what is possible.
  uint32_t width = 0, height = 0;
  if (!ext->get_size(plugin, &width, &height)) {
    error = "the plug-in's editor has no size";
    return false;
  }
  // Example: a 600 × 400 editor at scale 1.5 asks for 900 × 600. If adjust_size changes either
  // side, the scale is refused rather than drawn at another size.
  uint32_t wanted = static_cast<uint32_t>(std::lround(static_cast<float>(width) * drawScale));
  uint32_t wantedHeight = static_cast<uint32_t>(std::lround(static_cast<float>(height) * drawScale));
  const uint32_t askedWidth = wanted, askedHeight = wantedHeight;
  ext->adjust_size(plugin, &wanted, &wantedHeight);
  if (wanted != askedWidth || wantedHeight != askedHeight) {
    error = "the editor cannot be drawn at that scale (" + std::to_string(askedWidth) + " × " +
            std::to_string(askedHeight) + " is outside its size limits)";
    return false;
  }
  ext->set_size(plugin, wanted, wantedHeight);
  return true;
}

void OffscreenHost::Process(const float* const channels[kChannels], uint32_t frames,
                            const std::vector<ParamSetting>& events) {
  ClapParamEvents in;
  for (const ParamSetting& s : events) in.Add(s.id, s.value);
  // With zero frames this delivers only the events, and steadyTime does not move.
  const clap_process_t process = buffers.Block(channels, frames, steadyTime, &in.list, &kClapNoOutput);
  plugin->process(plugin, &process);
  // steadyTime counts the frames streamed so far, which becomes the next block's steady time.
  steadyTime += process.frames_count;
}

void OffscreenHost::FireTimers() { record.FireTimers(plugin); }

void OffscreenHost::OnFrame(void* context, const uint8_t* frame, uint32_t width, uint32_t height, uint32_t rowBytes) {
  auto& self = *static_cast<OffscreenHost*>(context);
  ++self.framesPainted;
  self.frameWidth = static_cast<int>(width);
  self.frameHeight = static_cast<int>(height);
  self.frameRowBytes = static_cast<int>(rowBytes);
  // The whole frame is copied, rows with their padding (rowBytes × height bytes), replacing the
  // previous frame.
  self.pixels.assign(frame, frame + static_cast<size_t>(rowBytes) * height);
}
