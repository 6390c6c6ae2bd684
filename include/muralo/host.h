// The host a program runs on, picked at run time from the hosts it was linked with: the script
// host (scripted input, virtual time, no display) when a script file is named, otherwise the
// window where the program was built with one (the page in a browser build).
//
//   pc::reset();
//   auto host = host_pick::make_host("mygame", script, {});   // script: "" for the window
//   if (!host) return 2;
//   pc::set_host(host.get());
//   int status = pc::run_program(my_main);
//   pc::set_host(nullptr);
#pragma once

#include <memory>
#include <string>

#include <muralo/pc.h>

namespace host_pick {

// What the user asks of a window, whichever host (or none) the program was built with: the
// program's options parse into this, and a window host takes what it can show.
struct window_options {
    int scale = 0;       // whole-pixel scale; 0 picks the largest that fits the desktop
    bool aspect = false; // show 320 x 200 at the 4:3 shape of a monitor
    bool fullscreen = false;
};

// A host for the program called program (the name its messages start with, and its window's
// title, with the document it says it works on: pc::set_document). script names a script file
// (see the script format in the documentation): non-empty, the script host runs the program
// on it; empty, the window host opens a window as window asks. Null when there is no
// host to run on (a script that cannot be read or does not parse, no display, no window host
// built); the reason is then on stderr after "program: ".
std::unique_ptr<pc::host> make_host(const char* program, const std::string& script,
                                    const window_options& window);
// A host that shows a recording (a script whose first command is `recording 1`, as a program
// run with a host_script recorder writes it) in the window as window asks, at speed times the
// pace it was recorded at: each input at the poll it came in, no sooner than its time. Space
// holds the replay, Esc ends it (status 0), and the user's other input never reaches the
// program. Null, with the reason on stderr after "program: ", when the file cannot be read, is
// no recording, or there is no window.
std::unique_ptr<pc::host> make_replay_host(const char* program, const std::string& recording,
                                           double speed, const window_options& window);
// The whole start and end of a program: pc::reset(), the host make_host gives, main run on it
// (pc::run_program), the host released. Gives what main returned, or the status a host ended
// it with; 2 when there is no host to run on.
int run_on_host(const char* program, const std::string& script, const window_options& window,
                int (*main)());

} // namespace host_pick
