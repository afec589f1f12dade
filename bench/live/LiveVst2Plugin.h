#pragma once
// A VST2 module (Korvel.so) held as a Linux host holds it: created through VSTPluginMain,
// driven through its effect record, the editor opened in the host's window and ticked by
// effEditIdle, the screen scale left to the X resources, as VST2 has no call for it.
#include <memory>
#include <string>
#include <vector>

#include "bench/live/LivePlugin.h"
#include "tests/vst2/Vst2TestHost.h"

namespace live {

class LiveVst2Plugin final : public LivePlugin {
public:
  // [main-thread] Null, with the reason, when the module does not load or make an effect.
  static std::unique_ptr<LivePlugin> Open(const std::string& path, std::string& error);
  ~LiveVst2Plugin() override;

  bool Set(const std::string& name, const std::string& text, std::string& error) override;
  bool Activate(std::string& error) override;
  bool OpenEditor(int scale, const MakeParent& makeParent, std::string& error) override;
  bool EditorSize(int& width, int& height) override;
  void WaitUntil(Clock::time_point until) override;
  void Tick() override;
  void StartProcessing() override {}
  void StopProcessing() override {}
  void Process(const float* const sources[kSources], uint32_t frames) override;

private:
  explicit LiveVst2Plugin(const std::string& path) : host(path.c_str()) {}
  VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f) {
    return host.Dispatch(opcode, index, value, ptr, opt);
  }

  Vst2TestHost host;
  AEffect* effect = nullptr;
  bool active = false;
  bool editorOpen = false;
  std::vector<std::vector<float>> inputs, outputs;
  std::vector<float*> inputPointers, outputPointers;
};

}  // namespace live
