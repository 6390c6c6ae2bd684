// Key names of the script format. A named key or a character becomes the word the US keyboard
// types for it (the machine's table, pc/keys.h), so that a scripted key reaches the machine as a
// real keyboard would send it.
#include <cctype>
#include <cstdlib>

#include <muralo/keys.h>

#include "host/script/script_host.h"

namespace host_script {

namespace {

struct named_key {
    const char* name;
    pc::key key;
};

constexpr named_key names[] = {
    {"enter", pc::key::enter},    {"esc", pc::key::esc},
    {"tab", pc::key::tab},        {"backspace", pc::key::backspace},
    {"space", pc::key::space},    {"up", pc::key::up},
    {"down", pc::key::down},      {"left", pc::key::left},
    {"right", pc::key::right},    {"home", pc::key::home},
    {"end", pc::key::end},        {"insert", pc::key::insert},
    {"delete", pc::key::del},     {"pgup", pc::key::page_up},
    {"pgdn", pc::key::page_down}, {"f1", pc::key::f1},
    {"f2", pc::key::f2},          {"f3", pc::key::f3},
    {"f4", pc::key::f4},          {"f5", pc::key::f5},
    {"f6", pc::key::f6},          {"f7", pc::key::f7},
    {"f8", pc::key::f8},          {"f9", pc::key::f9},
    {"f10", pc::key::f10},
};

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
        if (name == k.name) {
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

} // namespace host_script
