// Play: the frames shown in turn at actual size in the picture area, timed by the machine's
// interval timer programmed to the play rate, until a key or a click; then the screen is as it
// was. The colours cycle meanwhile. Space pauses: the frame and the colours hold until Space
// again, and the frame then shows for what was left of its time.
#pragma once

#include <cstdint>

namespace muralo {

// The timer's rate for Play at `rate` frames a second: the least whole multiple of it of at least
// `least` ticks a second (and of the slowest rate the timer gives), so that every frame at the
// play rate lasts the same whole number of ticks. Play asks at least 100 when a frame has a
// duration of its own or a range of colours cycles, whose times are then kept to within 10 ms;
// else none, since every tick wakes the host: frames at 60 a second tick 60 times a second.
int16_t play_tick_rate(int16_t rate, int16_t least);
// The ticks at tick_rate (from play_tick_rate) that a frame lasts: its own duration
// (milliseconds) rounded to ticks, at least one, or one frame at the play rate.
uint16_t frame_ticks(int16_t duration_ms, int16_t rate, int16_t tick_rate);

// The commands "Play", "Play Rate" and "Frame Time".
void play_frames();
void set_play_rate();
void set_frame_time();

} // namespace muralo
