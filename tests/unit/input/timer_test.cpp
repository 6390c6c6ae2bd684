// The tick count, the timer's rate, the text console and the speaker.
#include <gtest/gtest.h>

#include <muralo/input.h>
#include <muralo/pc.h>

#include "pc/pc_test_access.h"

namespace {

using writes = std::vector<std::pair<uint16_t, uint8_t>>;

// Keeps the port writes in the order they were made, so a comparison checks the sequence as well
// as the values.
writes port_writes() {
    writes w;
    for (const pc::testing::port_write& p : pc::testing::port_log())
        w.emplace_back(p.port, p.value);
    return w;
}

class Timer : public ::testing::Test {
  protected:
    void SetUp() override { pc::reset(); }
};

TEST_F(Timer, CountRateProgramsChannelZeroWithInterruptsOff) {
    struct ratecase {
        int16_t rate;
        uint16_t divisor;
    };
    for (ratecase r :
         {ratecase{0, 62798}, ratecase{-5, 62798}, ratecase{-32768, 62798}, ratecase{18, 62798},
          ratecase{19, 62798}, ratecase{20, 59659}, ratecase{1000, 1193}, ratecase{32767, 36}}) {
        pc::reset();
        muralo::set_count_rate(r.rate);
        uint8_t low = static_cast<uint8_t>(r.divisor & 0xFF),
                high = static_cast<uint8_t>(r.divisor >> 8);
        EXPECT_EQ(port_writes(), (writes{{0x43, 0x34}, {0x40, low}, {0x40, high}})) << r.rate;
        EXPECT_EQ(pc::testing::state().pit0_divisor, r.divisor) << r.rate;
        EXPECT_TRUE(pc::testing::state().interrupts_enabled);
    }
    // And back at the power-on rate, which no rate above gives: divisor 0 is 65,536.
    pc::reset();
    muralo::set_count_rate(60);
    const uint16_t before = muralo::counter();
    muralo::standard_count_rate();
    EXPECT_EQ(port_writes(), (writes{{0x43, 0x34}, {0x40, 0xAE}, {0x40, 0x4D}, // 19,886
                                     {0x43, 0x34}, {0x40, 0}, {0x40, 0}}));
    EXPECT_EQ(pc::testing::state().pit0_divisor, 0);
    EXPECT_TRUE(pc::testing::state().interrupts_enabled);
    EXPECT_EQ(muralo::counter(), before);
}

TEST_F(Timer, CounterIsTheLowSixteenBitsOfTheTickCount) {
    uint16_t start = muralo::counter();
    EXPECT_EQ(muralo::counter(), start);
    pc::advance_ticks(0xFFFF);
    EXPECT_EQ(muralo::counter(), static_cast<uint16_t>(start + 0xFFFF));
    pc::advance_ticks(1);
    EXPECT_EQ(muralo::counter(), start); // wrapped after 65,536 ticks
    // Only 12345h modulo 10000h = 2345h shows in the counter.
    pc::advance_ticks(0x12345);
    EXPECT_EQ(muralo::counter(), static_cast<uint16_t>(start + 0x2345));
}

TEST_F(Timer, LocateAndDrawcharUseTheBiosAndDos) {
    // Column first, then row.
    muralo::locate(12, 7);
    EXPECT_EQ(pc::testing::int_log().back(), 0x1002);
    EXPECT_EQ(pc::testing::state().cursor_col, 12);
    EXPECT_EQ(pc::testing::state().cursor_row, 7);
    muralo::drawchar('H');
    // A code above 127 must reach the console as the same byte.
    muralo::drawchar(0xE9);
    EXPECT_EQ(pc::testing::int_log().back(), 0x2102);
    EXPECT_EQ(pc::testing::state().console_output, std::string("H\xE9"));
}

TEST_F(Timer, SoundProgramsChannelTwoAndGatesTheSpeaker) {
    // Bits 0 and 1 switch the speaker: sound turns 4Ch into 4Fh, and nosound clears just those two
    // again.
    pc::testing::state().port61 = 0x4C; // the other bits of port 61h stay as they were
    muralo::sound(100);
    // 1193180 / 100 = 11931 = 2E9Bh.
    EXPECT_EQ(port_writes(), (writes{{0x43, 0xB6}, {0x42, 0x9B}, {0x42, 0x2E}, {0x61, 0x4F}}));
    EXPECT_EQ(pc::testing::state().pit2_divisor, 11931);
    EXPECT_TRUE(pc::speaker_on());
    // Cleared so that nosound's single write is compared alone.
    pc::testing::port_log().clear();
    muralo::nosound();
    EXPECT_EQ(port_writes(), (writes{{0x61, 0x4C}}));
    EXPECT_FALSE(pc::speaker_on());
}

} // namespace
