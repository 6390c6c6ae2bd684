// The script host: input from a text file and virtual time, for tests and replays. Each line
// takes effect only after the program has observed the previous one and gone back to polling.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <muralo/pc.h>

namespace host_script {

// Called when a script fails (an expect-pixel mismatch, a file it cannot write, a program that
// waits forever) with the message and the exit status. The default prints the message on
// standard error and ends the program with the status (pc::end_program); a replacement must not
// return to the host (throw instead), since the program cannot go on.
using failure_handler = std::function<void(const std::string& message, int status)>;

// What the code that runs a script host (a test, a tool) hears from that host, beyond the
// program's status. Each host keeps its own.
struct script_hooks {
    // Empty: the default above.
    failure_handler failed;
    // Each `snapshot` (taken by the command, and by the host itself when the script runs out,
    // just before the final Esc): the 64,000 frame-buffer bytes and the 768 colour-register
    // bytes, as `dump` writes them, at that moment. Empty: nobody hears them.
    std::function<void(const std::vector<uint8_t>& screen)> snapshot;
};

// Reads the script at path; on a read or syntax error returns nullptr with *error set
// ("FILE:LINE: ...").
std::unique_ptr<pc::host> make_script_host(const std::string& path, std::string* error,
                                           script_hooks hooks = {});
// The same from text already in memory; name is used in messages.
std::unique_ptr<pc::host> make_script_host_from_text(const std::string& text,
                                                     const std::string& name, std::string* error,
                                                     script_hooks hooks = {});
// The same from a script already read (host/script/script.h).
struct script;
std::unique_ptr<pc::host> make_script_host(script s, script_hooks hooks = {});

// What a script key puts into the machine: the scan code and the character code (0 for keys
// without one, such as the arrows).
struct key_stroke {
    uint8_t scan;
    uint8_t ascii;
};
// A key name of the script format (enter, esc, up, f1, ..., one character, or a character code).
bool key_from_name(const std::string& name, key_stroke* out);
bool key_from_character(char c, key_stroke* out);
// A recording's name of a key by its place on the keyboard (esc, 1, a, left-shift, kp-7, ...),
// and back.
bool key_at_place(const std::string& name, pc::key* out);
const char* place_name(pc::key k);

} // namespace host_script
