// Play: the frames shown in turn at actual size in the picture area, timed by the machine's
// interval timer programmed to the play rate, until a key or a click; then the screen is as it
// was. The colours cycle meanwhile. Space pauses: the frame and the colours hold until Space
// again, and the frame then shows for what was left of its time.
#pragma once

#include <cstdint>

namespace muralo {

// The timer's rate for Play at `rate` frames a second: a whole multiple of it of at least 100
// ticks a second, so that a frame's own duration is kept to within 10 ms and every frame at the
// play rate lasts the same whole number of ticks.
int16_t play_tick_rate(int16_t rate);
// The ticks at the tick rate of play_tick_rate(rate) that a frame lasts: its own duration
// (milliseconds) rounded to ticks, at least one, or one frame at the play rate.
uint16_t frame_ticks(int16_t duration_ms, int16_t rate);

// The commands "Play", "Play Rate" and "Frame Time".
void play_frames();
void set_play_rate();
void set_frame_time();

} // namespace muralo
