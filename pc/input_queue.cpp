// The machine's input queue: what the hosts push, handed to the keyboard and the mouse driver as
// the program polls, so that a program reading the position, the buttons and the keys in
// separate calls sees each host's input the same way, however it was bunched between polls.
#include <algorithm>

#include <muralo/pc.h>

#include "pc/devices.h"

namespace pc {

namespace {

using kind = input_event::kind;

// The driver's range in mode 19: a host pointer past the window's edge stops at the screen's.
constexpr int driver_max_x = driver_right, driver_max_y = driver_bottom;

void push(const input_event& e) {
    state.input.events.push_back(e);
}

input_event pointer_event(kind what, uint64_t us, int x, int y) {
    input_event e;
    e.what = what;
    e.time_us = us;
    e.x = x;
    e.y = y;
    return e;
}

input_event key_event(kind what, uint64_t us, key k) {
    input_event e;
    e.what = what;
    e.time_us = us;
    e.k = k;
    return e;
}

// Puts the driver's pointer at the host's position and counts the way there; true when the
// pointer moved or the counters changed.
bool deliver_position(const input_event& e) {
    input_queue& q = state.input;
    const int from_x = q.have_position ? q.last_x : mouse_driver_x();
    const int from_y = q.have_position ? q.last_y : mouse_driver_y();
    q.have_position = true;
    q.last_x = e.x;
    q.last_y = e.y;
    const int x0 = mouse_driver_x(), y0 = mouse_driver_y();
    mouse_position(std::clamp(e.x, 0, driver_max_x), std::clamp(e.y, 0, driver_max_y));
    const int dx = e.x - from_x, dy = e.y - from_y;
    if (dx != 0 || dy != 0) mouse_motion(dx, dy);
    return dx != 0 || dy != 0 || mouse_driver_x() != x0 || mouse_driver_y() != y0;
}

// Returns true when the pointer moved or the counters changed.
bool deliver_pointer(const input_event& e) {
    switch (e.what) {
    case kind::position:
        return deliver_position(e);
    case kind::motion:
        // The host's position is unknown from here: the next one counts from the driver's.
        state.input.have_position = false;
        mouse_position(mouse_driver_x() + e.x, mouse_driver_y() + e.y);
        [[fallthrough]];
    case kind::counts:
        mouse_motion(e.x, e.y);
        return e.x != 0 || e.y != 0;
    default:
        return false;
    }
}

void deliver(const input_event& e) {
    switch (e.what) {
    case kind::buttons:
        mouse_buttons(e.bits);
        break;
    case kind::key_down:
        if (e.has_character)
            key_down(e.k, e.character);
        else
            key_down(e.k);
        break;
    case kind::key_up:
        key_up(e.k);
        break;
    case kind::word_down:
        key_down(e.scan, e.character);
        break;
    case kind::word_up:
        key_up(e.scan);
        break;
    case kind::locks:
        set_locks(e.bits);
        break;
    default:
        break;
    }
}

} // namespace

void push_mouse_position(uint64_t us, int x, int y) {
    push(pointer_event(kind::position, us, x, y));
}

void push_mouse_motion(uint64_t us, int dx, int dy) {
    push(pointer_event(kind::motion, us, dx, dy));
}

void push_mouse_counts(uint64_t us, int dx, int dy) {
    push(pointer_event(kind::counts, us, dx, dy));
}

void push_mouse_buttons(uint64_t us, uint8_t buttons) {
    input_event e = pointer_event(kind::buttons, us, 0, 0);
    e.bits = buttons;
    push(e);
}

void push_key_down(uint64_t us, key k) {
    push(key_event(kind::key_down, us, k));
}

void push_key_down(uint64_t us, key k, uint8_t layout_character) {
    input_event e = key_event(kind::key_down, us, k);
    e.has_character = true;
    e.character = layout_character;
    push(e);
}

void push_key_up(uint64_t us, key k) {
    push(key_event(kind::key_up, us, k));
}

void push_key_down(uint64_t us, uint8_t scan, uint8_t ascii) {
    input_event e = key_event(kind::word_down, us, key::none);
    e.scan = scan;
    e.character = ascii;
    push(e);
}

void push_key_up(uint64_t us, uint8_t scan) {
    input_event e = key_event(kind::word_up, us, key::none);
    e.scan = scan;
    push(e);
}

void push_locks(uint64_t us, uint8_t lock_bits) {
    input_event e = key_event(kind::locks, us, key::none);
    e.bits = lock_bits;
    push(e);
}

bool deliver_input(uint64_t us) {
    input_queue& q = state.input;
    q.polls_since_buttons = std::min(q.polls_since_buttons + 1, hold_polls);
    q.polls_since_move = std::min(q.polls_since_move + 1, hold_polls);
    bool any = false;
    while (!q.events.empty() && q.polls_since_buttons >= hold_polls) {
        const input_event e = q.events.front();
        // The position and the buttons are read in separate calls: a change waits until the
        // program has seen the pointer where the change happened.
        if (e.what == kind::buttons && q.polls_since_move < hold_polls) break;
        q.events.pop_front();
        // A key goes down at the time it was pushed, not when its turn came.
        set_time(std::min(e.time_us, us));
        if (deliver_pointer(e)) q.polls_since_move = 0;
        deliver(e);
        if (e.what == kind::buttons) q.polls_since_buttons = 0;
        any = true;
    }
    // The keyboard's own repeat after the input: a key whose release was waiting repeats no more.
    set_time(us);
    return repeat_held_key() || any;
}

bool input_queued() {
    return !state.input.events.empty();
}

void clear_input() {
    state.input = input_queue{};
    for (int k = 0; k < static_cast<int>(key::count); ++k)
        if (state.keys_down[k]) key_up(static_cast<key>(k));
    // A keystroke given as its BIOS word has no key to let go of.
    state.repeating = {};
    mouse_buttons(0);
}

} // namespace pc
