// The programmable interval timer (ports 40h-43h) and the speaker gate (port 61h) of the virtual
// PC. Channel 0 paces the BIOS tick count, by the host's clock when a host gives it; channel 2
// gives the speaker its pitch.
#include <algorithm>

#include <muralo/pc.h>

#include "pc/devices.h"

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

constexpr uint64_t us_per_second = 1000000;
// A tick at the slowest rate, 65,536 / 1,193,180 s, in whole milliseconds rounded up.
constexpr int longest_tick_ms = 55;

// The ticks in us microseconds at a divisor: us x pit_clock_hz / (divisor x 10^6), rounded
// down. divisor seconds hold exactly pit_clock_hz ticks; counting those whole keeps every
// product within 64 bits.
uint64_t ticks_in(uint64_t us, uint64_t divisor) {
    const uint64_t whole = divisor * us_per_second;
    return us / whole * pit_clock_hz + us % whole * pit_clock_hz / whole;
}

// The first microsecond at which n ticks have passed at a divisor: n x divisor input cycles,
// rounded up to a microsecond, counted in whole seconds first for the same reason.
uint64_t us_to_tick(uint64_t n, uint64_t divisor) {
    const uint64_t cycles = n * divisor;
    return cycles / pit_clock_hz * us_per_second +
           (cycles % pit_clock_hz * us_per_second + pit_clock_hz - 1) / pit_clock_hz;
}

} // namespace

bool run_timer(uint64_t microseconds) {
    timer_clock& t = state.timer;
    if (!t.running) {
        t.running = true;
        t.now_us = t.since_us = microseconds;
        t.divisor = timer_divisor();
        return false;
    }
    // A clock that went back stands still.
    t.now_us = std::max(t.now_us, microseconds);
    const uint64_t total = t.base_ticks + ticks_in(t.now_us - t.since_us, t.divisor);
    const bool moved = total > t.ticks_given;
    if (moved) {
        // The count has 32 bits and wraps: it gains the ticks due modulo 2^32.
        advance_ticks(static_cast<uint32_t>(total - t.ticks_given));
        t.ticks_given = total;
    }
    if (timer_divisor() != t.divisor) {
        // The program reprogrammed the timer: the count goes on at the new rate from here.
        t.since_us = t.now_us;
        t.base_ticks = t.ticks_given;
        t.divisor = timer_divisor();
    }
    return moved;
}

int ms_to_next_tick() {
    const timer_clock& t = state.timer;
    if (!t.running) return longest_tick_ms;
    const uint64_t elapsed = t.now_us - t.since_us;
    const uint64_t due = us_to_tick(ticks_in(elapsed, t.divisor) + 1, t.divisor);
    // One more than the whole milliseconds to go (so at least 1): a host that sleeps that long
    // finds the count moved even when its sleep ends a little early.
    const uint64_t ms = (due - elapsed) / 1000 + 1;
    return static_cast<int>(std::min<uint64_t>(ms, longest_tick_ms));
}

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
