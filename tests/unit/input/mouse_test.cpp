// Mouse services: the driver functions behind each call, halving and doubling of x, limits, the
// hide counter and the motion counters.
#include <gtest/gtest.h>

#include <muralo/input.h>
#include <muralo/pc.h>

#include "pc/pc_test_access.h"

namespace {

class Mouse : public ::testing::Test {
  protected:
    // The order matters: reset gives a fresh machine, initmouse then sets up the driver, and the
    // log is cleared last so that each test sees only its own calls.
    void SetUp() override {
        pc::reset();
        muralo::initmouse();
        pc::testing::int_log().clear();
    }
};

TEST_F(Mouse, PositionIsHalvedHorizontallyFromOneReading) {
    struct reading {
        int driverx, drivery, x, y;
    };
    // The driver counts 640 columns for 320 pixels. Halving rounds down, so 1 gives 0 and 321
    // gives 160; y is passed through.
    for (reading r : {reading{639, 199, 319, 199}, reading{0, 0, 0, 0}, reading{1, 7, 0, 7},
                      reading{321, 100, 160, 100}}) {
        pc::mouse_position(r.driverx, r.drivery);
        EXPECT_EQ(muralo::mousex(), r.x) << r.driverx;
        EXPECT_EQ(muralo::mousey(), r.y) << r.drivery;
        // Starting at -1 exposes an output that was never written, even for the reading at (0, 0).
        int16_t mx = -1, my = -1;
        // mousex and mousey have just made calls of their own. The single entry expected
        // afterwards proves that both coordinates come from the same reading.
        pc::testing::int_log().clear();
        muralo::readmousepos(&mx, &my);
        EXPECT_EQ(pc::testing::int_log(), std::vector<uint16_t>{0x3300}); // function 3: AH 0
        EXPECT_EQ(mx, r.x);
        EXPECT_EQ(my, r.y);
    }
}

TEST_F(Mouse, ButtonByteKeepsEveryBit) {
    for (uint8_t b : {0, 1, 2, 3, 4, 7}) {
        pc::mouse_buttons(b);
        EXPECT_EQ(muralo::buttonpressed(), b);
    }
}

TEST_F(Mouse, SetPositionAndLimitsDoubleHorizontally) {
    muralo::setmousepos(100, 50);
    EXPECT_EQ(pc::testing::state().mouse.x, 200);
    EXPECT_EQ(pc::testing::state().mouse.y, 50);
    EXPECT_EQ(muralo::mousex(), 100);
    EXPECT_EQ(muralo::mousey(), 50);

    // The arguments are min x, min y, max x, max y, and only the x values double: 5 to 10 and 124
    // to 248.
    muralo::setmouselimits(5, 15, 124, 134);
    EXPECT_EQ(pc::testing::state().mouse.min_x, 10);
    EXPECT_EQ(pc::testing::state().mouse.max_x, 248);
    EXPECT_EQ(pc::testing::state().mouse.min_y, 15);
    EXPECT_EQ(pc::testing::state().mouse.max_y, 134);
    pc::mouse_position(639, 199);
    EXPECT_EQ(muralo::mousex(), 124);
    EXPECT_EQ(muralo::mousey(), 134);

    muralo::setmouselimits(0, 0, 319, 199);
    EXPECT_EQ(pc::testing::state().mouse.min_x, 0);
    EXPECT_EQ(pc::testing::state().mouse.max_x, 638);
    EXPECT_EQ(pc::testing::state().mouse.min_y, 0);
    EXPECT_EQ(pc::testing::state().mouse.max_y, 199);
    // The right limit is 319 * 2 = 638, so a driver position of 639 is held at 638 and still reads
    // as 319.
    pc::mouse_position(639, 199);
    EXPECT_EQ(muralo::mousex(), 319);
}

TEST_F(Mouse, DriverCountsHides) {
    EXPECT_FALSE(pc::mouse_visible()); // hidden after the reset
    muralo::showmouse(1);
    EXPECT_TRUE(pc::mouse_visible());
    // Two hides need two shows: the pointer is still hidden after the first and appears only with
    // the second.
    muralo::showmouse(0);
    muralo::showmouse(0);
    muralo::showmouse(-5); // any non-zero value shows
    EXPECT_FALSE(pc::mouse_visible());
    muralo::showmouse(1);
    EXPECT_TRUE(pc::mouse_visible());
    // One driver call per showmouse, redundant ones included. Show and hide log the same value,
    // since the entry carries AH and not the function in AL.
    EXPECT_EQ(pc::testing::int_log(),
              (std::vector<uint16_t>{0x3300, 0x3300, 0x3300, 0x3300, 0x3300}));
}

TEST_F(Mouse, MotionCountersResetOnRead) {
    // Motion adds up between reads, 15 + 3 = 18, and x is not halved as positions are.
    pc::mouse_motion(15, -7);
    pc::mouse_motion(3, 0);
    muralo::readmousediff();
    EXPECT_EQ(muralo::mousediff.deltax, 18);
    EXPECT_EQ(muralo::mousediff.deltay, -7);
    muralo::readmousediff();
    EXPECT_EQ(muralo::mousediff.deltax, 0);
    EXPECT_EQ(muralo::mousediff.deltay, 0);
    EXPECT_EQ(muralo::mousediff.x1, 0);
    EXPECT_EQ(muralo::mousediff.y2, 0);
}

TEST_F(Mouse, TurnoffReturnsTheDriversStatus) {
    EXPECT_EQ(muralo::turnoffmouse(), 31);
    EXPECT_FALSE(pc::testing::state().mouse.enabled);
    // After a reset one show is enough to reveal the pointer, so its staying hidden here comes
    // from the driver being off.
    muralo::showmouse(1);
    EXPECT_FALSE(pc::mouse_visible());
}

} // namespace
