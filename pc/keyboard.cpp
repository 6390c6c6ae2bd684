// The keyboard of the virtual PC: the BIOS buffer and shift state, port 60h, the keyboard
// interrupt (int 09h), the keyboard BIOS (int 16h) and DOS console input and output (int 21h).
#include "pc/devices.h"
#include "pc/pc.h"

namespace pc {

namespace {

// The BIOS ring buffer has 16 slots of which one always stays free.
constexpr size_t keybuffer_capacity = 15;

// Shift-state bits of 0040:0017 held while a key is down, and those a press toggles.
uint8_t held_shift_bit(uint8_t scan) {
    switch (scan) {
    case 0x36:
        return 0x01; // right Shift
    case 0x2A:
        return 0x02; // left Shift
    case 0x1D:
        return 0x04; // Ctrl
    case 0x38:
        return 0x08; // Alt
    default:
        return 0;
    }
}

uint8_t toggled_shift_bit(uint8_t scan) {
    switch (scan) {
    case 0x46:
        return 0x10; // Scroll Lock
    case 0x45:
        return 0x20; // Num Lock
    case 0x3A:
        return 0x40; // Caps Lock
    case 0x52:
        return 0x80; // Insert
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
        host* h = current_host();
        // Without a host nothing can ever arrive; answer 0 instead of hanging a unit test.
        if (!h) return 0;
        h->wait_for_key();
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

} // namespace

void key_down(uint8_t scan, uint8_t ascii) {
    state.port60 = scan & 0x7F;
    if (!process_make(state.port60)) {
        state.held_key = 0;
        return;
    }
    state.held_key = word(state.port60, ascii);
    buffer_key(state.held_key);
}

void key_up(uint8_t scan) {
    uint8_t make = scan & 0x7F;
    state.port60 = make | 0x80;
    state.shift_flags &= static_cast<uint8_t>(~held_shift_bit(make));
    if (hi(state.held_key) == make) state.held_key = 0;
}

namespace device {

void keyboard_interrupt(regs&) {
    // The handler reads whatever the controller still latches at port 60h: a make code of a key
    // still held is typed again; a break code only touches the shift state, already done.
    if ((state.port60 & 0x80) == 0 && state.held_key != 0 && hi(state.held_key) == state.port60)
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
