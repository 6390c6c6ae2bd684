// The host a program runs on: the script host with virtual time when a script file is named,
// otherwise a window where the program was built with one.
#pragma once

#include <memory>
#include <string>

#include "host/script/script.h"
#include "host/window_options.h"
#include "pc/pc.h"

namespace host_pick {

// Null when there is no host to run on; the reason is then on stderr after "program: ".
std::unique_ptr<pc::host> make_host(const char* program, const std::string& script,
                                    const window_options& window);
// The script host for a script already read, where the build runs scripts.
std::unique_ptr<pc::host> make_script_host(const char* program, host_script::script s);

} // namespace host_pick
