// Key names of the script format and the PC keyboard's scan codes (US layout) for the keys that
// type characters, so that a scripted key reaches the machine as a real keyboard would send it.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "host/script/script_host.h"

namespace host_script {

namespace {

struct scan_row {
    uint8_t first_scan;
    const char* plain;
    const char* shifted;
};

// Rows of neighbouring scan codes on the keyboard.
constexpr scan_row rows[] = {
    {0x02, "1234567890-=", "!@#$%^&*()_+"},
    {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
    {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
};

struct named_key {
    const char* name;
    uint8_t scan;
    uint8_t ascii;
};

constexpr named_key names[] = {
    {"enter", 0x1C, 13}, {"esc", 0x01, 27}, {"tab", 0x0F, 9}, {"backspace", 0x0E, 8},
    {"space", 0x39, 32}, {"up", 72, 0},     {"down", 80, 0},  {"left", 75, 0},
    {"right", 77, 0},    {"home", 71, 0},   {"end", 79, 0},   {"insert", 82, 0},
    {"delete", 83, 0},   {"pgup", 73, 0},   {"pgdn", 81, 0},  {"f1", 0x3B, 0},
    {"f2", 0x3C, 0},     {"f3", 0x3D, 0},   {"f4", 0x3E, 0},  {"f5", 0x3F, 0},
    {"f6", 0x40, 0},     {"f7", 0x41, 0},   {"f8", 0x42, 0},  {"f9", 0x43, 0},
    {"f10", 0x44, 0},
};

uint8_t scan_of_character(uint8_t c) {
    for (const scan_row& row : rows) {
        for (const char* set : {row.plain, row.shifted}) {
            const char* p = std::strchr(set, c);
            if (c != 0 && p) return static_cast<uint8_t>(row.first_scan + (p - set));
        }
    }
    for (const named_key& k : names)
        if (k.ascii != 0 && k.ascii == c) return k.scan;
    return 0;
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
            *out = {k.scan, k.ascii};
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
