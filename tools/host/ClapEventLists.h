#pragma once
// The event lists a host hands to process and flush: parameter values in, and an output list
// for a host that has no use for what the plug-in tells it.
#include <cstdint>
#include <vector>

#include "clap/ClapDefs.h"

struct ClapParamEvents {
  std::vector<clap_event_param_value_t> events;
  clap_input_events_t list{this, &Size, &Get};

  ClapParamEvents() = default;
  // The list points at its own storage: a copy would hand out the original's events.
  ClapParamEvents(const ClapParamEvents&) = delete;
  ClapParamEvents& operator=(const ClapParamEvents&) = delete;

  // A value for the whole parameter (every note, port, channel and key), at the block's start.
  void Add(clap_id id, double value) {
    clap_event_param_value_t e{};
    e.header = {sizeof e, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
    e.param_id = id;
    e.note_id = e.port_index = e.channel = e.key = -1;
    e.value = value;
    events.push_back(e);
  }

  static uint32_t Size(const clap_input_events_t* l) {
    return static_cast<uint32_t>(static_cast<const ClapParamEvents*>(l->ctx)->events.size());
  }
  static const clap_event_header_t* Get(const clap_input_events_t* l, uint32_t index) {
    const auto& events = static_cast<const ClapParamEvents*>(l->ctx)->events;
    return index < events.size() ? &events[index].header : nullptr;
  }
};

// Takes every event and keeps none.
inline bool ClapDropEvent(const clap_output_events_t*, const clap_event_header_t*) { return true; }
inline constexpr clap_output_events_t kClapNoOutput{nullptr, &ClapDropEvent};
