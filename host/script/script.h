// The script host's inside: one script line becomes one or more steps, each applied to the
// machine on its own once the program has gone back to polling; a recording's steps are
// applied at the polls they were recorded at.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <muralo/pc.h>

#include "host/script/script_host.h"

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

// How long a script's line is held: a main-loop pass is four service calls and a command's
// transitions (menu closing, a box opening) take a few dozen, so a line held this many polls is
// seen by whatever loop the program settles in, never only by a transition. A recording is
// over once the program has gone on as long after its last line.
inline constexpr long polls_per_line = 256;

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

// How the program ran, as a recording's first line says: `recording 1 [classic] [open PATH]`.
struct recording_header {
    bool classic = false; // with --classic
    std::string picture;  // the picture it opened at start (the rest of the line); empty: none
};

// The state a recording starts from (`resume POLL MS SIZE` and its `state` lines, before its
// first `at`): the machine and the program as they stood, at rest, at poll POLL, MS ms into the
// session, as pc::take_state gave them. A recording that keeps only the recent part of its
// session starts so; its replay puts the state back at the program's first rest.
struct resume_state {
    bool given = false;
    int line = 0;
    uint64_t poll = 0, ms = 0;
    std::vector<uint8_t> bytes;
};

struct script {
    std::string name;
    std::vector<step> steps;
    int last_line = 0; // the last line that holds a command
    bool recording = false;
    recording_header header;
    resume_state resume;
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

// Whether the script file at path is a recording, with how the program ran in *header. Reads the
// file's first command only: a file that cannot be read, or does not parse, is no recording.
bool read_recording_header(const std::string& path, recording_header* header);
// The header's line (without its newline), and the header of such a line.
std::string header_line(const recording_header& header);
bool parse_header_line(const std::string& line, recording_header* header, std::string* error);

// The next line of text from *at (without its '\n'), moving *at past it; false at the end.
bool next_line(const std::string& text, std::size_t* at, std::string* line);
// The next word of line from *at, moving *at past it; false when only blanks are left. Words
// are parted by the C locale's blanks (space, tab, CR, LF, VT, FF).
bool next_word(const std::string& line, std::size_t* at, std::string* word);

// The steps that look at the screen (dump, screenshot, snapshot, expect-pixel, expect-screen),
// done as a script does them, a snapshot told to the host's hooks; a step that fails is handed
// to failed, which must not return.
using step_failure = std::function<void(const step&, const std::string& message)>;
void look_at_screen(const step& s, const script_hooks& hooks, const step_failure& failed);
// Tells the hooks the screen as the script's snapshot of this moment.
void take_snapshot(const script_hooks& hooks);
// Ends the program as a failing line of script `name` does: the message, status 3, through the
// hooks' handler of failures.
[[noreturn]] void fail_script(const script_hooks& hooks, const std::string& name, const step& s,
                              const std::string& message);

// How the script host replays a recording: whether its lines that write files (dump,
// screenshot) write them, who hears each moment of the recording (the milliseconds of the
// recording at which the inputs about to be played came, just before they are, and a last
// time when the recording is over), and the host's hooks.
struct replay_options {
    bool files = true;
    std::function<void(uint64_t ms)> moment;
    script_hooks hooks;
};
std::unique_ptr<pc::host> make_replay_host(script s, replay_options options = {});

// A kept state as a recording's lines: `resume POLL MS SIZE`, then `state` lines of the bytes
// deflated, in hexadecimal. Empty when they cannot be deflated.
std::string state_lines(const std::vector<uint8_t>& state, uint64_t poll, uint64_t ms);
// The state's bytes from its deflated ones, of `size` bytes; false when they do not inflate so.
bool unpack_state(const std::vector<uint8_t>& packed, std::size_t size,
                  std::vector<uint8_t>* state);

// The screen as `dump` writes it, its 64,000 frame-buffer bytes and 768 colour-register bytes,
// and their CRC-32 (expect-screen).
std::vector<uint8_t> screen_and_colours();
uint32_t screen_crc();

} // namespace host_script
