// The editor opened up for tests and benchmarks that run it more than once in one process.
// Production code never includes this.
#pragma once

namespace muralo::test_access {

// Puts every editor global back to its starting value and restarts rand's sequence.
void reset_editor_state();

} // namespace muralo::test_access
