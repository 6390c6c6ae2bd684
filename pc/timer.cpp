// The programmable interval timer (ports 40h-43h) and the speaker gate (port 61h) of the virtual
// PC. Channel 0 paces the BIOS tick count; channel 2 gives the speaker its pitch.
#include "pc/devices.h"
#include "pc/pc.h"

namespace pc {

namespace {

enum : uint8_t { access_latch = 0, access_low = 1, access_high = 2, access_low_high = 3 };

struct channel_regs {
    uint16_t& divisor;
    uint8_t& latch_low;
    bool& expect_high;
    uint8_t& access;
};

channel_regs channel(int n) {
    if (n == 0)
        return {state.pit0_divisor, state.pit0_latch_low, state.pit0_expect_high,
                state.pit0_access};
    return {state.pit2_divisor, state.pit2_latch_low, state.pit2_expect_high, state.pit2_access};
}

void command(uint8_t value) {
    state.pit_command = value;
    int n = value >> 6;
    uint8_t access = (value >> 4) & 3;
    if ((n != 0 && n != 2) || access == access_latch) return;
    channel_regs c = channel(n);
    c.access = access;
    c.expect_high = false;
}

void data(int n, uint8_t value) {
    channel_regs c = channel(n);
    switch (c.access) {
    case access_low:
        c.divisor = value;
        break;
    case access_high:
        c.divisor = static_cast<uint16_t>(value << 8);
        break;
    default:
        // Low byte first; the divisor takes effect when the high byte arrives.
        if (!c.expect_high) {
            c.latch_low = value;
            c.expect_high = true;
        } else {
            c.divisor = word(value, c.latch_low);
            c.expect_high = false;
        }
        break;
    }
}

} // namespace

bool speaker_on() {
    return (state.port61 & 0x03) == 0x03;
}

uint32_t speaker_frequency() {
    if (!speaker_on()) return 0;
    uint32_t divisor = state.pit2_divisor == 0 ? 65536 : state.pit2_divisor;
    return pit_clock_hz / divisor;
}

uint32_t timer_divisor() {
    return state.pit0_divisor == 0 ? 65536 : state.pit0_divisor;
}

namespace device {

void timer_out(uint16_t port, uint8_t value) {
    switch (port) {
    case 0x40:
        data(0, value);
        break;
    case 0x42:
        data(2, value);
        break;
    case 0x43:
        command(value);
        break;
    case 0x61:
        state.port61 = value;
        break;
    default:
        break;
    }
}

uint8_t timer_in(uint16_t port) {
    return port == 0x61 ? state.port61 : 0;
}

} // namespace device

} // namespace pc
