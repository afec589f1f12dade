/*
 * These functions fill a clap_host_t whose host_data points back at this record, so each
 * captureless callback recovers the record through Of(h) and answers from its members. The plug-in
 * therefore holds pointers into this object, which must stay at its address while any plug-in uses
 * it. Timers and watched descriptors are only recorded in vectors for the host's loop to act on.
 * request_callback raises an atomic flag and writes to an eventfd that a loop can poll, and
 * TakeCallbackRequest drains both.
 */
#include "tools/host/ClapHostRecord.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

ClapHostRecord::ClapHostRecord(const char* hostName) : name(hostName) {
  host.clap_version = CLAP_VERSION_INIT;
  host.host_data = this;
  // host.name points into the member string, so that string must not change while plug-ins exist.
  host.name = name.c_str();
  host.vendor = "Marrowby Audio";
  host.url = "";
  host.version = "1.0.0";
  // A null or unknown id returns null, which tells the plug-in that the host lacks that extension.
  host.get_extension = [](const clap_host_t* h, const char* id) -> const void* {
    ClapHostRecord& self = Of(h);
    if (!id) return nullptr;
    if (std::strcmp(id, CLAP_EXT_LOG) == 0) return &self.log;
    if (std::strcmp(id, CLAP_EXT_THREAD_CHECK) == 0) return &self.threadCheck;
    if (std::strcmp(id, CLAP_EXT_PARAMS) == 0) return &self.params;
    if (std::strcmp(id, CLAP_EXT_GUI) == 0) return &self.gui;
    if (std::strcmp(id, CLAP_EXT_TIMER_SUPPORT) == 0) return &self.timerSupport;
    if (std::strcmp(id, CLAP_EXT_POSIX_FD_SUPPORT) == 0) return &self.posixFdSupport;
    return nullptr;
  };
  host.request_restart = [](const clap_host_t*) {};
  host.request_process = [](const clap_host_t*) {};
  // The plug-in may call this from any thread. The eventfd counter adds up repeated writes, so
  // several requests made before one take count as a single callback.
  host.request_callback = [](const clap_host_t* h) {
    ClapHostRecord& self = Of(h);
    self.callbackRequested.store(true);
    const uint64_t one = 1;
    if (self.callbackFd >= 0) {
      [[maybe_unused]] const ssize_t written = write(self.callbackFd, &one, sizeof one);
    }
  };
  log.log = [](const clap_host_t* h, clap_log_severity severity, const char* message) {
    // Messages below warning severity are dropped.
    if (severity >= CLAP_LOG_WARNING)
      std::fprintf(stderr, "%s: plug-in: %s\n", Of(h).name.c_str(), message ? message : "");
  };
  threadCheck.is_main_thread = [](const clap_host_t* h) { return std::this_thread::get_id() == Of(h).mainThread; };
  // The audio thread id is read atomically because it can be set on one thread while the plug-in
  // asks from another; until it is set, no thread matches.
  threadCheck.is_audio_thread = [](const clap_host_t* h) { return std::this_thread::get_id() == Of(h).audioThread.load(); };
  params.rescan = [](const clap_host_t*, clap_param_rescan_flags) {};
  params.clear = [](const clap_host_t*, clap_id, clap_param_clear_flags) {};
  params.request_flush = [](const clap_host_t*) {};
  gui.resize_hints_changed = [](const clap_host_t*) {};
  gui.request_resize = [](const clap_host_t*, uint32_t, uint32_t) { return false; };
  gui.request_show = [](const clap_host_t*) { return false; };
  gui.request_hide = [](const clap_host_t*) { return false; };
  gui.closed = [](const clap_host_t*, bool) {};
  timerSupport.register_timer = [](const clap_host_t* h, uint32_t periodMs, clap_id* id) {
    ClapHostRecord& self = Of(h);
    if (!id) return false;
    *id = self.nextTimer++;
    // Ids come from a running counter and are never reused, and a period of 0 is stored as 1 ms.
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
  posixFdSupport.register_fd = [](const clap_host_t* h, int fd, clap_posix_fd_flags_t flags) {
    ClapHostRecord& self = Of(h);
    // A negative or already registered descriptor is refused, so each fd appears at most once.
    if (fd < 0 || self.FindFd(fd) != self.fds.end()) return false;
    self.fds.push_back({fd, flags});
    return true;
  };
  posixFdSupport.modify_fd = [](const clap_host_t* h, int fd, clap_posix_fd_flags_t flags) {
    ClapHostRecord& self = Of(h);
    const auto at = self.FindFd(fd);
    if (at == self.fds.end()) return false;
    at->flags = flags;
    return true;
  };
  posixFdSupport.unregister_fd = [](const clap_host_t* h, int fd) {
    ClapHostRecord& self = Of(h);
    const auto at = self.FindFd(fd);
    if (at == self.fds.end()) return false;
    self.fds.erase(at);
    return true;
  };
  // If eventfd fails, callbackFd stays negative, and requests then only set the flag.
  callbackFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

ClapHostRecord::~ClapHostRecord() {
  if (callbackFd >= 0) close(callbackFd);
}

std::vector<ClapHostRecord::WatchedFd>::iterator ClapHostRecord::FindFd(int fd) {
  return std::find_if(fds.begin(), fds.end(), [&](const WatchedFd& w) { return w.fd == fd; });
}

const clap_plugin_t* ClapHostRecord::CreateFirstPlugin(const clap_plugin_factory_t* factory, std::string& error) {
  const clap_plugin_descriptor_t* descriptor =
      factory && factory->get_plugin_count(factory) > 0 ? factory->get_plugin_descriptor(factory, 0) : nullptr;
  // Only the factory's first descriptor is ever tried.
  if (!descriptor || !descriptor->id) {
    error = "the module offers no plug-in";
    return nullptr;
  }
  const clap_plugin_t* plugin = factory->create_plugin(factory, &host, descriptor->id);
  if (!plugin) {
    error = std::string("the module could not create ") + descriptor->id;
    return nullptr;
  }
  if (!plugin->init(plugin)) {
    // A plug-in that fails init is destroyed here, so the caller gets either an initialised
    // plug-in or null with an error.
    plugin->destroy(plugin);
    error = "the plug-in refused to initialise";
    return nullptr;
  }
  return plugin;
}

void ClapHostRecord::FireTimers(const clap_plugin_t* plugin) {
  const auto* ext =
      static_cast<const clap_plugin_timer_support_t*>(plugin->get_extension(plugin, CLAP_EXT_TIMER_SUPPORT));
  // Each registered timer fires once per call; the stored periods are not checked here.
  if (!ext) return;
  // A timer's callback may register or unregister timers: walk by index, not by iterator.
  for (size_t i = 0; i < timers.size(); ++i) ext->on_timer(plugin, timers[i].id);
}

bool ClapHostRecord::TakeCallbackRequest() noexcept {
  uint64_t count = 0;
  if (callbackFd >= 0) {
    // The read resets the eventfd counter to zero; because the fd is non-blocking, it returns at
    // once when nothing was written. The exchange reports whether any request came since the last
    // take and clears the flag.
    [[maybe_unused]] const ssize_t drained = read(callbackFd, &count, sizeof count);
  }
  return callbackRequested.exchange(false);
}
