// The script host's inside: one script line becomes one or more steps, each applied to the
// machine on its own once the program has gone back to polling.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host_script {

enum class step_kind {
    move,   // a, b: screen pixel
    motion, // a, b: mickeys
    down,   // a: button bits
    up,     // a: button bits
    key,    // a: scan code, b: character code
    hold,   // a: scan code, b: character code, c: milliseconds
    tick,   // a: ticks
    dump,   // text: file
    screenshot,
    snapshot,
    expect_pixel, // a, b: screen pixel, c: colour
    wait,         // a: polls
};

struct step {
    step_kind kind;
    int line = 0;
    int64_t a = 0, b = 0, c = 0;
    std::string text;
};

struct script {
    std::string name;
    std::vector<step> steps;
    int last_line = 0; // the last line that holds a command
};

// Parses the script text; on an error returns false with *error set to "NAME:LINE: message".
bool parse_script(const std::string& text, const std::string& name, script* out,
                  std::string* error);

} // namespace host_script
