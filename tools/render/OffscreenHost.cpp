#include "tools/render/OffscreenHost.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "tools/host/ClapEventLists.h"

OffscreenHost::OffscreenHost() {
  host.clap_version = CLAP_VERSION_INIT;
  host.host_data = this;
  host.name = "korvel-render";
  host.vendor = "Marrowby Audio";
  host.url = "";
  host.version = "1.0.0";
  host.get_extension = [](const clap_host_t* h, const char* id) -> const void* {
    OffscreenHost& self = Of(h);
    if (!id) return nullptr;
    if (std::strcmp(id, CLAP_EXT_LOG) == 0) return &self.log;
    if (std::strcmp(id, CLAP_EXT_THREAD_CHECK) == 0) return &self.threadCheck;
    if (std::strcmp(id, CLAP_EXT_PARAMS) == 0) return &self.params;
    if (std::strcmp(id, CLAP_EXT_GUI) == 0) return &self.gui;
    if (std::strcmp(id, CLAP_EXT_TIMER_SUPPORT) == 0) return &self.timerSupport;
    return nullptr;
  };
  host.request_restart = [](const clap_host_t*) {};
  host.request_process = [](const clap_host_t*) {};
  // Everything runs on one thread, which is the main thread: nothing is ever queued.
  host.request_callback = [](const clap_host_t*) {};
  log.log = [](const clap_host_t*, clap_log_severity severity, const char* message) {
    if (severity >= CLAP_LOG_WARNING) std::fprintf(stderr, "korvel-render: plug-in: %s\n", message ? message : "");
  };
  threadCheck.is_main_thread = [](const clap_host_t*) { return true; };
  threadCheck.is_audio_thread = [](const clap_host_t*) { return true; };
  params.rescan = [](const clap_host_t*, clap_param_rescan_flags) {};
  params.clear = [](const clap_host_t*, clap_id, clap_param_clear_flags) {};
  params.request_flush = [](const clap_host_t*) {};
  gui.resize_hints_changed = [](const clap_host_t*) {};
  gui.request_resize = [](const clap_host_t*, uint32_t, uint32_t) { return false; };
  gui.request_show = [](const clap_host_t*) { return false; };
  gui.request_hide = [](const clap_host_t*) { return false; };
  gui.closed = [](const clap_host_t*, bool) {};
  timerSupport.register_timer = [](const clap_host_t* h, uint32_t periodMs, clap_id* id) {
    OffscreenHost& self = Of(h);
    if (!id) return false;
    *id = self.nextTimer++;
    self.timers.push_back({*id, std::max(periodMs, 1u)});
    return true;
  };
  timerSupport.unregister_timer = [](const clap_host_t* h, clap_id id) {
    auto& registered = Of(h).timers;
    const auto at = std::find_if(registered.begin(), registered.end(), [&](const Timer& t) { return t.id == id; });
    if (at == registered.end()) return false;
    registered.erase(at);
    return true;
  };
  window = {sizeof window, this, &OffscreenHost::OnFrame};
  clapWindow.api = KORVEL_WINDOW_API_OFFSCREEN;
  clapWindow.ptr = &window;
}

OffscreenHost::~OffscreenHost() { Shutdown(); }

void OffscreenHost::Shutdown() noexcept {
  if (!plugin) return;
  if (processing) plugin->stop_processing(plugin);
  if (active) plugin->deactivate(plugin);
  if (editorCreated) Ext<clap_plugin_gui_t>(CLAP_EXT_GUI)->destroy(plugin);
  plugin->destroy(plugin);
  plugin = nullptr;
}

bool OffscreenHost::Create(const clap_plugin_factory_t* factory, std::string& error) {
  const clap_plugin_descriptor_t* descriptor =
      factory && factory->get_plugin_count(factory) > 0 ? factory->get_plugin_descriptor(factory, 0) : nullptr;
  if (!descriptor || !descriptor->id) {
    error = "the module offers no plug-in";
    return false;
  }
  plugin = factory->create_plugin(factory, &host, descriptor->id);
  if (!plugin) {
    error = std::string("the module could not create ") + descriptor->id;
    return false;
  }
  if (!plugin->init(plugin)) {
    error = "the plug-in refused to initialise";
    return false;
  }
  return true;
}

bool OffscreenHost::Activate(double sampleRate, std::string& error) {
  buffers.Layout(plugin, kMaxFrames);
  if (!plugin->activate(plugin, sampleRate, 1, kMaxFrames)) {
    error = "the plug-in refused to activate";
    return false;
  }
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
  const clap_process_t process = buffers.Block(channels, frames, steadyTime, &in.list, &kClapNoOutput);
  plugin->process(plugin, &process);
  steadyTime += process.frames_count;
}

void OffscreenHost::FireTimers() {
  const auto* ext = Ext<clap_plugin_timer_support_t>(CLAP_EXT_TIMER_SUPPORT);
  if (!ext) return;
  // A timer callback may register or unregister timers: walk a copy.
  const std::vector<Timer> now = timers;
  for (const Timer& t : now) ext->on_timer(plugin, t.id);
}

void OffscreenHost::OnFrame(void* context, const uint8_t* frame, uint32_t width, uint32_t height, uint32_t rowBytes) {
  auto& self = *static_cast<OffscreenHost*>(context);
  ++self.framesPainted;
  self.frameWidth = static_cast<int>(width);
  self.frameHeight = static_cast<int>(height);
  self.frameRowBytes = static_cast<int>(rowBytes);
  self.pixels.assign(frame, frame + static_cast<size_t>(rowBytes) * height);
}
