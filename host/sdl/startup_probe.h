// Timing marks for measurement, nothing else. When the environment holds PROBE_T0_NS (the
// CLOCK_MONOTONIC time of exec, in nanoseconds), each start-up mark prints how long after exec a
// step of the window's start finished ("muralo: window 12.3 ms after exec" on standard error);
// each step is marked the first time only. When MURALO_PRESENT_LOG names a file, every frame
// shown adds a line to it: the CLOCK_MONOTONIC time in nanoseconds and a hash of the frame
// buffer in hex, so a benchmark can time the presents and tell which picture each showed.
// Without them the marks do nothing.
#pragma once

namespace host_sdl::probe {

void startup_mark(const char* step);
void present_mark();

} // namespace host_sdl::probe
