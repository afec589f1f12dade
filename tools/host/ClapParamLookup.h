#pragma once
// A plug-in's parameter found by name or id, and the value a text means for it, through
// the plug-in's params extension, as a host reads a user's request. [main-thread]
#include <string>

#include "clap/ClapDefs.h"

struct ClapParamSetting {
  clap_id id = 0;
  double value = 0.0;
};

// The parameter named (exactly, else ignoring case) or numbered by `key`, and the value
// `text` means for it: for a stepped parameter one of its texts or a plain value, for a
// continuous one its text or a number in its units ("Hold=-10"). False with the reason
// for an unknown parameter, an unreadable value or one outside the parameter's range.
bool ResolveClapParam(const clap_plugin_t* plugin, const std::string& key, const std::string& text,
                      ClapParamSetting& setting, std::string& error);
