// The PC keyboard as the BIOS saw it: set-1 make codes by key position, and the (scan, ascii)
// word each press puts in the keyboard buffer with the shift keys as they are (US layout; the
// text event refines printable characters to the user's layout).
#include "host/sdl/sdl_internal.h"

namespace host_sdl {

namespace {

struct printable {
    SDL_Scancode sc;
    uint8_t make;
    char plain, shifted;
    uint8_t ctrl; // the control code Ctrl gives, 0 for none
};

// Keys of the main block that type a character, other than the letters.
constexpr printable printables[] = {
    {SDL_SCANCODE_1, 0x02, '1', '!', 0},
    {SDL_SCANCODE_2, 0x03, '2', '@', 0},
    {SDL_SCANCODE_3, 0x04, '3', '#', 0},
    {SDL_SCANCODE_4, 0x05, '4', '$', 0},
    {SDL_SCANCODE_5, 0x06, '5', '%', 0},
    {SDL_SCANCODE_6, 0x07, '6', '^', 30},
    {SDL_SCANCODE_7, 0x08, '7', '&', 0},
    {SDL_SCANCODE_8, 0x09, '8', '*', 0},
    {SDL_SCANCODE_9, 0x0A, '9', '(', 0},
    {SDL_SCANCODE_0, 0x0B, '0', ')', 0},
    {SDL_SCANCODE_MINUS, 0x0C, '-', '_', 31},
    {SDL_SCANCODE_EQUALS, 0x0D, '=', '+', 0},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A, '[', '{', 27},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B, ']', '}', 29},
    {SDL_SCANCODE_SEMICOLON, 0x27, ';', ':', 0},
    {SDL_SCANCODE_APOSTROPHE, 0x28, '\'', '"', 0},
    {SDL_SCANCODE_GRAVE, 0x29, '`', '~', 0},
    {SDL_SCANCODE_BACKSLASH, 0x2B, '\\', '|', 28},
    {SDL_SCANCODE_NONUSHASH, 0x2B, '\\', '|', 28},
    {SDL_SCANCODE_COMMA, 0x33, ',', '<', 0},
    {SDL_SCANCODE_PERIOD, 0x34, '.', '>', 0},
    {SDL_SCANCODE_SLASH, 0x35, '/', '?', 0},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56, '\\', '|', 0},
    {SDL_SCANCODE_SPACE, 0x39, ' ', ' ', 0},
    {SDL_SCANCODE_KP_DIVIDE, 0x35, '/', '/', 0},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37, '*', '*', 0},
    {SDL_SCANCODE_KP_MINUS, 0x4A, '-', '-', 0},
    {SDL_SCANCODE_KP_PLUS, 0x4E, '+', '+', 0},
};

// Letters A..Z in SDL's (alphabetical) order.
constexpr uint8_t letter_make[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                     0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                     0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

struct extended {
    SDL_Scancode sc;
    uint8_t make;
    uint8_t ctrl; // the BIOS's code with Ctrl held
};

constexpr extended extendeds[] = {
    {SDL_SCANCODE_HOME, 0x47, 0x77},   {SDL_SCANCODE_UP, 0x48, 0x8D},
    {SDL_SCANCODE_PAGEUP, 0x49, 0x84}, {SDL_SCANCODE_LEFT, 0x4B, 0x73},
    {SDL_SCANCODE_RIGHT, 0x4D, 0x74},  {SDL_SCANCODE_END, 0x4F, 0x75},
    {SDL_SCANCODE_DOWN, 0x50, 0x91},   {SDL_SCANCODE_PAGEDOWN, 0x51, 0x76},
    {SDL_SCANCODE_INSERT, 0x52, 0x92}, {SDL_SCANCODE_DELETE, 0x53, 0x93},
};

// Keypad digits and point: a character with Num Lock, else the key printed under it.
struct keypad {
    SDL_Scancode sc;
    uint8_t make;
    char digit;
};

constexpr keypad keypads[] = {
    {SDL_SCANCODE_KP_7, 0x47, '7'},      {SDL_SCANCODE_KP_8, 0x48, '8'},
    {SDL_SCANCODE_KP_9, 0x49, '9'},      {SDL_SCANCODE_KP_4, 0x4B, '4'},
    {SDL_SCANCODE_KP_5, 0x4C, '5'},      {SDL_SCANCODE_KP_6, 0x4D, '6'},
    {SDL_SCANCODE_KP_1, 0x4F, '1'},      {SDL_SCANCODE_KP_2, 0x50, '2'},
    {SDL_SCANCODE_KP_3, 0x51, '3'},      {SDL_SCANCODE_KP_0, 0x52, '0'},
    {SDL_SCANCODE_KP_PERIOD, 0x53, '.'},
};

// Keys with a make code that put nothing in the buffer by themselves.
struct silent {
    SDL_Scancode sc;
    uint8_t make;
};

constexpr silent silents[] = {
    {SDL_SCANCODE_LCTRL, 0x1D},      {SDL_SCANCODE_RCTRL, 0x1D},
    {SDL_SCANCODE_LSHIFT, 0x2A},     {SDL_SCANCODE_RSHIFT, 0x36},
    {SDL_SCANCODE_LALT, 0x38},       {SDL_SCANCODE_RALT, 0x38},
    {SDL_SCANCODE_CAPSLOCK, 0x3A},   {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
    {SDL_SCANCODE_SCROLLLOCK, 0x46}, {SDL_SCANCODE_PRINTSCREEN, 0x37},
};

bool is_letter(SDL_Scancode sc) {
    return sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z;
}

// F1..F10 run on from 3Bh; the BIOS gives shifted, Ctrl and Alt variants their own codes.
bool function_key(SDL_Scancode sc, uint16_t mod, pc_key& out) {
    int n = -1;
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10) n = sc - SDL_SCANCODE_F1;
    if (sc == SDL_SCANCODE_F11 || sc == SDL_SCANCODE_F12) n = 10 + (sc - SDL_SCANCODE_F11);
    if (n < 0) return false;
    static constexpr uint8_t base_low[4] = {0x3B, 0x54, 0x5E, 0x68};  // plain, Shift, Ctrl, Alt
    static constexpr uint8_t base_high[4] = {0x85, 0x87, 0x89, 0x8B}; // F11 and F12
    int variant = (mod & KMOD_ALT) ? 3 : (mod & KMOD_CTRL) ? 2 : (mod & KMOD_SHIFT) ? 1 : 0;
    out.scan = static_cast<uint8_t>(n < 10 ? base_low[variant] + n : base_high[variant] + n - 10);
    out.ascii = 0;
    return true;
}

bool letter_key(SDL_Scancode sc, uint16_t mod, pc_key& out) {
    int i = sc - SDL_SCANCODE_A;
    out.scan = letter_make[i];
    if (mod & KMOD_ALT) {
        out.ascii = 0;
    } else if (mod & KMOD_CTRL) {
        out.ascii = static_cast<uint8_t>(i + 1);
    } else {
        bool upper = ((mod & KMOD_SHIFT) != 0) != ((mod & KMOD_CAPS) != 0);
        out.ascii = static_cast<uint8_t>((upper ? 'A' : 'a') + i);
        out.text = true;
    }
    return true;
}

bool printable_key(const printable& p, uint16_t mod, pc_key& out) {
    out.scan = p.make;
    if (mod & KMOD_ALT) {
        // Alt with the digit row and - = has codes of its own; with the rest, the bare scan.
        if (p.make >= 0x02 && p.make <= 0x0D) out.scan = static_cast<uint8_t>(p.make + 0x76);
        out.ascii = 0;
        return true;
    }
    if (mod & KMOD_CTRL) {
        if (p.sc == SDL_SCANCODE_SPACE) {
            out.ascii = ' ';
            return true;
        }
        out.ascii = p.ctrl;
        return p.ctrl != 0;
    }
    out.ascii = static_cast<uint8_t>((mod & KMOD_SHIFT) ? p.shifted : p.plain);
    out.text = true;
    return true;
}

bool control_key(SDL_Scancode sc, uint16_t mod, pc_key& out) {
    bool ctrl = (mod & KMOD_CTRL) != 0;
    switch (sc) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        out = {0x1C, static_cast<uint8_t>(ctrl ? 10 : 13), false};
        return true;
    case SDL_SCANCODE_ESCAPE:
        out = {0x01, 27, false};
        return true;
    case SDL_SCANCODE_BACKSPACE:
        out = {0x0E, static_cast<uint8_t>(ctrl ? 127 : 8), false};
        return true;
    case SDL_SCANCODE_TAB:
        // Shift+Tab is the extended key 0, 0Fh.
        out = {0x0F, static_cast<uint8_t>((mod & KMOD_SHIFT) ? 0 : 9), false};
        return true;
    default:
        return false;
    }
}

} // namespace

bool translate_key(SDL_Scancode sc, uint16_t mod, pc_key& out) {
    out = {};
    if (is_letter(sc)) return letter_key(sc, mod, out);
    for (const printable& p : printables)
        if (p.sc == sc) return printable_key(p, mod, out);
    if (control_key(sc, mod, out)) return true;
    if (function_key(sc, mod, out)) return true;
    for (const extended& e : extendeds) {
        if (e.sc != sc) continue;
        out.scan = (mod & KMOD_CTRL) ? e.ctrl : e.make;
        return true;
    }
    for (const keypad& k : keypads) {
        if (k.sc != sc) continue;
        out.scan = k.make;
        // Shift turns Num Lock's meaning round, as on the PC.
        bool digits = ((mod & KMOD_NUM) != 0) != ((mod & KMOD_SHIFT) != 0);
        if (digits) {
            out.ascii = static_cast<uint8_t>(k.digit);
            out.text = true;
            return true;
        }
        return sc != SDL_SCANCODE_KP_5; // keypad 5 is nothing without Num Lock
    }
    return false;
}

uint8_t make_code(SDL_Scancode sc) {
    if (is_letter(sc)) return letter_make[sc - SDL_SCANCODE_A];
    for (const printable& p : printables)
        if (p.sc == sc) return p.make;
    for (const extended& e : extendeds)
        if (e.sc == sc) return e.make;
    for (const keypad& k : keypads)
        if (k.sc == sc) return k.make;
    for (const silent& s : silents)
        if (s.sc == sc) return s.make;
    pc_key k;
    if (control_key(sc, 0, k)) return k.scan;
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10)
        return static_cast<uint8_t>(0x3B + (sc - SDL_SCANCODE_F1));
    if (sc == SDL_SCANCODE_F11) return 0x57;
    if (sc == SDL_SCANCODE_F12) return 0x58;
    return 0;
}

uint8_t bios_shift_flags(uint16_t mod, bool insert_on) {
    uint8_t f = 0;
    if (mod & KMOD_RSHIFT) f |= 0x01;
    if (mod & KMOD_LSHIFT) f |= 0x02;
    if (mod & KMOD_CTRL) f |= 0x04;
    if (mod & KMOD_ALT) f |= 0x08;
    if (mod & KMOD_SCROLL) f |= 0x10;
    if (mod & KMOD_NUM) f |= 0x20;
    if (mod & KMOD_CAPS) f |= 0x40;
    if (insert_on) f |= 0x80;
    return f;
}

} // namespace host_sdl
