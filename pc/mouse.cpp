// The mouse driver (int 33h) of the virtual PC. Positions are in the driver's units: in mode 19
// the horizontal range is 0..639, twice the screen's width, and the vertical range 0..199.
#include <algorithm>

#include <muralo/pc.h>

#include "pc/devices.h"

namespace pc {

namespace {

int16_t clamp16(int v, int lo_limit, int hi_limit) {
    return static_cast<int16_t>(std::clamp(v, lo_limit, hi_limit));
}

// Run after a change of limits: a pointer left outside the new range moves to its nearest edge, so
// x = 600 becomes 500 when max_x drops to 500.
void clamp_position() {
    state.mouse.x = clamp16(state.mouse.x, state.mouse.min_x, state.mouse.max_x);
    state.mouse.y = clamp16(state.mouse.y, state.mouse.min_y, state.mouse.max_y);
}

// The sum is formed in int before it is narrowed, so 32760 + 10 stops at 32767 instead of wrapping
// negative.
int16_t saturating_add(int16_t a, int b) {
    return clamp16(a + b, INT16_MIN, INT16_MAX);
}

// The limits may come in either order: 500 and 100 give 100..500. This keeps min <= max, which
// std::clamp requires. The outputs must be fields of state.mouse, since clamp_position reads the
// new range from there.
void set_limits(int16_t a, int16_t b, int16_t& min_out, int16_t& max_out) {
    min_out = std::min(a, b);
    max_out = std::max(a, b);
    clamp_position();
}

} // namespace

void mouse_position(int x, int y) {
    device_input in;
    in.what = device_input::kind::pointer;
    in.x = x;
    in.y = y;
    device::note_input(in);
    state.mouse.x = clamp16(x, state.mouse.min_x, state.mouse.max_x);
    state.mouse.y = clamp16(y, state.mouse.min_y, state.mouse.max_y);
}

void mouse_motion(int dx, int dy) {
    device_input in;
    in.what = device_input::kind::motion;
    in.x = dx;
    in.y = dy;
    device::note_input(in);
    state.mouse.mickeys_x = saturating_add(state.mouse.mickeys_x, dx);
    state.mouse.mickeys_y = saturating_add(state.mouse.mickeys_y, dy);
}

bool take_motion_counters_read() {
    const bool read = state.mouse.mickeys_read;
    state.mouse.mickeys_read = false;
    return read;
}

void mouse_buttons(uint8_t buttons) {
    device_input in;
    in.what = device_input::kind::buttons;
    in.bits = buttons;
    device::note_input(in);
    state.mouse_buttons = buttons;
}

// An arrow, a white wedge with a black rim.
const char* const pointer_shape[pointer_height] = {
    "B.......", "BB......", "BWB.....", "BWWB....", "BWWWB...", "BWWWWB..",
    "BWWWWWB.", "BWWWWWWB", "BWWWBBBB", "BWWB....", "BBB.....",
};

bool mouse_visible() {
    return state.mouse.enabled && state.mouse.hide_count == 0;
}
int mouse_screen_x() {
    // Halves driver units to pixels: 639 gives 319, the last column.
    return state.mouse.x >> 1;
}
int mouse_screen_y() {
    return state.mouse.y;
}
int mouse_driver_x() {
    return state.mouse.x;
}
int mouse_driver_y() {
    return state.mouse.y;
}
mouse_limits mouse_range() {
    return {state.mouse.min_x, state.mouse.max_x, state.mouse.min_y, state.mouse.max_y};
}

namespace device {

void mouse_reset() {
    state.mouse = mouse_driver{};
}

void mouse_interrupt(regs& r) {
    // Comes before the switch so that the functions below see input the host delivers during this
    // call.
    poll_host();
    switch (r.ax) {
    case 0x00:
        mouse_reset();
        r.ax = 0xFFFF; // driver installed
        r.bx = 2;      // two buttons
        break;
    case 0x01:
        // Stops at 0, so surplus shows are not saved up and a single hide still hides the pointer.
        // Hides do nest: from -2 it takes two shows.
        if (state.mouse.hide_count < 0) ++state.mouse.hide_count;
        break;
    case 0x02:
        if (state.mouse.hide_count > INT16_MIN) --state.mouse.hide_count;
        break;
    case 0x03:
        r.bx = state.mouse_buttons;
        r.cx = static_cast<uint16_t>(state.mouse.x);
        r.dx = static_cast<uint16_t>(state.mouse.y);
        break;
    case 0x04:
        // The signed cast makes FFFFh -1, which clamps to the minimum; unsigned, it would land at
        // the maximum.
        mouse_position(static_cast<int16_t>(r.cx), static_cast<int16_t>(r.dx));
        break;
    case 0x07:
        set_limits(static_cast<int16_t>(r.cx), static_cast<int16_t>(r.dx), state.mouse.min_x,
                   state.mouse.max_x);
        break;
    case 0x08:
        set_limits(static_cast<int16_t>(r.cx), static_cast<int16_t>(r.dx), state.mouse.min_y,
                   state.mouse.max_y);
        break;
    case 0x0B:
        r.cx = static_cast<uint16_t>(state.mouse.mickeys_x);
        r.dx = static_cast<uint16_t>(state.mouse.mickeys_y);
        // Cleared only after the copy to CX and DX, so the next call reports just the motion since
        // this one.
        state.mouse.mickeys_x = 0;
        state.mouse.mickeys_y = 0;
        state.mouse.mickeys_read = true;
        break;
    case 0x1F:
        // The hide count and position stay as they are; function 00h enables the driver again.
        state.mouse.enabled = false;
        r.ax = 0x1F;
        break;
    default:
        break;
    }
}

} // namespace device

} // namespace pc
