// SDL's key positions as the PC keyboard's keys. What each key types is the machine's business
// (pc/keys.h); here only the names change.
#include "host/sdl/sdl_internal.h"

namespace host_sdl {

namespace {

// Two translations from SDL's keyboard to the PC's: a key position is looked up in a fixed table
// of pairs, and SDL's modifier mask is reduced to the three lock flags. Neither keeps any state
// between calls, so they can be called in any order, and a lock key pressed goes through the table
// like other keys while the lock's on or off state comes from the mask.
struct key_pair {
    // A physical position, not a character: on a French AZERTY keyboard the key labelled A arrives
    // as SDL_SCANCODE_Q and so becomes key::q.
    SDL_Scancode sdl;
    pc::key pc;
};

using pc::key;

// Each SDL position appears once, so the order of the rows doesn't affect the result. The PC side
// may repeat: two SDL positions give key::backslash, so the table can't be turned round to find
// one SDL key for each PC key. A position without a row, such as Pause or the GUI keys, has no PC
// key here.
constexpr key_pair pairs[] = {
    {SDL_SCANCODE_ESCAPE, key::esc},
    {SDL_SCANCODE_1, key::digit_1},
    {SDL_SCANCODE_2, key::digit_2},
    {SDL_SCANCODE_3, key::digit_3},
    {SDL_SCANCODE_4, key::digit_4},
    {SDL_SCANCODE_5, key::digit_5},
    {SDL_SCANCODE_6, key::digit_6},
    {SDL_SCANCODE_7, key::digit_7},
    {SDL_SCANCODE_8, key::digit_8},
    {SDL_SCANCODE_9, key::digit_9},
    {SDL_SCANCODE_0, key::digit_0},
    {SDL_SCANCODE_MINUS, key::minus},
    {SDL_SCANCODE_EQUALS, key::equals},
    {SDL_SCANCODE_BACKSPACE, key::backspace},
    {SDL_SCANCODE_TAB, key::tab},
    {SDL_SCANCODE_Q, key::q},
    {SDL_SCANCODE_W, key::w},
    {SDL_SCANCODE_E, key::e},
    {SDL_SCANCODE_R, key::r},
    {SDL_SCANCODE_T, key::t},
    {SDL_SCANCODE_Y, key::y},
    {SDL_SCANCODE_U, key::u},
    {SDL_SCANCODE_I, key::i},
    {SDL_SCANCODE_O, key::o},
    {SDL_SCANCODE_P, key::p},
    {SDL_SCANCODE_LEFTBRACKET, key::left_bracket},
    {SDL_SCANCODE_RIGHTBRACKET, key::right_bracket},
    {SDL_SCANCODE_RETURN, key::enter},
    {SDL_SCANCODE_LCTRL, key::left_ctrl},
    {SDL_SCANCODE_A, key::a},
    {SDL_SCANCODE_S, key::s},
    {SDL_SCANCODE_D, key::d},
    {SDL_SCANCODE_F, key::f},
    {SDL_SCANCODE_G, key::g},
    {SDL_SCANCODE_H, key::h},
    {SDL_SCANCODE_J, key::j},
    {SDL_SCANCODE_K, key::k},
    {SDL_SCANCODE_L, key::l},
    {SDL_SCANCODE_SEMICOLON, key::semicolon},
    {SDL_SCANCODE_APOSTROPHE, key::apostrophe},
    {SDL_SCANCODE_GRAVE, key::grave},
    {SDL_SCANCODE_LSHIFT, key::left_shift},
    {SDL_SCANCODE_BACKSLASH, key::backslash},
    {SDL_SCANCODE_NONUSHASH, key::backslash}, // the same position on ISO keyboards
    {SDL_SCANCODE_Z, key::z},
    {SDL_SCANCODE_X, key::x},
    {SDL_SCANCODE_C, key::c},
    {SDL_SCANCODE_V, key::v},
    {SDL_SCANCODE_B, key::b},
    {SDL_SCANCODE_N, key::n},
    {SDL_SCANCODE_M, key::m},
    {SDL_SCANCODE_COMMA, key::comma},
    {SDL_SCANCODE_PERIOD, key::period},
    {SDL_SCANCODE_SLASH, key::slash},
    {SDL_SCANCODE_RSHIFT, key::right_shift},
    {SDL_SCANCODE_KP_MULTIPLY, key::keypad_multiply},
    {SDL_SCANCODE_LALT, key::left_alt},
    {SDL_SCANCODE_SPACE, key::space},
    {SDL_SCANCODE_CAPSLOCK, key::caps_lock},
    {SDL_SCANCODE_F1, key::f1},
    {SDL_SCANCODE_F2, key::f2},
    {SDL_SCANCODE_F3, key::f3},
    {SDL_SCANCODE_F4, key::f4},
    {SDL_SCANCODE_F5, key::f5},
    {SDL_SCANCODE_F6, key::f6},
    {SDL_SCANCODE_F7, key::f7},
    {SDL_SCANCODE_F8, key::f8},
    {SDL_SCANCODE_F9, key::f9},
    {SDL_SCANCODE_F10, key::f10},
    {SDL_SCANCODE_NUMLOCKCLEAR, key::num_lock},
    {SDL_SCANCODE_SCROLLLOCK, key::scroll_lock},
    {SDL_SCANCODE_KP_7, key::keypad_7},
    {SDL_SCANCODE_KP_8, key::keypad_8},
    {SDL_SCANCODE_KP_9, key::keypad_9},
    {SDL_SCANCODE_KP_MINUS, key::keypad_minus},
    {SDL_SCANCODE_KP_4, key::keypad_4},
    {SDL_SCANCODE_KP_5, key::keypad_5},
    {SDL_SCANCODE_KP_6, key::keypad_6},
    {SDL_SCANCODE_KP_PLUS, key::keypad_plus},
    {SDL_SCANCODE_KP_1, key::keypad_1},
    {SDL_SCANCODE_KP_2, key::keypad_2},
    {SDL_SCANCODE_KP_3, key::keypad_3},
    {SDL_SCANCODE_KP_0, key::keypad_0},
    {SDL_SCANCODE_KP_PERIOD, key::keypad_period},
    {SDL_SCANCODE_NONUSBACKSLASH, key::non_us_backslash},
    {SDL_SCANCODE_F11, key::f11},
    {SDL_SCANCODE_F12, key::f12},
    {SDL_SCANCODE_KP_ENTER, key::keypad_enter},
    {SDL_SCANCODE_RCTRL, key::right_ctrl},
    {SDL_SCANCODE_KP_DIVIDE, key::keypad_divide},
    {SDL_SCANCODE_PRINTSCREEN, key::print_screen},
    {SDL_SCANCODE_RALT, key::right_alt},
    {SDL_SCANCODE_HOME, key::home},
    {SDL_SCANCODE_UP, key::up},
    {SDL_SCANCODE_PAGEUP, key::page_up},
    {SDL_SCANCODE_LEFT, key::left},
    {SDL_SCANCODE_RIGHT, key::right},
    {SDL_SCANCODE_END, key::end},
    {SDL_SCANCODE_DOWN, key::down},
    {SDL_SCANCODE_PAGEDOWN, key::page_down},
    {SDL_SCANCODE_INSERT, key::insert},
    {SDL_SCANCODE_DELETE, key::del},
};

} // namespace

// Searches the table from the top and returns at the first match; a second row for the same SDL
// position would never be reached.
pc::key pc_key_of(SDL_Scancode sc) {
    for (const key_pair& p : pairs)
        if (p.sdl == sc) return p.pc;
    // The answer for a position that isn't in the table, so callers must be ready for key::none.
    return key::none;
}

// Tests each lock by itself, so locks combine and other modifiers drop out: KMOD_NUM | KMOD_CAPS |
// KMOD_LSHIFT gives num_lock_on | caps_lock_on, and a mask of 0 gives 0.
uint8_t lock_bits(uint16_t mod) {
    uint8_t bits = 0;
    // SDL's mask bits don't fit in the uint8_t returned (KMOD_NUM is 0x1000), so each is tested
    // and replaced by the pc flag instead of being copied.
    if (mod & KMOD_SCROLL) bits |= pc::scroll_lock_on;
    if (mod & KMOD_NUM) bits |= pc::num_lock_on;
    if (mod & KMOD_CAPS) bits |= pc::caps_lock_on;
    return bits;
}

} // namespace host_sdl
