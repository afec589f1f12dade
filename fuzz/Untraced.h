#pragma once
// For a harness's own per-sample work (filling blocks, feeding audio, checking what came
// out): it finds nothing, and traced it would cost more than the plug-in's processing.
#define FUZZ_UNTRACED __attribute__((no_sanitize("coverage")))
