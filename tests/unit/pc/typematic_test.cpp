// The keyboard's typematic repeat, timed by a virtual clock: the delay and the rate int 16h/03h
// sets, which key repeats, what a repeat types, and a clock that jumps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <string>

#include <muralo/keys.h>
#include <muralo/pc.h>

#include "pc/pc_test_access.h"

namespace {

using pc::key;

// The keyboard's documented timing: the first repeat (d + 1) x 250 ms after the press, then
// one every (8 + A) x 2^B x 4.17 ms, A being bits 0-2 of the rate and B bits 3-4; 4.17 ms is
// 1/240 s. Microseconds, rounded.
int64_t documented_delay_us(int delay) {
    return (delay + 1) * 250000;
}
int64_t documented_period_us(int rate) {
    const int a = rate & 7, b = (rate >> 3) & 3;
    return std::llround((8 + a) * (1 << b) * 1e6 / 240.0);
}
// The same rates as the keyboard's manual lists them, characters a second, rate 0 to 31.
constexpr double published_rates[32] = {30.0, 26.7, 24.0, 21.8, 20.0, 18.5, 17.1, 16.0,
                                        15.0, 13.3, 12.0, 10.9, 10.0, 9.2,  8.6,  8.0,
                                        7.5,  6.7,  6.0,  5.5,  5.0,  4.6,  4.3,  4.0,
                                        3.7,  3.3,  3.0,  2.7,  2.5,  2.3,  2.1,  2.0};

// Any start will do for the host's clock.
constexpr int64_t t0 = 7'000'000'123;

class Typematic : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::set_host(nullptr);
        pc::reset();
        at(t0);
    }
    // One poll of a host at time us with no input: the clock, then the keyboard's own repeat.
    static bool at(uint64_t us) {
        pc::set_time(us);
        return pc::repeat_held_key();
    }
    static std::deque<uint16_t>& buffer() { return pc::testing::state().keybuffer; }
    static uint8_t shift_state() { return pc::lo(pc::peek(0x40, 0x17)); }
    static void set_rate(int rate, int delay) {
        pc::regs r;
        r.ax = 0x0305;
        r.bx = pc::word(static_cast<uint8_t>(delay), static_cast<uint8_t>(rate));
        pc::int86(0x16, r);
    }
    // Moves the clock from t0 + from to t0 + to in steps of step, as a host polling that
    // often would; returns how many of the steps brought a repeat.
    static int run_clock(int64_t from, int64_t to, int64_t step) {
        int repeats = 0;
        for (int64_t t = from; t <= to; t += step)
            repeats += at(static_cast<uint64_t>(t0 + t)) ? 1 : 0;
        return repeats;
    }
};

TEST_F(Typematic, EveryDelayAndRateGivesTheDocumentedTimes) {
    for (int delay = 0; delay < 4; ++delay) {
        for (int rate = 0; rate < 32; ++rate) {
            SCOPED_TRACE("delay " + std::to_string(delay) + ", rate " + std::to_string(rate));
            const int64_t period = documented_period_us(rate);
            EXPECT_NEAR(1e6 / static_cast<double>(period), published_rates[rate], 0.05);
            pc::reset();
            set_rate(rate, delay);
            at(t0);
            pc::key_down(key::a);
            EXPECT_EQ(pc::ms_to_next_repeat(), documented_delay_us(delay) / 1000);
            // The first repeat exactly after the delay, then one each period.
            int64_t due = t0 + documented_delay_us(delay);
            for (size_t typed = 1; typed <= 4; ++typed) {
                EXPECT_FALSE(at(due - 1));
                EXPECT_EQ(pc::ms_to_next_repeat(), 1);
                EXPECT_EQ(buffer().size(), typed);
                EXPECT_TRUE(at(due));
                EXPECT_EQ(buffer().size(), typed + 1);
                EXPECT_EQ(buffer().back(), 0x1E61);
                EXPECT_EQ(pc::ms_to_next_repeat(), (period + 999) / 1000);
                due += period;
            }
        }
    }
}

TEST_F(Typematic, AtPowerOnTheKeyRepeatsAfterHalfASecondTenNineTimesASecond) {
    pc::key_down(key::space);
    EXPECT_FALSE(at(t0 + 499'999));
    EXPECT_TRUE(at(t0 + 500'000));
    EXPECT_FALSE(at(t0 + 500'000 + documented_period_us(0x0B) - 1));
    EXPECT_TRUE(at(t0 + 500'000 + documented_period_us(0x0B)));
    EXPECT_EQ(buffer(), (std::deque<uint16_t>{0x3920, 0x3920, 0x3920}));
}

TEST_F(Typematic, OnlyTheKeyPressedLastRepeatsUntilItGoesUp) {
    pc::key_down(key::a);
    at(t0 + 200'000);
    pc::key_down(key::b); // a stays down, and no longer repeats
    EXPECT_EQ(run_clock(200'000, 699'999, 1000), 0) << "b's delay starts at its own press";
    EXPECT_TRUE(at(t0 + 700'000));
    pc::key_up(key::a); // not the key repeating: b goes on
    EXPECT_TRUE(at(t0 + 700'000 + documented_period_us(0x0B)));
    pc::key_up(key::b);
    EXPECT_EQ(pc::ms_to_next_repeat(), -1);
    EXPECT_EQ(run_clock(800'000, 5'000'000, 1000), 0) << "nothing is left repeating";
    EXPECT_EQ(buffer(), (std::deque<uint16_t>{0x1E61, 0x3062, 0x3062, 0x3062}));

    // Pressed again, a key repeats again; the keystroke form of scripts repeats its word.
    buffer().clear();
    pc::key_down(0x2C, 'Z');
    EXPECT_EQ(run_clock(5'000'000, 5'600'000, 1000), 2);
    pc::key_up(0x2C);
    EXPECT_EQ(run_clock(5'600'000, 7'000'000, 1000), 0);
    EXPECT_EQ(buffer(), (std::deque<uint16_t>{0x2C5A, 0x2C5A, 0x2C5A}));
}

// A host's poll gives the clock, then the input waiting, then lets the key repeat: a key that
// went up before a late poll (a busy machine, a program slow to poll) is not repeated by it.
TEST_F(Typematic, AKeyUpWaitingInALatePollComesBeforeTheRepeatThatPollFindsDue) {
    pc::key_down(key::esc);
    pc::set_time(t0 + 600'000);
    pc::key_up(key::esc);
    EXPECT_FALSE(pc::repeat_held_key());
    EXPECT_EQ(buffer(), (std::deque<uint16_t>{0x011B}));
}

TEST_F(Typematic, ShiftAndLockKeysRepeatTypingNothing) {
    struct row {
        const char* what;
        key k;
        uint8_t shift_state;
        uint16_t typed; // what the press and each repeat type; 0 for nothing
    };
    const row rows[] = {
        {"Shift", key::left_shift, pc::left_shift_held, 0},
        {"Ctrl", key::right_ctrl, pc::ctrl_held, 0},
        {"Caps Lock toggles once", key::caps_lock, pc::caps_lock_on, 0},
        {"Num Lock toggles once", key::num_lock, pc::num_lock_on, 0},
        {"Insert toggles once and types itself", key::insert, pc::insert_on, 0x5200},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        pc::reset();
        at(t0);
        pc::key_down(r.k);
        int repeats = 0;
        for (int64_t t = 0; t <= 1'000'000; t += 1000) {
            if (!at(static_cast<uint64_t>(t0 + t))) continue;
            ++repeats;
            EXPECT_EQ(shift_state(), r.shift_state) << "after repeat " << repeats;
        }
        EXPECT_EQ(repeats, 6) << "after 500 ms, at 10.9 a second";
        EXPECT_EQ(pc::inportb(0x60), pc::make_code(r.k));
        EXPECT_EQ(buffer().size(), r.typed == 0 ? 0u : 1u + repeats);
        for (uint16_t w : buffer())
            EXPECT_EQ(w, r.typed);
        pc::key_up(r.k);
        EXPECT_EQ(shift_state() & ~(pc::caps_lock_on | pc::num_lock_on | pc::insert_on), 0);
    }
}

TEST_F(Typematic, ARepeatIsAMakeCodeAgainTypedWithTheShiftStateAsItIsNow) {
    // Shift goes up while A repeats: port 60h shows Shift's break code, then the letter's make
    // code again, which now types a small letter, also where the host's layout gave a capital.
    for (bool with_layout : {false, true}) {
        SCOPED_TRACE(with_layout ? "with the layout's character" : "from the table");
        pc::reset();
        at(t0);
        pc::key_down(key::left_shift);
        if (with_layout)
            pc::key_down(key::a, 'A');
        else
            pc::key_down(key::a);
        EXPECT_TRUE(at(t0 + 500'000));
        pc::key_up(key::left_shift);
        EXPECT_EQ(pc::inportb(0x60), 0xAA);
        EXPECT_TRUE(at(t0 + 500'000 + documented_period_us(0x0B)));
        EXPECT_EQ(pc::inportb(0x60), 0x1E);
        EXPECT_EQ(buffer(), (std::deque<uint16_t>{0x1E41, 0x1E41, 0x1E61}));
    }
}

TEST_F(Typematic, AClockThatJumpsGivesOneRepeatNotAPile) {
    const int64_t period = documented_period_us(0x0B);
    pc::key_down(key::a);
    // Ten seconds in one step, as after a host stopped for a while: one repeat, the next a
    // period later, not the hundred a keyboard running all along would have sent.
    EXPECT_TRUE(at(t0 + 10'000'000));
    EXPECT_EQ(buffer().size(), 2u);
    EXPECT_EQ(pc::ms_to_next_repeat(), (period + 999) / 1000);
    EXPECT_FALSE(at(t0 + 10'000'000 + period - 1));
    EXPECT_TRUE(at(t0 + 10'000'000 + period));
    // A poll late by less than a period keeps the keyboard's beat.
    const int64_t due = t0 + 10'000'000 + 2 * period;
    EXPECT_TRUE(at(due + period / 2));
    EXPECT_FALSE(at(due + period - 1));
    EXPECT_TRUE(at(due + period));
    EXPECT_EQ(buffer().size(), 5u);

    // Held long at the fastest rate with nobody reading, the buffer fills and keeps its 15.
    set_rate(0, 0);
    pc::key_down(key::b);
    run_clock(10'500'000, 14'000'000, 1000);
    EXPECT_EQ(buffer().size(), 15u);
    EXPECT_EQ(buffer().back(), 0x3062);
}

} // namespace
