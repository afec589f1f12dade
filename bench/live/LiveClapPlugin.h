#pragma once
// A CLAP module (Korvel.clap) held as a Linux host holds it: its factory's first plug-in on
// a host record with the extensions an editor asks for (ClapHostRecord), the editor's timers
// fired by the host's editor tick, its descriptors and callback requests served while the
// host's main loop waits, parameters set through flush before activation.
#include <poll.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/live/LivePlugin.h"
#include "clap/ClapDefs.h"
#include "tools/host/ClapAudioBuffers.h"
#include "tools/host/ClapEventLists.h"
#include "tools/host/ClapHostRecord.h"
#include "tools/host/ClapModule.h"

namespace live {

class LiveClapPlugin final : public LivePlugin {
public:
  // [main-thread] Null, with the reason, when the module does not load or make a plug-in.
  static std::unique_ptr<LivePlugin> Open(const std::string& path, std::string& error);
  ~LiveClapPlugin() override;

  bool Set(const std::string& name, const std::string& text, std::string& error) override;
  bool Activate(std::string& error) override;
  bool OpenEditor(int scale, const MakeParent& makeParent, std::string& error) override;
  bool EditorSize(int& width, int& height) override;
  void WaitUntil(Clock::time_point until) override;
  void Tick() override;
  void StartProcessing() override;
  void StopProcessing() override;
  void Process(const float* const sources[kSources], uint32_t frames) override;

private:
  LiveClapPlugin() = default;
  template <class Extension>
  const Extension* Ext(const char* id) const {
    return static_cast<const Extension*>(plugin->get_extension(plugin, id));
  }

  ClapModule module;
  ClapHostRecord record{"bench_live"};
  const clap_plugin_t* plugin = nullptr;
  bool active = false;
  bool editorCreated = false;
  std::vector<pollfd> polled;  // the callback descriptor, then the plug-in's, while the loop waits

  // The audio thread's.
  ClapAudioBuffers buffers;
  ClapParamEvents noEvents;
  clap_event_transport_t transport{};
  int64_t steadyTime = 0;
};

}  // namespace live
