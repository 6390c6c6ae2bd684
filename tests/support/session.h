// End-to-end sessions: the real editor run in this process on the virtual PC, with its input
// played from a script through the script host.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <muralo/pc.h>

#include "host/script/script_host.h"
#include "pc/pc_test_access.h"
#include "support/files.h"

namespace testsupport {

// Resets the machine and the editor's state, runs the real editor (muralo::editor_main) with the
// script text through the script host, in this process, from the build directory (where 6X6.BLF and
// MURALO.MNU are). Returns the exit status: the editor's, or the script's failure status (3 for
// an expect-pixel mismatch or a program left waiting; its message is in last_failure()), or 2
// for a script that does not parse. setup runs after the resets, in the build directory, just
// before the editor starts. The machine state (pc::testing::state(), frame buffer) is left as
// the program left it.
int run_session(const std::string& script, const std::function<void()>& setup = {});
// The message of the last session's script failure, empty when it had none.
const std::string& last_failure();

// The screen as it was when the script ran out, before the final Esc (the editor has put the
// text mode back by the time run_session returns): the 64,000 frame-buffer bytes, the 768
// colour-register bytes, and the machine state of that moment (pointer limits, hide count...).
std::vector<uint8_t> framebuffer_copy();
std::vector<uint8_t> dac_copy();
const pc::machine_state& state_copy();
// Hooks for a script host that keep its snapshots, the screen with the machine state, for
// framebuffer_copy, dac_copy and state_copy (run_session's host has them), with failed as the
// handler of its failures. Forgets the snapshot kept before.
host_script::script_hooks keeping_snapshots(host_script::failure_handler failed = {});
// Called at each snapshot once it is kept, until the next run_session: for a session's setup.
void on_snapshot(std::function<void()> listener);

} // namespace testsupport
