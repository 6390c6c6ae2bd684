// The script host's inside: one script line becomes one or more steps, each applied to the
// machine on its own once the program has gone back to polling; a recording's steps are
// applied at the polls they were recorded at.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <muralo/pc.h>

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
    expect_pixel,  // a, b: screen pixel, c: colour
    expect_screen, // a: the CRC-32 of the screen and colours as dump writes them
    wait,          // a: polls
    device,        // input: an input the devices received (recordings)
};

// The poll of the steps a recording keeps for its end (`at end`).
inline constexpr uint64_t at_the_end = std::numeric_limits<uint64_t>::max();

struct step {
    step_kind kind;
    int line = 0;
    int64_t a = 0, b = 0, c = 0;
    std::string text;
    pc::device_input input;
    // In a recording: the poll the step is applied in, and the milliseconds since the
    // recording started when it was recorded.
    uint64_t poll = 0;
    uint64_t ms = 0;
};

struct script {
    std::string name;
    std::vector<step> steps;
    int last_line = 0; // the last line that holds a command
    bool recording = false;
    std::vector<std::string> options; // the words after `recording 1`
};

// Parses the script text; on an error returns false with *error set to "NAME:LINE: message".
// A recording's last line, when it has no newline, was cut short while it was written: it is
// left out.
bool parse_script(const std::string& text, const std::string& name, script* out,
                  std::string* error);

// Reads and parses the script file at path: a regular file of at most 8 MiB. False with
// *error set ("script PATH: why" when it cannot be read, "PATH:LINE: message" when it does not
// parse).
bool load_script(const std::string& path, script* out, std::string* error);

// Whether the script file at path is a recording, with the words after `recording 1` (how the
// program ran) in *options. Reads the file only: a file that cannot be read is no recording.
bool recording_options(const std::string& path, std::vector<std::string>* options);

// The screen as `dump` writes it, its 64,000 frame-buffer bytes and 768 colour-register bytes,
// and their CRC-32 (expect-screen).
std::vector<uint8_t> screen_and_colours();
uint32_t screen_crc();

} // namespace host_script
