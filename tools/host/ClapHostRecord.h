#pragma once
// The host record our CLAP hosts hand to a plug-in, with what an editor asks of a host: log
// (warnings and errors to stderr), thread-check, params (nothing to rescan or clear), gui (the
// host's window keeps its size), timer-support and posix-fd-support, whose registrations it
// keeps for the host's loop, and request_callback, which it notes and signals on a descriptor
// the loop may wait on. The host's main thread is the one that made the record.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "clap/ClapDefs.h"

class ClapHostRecord {
public:
  struct Timer {
    clap_id id;
    uint32_t periodMs;
  };
  struct WatchedFd {
    int fd;
    clap_posix_fd_flags_t flags;
  };

  // [main-thread] `name` names the host to the plug-in and in the plug-in's log lines.
  explicit ClapHostRecord(const char* name);
  ~ClapHostRecord();
  ClapHostRecord(const ClapHostRecord&) = delete;
  ClapHostRecord& operator=(const ClapHostRecord&) = delete;

  const clap_host_t* Host() const noexcept { return &host; }
  // [main-thread] The factory's first plug-in made on this host and initialised; null with
  // the reason in error.
  const clap_plugin_t* CreateFirstPlugin(const clap_plugin_factory_t* factory, std::string& error);
  // [main-thread] Runs each timer the plug-in registered, once.
  void FireTimers(const clap_plugin_t* plugin);
  // [main-thread] What the plug-in registered, in its order.
  const std::vector<Timer>& Timers() const noexcept { return timers; }
  const std::vector<WatchedFd>& Fds() const noexcept { return fds; }
  // Readable once the plug-in asked for a callback; -1 when it could not be made.
  int CallbackFd() const noexcept { return callbackFd; }
  // [main-thread] True once after each request (those made meanwhile count as one); empties
  // the descriptor.
  bool TakeCallbackRequest() noexcept;
  // [audio-thread] The calling thread is the audio thread from now on.
  void SetAudioThread() noexcept { audioThread = std::this_thread::get_id(); }

private:
  static ClapHostRecord& Of(const clap_host_t* h) { return *static_cast<ClapHostRecord*>(h->host_data); }
  std::vector<WatchedFd>::iterator FindFd(int fd);

  std::string name;
  clap_host_t host{};
  clap_host_log_t log{};
  clap_host_thread_check_t threadCheck{};
  clap_host_params_t params{};
  clap_host_gui_t gui{};
  clap_host_timer_support_t timerSupport{};
  clap_host_posix_fd_support_t posixFdSupport{};
  std::vector<Timer> timers;
  clap_id nextTimer = 1;
  std::vector<WatchedFd> fds;
  int callbackFd = -1;
  std::atomic<bool> callbackRequested{false};
  std::thread::id mainThread = std::this_thread::get_id();
  std::atomic<std::thread::id> audioThread{};
};
