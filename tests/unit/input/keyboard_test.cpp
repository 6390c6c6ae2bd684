// Keyboard services: the DOS and BIOS calls behind each function, extended keys, and readkbd's
// re-delivery of a held key.
#include <gtest/gtest.h>

#include <muralo/input.h>
#include <muralo/pc.h>

#include "pc/pc_test_access.h"

namespace {

class Keyboard : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::reset();
        pc::set_host(nullptr);
    }
    static std::vector<uint16_t> calls() { return pc::testing::int_log(); }
};

TEST_F(Keyboard, OrdinaryKeyIsOneByteThroughDosInput) {
    pc::key_down(0x1E, 'a');
    EXPECT_EQ(muralo::kbhit(), 1);
    EXPECT_EQ(muralo::getch(), 'a');
    EXPECT_EQ(muralo::kbhit(), 0);
    EXPECT_EQ(calls(), (std::vector<uint16_t>{0x210B, 0x2108, 0x210B}));
}

TEST_F(Keyboard, ExtendedKeysGiveZeroThenTheScanCodeWithAKeyWaitingBeforeEach) {
    for (uint8_t scan : {71, 72, 75, 77, 79, 80, 82, 83}) {
        pc::reset();
        pc::key_down(scan, 0);
        EXPECT_EQ(muralo::kbhit(), 1) << int(scan);
        EXPECT_EQ(muralo::getch(), 0) << int(scan);
        EXPECT_EQ(muralo::kbhit(), 1) << int(scan);
        EXPECT_EQ(muralo::getch(), scan);
        EXPECT_EQ(muralo::kbhit(), 0) << int(scan);
    }
}

TEST_F(Keyboard, ReadkbdNeverWaitsAndRepeatsAHeldKey) {
    EXPECT_EQ(muralo::readkbd(), 0);
    // No key waiting: kbhit, the keyboard interrupt, kbhit again, and no read.
    ASSERT_EQ(calls().size(), 3u);
    EXPECT_EQ(calls()[0], 0x210B);
    EXPECT_EQ(calls()[1] >> 8, 0x09);
    EXPECT_EQ(calls()[2], 0x210B);

    pc::key_down(0x1E, 'a');
    pc::testing::int_log().clear();
    EXPECT_EQ(muralo::readkbd(), 'a'); // waiting already: no interrupt 9
    EXPECT_EQ(calls(), (std::vector<uint16_t>{0x210B, 0x210B, 0x2108}));

    // The buffer is empty now, but the key is still down.
    EXPECT_EQ(muralo::readkbd(), 'a');
    EXPECT_EQ(muralo::readkbd(), 'a');
    pc::key_up(0x1E);
    EXPECT_EQ(muralo::readkbd(), 0);
}

TEST_F(Keyboard, ShiftFlagsPortSixtyAndTypematicRate) {
    pc::testing::state().shift_flags = 0x85; // Insert state, Ctrl, right Shift
    EXPECT_EQ(muralo::blackcharstatus(), static_cast<int8_t>(0x85));
    EXPECT_EQ(calls().back(), 0x1602);

    pc::key_down(0x1E, 'a');
    EXPECT_EQ(muralo::kbscan(), 0x1E);
    pc::key_up(0x1E);
    EXPECT_EQ(muralo::kbscan(), static_cast<int8_t>(0x9E)); // a release reads negative
    EXPECT_EQ(pc::testing::state().keybuffer.size(), 1u);   // nothing consumed

    muralo::set_keyboard_rate(35, 6);
    EXPECT_EQ(calls().back(), 0x1603);
    EXPECT_EQ(pc::testing::state().typematic_rate, 3);
    EXPECT_EQ(pc::testing::state().typematic_delay, 2);
}

} // namespace
