// The font code opened up for tests. Production code never includes this.
#pragma once

namespace muralo::test_access {

// Forgets the bit reader's and writer's pending bits, so a case starts on a byte boundary
// whatever the case before it left.
void reset_bit_streams();

} // namespace muralo::test_access
