/*
 * Names a case from its format, its lowercased domain and either its scale with an "x" or "frozen"
 * or "stopped": CLAP, "Freq", 2, Streaming gives "CLAP/freq/2x".
 */
#include "bench/live/LiveCase.h"

#include <cctype>

namespace live {

std::string CaseName(const LiveCase& c) {
  std::string domain = c.domain;
  for (char& ch : domain) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  std::string name = std::string(c.format == Format::Vst2 ? "VST2" : "CLAP") + "/" + domain + "/";
  switch (c.picture) {
    case Picture::Streaming: return name + std::to_string(c.scale) + "x";
    case Picture::Frozen: return name + "frozen";
    case Picture::Stopped: return name + "stopped";
  }
  return name;
}

}  // namespace live
