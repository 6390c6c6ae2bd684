// Colour cycling: up to four ranges of colour registers turned round at their own rates, as DOS
// games made water flow and fire flicker. It runs during Play and, as a toggle, while editing;
// stopping puts every register back exactly as it was.
#pragma once

#include <cstdint>

#include <muralo/palettes.h>
#include <muralo/pc.h>

#include "editor/animation.h"

namespace muralo {

// `base` with range c turned round by `steps` steps (see cycletype), into `out`, which holds
// base's other entries (or what earlier ranges made of them).
void cycle_range(const palettetype& base, const cycletype& c, uint32_t steps, palettetype& out);

// Takes the registers as they stand as the colours to cycle, the tick count counting
// tick_rate ticks a second, and the time already gone (in ticks) into the cycle.
void start_cycling(int16_t tick_rate, uint32_t ticks_gone = 0);
// Sets the registers for the time since the start, by the tick count `now`.
void step_cycling(uint16_t now);
// The ticks up to `now` are left out: the colours go on from where they stood (after a pause).
void skip_cycling(uint16_t now);
// Puts the registers back as they were at the start and returns the ticks gone.
uint32_t stop_cycling();
bool cycling_running();
// The colours as they were when the cycling started, while it runs; null when it does not. No
// heap: the program's last words keep these colours, not the turning ones.
const palettetype* cycling_colours();

// The "Cycle Colours" toggle, and the main loop's share of it: in each pass, the colours move
// on while the user does nothing, and stand still at their own values while a key or a press is
// dealt with, so that whatever reads or sets the registers meanwhile sees the real ones.
extern bool cycle_while_editing;
void toggle_cycling();
void cycling_between_actions(bool busy);
// The "Colour Cycling" command: each range's first and last colour, rate and direction.
void colour_cycling_dialog();

// Where the cycling stands, for a recording that starts here (editor/checkpoint.cpp).
void take_cycling(pc::state_writer& w);
bool put_cycling(pc::state_reader& r);

} // namespace muralo
