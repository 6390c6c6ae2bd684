// The editor opened up for tests and benchmarks: running it more than once in one process, and
// failing a save at any step. Production code never includes this.
#pragma once

namespace muralo::test_access {

// Puts every editor global back to its starting value and restarts rand's sequence.
void reset_editor_state();

// Called before each system call a save makes, with the call's name ("open", "flock", "write",
// "fchown", "listxattr", "getxattr", "setxattr", "removexattr", "fchmod", "fsync", "rename",
// "close", "fsync folder"; "flock stale" and "unlink stale" for a leftover temporary; "open in
// place", "fallocate", "ftruncate" for a write in place). A non-zero result fails that call
// with that errno; the hook may also end the process there. Null (the default) runs every call.
using save_step_hook = int (*)(const char* call);
void set_save_step_hook(save_step_hook hook);

} // namespace muralo::test_access
