// The virtual PC's own state: registers of its devices, its buffers and its drivers. Only pc/
// reads and writes it; hosts go through pc.h, tests through pc/pc_test_access.h.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include <muralo/keys.h>
#include <muralo/pc.h>

namespace pc {

// The mouse driver's variables as function 00h (reset) leaves them; the buttons are the
// device's own and survive a reset.
struct mouse_driver {
    bool enabled = true;
    int16_t hide_count = -1; // the pointer shows when this is 0
    // Positions in the driver's units: x 0..639, y 0..199 in mode 19.
    int16_t x = driver_width / 2, y = driver_height / 2;
    int16_t min_x = 0, max_x = driver_right, min_y = 0, max_y = driver_bottom;
    int16_t mickeys_x = 0, mickeys_y = 0; // motion since the last function 0Bh
    bool mickeys_read = false;            // function 0Bh called since the host last asked
};

// Channel 0's interrupt as a host's clock times it (run_timer): the ticks since the last change
// of rate are worked out whole from the time of that change, so rounding never adds up.
struct timer_clock {
    bool running = false;      // the host gave its clock at least once
    uint64_t now_us = 0;       // the time it gave last
    uint64_t since_us = 0;     // the last change of rate (or the first time given)
    uint64_t base_ticks = 0;   // ticks given before it
    uint32_t divisor = 65536;  // the rate counted at since then
    uint64_t ticks_given = 0;  // by the clock in all
};

// The key the keyboard repeats: the one pressed last, while it stays down.
struct typematic_key {
    uint8_t make = 0;      // its make code; 0 while no key repeats
    key k = key::none;     // key::none: a keystroke given as its BIOS word, typed again as such
    bool from_layout = false; // the press came with the host layout's character
    uint8_t layout_character = 0;
    uint8_t shift_at_press = 0; // that character holds only while the shift state stays so
    uint64_t due_us = 0;        // the next repeat, by the host's clock
};

// Input a host pushed, waiting in the machine until the program polls (pc/input_queue.cpp).
struct input_event {
    enum class kind : uint8_t {
        position,  // x, y: the host's pointer in driver units, not kept to any limits
        motion,    // x, y: mickeys the device counted; the pointer moves as far
        counts,    // x, y: mickeys for the motion counters alone
        buttons,   // bits
        key_down,  // k, with the layout's character if has_character
        key_up,    // k
        word_down, // scan, character: a keystroke given as its BIOS word
        word_up,   // scan
        locks,     // bits: the host keyboard's lock states
    };
    kind what = kind::position;
    uint64_t time_us = 0; // the host's clock when it pushed the event
    int32_t x = 0, y = 0;
    uint8_t bits = 0;
    key k = key::none;
    bool has_character = false;
    uint8_t character = 0;
    uint8_t scan = 0;
};

struct input_queue {
    std::deque<input_event> events;
    int polls_since_buttons = hold_polls;
    int polls_since_move = hold_polls;
    // The host position delivered last, as the host gave it: the next one's motion counts from
    // there, so a pointer held past the edge of the screen counts no motion again and again.
    bool have_position = false;
    int32_t last_x = 0, last_y = 0;
};

struct machine_state {
    uint8_t video_mode = 3; // the text mode found at power-on

    // VGA colour registers (DAC): 6-bit components.
    uint8_t dac[256][3] = {};
    uint8_t dac_write_index = 0, dac_write_component = 0;
    uint8_t dac_read_index = 0, dac_read_component = 0;

    // Programmable interval timer. Channel 0 divisor as programmed through 43h/40h
    // (0 means 65,536); channel 2 drives the speaker.
    uint8_t pit_command = 0;
    uint16_t pit0_divisor = 0;
    uint16_t pit2_divisor = 0;
    uint8_t pit0_latch_low = 0, pit2_latch_low = 0;
    bool pit0_expect_high = false, pit2_expect_high = false;
    uint8_t pit0_access = 3, pit2_access = 3; // bits 5-4 of the last command: 3 = low then high
    uint8_t port61 = 0;                       // bits 0 and 1 both set: the speaker sounds
    bool tick_count_read = false;             // the program read 0040:006C since the host asked
    timer_clock timer;
    bool interrupts_enabled = true;

    // Keyboard: BIOS buffer of (scan << 8 | ascii) words, port 60h, shift flags, typematic.
    std::deque<uint16_t> keybuffer;
    bool dos_pending_scan = false; // int 21h/08h returned the 0 of an extended key
    uint8_t dos_pending_value = 0;
    uint8_t port60 = 0;      // last make or break code from the keyboard
    uint16_t held_key = 0;   // the word the key last pressed typed while it is still held, or 0
    uint8_t held_make = 0;   // that key's make code
    uint8_t shift_flags = 0; // BIOS 0040:0017
    bool keys_down[static_cast<int>(key::count)] = {}; // by position, as a host reported them
    // Typematic repeat as int 16h/03h sets it; at power-on what the keyboard resets to: 10.9
    // repeats a second after 500 ms.
    uint8_t typematic_rate = 0x0B, typematic_delay = 1;
    typematic_key repeating;
    uint64_t clock_us = 0; // the host's clock as it last gave it

    mouse_driver mouse;
    uint8_t mouse_buttons = 0;

    input_queue input;
    uint64_t polls = 0; // calls to the host since reset (pc::polls)

    // Text console: cursor of page 0 and characters written through int 21h/02h.
    uint8_t cursor_col = 0, cursor_row = 0;
    std::string console_output;
};

extern machine_state state;

} // namespace pc
