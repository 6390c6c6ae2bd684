// Key names of the script format. A named key or a character becomes the word the US keyboard
// types for it (the machine's table, pc/keys.h), so that a scripted key reaches the machine as a
// real keyboard would send it; a recording names the keys by their place on the keyboard.
#include <cctype>
#include <cstdlib>

#include <muralo/keys.h>

#include "host/script/script_host.h"

namespace host_script {

namespace {

struct named_key {
    const char* name;
    pc::key key;
    bool typed = false; // a name `key` takes (the rest are a recording's alone)
};

// Every key of the keyboard by its place: a key that types a character alone on the US layout
// is named by it, the others by what they are.
constexpr named_key names[] = {
    {"esc", pc::key::esc, true},
    {"1", pc::key::digit_1},
    {"2", pc::key::digit_2},
    {"3", pc::key::digit_3},
    {"4", pc::key::digit_4},
    {"5", pc::key::digit_5},
    {"6", pc::key::digit_6},
    {"7", pc::key::digit_7},
    {"8", pc::key::digit_8},
    {"9", pc::key::digit_9},
    {"0", pc::key::digit_0},
    {"-", pc::key::minus},
    {"=", pc::key::equals},
    {"backspace", pc::key::backspace, true},
    {"tab", pc::key::tab, true},
    {"q", pc::key::q},
    {"w", pc::key::w},
    {"e", pc::key::e},
    {"r", pc::key::r},
    {"t", pc::key::t},
    {"y", pc::key::y},
    {"u", pc::key::u},
    {"i", pc::key::i},
    {"o", pc::key::o},
    {"p", pc::key::p},
    {"[", pc::key::left_bracket},
    {"]", pc::key::right_bracket},
    {"enter", pc::key::enter, true},
    {"left-ctrl", pc::key::left_ctrl},
    {"a", pc::key::a},
    {"s", pc::key::s},
    {"d", pc::key::d},
    {"f", pc::key::f},
    {"g", pc::key::g},
    {"h", pc::key::h},
    {"j", pc::key::j},
    {"k", pc::key::k},
    {"l", pc::key::l},
    {";", pc::key::semicolon},
    {"'", pc::key::apostrophe},
    {"`", pc::key::grave},
    {"left-shift", pc::key::left_shift},
    {"\\", pc::key::backslash},
    {"z", pc::key::z},
    {"x", pc::key::x},
    {"c", pc::key::c},
    {"v", pc::key::v},
    {"b", pc::key::b},
    {"n", pc::key::n},
    {"m", pc::key::m},
    {",", pc::key::comma},
    {".", pc::key::period},
    {"/", pc::key::slash},
    {"right-shift", pc::key::right_shift},
    {"kp-*", pc::key::keypad_multiply},
    {"left-alt", pc::key::left_alt},
    {"space", pc::key::space, true},
    {"caps-lock", pc::key::caps_lock},
    {"f1", pc::key::f1, true},
    {"f2", pc::key::f2, true},
    {"f3", pc::key::f3, true},
    {"f4", pc::key::f4, true},
    {"f5", pc::key::f5, true},
    {"f6", pc::key::f6, true},
    {"f7", pc::key::f7, true},
    {"f8", pc::key::f8, true},
    {"f9", pc::key::f9, true},
    {"f10", pc::key::f10, true},
    {"num-lock", pc::key::num_lock},
    {"scroll-lock", pc::key::scroll_lock},
    {"kp-7", pc::key::keypad_7},
    {"kp-8", pc::key::keypad_8},
    {"kp-9", pc::key::keypad_9},
    {"kp--", pc::key::keypad_minus},
    {"kp-4", pc::key::keypad_4},
    {"kp-5", pc::key::keypad_5},
    {"kp-6", pc::key::keypad_6},
    {"kp-+", pc::key::keypad_plus},
    {"kp-1", pc::key::keypad_1},
    {"kp-2", pc::key::keypad_2},
    {"kp-3", pc::key::keypad_3},
    {"kp-0", pc::key::keypad_0},
    {"kp-.", pc::key::keypad_period},
    {"non-us-\\", pc::key::non_us_backslash},
    {"f11", pc::key::f11},
    {"f12", pc::key::f12},
    {"kp-enter", pc::key::keypad_enter},
    {"right-ctrl", pc::key::right_ctrl},
    {"kp-/", pc::key::keypad_divide},
    {"print-screen", pc::key::print_screen},
    {"right-alt", pc::key::right_alt},
    {"home", pc::key::home, true},
    {"up", pc::key::up, true},
    {"pgup", pc::key::page_up, true},
    {"left", pc::key::left, true},
    {"right", pc::key::right, true},
    {"end", pc::key::end, true},
    {"down", pc::key::down, true},
    {"pgdn", pc::key::page_down, true},
    {"insert", pc::key::insert, true},
    {"delete", pc::key::del, true},
};
static_assert(std::size(names) == static_cast<std::size_t>(pc::key::count) - 1,
              "every key has a name");

// The make code of the key that types c, 0 when no key of the US layout does.
uint8_t scan_of_character(uint8_t c) {
    return pc::make_code(pc::key_typing(c));
}

} // namespace

bool key_from_character(char c, key_stroke* out) {
    auto u = static_cast<uint8_t>(c);
    uint8_t scan = scan_of_character(u);
    if (scan == 0) return false;
    *out = {scan, u};
    return true;
}

bool key_from_name(const std::string& name, key_stroke* out) {
    if (name.size() == 1) return key_from_character(name[0], out);
    for (const named_key& k : names) {
        if (k.typed && name == k.name) {
            // Without Shift or Ctrl: a named key types what it types alone.
            uint16_t word = pc::bios_key(k.key, 0).value_or(0);
            *out = {static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word & 0xFF)};
            return true;
        }
    }
    if (name.empty() || name.size() > 3) return false;
    for (char c : name)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    int code = std::atoi(name.c_str());
    if (code > 255) return false;
    auto ascii = static_cast<uint8_t>(code);
    *out = {scan_of_character(ascii), ascii};
    return true;
}

bool key_at_place(const std::string& name, pc::key* out) {
    for (const named_key& k : names) {
        if (name == k.name) {
            *out = k.key;
            return true;
        }
    }
    return false;
}

const char* place_name(pc::key k) {
    for (const named_key& n : names)
        if (n.key == k) return n.name;
    return "?";
}

} // namespace host_script
