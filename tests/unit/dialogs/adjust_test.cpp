// The value adjuster: layout, stepping by mouse motion and arrow keys, wrapping, accepting and
// keeping, and the value following the mouse while a button is held.
#include <string>
#include <vector>

#include <muralo/dialogs.h>
#include <muralo/input.h>

#include "dialog_support.h"
#include "pc/pc_test_access.h"

namespace {

using namespace dialogtest;

using Adjust = dialog_test;

// The box of "Colour:" with the number `shown` in its well.
screen colour_box(const screen& before, const std::string& shown) {
    // Starts from a copy of the background and paints in drawing order, box, title, well, number,
    // because each later item covers part of the earlier one. The result is a whole screen, so a
    // comparison also catches stray pixels outside the box.
    screen want = before;
    want.raised(129, 86, 191, 110);
    want.text(139, 88, "Colour:", 15, false);
    want.sunken(146, 96, 174, 106);
    want.text(148, 98, shown, 15, true);
    return want;
}

// The steps are queued on the host before the call because adjust_value does not return until the
// box ends; the host then plays them from inside its waiting loop.
TEST_F(Adjust, BoxesForTwoTitlesHideThePointerAndRestoreTheScreen) {
    const screen before = background();
    before.show();
    muralo::showmouse(1);
    stepping_host host;
    snapshot opened, stepped;
    host.picture(&opened);
    host.keys({up});
    host.picture(&stepped);
    // The box showed 38 by now, so the 37 expected afterwards proves that Esc puts back the value
    // from before the step.
    host.keys({esc});
    int16_t value = 37;
    muralo::adjust_value("Colour:", &value, 0, 255);
    EXPECT_EQ(37, value);

    EXPECT_SCREEN_EQ(colour_box(before, "37"), opened.frame);
    EXPECT_FALSE(opened.pointer_shown);
    EXPECT_SCREEN_EQ(colour_box(before, "38"), stepped.frame);
    EXPECT_FALSE(stepped.pointer_shown);
    EXPECT_SCREEN_EQ(before, screen::current());
    EXPECT_TRUE(pc::mouse_visible());

    // A shorter title gives a narrower box; the number stays where it was.
    snapshot speed;
    host.picture(&speed);
    host.keys({enter});
    muralo::adjust_value("Speed:", &value, 1, 100);
    screen want = before;
    want.raised(132, 86, 188, 110);
    want.text(142, 88, "Speed:", 15, false);
    want.sunken(146, 96, 174, 106);
    want.text(148, 98, "37", 15, true);
    EXPECT_SCREEN_EQ(want, speed.frame);
    EXPECT_SCREEN_EQ(before, screen::current());
}

// Each row sets up its motion and keys before the call and needs no steps. A step that leaves the
// range lands on the opposite end: 255 + 1 gives 0, and 0 - 1 in 1 to 100 gives 100. Limits given
// as 100 and 1 behave like 1 and 100.
TEST_F(Adjust, StepsByKeysAndMotionWrappingAtBothEnds) {
    struct stepcase {
        const char* name;
        int16_t start, min, max;
        int dx, dy; // motion made before the box opened: the counters are not cleared
        std::vector<key> keys;
        int16_t want;
    };
    const std::vector<stepcase> cases = {
        {"up from the top wraps", 255, 0, 255, 0, 0, {up, enter}, 0},
        {"down from the bottom wraps", 0, 0, 255, 0, 0, {down, enter}, 255},
        {"numbers above 127 are shown as they are", 200, 0, 255, 0, 0, {up, enter}, 201},
        {"Right steps up", 5, 0, 255, 0, 0, {right, enter}, 6},
        {"Left steps down", 5, 0, 255, 0, 0, {left, enter}, 4},
        {"Space accepts", 5, 0, 255, 0, 0, {up, up, ch(' ')}, 7},
        {"Esc keeps the old value", 5, 0, 255, 0, 0, {up, up, esc}, 5},
        {"other keys do nothing", 5, 0, 255, 0, 0, {ch('x'), tab, key{0x47, 0}, enter}, 5},
        {"1 to 100 from 0, up", 0, 1, 100, 0, 0, {up, enter}, 1},
        {"1 to 100 from 0, down", 0, 1, 100, 0, 0, {down, enter}, 100},
        {"swapped limits, down", 0, 100, 1, 0, 0, {down, enter}, 100},
        {"swapped limits, up from the top", 100, 100, 1, 0, 0, {up, enter}, 1},
        {"a value outside the range is kept", 300, 0, 255, 0, 0, {enter}, 300},
        {"and wraps at the first step", 300, 0, 255, 0, 0, {up, enter}, 0},
        {"11 right steps up", 5, 0, 255, 11, 0, {enter}, 6},
        {"10 right does nothing", 5, 0, 255, 10, 0, {enter}, 5},
        {"11 left steps down", 5, 0, 255, -11, 0, {enter}, 4},
        {"11 up steps up", 5, 0, 255, 0, -11, {enter}, 6},
        {"11 down steps down", 5, 0, 255, 0, 11, {enter}, 4},
        {"right and down at once step up once", 5, 0, 255, 11, 11, {enter}, 6},
        {"a long move is still one step", 5, 0, 255, 300, 0, {enter}, 6},
    };
    for (const stepcase& c : cases) {
        SCOPED_TRACE(c.name);
        // A negative dy is upward motion and steps up. The rows run in order on the same mouse
        // state: after "10 right" the next row expects 11 left to step down, which holds only if
        // the ten are used up by the earlier call, since 10 - 11 = -1 would not pass the
        // threshold.
        pc::mouse_motion(c.dx, c.dy);
        press(c.keys);
        int16_t value = c.start;
        muralo::adjust_value("Colour:", &value, c.min, c.max);
        EXPECT_EQ(c.want, value);
        // An empty buffer shows that the box read every key of the row, so none can leak into the
        // next row.
        EXPECT_TRUE(pc::testing::state().keybuffer.empty());
    }
}

// Neither move is enough alone: 6 stays within ten, then 6 + 5 = 11 passes it and gives one step.
// The settle calls let the box poll between the moves, so that it reads them as two separate
// motions.
TEST_F(Adjust, MotionAccumulatesUntilItPassesTen) {
    const screen before = background();
    before.show();
    stepping_host host;
    snapshot after_six, after_eleven;
    host.motion(6, 0);
    host.settle(6);
    host.picture(&after_six);
    host.motion(5, 0);
    host.settle(6);
    host.picture(&after_eleven);
    host.keys({enter});
    int16_t value = 9;
    muralo::adjust_value("Colour:", &value, 0, 255);
    EXPECT_EQ(10, value);
    EXPECT_SCREEN_EQ(colour_box(before, "9"), after_six.frame);
    // The well is cleared before the new number goes in, so no digit of 9 is left over.
    EXPECT_SCREEN_EQ(colour_box(before, "10"), after_eleven.frame);
}

TEST_F(Adjust, ValueFollowsTheMouseWhileAButtonIsHeld) {
    const screen before = background();
    before.show();
    muralo::showmouse(1);
    // The button that chose the command is still held when the box opens.
    pc::mouse_buttons(1);
    stepping_host host;
    int16_t value = 5;
    int16_t while_held = 0;
    snapshot held;
    // The box has to stay open both while the old button is held and after its release; only a
    // press made after that may end it. Without the pauses the box could miss one of these states.
    host.settle(8);
    host.buttons(0);
    host.settle(8);
    host.buttons(1);
    host.motion(11, 0);
    host.settle(8);
    // Runs inside the box's loop while adjust_value has not yet returned, so it sees whether the
    // caller's variable is updated during the hold and not just at the end.
    host.then([&] {
        while_held = value;
        return true;
    });
    host.motion(0, -11);
    host.settle(8);
    host.picture(&held);
    // This release is what ends the box. No Enter is queued, so a box that ignored it would be
    // thrown out of by the host.
    host.buttons(0);
    muralo::adjust_value("Colour:", &value, 0, 255);

    EXPECT_EQ(6, while_held);
    EXPECT_EQ(7, value);
    EXPECT_SCREEN_EQ(colour_box(before, "7"), held.frame);
    EXPECT_FALSE(held.pointer_shown);
    EXPECT_SCREEN_EQ(before, screen::current());
    EXPECT_TRUE(pc::mouse_visible());
}

// Uses button value 2 where the test above uses 1. The press is held for four polls so that the
// box sees it before the release, and 50 plus two steps is accepted as 52.
TEST_F(Adjust, ClickAcceptsTheNumberShown) {
    stepping_host host;
    host.keys({up, up});
    host.settle(8);
    host.buttons(2);
    host.settle(4);
    host.buttons(0);
    int16_t value = 50;
    muralo::adjust_value("Spread:", &value, 1, 100);
    EXPECT_EQ(52, value);
}

} // namespace
