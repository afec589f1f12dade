/*
 * Turns a user's key and text into a parameter id and value through the plug-in's params
 * extension. The key is matched against each parameter's info in up to three passes. The text is
 * then read with text_to_value and checked against the parameter's range. The plug-in's own texts
 * for its minimum and maximum bound continuous values and word the error messages.
 */
#include "tools/host/ClapParamLookup.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool SameIgnoringCase(const char* a, const std::string& b) {
  // Checking lengths first keeps the index inside both strings. The unsigned char casts keep
  // tolower defined for bytes above 127.
  if (std::strlen(a) != b.size()) return false;
  for (size_t i = 0; i < b.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The whole text as a finite number.
bool ParseNumber(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  // Trailing text fails because end stops there: "10dB" is rejected. isfinite also rejects "inf"
  // and "nan", which strtod accepts.
  return end && *end == '\0' && std::isfinite(value);
}

// The number a text starts with ("-10.5 dB" → -10.5).
bool LeadingNumber(const std::string& text, double& value) {
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  // Trailing text is allowed here, but end must have moved, so a text with no leading number, such
  // as "dB", fails.
  return end && end != text.c_str() && std::isfinite(value);
}

}  // namespace

bool ResolveClapParam(const clap_plugin_t* plugin, const std::string& key, const std::string& text,
                      ClapParamSetting& setting, std::string& error) {
  const auto* ext = static_cast<const clap_plugin_params_t*>(plugin->get_extension(plugin, CLAP_EXT_PARAMS));
  if (!ext) {
    error = "the plug-in has no parameters";
    return false;
  }
  const uint32_t count = ext->count(plugin);
  clap_param_info_t info{};
  bool found = false;
  double number = 0.0;
  // Only an all-digit key can match by id, so "-1" or "3a" can only be names. "007" parses to 7
  // and matches id 7.
  const bool byId = !key.empty() && std::all_of(key.begin(), key.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
  // Exact names first, then names ignoring case, then ids.
  for (int pass = 0; pass < 3 && !found; ++pass) {
    // The loops stop as soon as found is set, so info is left holding the matched parameter's info
    // for the steps below.
    for (uint32_t i = 0; i < count && !found; ++i) {
      // A parameter whose info cannot be read is skipped in every pass.
      if (!ext->get_info(plugin, i, &info)) continue;
      if (pass == 0) found = key == info.name;
      else if (pass == 1) found = SameIgnoringCase(info.name, key);
      else found = byId && ParseNumber(key, number) && number == static_cast<double>(info.id);
    }
  }
  if (!found) {
    error = "unknown parameter \"" + key + "\"";
    return false;
  }
  // Stepped parameters take one of their texts or a plain value; continuous ones take
  // their text or a number in their own units, which their end texts bound.
  double value = 0.0;
  const bool read = ext->text_to_value(plugin, info.id, text.c_str(), &value);
  char low[64] = "", high[64] = "";
  // bounded holds only when both ends have texts. low and high then state the range in the
  // parameter's own units.
  const bool bounded = ext->value_to_text(plugin, info.id, info.min_value, low, sizeof low) &&
                       ext->value_to_text(plugin, info.id, info.max_value, high, sizeof high);
  auto outOfRange = [&](const std::string& range) {
    error = "value \"" + text + "\" out of range for " + info.name + " (" + range + ")";
    return false;
  };
  char formatted[96];
  // The raw range, for example "0 … 3" for min 0 and max 3. It is used when the end texts are
  // missing and for stepped parameters.
  std::snprintf(formatted, sizeof formatted, "%g … %g", info.min_value, info.max_value);
  if (info.flags & CLAP_PARAM_IS_STEPPED) {
    char back[256] = "";
    // A text counts as one of the parameter's own only if it round-trips, ignoring case. Otherwise
    // a number text such as "2" is taken as a plain value.
    const bool isText = read && ext->value_to_text(plugin, info.id, value, back, sizeof back) && SameIgnoringCase(back, text);
    if (!isText) {
      if (!ParseNumber(text, number)) {
        error = "\"" + text + "\" is not a value of " + info.name;
        return false;
      }
      // The negated comparison makes any failed comparison count as out of range. For example, "5"
      // with min 0 and max 3 is rejected.
      if (!(number >= info.min_value && number <= info.max_value))
        return outOfRange(bounded ? std::string(formatted) + ", or " + low + " … " + high : std::string(formatted));
      value = number;
    }
  } else {
    double given = 0.0, lowNumber = 0.0, highNumber = 0.0;
    // The text's leading number is checked against the end texts' leading numbers in the
    // parameter's units. min and max allow end texts that fall while values rise. If any of the
    // three numbers cannot be read, this check is skipped and the value check below decides.
    if (LeadingNumber(text, given) && bounded && LeadingNumber(low, lowNumber) && LeadingNumber(high, highNumber) &&
        !(given >= std::min(lowNumber, highNumber) && given <= std::max(lowNumber, highNumber)))
      return outOfRange(std::string(low) + " … " + high);
    if (!read) {
      error = "\"" + text + "\" is not a value of " + info.name;
      return false;
    }
    if (!(value >= info.min_value && value <= info.max_value))
      return outOfRange(bounded ? std::string(low) + " … " + high : std::string(formatted));
  }
  // setting is written only on success.
  setting = {info.id, value};
  return true;
}
