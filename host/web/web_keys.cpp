// The page's key names (KeyboardEvent.code) for the machine's keys. The page sends a key's
// number, the machine's own, which it learns with the names; the machine does the rest (shift
// state, repeat, what a press types).
#include <emscripten.h>

#include <array>
#include <iterator>
#include <string>

#include <muralo/pc.h>

#include "host/web/web_internal.h"

namespace host_web {

namespace {

// The page's name (KeyboardEvent.code) of each key of the machine, by the key it names.
struct key_name {
    pc::key key;
    const char* code;
};
constexpr key_name code_names[] = {
    {pc::key::esc, "Escape"},
    {pc::key::digit_1, "Digit1"},
    {pc::key::digit_2, "Digit2"},
    {pc::key::digit_3, "Digit3"},
    {pc::key::digit_4, "Digit4"},
    {pc::key::digit_5, "Digit5"},
    {pc::key::digit_6, "Digit6"},
    {pc::key::digit_7, "Digit7"},
    {pc::key::digit_8, "Digit8"},
    {pc::key::digit_9, "Digit9"},
    {pc::key::digit_0, "Digit0"},
    {pc::key::minus, "Minus"},
    {pc::key::equals, "Equal"},
    {pc::key::backspace, "Backspace"},
    {pc::key::tab, "Tab"},
    {pc::key::q, "KeyQ"},
    {pc::key::w, "KeyW"},
    {pc::key::e, "KeyE"},
    {pc::key::r, "KeyR"},
    {pc::key::t, "KeyT"},
    {pc::key::y, "KeyY"},
    {pc::key::u, "KeyU"},
    {pc::key::i, "KeyI"},
    {pc::key::o, "KeyO"},
    {pc::key::p, "KeyP"},
    {pc::key::left_bracket, "BracketLeft"},
    {pc::key::right_bracket, "BracketRight"},
    {pc::key::enter, "Enter"},
    {pc::key::left_ctrl, "ControlLeft"},
    {pc::key::a, "KeyA"},
    {pc::key::s, "KeyS"},
    {pc::key::d, "KeyD"},
    {pc::key::f, "KeyF"},
    {pc::key::g, "KeyG"},
    {pc::key::h, "KeyH"},
    {pc::key::j, "KeyJ"},
    {pc::key::k, "KeyK"},
    {pc::key::l, "KeyL"},
    {pc::key::semicolon, "Semicolon"},
    {pc::key::apostrophe, "Quote"},
    {pc::key::grave, "Backquote"},
    {pc::key::left_shift, "ShiftLeft"},
    {pc::key::backslash, "Backslash"},
    {pc::key::z, "KeyZ"},
    {pc::key::x, "KeyX"},
    {pc::key::c, "KeyC"},
    {pc::key::v, "KeyV"},
    {pc::key::b, "KeyB"},
    {pc::key::n, "KeyN"},
    {pc::key::m, "KeyM"},
    {pc::key::comma, "Comma"},
    {pc::key::period, "Period"},
    {pc::key::slash, "Slash"},
    {pc::key::right_shift, "ShiftRight"},
    {pc::key::keypad_multiply, "NumpadMultiply"},
    {pc::key::left_alt, "AltLeft"},
    {pc::key::space, "Space"},
    {pc::key::caps_lock, "CapsLock"},
    {pc::key::f1, "F1"},
    {pc::key::f2, "F2"},
    {pc::key::f3, "F3"},
    {pc::key::f4, "F4"},
    {pc::key::f5, "F5"},
    {pc::key::f6, "F6"},
    {pc::key::f7, "F7"},
    {pc::key::f8, "F8"},
    {pc::key::f9, "F9"},
    {pc::key::f10, "F10"},
    {pc::key::num_lock, "NumLock"},
    {pc::key::scroll_lock, "ScrollLock"},
    {pc::key::keypad_7, "Numpad7"},
    {pc::key::keypad_8, "Numpad8"},
    {pc::key::keypad_9, "Numpad9"},
    {pc::key::keypad_minus, "NumpadSubtract"},
    {pc::key::keypad_4, "Numpad4"},
    {pc::key::keypad_5, "Numpad5"},
    {pc::key::keypad_6, "Numpad6"},
    {pc::key::keypad_plus, "NumpadAdd"},
    {pc::key::keypad_1, "Numpad1"},
    {pc::key::keypad_2, "Numpad2"},
    {pc::key::keypad_3, "Numpad3"},
    {pc::key::keypad_0, "Numpad0"},
    {pc::key::keypad_period, "NumpadDecimal"},
    {pc::key::non_us_backslash, "IntlBackslash"},
    {pc::key::f11, "F11"},
    {pc::key::f12, "F12"},
    {pc::key::keypad_enter, "NumpadEnter"},
    {pc::key::right_ctrl, "ControlRight"},
    {pc::key::keypad_divide, "NumpadDivide"},
    {pc::key::print_screen, "PrintScreen"},
    {pc::key::right_alt, "AltRight"},
    {pc::key::home, "Home"},
    {pc::key::up, "ArrowUp"},
    {pc::key::page_up, "PageUp"},
    {pc::key::left, "ArrowLeft"},
    {pc::key::right, "ArrowRight"},
    {pc::key::end, "End"},
    {pc::key::down, "ArrowDown"},
    {pc::key::page_down, "PageDown"},
    {pc::key::insert, "Insert"},
    {pc::key::del, "Delete"},
};

// Every key of the machine but key::none has exactly one name.
constexpr bool names_every_key_once() {
    for (int k = 1; k < static_cast<int>(pc::key::count); ++k) {
        int found = 0;
        for (const key_name& n : code_names)
            found += static_cast<int>(n.key) == k;
        if (found != 1) return false;
    }
    return std::size(code_names) == static_cast<size_t>(pc::key::count) - 1;
}
static_assert(names_every_key_once(), "one name for every key of the machine");

constexpr int lock_bits = pc::scroll_lock_on | pc::num_lock_on | pc::caps_lock_on;

EM_JS(void, web_key_names, (const char* names), { muraloPage.setKeyNames(UTF8ToString(names)); });

} // namespace

// The page learns the names in the order of the machine's key numbers, each name's place in
// the list being the number it sends (key::none, number 0, has the empty name).
void announce_keys() {
    std::array<const char*, static_cast<size_t>(pc::key::count)> by_number{};
    by_number[0] = "";
    for (const key_name& n : code_names)
        by_number[static_cast<size_t>(n.key)] = n.code;
    std::string names;
    for (const char* n : by_number)
        names += std::string(n) + ' ';
    names.pop_back();
    web_key_names(names.c_str());
}

void push_key(keyboard_state& keyboard, uint64_t us, bool down, int id, int typed, int locks) {
    if (id <= 0 || id >= static_cast<int>(pc::key::count)) return;
    const auto k = static_cast<pc::key>(id);
    if (!down) {
        pc::push_key_up(us, k);
        return;
    }
    // The page's lock keys may have been set before it had the keyboard. A lock key's own
    // press already shows its new state, which the machine reaches by toggling.
    const bool lock_key =
        k == pc::key::caps_lock || k == pc::key::num_lock || k == pc::key::scroll_lock;
    if (!lock_key && (locks & lock_bits) != keyboard.locks) {
        keyboard.locks = locks & lock_bits;
        pc::push_locks(us, static_cast<uint8_t>(keyboard.locks));
    }
    if (typed != 0)
        pc::push_key_down(us, k, static_cast<uint8_t>(typed));
    else
        pc::push_key_down(us, k);
}

} // namespace host_web
