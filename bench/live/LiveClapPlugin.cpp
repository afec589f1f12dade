/*
 * Acts as a CLAP host on the calling thread. Open loads the module and creates its first plug-in.
 * Set, Activate and OpenEditor prepare it in that order: parameters flushed while inactive, then
 * buffers and activation, then an X11 editor parented into a window the caller makes. WaitUntil is
 * the main loop, serving the plug-in's fds and callback requests until a deadline; Tick fires its
 * timers, and Process runs audio blocks between StartProcessing and StopProcessing. The destructor
 * undoes editor, activation and plug-in in reverse order.
 */
#include "bench/live/LiveClapPlugin.h"

#include <chrono>

#include "tools/host/ClapParamLookup.h"

namespace live {

std::unique_ptr<LivePlugin> LiveClapPlugin::Open(const std::string& path, std::string& error) {
  std::unique_ptr<LiveClapPlugin> self(new LiveClapPlugin());
  // The callback eventfd is checked before any module is loaded.
  if (self->record.CallbackFd() < 0) {
    error = "no eventfd";
    return nullptr;
  }
  if (!self->module.Load(path, error)) return nullptr;
  // On failure `self` goes, and its destructor returns early because `plugin` is still null.
  self->plugin = self->record.CreateFirstPlugin(self->module.Factory(), error);
  if (!self->plugin) return nullptr;
  return self;
}

LiveClapPlugin::~LiveClapPlugin() {
  if (!plugin) return;
  // The editor goes before deactivation, and both before the plug-in is destroyed.
  if (editorCreated) Ext<clap_plugin_gui_t>(CLAP_EXT_GUI)->destroy(plugin);
  if (active) plugin->deactivate(plugin);
  plugin->destroy(plugin);
}

bool LiveClapPlugin::Set(const std::string& name, const std::string& text, std::string& error) {
  ClapParamSetting setting;
  const auto* ext = Ext<clap_plugin_params_t>(CLAP_EXT_PARAMS);
  // ResolveClapParam turns the parameter's name and display text into its id and value.
  if (!ext || !ResolveClapParam(plugin, name, text, setting, error)) return false;
  // Inactive, the plug-in takes a flush on the main thread.
  ClapParamEvents events;
  events.Add(setting.id, setting.value);
  ext->flush(plugin, &events.list, &kClapNoOutput);
  return true;
}

bool LiveClapPlugin::Activate(std::string& error) {
  // Buffers are laid out for the same largest block that activation announces.
  buffers.Layout(plugin, kMaxFrames);
  transport.header = {sizeof transport, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
  // A playing transport at 120 BPM with a seconds timeline; Process fills in the position for each
  // block.
  transport.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_SECONDS_TIMELINE | CLAP_TRANSPORT_IS_PLAYING;
  transport.tempo = 120.0;
  // The blocks may be from 1 up to kMaxFrames frames long.
  active = plugin->activate(plugin, kSampleRate, 1, kMaxFrames);
  if (!active) error = "the plug-in refused to activate";
  return active;
}

bool LiveClapPlugin::OpenEditor(int scale, const MakeParent& makeParent, std::string& error) {
  const auto* ext = Ext<clap_plugin_gui_t>(CLAP_EXT_GUI);
  if (!ext || !ext->is_api_supported(plugin, CLAP_WINDOW_API_X11, false)) {
    error = "the plug-in has no X11 editor";
    return false;
  }
  editorCreated = ext->create(plugin, CLAP_WINDOW_API_X11, false);
  // A plug-in that takes the screen's scale itself may refuse the host's.
  if (editorCreated) ext->set_scale(plugin, scale);
  int width = 0, height = 0;
  if (!editorCreated || !EditorSize(width, height)) {
    error = "the plug-in's editor could not be created";
    return false;
  }
  clap_window_t window{};
  window.api = CLAP_WINDOW_API_X11;
  // A parent id of 0 counts as a failed window.
  window.x11 = makeParent(width, height);
  if (!window.x11 || !ext->set_parent(plugin, &window) || !ext->show(plugin)) {
    error = "the plug-in's editor could not be opened in the host's window";
    return false;
  }
  return true;
}

bool LiveClapPlugin::EditorSize(int& width, int& height) {
  const auto* ext = Ext<clap_plugin_gui_t>(CLAP_EXT_GUI);
  uint32_t w = 0, h = 0;
  if (!ext || !ext->get_size(plugin, &w, &h)) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

// The poll set is rebuilt on every pass, because the plug-in may add or drop fds in the callbacks
// below; slot 0 is always the callback eventfd.
void LiveClapPlugin::WaitUntil(Clock::time_point until) {
  for (;;) {
    const Clock::time_point now = Clock::now();
    if (now >= until) return;
    polled.clear();
    polled.push_back({record.CallbackFd(), POLLIN, 0});
    for (const ClapHostRecord::WatchedFd& w : record.Fds())
      polled.push_back({w.fd, static_cast<short>(((w.flags & CLAP_POSIX_FD_READ) ? POLLIN : 0) |
                                                 ((w.flags & CLAP_POSIX_FD_WRITE) ? POLLOUT : 0)),
                        0});
    const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(until - now).count();
    const timespec timeout{static_cast<time_t>(wait / 1000000000), static_cast<long>(wait % 1000000000)};
    // A timeout or an interrupted wait goes around again, so the deadline is checked anew.
    if (ppoll(polled.data(), polled.size(), &timeout, nullptr) <= 0) continue;
    const auto* ext = Ext<clap_plugin_posix_fd_support_t>(CLAP_EXT_POSIX_FD_SUPPORT);
    // Without the posix-fd extension, ready fds are not passed on.
    for (size_t i = 1; i < polled.size() && ext; ++i) {
      const short revents = polled[i].revents;
      if (!revents) continue;
      ext->on_fd(plugin, polled[i].fd,
                 ((revents & POLLIN) ? CLAP_POSIX_FD_READ : 0) | ((revents & POLLOUT) ? CLAP_POSIX_FD_WRITE : 0) |
                     ((revents & (POLLERR | POLLHUP)) ? CLAP_POSIX_FD_ERROR : 0));
    }
    // on_main_thread runs only when a request was actually pending.
    if (polled[0].revents && record.TakeCallbackRequest()) plugin->on_main_thread(plugin);
  }
}

void LiveClapPlugin::Tick() { record.FireTimers(plugin); }

void LiveClapPlugin::StartProcessing() {
  // Records the calling thread as the audio thread, so StartProcessing belongs on the thread that
  // then calls Process.
  record.SetAudioThread();
  plugin->start_processing(plugin);
}

void LiveClapPlugin::StopProcessing() { plugin->stop_processing(plugin); }

void LiveClapPlugin::Process(const float* const sources[kSources], uint32_t frames) {
  // The position in CLAP's fixed-point seconds, multiplied before dividing to keep precision: at
  // 48000 Hz, 24000 frames give half of CLAP_SECTIME_FACTOR.
  transport.song_pos_seconds = steadyTime * CLAP_SECTIME_FACTOR / static_cast<int64_t>(kSampleRate);
  clap_process_t process = buffers.Block(sources, frames, steadyTime, &noEvents.list, &kClapNoOutput);
  process.transport = &transport;
  plugin->process(plugin, &process);
  // steadyTime counts every frame processed since activation and advances by the block's own frame
  // count.
  steadyTime += process.frames_count;
}

}  // namespace live
