// Colour cycling. The registers are never moved step by step from their last state: each step
// sets them from the colours taken at the start, by the steps each range has made since, so no
// step is lost or doubled, and stopping restores those colours exactly.
#include "editor/cycling.h"

#include <type_traits>

#include <muralo/dialogs.h>
#include <muralo/helpers.h>
#include <muralo/input.h>

#include "editor/frames.h"

namespace muralo {

bool cycle_while_editing = false;

namespace {

// The tick rate while editing: the timer as it comes on, 1,193,180 / 65,536 ticks a second.
constexpr double standard_tick_rate = 1193180.0 / 65536.0;

struct cyclingtype {
    bool running = false;
    palettetype base{};
    double tick_rate = standard_tick_rate;
    uint16_t start = 0; // the tick count at the start
    uint32_t ticks = 0; // ticks counted since the start, the tick count's wraps included
    uint16_t last = 0;  // the tick count last seen
    uint32_t gone_before = 0;
};

cyclingtype cycling;
static_assert(std::is_trivially_copyable_v<cyclingtype>);

bool any_range() {
    for (const cycletype& c : animation.cycles)
        if (c.rate > 0) return true;
    return false;
}

void show(uint32_t ticks) {
    palettetype out = cycling.base;
    for (const cycletype& c : animation.cycles) {
        if (c.rate <= 0) continue;
        const auto steps =
            static_cast<uint32_t>(static_cast<double>(ticks) * c.rate / cycling.tick_rate);
        cycle_range(out, c, steps, out);
    }
    out.apply();
}

} // namespace

void take_cycling(pc::state_writer& w) {
    w.put(cycle_while_editing);
    w.put(cycling);
}

bool put_cycling(pc::state_reader& r) {
    bool editing = false;
    cyclingtype c;
    r.get(editing);
    r.get(c);
    if (!r.good) return false;
    cycle_while_editing = editing;
    cycling = c;
    return true;
}

void cycle_range(const palettetype& base, const cycletype& c, uint32_t steps, palettetype& out) {
    if (c.last < c.first) return;
    const uint32_t length = uint32_t{c.last} - c.first + 1;
    const uint32_t shift = steps % length;
    const palettetype from = base;
    for (uint32_t k = 0; k < length; ++k) {
        const uint32_t to = c.upwards ? (k + shift) % length : (k + length - shift) % length;
        out.colour[c.first + to] = from.colour[c.first + k];
    }
}

void start_cycling(int16_t tick_rate, uint32_t ticks_gone) {
    cycling.running = any_range();
    if (!cycling.running) return;
    cycling.base.read();
    cycling.tick_rate = tick_rate > 0 ? tick_rate : standard_tick_rate;
    cycling.start = cycling.last = counter();
    cycling.ticks = 0;
    cycling.gone_before = ticks_gone;
}

void step_cycling(uint16_t now) {
    if (!cycling.running) return;
    cycling.ticks += static_cast<uint16_t>(now - cycling.last);
    if (now == cycling.last && cycling.ticks != 0) return;
    cycling.last = now;
    show(cycling.gone_before + cycling.ticks);
}

void skip_cycling(uint16_t now) {
    cycling.last = now;
}

uint32_t stop_cycling() {
    if (!cycling.running) return 0;
    cycling.running = false;
    cycling.base.apply();
    return cycling.gone_before + cycling.ticks;
}

bool cycling_running() {
    return cycling.running;
}

const palettetype* cycling_colours() {
    return cycling.running ? &cycling.base : nullptr;
}

void toggle_cycling() {
    cycle_while_editing = !cycle_while_editing;
    if (!cycle_while_editing) stop_cycling();
}

void cycling_between_actions(bool busy) {
    static uint32_t gone = 0;
    if (!cycle_while_editing) return;
    if (busy) {
        if (cycling_running()) gone = stop_cycling();
        return;
    }
    if (!cycling_running()) start_cycling(0, gone);
    step_cycling(counter());
}

namespace {

// A number typed in a text box; `fallback` when Esc ends it or it lies outside low to high.
int16_t ask_number(const char* title, int16_t fallback, int16_t low, int16_t high) {
    int8_t c = 1;
    const int16_t n = atoi(taketext(title, &c, 2, "Okay", 13, "Cancel", 27));
    return c == 0 && n >= low && n <= high ? n : fallback;
}

} // namespace

void colour_cycling_dialog() {
    showmouse(0);
    for (;;) {
        const uint8_t n = choose("Which range of colours?", 5, "1", '1', "2", '2', "3", '3', "4",
                                 '4', "Done", 13);
        if (n >= max_cycles) break;
        cycletype& c = animation.cycles[n];
        int16_t first = ask_number("First colour (0-255)?", c.first, 0, 255);
        int16_t last = ask_number("Last colour (0-255)?", c.last, 0, 255);
        const int16_t rate = ask_number("Steps a second (0: off)?", c.rate, 0, max_cycle_rate);
        static const char up[2] = {24, 0}, down[2] = {25, 0};
        const bool upwards = choose("Which way do the colours go?", 2, up, 72, down, 80) == 0;
        if (last < first) {
            const int16_t t = first;
            first = last;
            last = t;
        }
        c = {static_cast<uint8_t>(first), static_cast<uint8_t>(last), rate, upwards};
    }
    showmouse(1);
}

} // namespace muralo
