// The keyboard table: every key's make code and what the BIOS types for it with Shift, Ctrl,
// Alt, Caps Lock and Num Lock, as the US keyboard does.
#include <muralo/keys.h>

namespace pc {

namespace {

// Answers from one constant table what a key sends and what the BIOS would put in its buffer for
// it: a word with the scan code in the high byte and the character, or 0, in the low one. bios_key
// finds the key's row, unpacks the shift flags and applies the rule of the row's kind.
// types_character uses the same row and flags to say whether the result is an ordinary character,
// which the keyboard code may replace with the one from the host's layout. key_typing searches the
// table the other way, from character to key. Nothing here changes state, so the calls may come in
// any order.
enum class kind : uint8_t {
    letter,    // plain is the lower-case letter
    character, // plain, shifted, and the control code Ctrl gives (0: Ctrl types nothing)
    control,   // Enter, Esc, Backspace, Tab: fixed codes; Shift counts only where it differs
    function,  // F1..F12
    extended,  // the grey cursor block: no character; ctrl is the code it has with Ctrl
    keypad,    // digits and point: plain is the character it types with Num Lock
    silent,    // shift, lock and other keys that put nothing in the buffer by themselves
};

// What the last three fields mean depends on `type`. Rows leave out the ones their kind does not
// use, and those are then 0.
struct key_row {
    key k;
    // Not unique: Enter and the keypad's Enter share 1Ch, Home and the keypad's 7 share 47h. Rows
    // are therefore looked up by key, not by make code.
    uint8_t make;
    kind type;
    uint8_t plain = 0, shifted = 0, ctrl = 0;
};

// The order matters to key_typing, which takes the first match: '*' must find the 8 key before the
// keypad's, and 13 the main Enter before the keypad's. A new row for a character that is already
// here belongs after the existing one. Space has a nonzero Ctrl code because 0 would make
// Ctrl+Space type nothing.
constexpr key_row rows[] = {
    {key::esc, 0x01, kind::control, 27, 27, 27},
    {key::digit_1, 0x02, kind::character, '1', '!', 0},
    {key::digit_2, 0x03, kind::character, '2', '@', 0},
    {key::digit_3, 0x04, kind::character, '3', '#', 0},
    {key::digit_4, 0x05, kind::character, '4', '$', 0},
    {key::digit_5, 0x06, kind::character, '5', '%', 0},
    {key::digit_6, 0x07, kind::character, '6', '^', 30},
    {key::digit_7, 0x08, kind::character, '7', '&', 0},
    {key::digit_8, 0x09, kind::character, '8', '*', 0},
    {key::digit_9, 0x0A, kind::character, '9', '(', 0},
    {key::digit_0, 0x0B, kind::character, '0', ')', 0},
    {key::minus, 0x0C, kind::character, '-', '_', 31},
    {key::equals, 0x0D, kind::character, '=', '+', 0},
    {key::backspace, 0x0E, kind::control, 8, 8, 127},
    {key::tab, 0x0F, kind::control, 9, 0, 9}, // Shift+Tab is the extended key 0, 0Fh
    {key::q, 0x10, kind::letter, 'q'},
    {key::w, 0x11, kind::letter, 'w'},
    {key::e, 0x12, kind::letter, 'e'},
    {key::r, 0x13, kind::letter, 'r'},
    {key::t, 0x14, kind::letter, 't'},
    {key::y, 0x15, kind::letter, 'y'},
    {key::u, 0x16, kind::letter, 'u'},
    {key::i, 0x17, kind::letter, 'i'},
    {key::o, 0x18, kind::letter, 'o'},
    {key::p, 0x19, kind::letter, 'p'},
    {key::left_bracket, 0x1A, kind::character, '[', '{', 27},
    {key::right_bracket, 0x1B, kind::character, ']', '}', 29},
    {key::enter, 0x1C, kind::control, 13, 13, 10},
    {key::left_ctrl, 0x1D, kind::silent},
    {key::a, 0x1E, kind::letter, 'a'},
    {key::s, 0x1F, kind::letter, 's'},
    {key::d, 0x20, kind::letter, 'd'},
    {key::f, 0x21, kind::letter, 'f'},
    {key::g, 0x22, kind::letter, 'g'},
    {key::h, 0x23, kind::letter, 'h'},
    {key::j, 0x24, kind::letter, 'j'},
    {key::k, 0x25, kind::letter, 'k'},
    {key::l, 0x26, kind::letter, 'l'},
    {key::semicolon, 0x27, kind::character, ';', ':', 0},
    {key::apostrophe, 0x28, kind::character, '\'', '"', 0},
    {key::grave, 0x29, kind::character, '`', '~', 0},
    {key::left_shift, 0x2A, kind::silent},
    {key::backslash, 0x2B, kind::character, '\\', '|', 28},
    {key::z, 0x2C, kind::letter, 'z'},
    {key::x, 0x2D, kind::letter, 'x'},
    {key::c, 0x2E, kind::letter, 'c'},
    {key::v, 0x2F, kind::letter, 'v'},
    {key::b, 0x30, kind::letter, 'b'},
    {key::n, 0x31, kind::letter, 'n'},
    {key::m, 0x32, kind::letter, 'm'},
    {key::comma, 0x33, kind::character, ',', '<', 0},
    {key::period, 0x34, kind::character, '.', '>', 0},
    {key::slash, 0x35, kind::character, '/', '?', 0},
    {key::right_shift, 0x36, kind::silent},
    {key::keypad_multiply, 0x37, kind::character, '*', '*', 0},
    {key::left_alt, 0x38, kind::silent},
    {key::space, 0x39, kind::character, ' ', ' ', ' '},
    {key::caps_lock, 0x3A, kind::silent},
    {key::f1, 0x3B, kind::function},
    {key::f2, 0x3C, kind::function},
    {key::f3, 0x3D, kind::function},
    {key::f4, 0x3E, kind::function},
    {key::f5, 0x3F, kind::function},
    {key::f6, 0x40, kind::function},
    {key::f7, 0x41, kind::function},
    {key::f8, 0x42, kind::function},
    {key::f9, 0x43, kind::function},
    {key::f10, 0x44, kind::function},
    {key::num_lock, 0x45, kind::silent},
    {key::scroll_lock, 0x46, kind::silent},
    {key::keypad_7, 0x47, kind::keypad, '7'},
    {key::keypad_8, 0x48, kind::keypad, '8'},
    {key::keypad_9, 0x49, kind::keypad, '9'},
    {key::keypad_minus, 0x4A, kind::character, '-', '-', 0},
    {key::keypad_4, 0x4B, kind::keypad, '4'},
    {key::keypad_5, 0x4C, kind::keypad, '5'},
    {key::keypad_6, 0x4D, kind::keypad, '6'},
    {key::keypad_plus, 0x4E, kind::character, '+', '+', 0},
    {key::keypad_1, 0x4F, kind::keypad, '1'},
    {key::keypad_2, 0x50, kind::keypad, '2'},
    {key::keypad_3, 0x51, kind::keypad, '3'},
    {key::keypad_0, 0x52, kind::keypad, '0'},
    {key::keypad_period, 0x53, kind::keypad, '.'},
    {key::non_us_backslash, 0x56, kind::character, '\\', '|', 0},
    {key::f11, 0x57, kind::function},
    {key::f12, 0x58, kind::function},
    {key::keypad_enter, 0x1C, kind::control, 13, 13, 10},
    {key::right_ctrl, 0x1D, kind::silent},
    {key::keypad_divide, 0x35, kind::character, '/', '/', 0},
    {key::print_screen, 0x37, kind::silent},
    {key::right_alt, 0x38, kind::silent},
    {key::home, 0x47, kind::extended, 0, 0, 0x77},
    {key::up, 0x48, kind::extended, 0, 0, 0x8D},
    {key::page_up, 0x49, kind::extended, 0, 0, 0x84},
    {key::left, 0x4B, kind::extended, 0, 0, 0x73},
    {key::right, 0x4D, kind::extended, 0, 0, 0x74},
    {key::end, 0x4F, kind::extended, 0, 0, 0x75},
    {key::down, 0x50, kind::extended, 0, 0, 0x91},
    {key::page_down, 0x51, kind::extended, 0, 0, 0x76},
    {key::insert, 0x52, kind::extended, 0, 0, 0x92},
    {key::del, 0x53, kind::extended, 0, 0, 0x93},
};

// Null for a key without a row, key::none among them; callers must test for it. The pointer is
// into the constant table and stays valid.
const key_row* find(key k) {
    for (const key_row& row : rows)
        if (row.k == k) return &row;
    return nullptr;
}

struct modifiers {
    bool shift, ctrl, alt, caps, num;
};

// Either Shift key counts as Shift. The Scroll Lock and Insert bits are dropped, as they do not
// alter what a key types.
modifiers held(uint8_t flags) {
    return {(flags & (right_shift_held | left_shift_held)) != 0, (flags & ctrl_held) != 0,
            (flags & alt_held) != 0, (flags & caps_lock_on) != 0, (flags & num_lock_on) != 0};
}

// Scan 1Eh with 'a' (61h) gives 1E61h.
uint16_t word_of(uint8_t scan, uint8_t ascii) {
    return static_cast<uint16_t>((scan << 8) | ascii);
}

// F1..F10 run on from 3Bh, F11 and F12 from 85h; each has a code of its own with Shift, with
// Ctrl and with Alt.
uint8_t function_code(uint8_t make, modifiers m) {
    static constexpr uint8_t base_low[4] = {0x3B, 0x54, 0x5E, 0x68}; // plain, Shift, Ctrl, Alt
    static constexpr uint8_t base_high[4] = {0x85, 0x87, 0x89, 0x8B};
    // One modifier decides when several are held: Alt before Ctrl before Shift.
    int variant = m.alt ? 3 : m.ctrl ? 2 : m.shift ? 1 : 0;
    // Ctrl+F3 has make code 3Dh, so it gives 5Eh + 2 = 60h. The make code must belong to a
    // function key, or the offset means nothing.
    if (make < 0x57) return static_cast<uint8_t>(base_low[variant] + (make - 0x3B));
    // Alt+F12 has make code 58h, so it gives 8Bh + 1 = 8Ch.
    return static_cast<uint8_t>(base_high[variant] + (make - 0x57));
}

std::optional<uint16_t> character_word(const key_row& row, modifiers m) {
    if (m.alt) {
        // Alt with the digit row and - = has codes of its own; with the rest, the bare scan.
        bool numbered = row.make >= 0x02 && row.make <= 0x0D;
        // Alt+1 gives 02h + 76h = 78h and Alt+= gives 0Dh + 76h = 83h, while Alt+; keeps its scan
        // 27h. The character byte is 0 in each case.
        return word_of(numbered ? static_cast<uint8_t>(row.make + 0x76) : row.make, 0);
    }
    if (m.ctrl) {
        // Nothing at all is typed, which differs from a word with a 0 character: Ctrl+1 leaves the
        // buffer alone, whereas Ctrl+6 gives 071Eh.
        if (row.ctrl == 0) return std::nullopt;
        return word_of(row.make, row.ctrl);
    }
    // Caps Lock plays no part here; it affects letters only.
    return word_of(row.make, m.shift ? row.shifted : row.plain);
}

// Shift turns Num Lock's meaning round, as on the PC.
bool keypad_types_digit(modifiers m) {
    // True when exactly one of the two is on, so Shift gives digits with Num Lock off and cursor
    // codes with it on.
    return m.num != m.shift;
}

} // namespace

// 0 stands for a key not in the table; the keyboard code ignores such a press or release.
uint8_t make_code(key k) {
    const key_row* row = find(k);
    return row ? row->make : 0;
}

// An empty result means that nothing goes into the buffer. A word whose low byte is 0 is a real
// key without a character, so the two must be kept apart.
std::optional<uint16_t> bios_key(key k, uint8_t shift_flags) {
    const key_row* row = find(k);
    if (!row) return std::nullopt;
    modifiers m = held(shift_flags);
    switch (row->type) {
    case kind::letter: {
        if (m.alt) return word_of(row->make, 0);
        // Ctrl+A to Ctrl+Z become 1 to 26: 'c' gives 3, so the word is 2E03h.
        if (m.ctrl) return word_of(row->make, static_cast<uint8_t>(row->plain - 'a' + 1));
        // Shift and Caps Lock cancel each other, so both together give a small letter.
        bool upper = m.shift != m.caps;
        return word_of(row->make,
                       static_cast<uint8_t>(upper ? row->plain - 'a' + 'A' : row->plain));
    }
    case kind::character:
        return character_word(*row, m);
    case kind::control:
        // Only Tab's row has a different shifted code, so Shift+Tab gives 0F00h. This comes before
        // the Ctrl test, so Shift wins when both are held. Alt is not consulted for these keys.
        if (m.shift && row->shifted != row->plain) return word_of(row->make, row->shifted);
        return word_of(row->make, m.ctrl ? row->ctrl : row->plain);
    case kind::function:
        return word_of(function_code(row->make, m), 0);
    case kind::extended:
        // Home gives 4700h and Ctrl+Home 7700h; Shift and Alt change nothing.
        return word_of(m.ctrl ? row->ctrl : row->make, 0);
    case kind::keypad:
        // The keypad's 7 gives 4737h as a digit and otherwise 4700h, the same word as Home. Ctrl
        // and Alt are not consulted.
        if (keypad_types_digit(m)) return word_of(row->make, row->plain);
        if (k == key::keypad_5) return std::nullopt; // nothing without Num Lock
        return word_of(row->make, 0);
    case kind::silent:
        return std::nullopt;
    }
    return std::nullopt;
}

// The keyboard code asks this before putting a layout's character into the word, and also to tell
// the keypad's 0 as a digit from the same key as Insert.
bool types_character(key k, uint8_t shift_flags) {
    const key_row* row = find(k);
    if (!row) return false;
    modifiers m = held(shift_flags);
    switch (row->type) {
    case kind::letter:
    case kind::character:
        // With Alt or Ctrl held, the word carries a command code that a layout character must not
        // overwrite.
        return !m.alt && !m.ctrl;
    case kind::keypad:
        return keypad_types_digit(m);
    // Enter, Esc, Backspace and Tab end up here too, so their fixed codes stand whatever the
    // layout supplies.
    default:
        return false;
    }
}

// Gives the key alone, not the Shift it may need: both '1' and '!' give the 1 key.
key key_typing(uint8_t c) {
    // Tab's shifted code is 0, so without this test a 0 would be reported as Tab.
    if (c == 0) return key::none;
    for (const key_row& row : rows) {
        if (row.type == kind::letter) {
            // Letter rows store only the small letter, so the capital is worked out for the
            // comparison.
            if (c == row.plain || c == row.plain - 'a' + 'A') return row.k;
        } else if (row.type == kind::character || row.type == kind::control) {
            if (c == row.plain || c == row.shifted) return row.k;
        }
    }
    // Reached by characters the table's keys do not type, such as those above 127. Codes that come
    // only with Ctrl, like 127 from Backspace, are not searched for either.
    return key::none;
}

} // namespace pc
