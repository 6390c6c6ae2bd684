// The null host: runs a program headless, with the real clock and no input, display or sound.
// It is the template for a new host: copy host/null/, rename, and fill in what each part says
// (docs/writing-a-host.md walks through it).
#pragma once

#include <cstdint>
#include <memory>

#include <muralo/pc.h>

namespace host_null {

struct null_options {
    // How long the program may run, in milliseconds of the real clock, before the host asks it
    // to end with Esc, as a user closing a window would; 0 asks at once.
    int run_ms = 0;
    // How long after that the host waits before it ends the program itself (status 3).
    int grace_ms = 1000;
};

// What the host saw, for the caller to look at after the run.
struct null_report {
    uint8_t last_mode = 3;       // the display mode the program set last
    bool showed_display = false; // whether it ever set mode 19
    bool asked_to_end = false;   // whether Esc was typed
};

std::unique_ptr<pc::host> make_null_host(const null_options& options, null_report* report);

} // namespace host_null
