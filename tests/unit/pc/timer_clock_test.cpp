// The BIOS tick count timed by a host's clock (run_timer): the rate over a long span, a program
// that reprograms the timer, a clock that jumps, and how long a host may sleep until the next tick.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <muralo/pc.h>

#include "pc/pc_test_access.h"

namespace {

// Any start will do for the host's clock.
constexpr uint64_t t0 = 7'000'000'123;
constexpr uint64_t second = 1'000'000, minute = 60 * second, hour = 60 * minute;

// The PIT's own arithmetic: channel 0 counts pit_clock_hz input cycles a second and raises the
// interrupt once every divisor cycles. Whole ticks in us microseconds (exact below 178 days).
uint64_t ticks_in(uint64_t us, uint64_t divisor) {
    return us * pc::pit_clock_hz / (divisor * second);
}

// The program reprograms channel 0 as the BIOS sets it up: mode 3, low byte then high byte.
// 0 stands for 65,536.
void program_divisor(uint32_t divisor) {
    pc::outportb(0x43, 0x36);
    pc::outportb(0x40, static_cast<uint8_t>(divisor & 0xFF));
    pc::outportb(0x40, static_cast<uint8_t>((divisor >> 8) & 0xFF));
}

class TimerClock : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::set_host(nullptr);
        pc::reset();
    }
};

TEST_F(TimerClock, CountsADayAtEighteenPointTwoHertzWithoutDrift) {
    // A host polling at uneven times, as a real one does: after every poll the count is what
    // the formula gives for the whole span, never off by a tick gathered from rounding.
    EXPECT_FALSE(pc::run_timer(t0));
    uint64_t t = 0, seed = 12345;
    uint32_t before = 0;
    while (t < 24 * hour) {
        seed = seed * 6364136223846793005u + 1442695040888963407u;
        t += 1 + (seed >> 33) % 40000;
        const bool moved = pc::run_timer(t0 + t);
        const uint64_t expected = ticks_in(t, 65536);
        ASSERT_EQ(pc::ticks(), expected) << "at " << t << " us";
        ASSERT_EQ(moved, pc::ticks() != before) << "at " << t << " us";
        before = pc::ticks();
    }
    pc::run_timer(t0 + 24 * hour);
    // The BIOS's own count for a day: 1800B0h ticks at midnight.
    EXPECT_EQ(pc::ticks(), 0x1800B0u);
}

TEST_F(TimerClock, AReprogrammedTimerGoesOnAtTheNewRateFromTheCountReached) {
    struct row {
        uint32_t before, after; // as programmed: 0 is 65,536
        uint64_t change_at;
    };
    const row rows[] = {
        {0, 1193, 10 * second},         // 18.2 Hz to about 1 kHz
        {1193, 0, 1'234'567},           // and back: 0 counts as 65,536
        {0x4000, 1, 3 * second + 1},    // 72.8 Hz to the fastest rate there is
        {0, 65535, 20 * minute + 999},  // the slowest rate but one
        {11932, 0x8000, 54'321},        // 100 Hz to 36.4 Hz
    };
    for (const row& r : rows) {
        SCOPED_TRACE("divisor " + std::to_string(r.before) + " to " + std::to_string(r.after));
        pc::reset();
        const uint64_t before = r.before == 0 ? 65536 : r.before;
        const uint64_t after = r.after == 0 ? 65536 : r.after;
        program_divisor(r.before);
        pc::run_timer(t0);
        pc::run_timer(t0 + r.change_at);
        const uint32_t reached = pc::ticks();
        EXPECT_EQ(reached, ticks_in(r.change_at, before));
        program_divisor(r.after);
        // The poll that finds the new rate neither takes ticks back nor adds any.
        EXPECT_FALSE(pc::run_timer(t0 + r.change_at));
        EXPECT_EQ(pc::ticks(), reached);
        for (uint64_t later : {uint64_t{1}, 54'925 + uint64_t{1}, 7 * second + 3, hour}) {
            pc::run_timer(t0 + r.change_at + later);
            // The 32-bit count wraps in an hour at the fastest rate.
            EXPECT_EQ(pc::ticks(), static_cast<uint32_t>(reached + ticks_in(later, after)))
                << later << " us later";
        }
    }
}

TEST_F(TimerClock, AClockThatJumpsGivesTheTicksDueAtOnce) {
    struct row {
        const char* what;
        uint32_t divisor;
        uint32_t count_before; // the count as the jump finds it
        uint64_t jump;
        uint32_t count_after;
    };
    const row rows[] = {
        // 600 s x 1,193,180 / 65,536 = 10,923.9
        {"a host asleep for ten minutes", 0, 0, 10 * minute, 10923},
        // 1,193,180 x 3,600 = 4,295,448,000 ticks, 480,704 past 2^32: the 32-bit count wraps
        // from FFFFFFF0h to 480,688.
        {"an hour at the fastest rate", 1, 0xFFFFFFF0u, hour, 480'688u},
        {"less than a tick", 0, 7, 54'925, 7},
        // 365 x 86,400 x 1,193,180 / 65,536 = 574,159,614.7, where the microseconds times
        // the clock rate overflow 64 bits.
        {"a host stopped for a year", 0, 0, 365 * 24 * hour, 574'159'614u},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        pc::reset();
        program_divisor(r.divisor);
        pc::advance_ticks(r.count_before);
        pc::run_timer(t0);
        EXPECT_EQ(pc::run_timer(t0 + r.jump), r.count_after != r.count_before);
        EXPECT_EQ(pc::ticks(), r.count_after);
        EXPECT_FALSE(pc::run_timer(t0 + r.jump));
    }

    // A clock that goes back stands still until it passes the latest time given again.
    pc::reset();
    pc::run_timer(t0);
    pc::run_timer(t0 + hour);
    const uint32_t at_hour = pc::ticks();
    EXPECT_FALSE(pc::run_timer(t0 + minute));
    EXPECT_FALSE(pc::run_timer(t0 - minute)); // before the clock's start, even
    EXPECT_FALSE(pc::run_timer(t0 + hour));
    EXPECT_EQ(pc::ticks(), at_hour);
    pc::run_timer(t0 + hour + second);
    EXPECT_EQ(pc::ticks(), ticks_in(hour + second, 65536));
}

TEST_F(TimerClock, MillisecondsToTheNextTickAreOneMoreThanTheWholeOnesToGo) {
    struct row {
        uint32_t divisor;
        uint64_t elapsed; // since the clock started
        int ms;
    };
    const row rows[] = {
        // 65,536: tick n at n x 54,925.4 us, the first microsecond 54,926.
        {0, 0, 55},           // the longest wait there is
        {0, 30'000, 25},      // 24,926 us to go
        {0, 54'925, 1},       // one microsecond to go
        {0, 54'926, 55},      // the tick came; the next 54,925 us away
        {0, 10 * hour, 36},   // 655,433 ticks; the next at 36,000,035,724 us
        {0, 365 * 24 * hour, 41}, // 574,159,614 ticks; the next 40,766 us away
        {11932, 0, 11},       // 100 Hz: 10,000.2 us, due at 10,001
        {1193, 100, 1},       // about 1 kHz: due at 1,000 us, 900 to go
        {1193, 0, 2},         // exactly 1 ms to go, and one more
        {1, 0, 1},            // a tick every 0.84 us: never less than 1
    };
    for (const row& r : rows) {
        SCOPED_TRACE("divisor " + std::to_string(r.divisor) + " at " +
                     std::to_string(r.elapsed) + " us");
        pc::reset();
        program_divisor(r.divisor);
        pc::run_timer(t0);
        pc::run_timer(t0 + r.elapsed);
        EXPECT_EQ(pc::ms_to_next_tick(), r.ms);
    }
}

TEST_F(TimerClock, OnlyAHostThatRunsTheTimerGetsTicksFromItsClock) {
    // The keyboard's clock is not the timer's: a host that times ticks itself (a script's
    // steps) sets the time and sees the count move only by what it gives.
    pc::set_time(t0);
    pc::set_time(t0 + hour);
    EXPECT_EQ(pc::ticks(), 0u);
    EXPECT_EQ(pc::ms_to_next_tick(), 55);
    pc::advance_ticks(3);
    EXPECT_EQ(pc::ticks(), 3u);
    // Turned on, the timer starts from the time it is first given and adds to the count.
    EXPECT_FALSE(pc::run_timer(t0 + hour));
    EXPECT_TRUE(pc::run_timer(t0 + hour + second));
    EXPECT_EQ(pc::ticks(), 3u + ticks_in(second, 65536));
}

} // namespace
