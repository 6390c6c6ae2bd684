// The keys of the PC keyboard (the 102-key US layout), named by position, and what the BIOS
// makes of each press: the make code the keyboard sends and the (scan << 8 | ascii) word the
// keyboard interrupt buffers for the shift keys as they are. A host maps its own key names to
// these and leaves the rest to the machine.
#pragma once

#include <cstdint>
#include <optional>

namespace pc {

// clang-format off
enum class key : uint8_t {
    none,
    // The main block, row by row, in make-code order.
    esc, digit_1, digit_2, digit_3, digit_4, digit_5, digit_6, digit_7, digit_8, digit_9,
    digit_0, minus, equals, backspace, tab,
    q, w, e, r, t, y, u, i, o, p, left_bracket, right_bracket, enter, left_ctrl,
    a, s, d, f, g, h, j, k, l, semicolon, apostrophe, grave, left_shift, backslash,
    z, x, c, v, b, n, m, comma, period, slash, right_shift, keypad_multiply, left_alt, space,
    caps_lock, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, num_lock, scroll_lock,
    keypad_7, keypad_8, keypad_9, keypad_minus, keypad_4, keypad_5, keypad_6, keypad_plus,
    keypad_1, keypad_2, keypad_3, keypad_0, keypad_period, non_us_backslash, f11, f12,
    // Keys the enhanced keyboard added, which share a make code with an older key.
    keypad_enter, right_ctrl, keypad_divide, print_screen, right_alt,
    home, up, page_up, left, right, end, down, page_down, insert, del,
    count
};
// clang-format on

// Bits of the BIOS shift state (0040:0017).
enum shift_bit : uint8_t {
    right_shift_held = 0x01,
    left_shift_held = 0x02,
    ctrl_held = 0x04,
    alt_held = 0x08,
    scroll_lock_on = 0x10,
    num_lock_on = 0x20,
    caps_lock_on = 0x40,
    insert_on = 0x80,
};

// The set-1 make code the keyboard sends for the key (its break code adds 80h); 0 for none.
uint8_t make_code(key k);

// The word a press puts in the BIOS buffer with the shift state `shift_flags`; nothing for keys
// that type nothing by themselves (shift and lock keys, Print Screen, Ctrl with a key that has
// no control code, keypad 5 without Num Lock). ascii 0 marks an extended key.
std::optional<uint16_t> bios_key(key k, uint8_t shift_flags);

// Whether that word is a printable character, one a host's own keyboard layout may type
// differently (letters, digits, punctuation, the keypad's characters).
bool types_character(key k, uint8_t shift_flags);

// The key that types character c on the US layout, with Shift or without; key::none if none
// does (control characters other than Enter, Esc, Tab and Backspace; codes of 127 and above).
key key_typing(uint8_t c);

} // namespace pc
