// The virtual PC opened up for tests: its whole state, to set up a case and to look at the
// result, and the logs of every OUT and software interrupt. Production code never includes
// this; hosts and the program reach the machine only through pc.h.
#pragma once

#include <cstdint>
#include <vector>

#include <muralo/pc.h>

#include "pc/machine.h"

namespace pc::testing {

machine_state& state();

struct port_write {
    uint16_t port;
    uint8_t value;
};
// Every OUT instruction since the last reset, in order. Both logs keep at least the last
// 65,536 entries and at most twice that.
std::vector<port_write>& port_log();
// Every software interrupt made since the last reset, as (intno << 8 | AH).
std::vector<uint16_t>& int_log();

} // namespace pc::testing
