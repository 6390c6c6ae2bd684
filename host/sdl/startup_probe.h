// Start-up timing marks for measurement, nothing else: when the environment holds PROBE_T0_NS
// (the CLOCK_MONOTONIC time of exec, in nanoseconds), each mark prints how long after exec a
// step of the window's start finished ("muralo: window 12.3 ms after exec" on standard error).
// Each step is marked the first time only; without PROBE_T0_NS a mark does nothing.
#pragma once

namespace host_sdl::probe {

void startup_mark(const char* step);

} // namespace host_sdl::probe
