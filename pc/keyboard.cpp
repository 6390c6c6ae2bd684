// The keyboard of the virtual PC: keys going down and up, the shift state, the BIOS buffer,
// port 60h, the keyboard interrupt (int 09h), the keyboard BIOS (int 16h) and DOS console input
// and output (int 21h). What each key types is the table in keys.cpp.
#include <muralo/pc.h>

#include "pc/devices.h"

namespace pc {

namespace {

// The BIOS ring buffer has 16 slots of which one always stays free.
constexpr size_t keybuffer_capacity = 15;

// Shift-state bits of 0040:0017 held while a key is down, and those a press toggles, by the
// make codes of right Shift, left Shift, Ctrl, Alt; Scroll Lock, Num Lock, Caps Lock, Insert.
uint8_t held_shift_bit(uint8_t scan) {
    switch (scan) {
    case 0x36:
        return right_shift_held;
    case 0x2A:
        return left_shift_held;
    case 0x1D:
        return ctrl_held;
    case 0x38:
        return alt_held;
    default:
        return 0;
    }
}

uint8_t toggled_shift_bit(uint8_t scan) {
    switch (scan) {
    case 0x46:
        return scroll_lock_on;
    case 0x45:
        return num_lock_on;
    case 0x3A:
        return caps_lock_on;
    case 0x52:
        return insert_on;
    default:
        return 0;
    }
}

void buffer_key(uint16_t key) {
    if (state.keybuffer.size() < keybuffer_capacity) state.keybuffer.push_back(key);
    // A full buffer drops the key; the real BIOS beeps, which nobody here needs to hear.
}

// Handles a make code the way the BIOS keyboard handler does; returns true for a key that
// goes into the buffer.
bool process_make(uint8_t scan) {
    if (uint8_t bit = held_shift_bit(scan)) {
        state.shift_flags |= bit;
        return false;
    }
    if (uint8_t bit = toggled_shift_bit(scan)) {
        state.shift_flags ^= bit;
        return scan == 0x52; // Insert also arrives as a key
    }
    return true;
}

bool is_extended(uint16_t key) {
    uint8_t ascii = lo(key);
    return ascii == 0 || (ascii == 0xE0 && hi(key) != 0);
}

uint8_t read_key_byte() {
    if (state.dos_pending_scan) {
        state.dos_pending_scan = false;
        return state.dos_pending_value;
    }
    while (state.keybuffer.empty()) {
        // Without a host nothing can ever arrive; answer 0 instead of hanging a unit test.
        if (!current_host()) return 0;
        device::wait_for_key();
    }
    uint16_t key = state.keybuffer.front();
    state.keybuffer.pop_front();
    if (is_extended(key)) {
        state.dos_pending_scan = true;
        state.dos_pending_value = hi(key);
        return 0;
    }
    return lo(key);
}

// The keyboard sent a make code and the BIOS stores `typed` (or nothing): the word is what the
// keyboard interrupt would type again while the key stays down.
void type_word(uint8_t make, uint16_t typed) {
    state.held_key = typed;
    state.held_make = make;
    buffer_key(typed);
}

// The keyboard's typematic timing: the first repeat comes (delay + 1) x 250 ms after the press,
// then one every (8 + (rate & 7)) x 2^((rate >> 3) & 3) units of 1/240 s (4.17 ms): 30 a second
// at rate 0, 2 a second at rate 31.
uint64_t repeat_delay_us() {
    return (state.typematic_delay + 1u) * 250000u;
}

uint64_t repeat_period_us() {
    const uint64_t units = (8u + (state.typematic_rate & 7u)) << ((state.typematic_rate >> 3) & 3u);
    return (units * 1000000u + 120u) / 240u;
}

// Only the key pressed last repeats; pressing any other key stops the one before.
void start_repeat(key k, uint8_t make, bool from_layout, uint8_t layout_character) {
    state.repeating = {make, k, from_layout, layout_character, state.shift_flags,
                       state.clock_us + repeat_delay_us()};
}

void stop_repeat(key k, uint8_t make) {
    if (state.repeating.make == make && state.repeating.k == k) state.repeating = {};
}

// Left and right Ctrl share a make code and one bit of the shift state, as do left and right
// Alt: the bit goes only when neither is held.
bool twin_held(key k, uint8_t make) {
    constexpr key modifier_keys[] = {key::left_ctrl, key::right_ctrl, key::left_alt,
                                     key::right_alt};
    for (key other : modifier_keys)
        if (other != k && make_code(other) == make && state.keys_down[static_cast<int>(other)])
            return true;
    return false;
}

// A lock key toggles its light on a fresh press only, not on the keyboard's repeats; the
// keypad's 0 is Insert only while it types no digit.
void toggle_lock(key k, uint8_t make) {
    uint8_t bit = toggled_shift_bit(make);
    if (k == key::keypad_0 && types_character(k, state.shift_flags)) bit = 0;
    state.shift_flags ^= bit;
}

void press(key k, bool from_layout, uint8_t layout_character) {
    const uint8_t make = make_code(k);
    if (make == 0) return;
    bool& down = state.keys_down[static_cast<int>(k)];
    const bool repeat = down;
    down = true;
    state.port60 = make;
    state.held_key = 0;
    if (uint8_t bit = held_shift_bit(make)) {
        state.shift_flags |= bit;
        return;
    }
    if (!repeat) toggle_lock(k, make);
    std::optional<uint16_t> typed = bios_key(k, state.shift_flags);
    if (!typed) return;
    if (from_layout && types_character(k, state.shift_flags)) {
        // The BIOS keeps one byte of ASCII: a character outside it is not typed at all rather
        // than typed as something else.
        if (layout_character < 32 || layout_character >= 127) return;
        *typed = word(hi(*typed), layout_character);
    }
    type_word(make, *typed);
}

void press_and_repeat(key k, bool from_layout, uint8_t layout_character) {
    const uint8_t make = make_code(k);
    if (make == 0) return;
    press(k, from_layout, layout_character);
    start_repeat(k, make, from_layout, layout_character);
}

// The keyboard sends the make code again: the BIOS takes it as a press of a key still down
// (a lock does not toggle again, a shift key types nothing) with the shift state as it is now.
void send_repeat() {
    const typematic_key& r = state.repeating;
    if (r.k == key::none) {
        state.port60 = r.make;
        if (state.held_key != 0) buffer_key(state.held_key);
        return;
    }
    press(r.k, r.from_layout && state.shift_flags == r.shift_at_press, r.layout_character);
}

} // namespace

void key_down(uint8_t scan, uint8_t ascii) {
    device_input in;
    in.what = device_input::kind::word_down;
    in.scan = scan;
    in.character = ascii;
    device::note_input(in);
    const uint8_t make = scan & 0x7F;
    state.port60 = make;
    start_repeat(key::none, make, false, 0);
    if (!process_make(make)) {
        state.held_key = 0;
        return;
    }
    type_word(make, word(make, ascii));
}

void key_up(uint8_t scan) {
    device_input in;
    in.what = device_input::kind::word_up;
    in.scan = scan;
    device::note_input(in);
    const uint8_t make = scan & 0x7F;
    state.port60 = make | 0x80;
    state.shift_flags &= static_cast<uint8_t>(~held_shift_bit(make));
    if (state.held_make == make) state.held_key = 0;
    stop_repeat(key::none, make);
}

void key_down(key k) {
    device::note_key(device_input::kind::key_down, k);
    press_and_repeat(k, false, 0);
}

void key_down(key k, uint8_t layout_character) {
    device_input in;
    in.what = device_input::kind::key_down;
    in.k = k;
    in.has_character = true;
    in.character = layout_character;
    device::note_input(in);
    press_and_repeat(k, true, layout_character);
}

void key_up(key k) {
    device::note_key(device_input::kind::key_up, k);
    const uint8_t make = make_code(k);
    if (make == 0) return;
    state.keys_down[static_cast<int>(k)] = false;
    state.port60 = make | 0x80;
    if (!twin_held(k, make)) state.shift_flags &= static_cast<uint8_t>(~held_shift_bit(make));
    if (state.held_make == make) state.held_key = 0;
    stop_repeat(k, make);
}

void set_time(uint64_t microseconds) {
    state.clock_us = microseconds;
}

bool repeat_held_key() {
    const uint64_t microseconds = state.clock_us;
    typematic_key& r = state.repeating;
    if (r.make == 0 || microseconds < r.due_us) return false;
    device::note_key(device_input::kind::repeat, key::none);
    send_repeat();
    // A keyboard sends no faster than its rate. A host or a program away for a whole period or
    // more (a long piece of work, a stopped process) gets one repeat for it, not the pile a
    // real keyboard would have left in the buffer, and the repeats go on from now.
    r.due_us += repeat_period_us();
    if (r.due_us <= microseconds) r.due_us = microseconds + repeat_period_us();
    return true;
}

int ms_to_next_repeat() {
    const typematic_key& r = state.repeating;
    if (r.make == 0) return -1;
    const uint64_t us = r.due_us > state.clock_us ? r.due_us - state.clock_us : 0;
    return static_cast<int>((us + 999) / 1000);
}

void set_locks(uint8_t lock_bits) {
    device_input in;
    in.what = device_input::kind::locks;
    in.bits = lock_bits;
    device::note_input(in);
    constexpr uint8_t locks = scroll_lock_on | num_lock_on | caps_lock_on;
    state.shift_flags = static_cast<uint8_t>((state.shift_flags & ~locks) | (lock_bits & locks));
}

namespace device {

void keyboard_interrupt(regs&) {
    // The handler reads whatever the controller still latches at port 60h: a make code of a key
    // still held is typed again; a break code only touches the shift state, already done.
    if ((state.port60 & 0x80) == 0 && state.held_key != 0 && state.held_make == state.port60)
        buffer_key(state.held_key);
}

void keyboard_bios(regs& r) {
    poll_host();
    switch (hi(r.ax)) {
    case 0x02:
        r.ax = word(hi(r.ax), state.shift_flags);
        break;
    case 0x03:
        if (lo(r.ax) == 0x05) {
            state.typematic_delay = hi(r.bx) & 0x03;
            state.typematic_rate = lo(r.bx) & 0x1F;
        }
        break;
    default:
        break;
    }
}

void dos(regs& r) {
    switch (hi(r.ax)) {
    case 0x02:
        state.console_output.push_back(static_cast<char>(lo(r.dx)));
        r.ax = word(hi(r.ax), lo(r.dx));
        break;
    case 0x08:
        poll_host();
        r.ax = word(hi(r.ax), read_key_byte());
        break;
    case 0x0B: {
        poll_host();
        bool waiting = state.dos_pending_scan || !state.keybuffer.empty();
        r.ax = word(hi(r.ax), waiting ? 0xFF : 0x00);
        break;
    }
    default:
        break;
    }
}

} // namespace device

} // namespace pc
