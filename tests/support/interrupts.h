// A software interrupt made as a program makes it, for the tests that drive the machine: AX as
// given, every other register 0; the registers as the service left them.
#pragma once

#include <cstdint>

#include <muralo/pc.h>

namespace testsupport {

inline pc::regs call(uint8_t intno, uint16_t ax) {
    pc::regs r;
    r.ax = ax;
    pc::int86(intno, r);
    return r;
}

} // namespace testsupport
