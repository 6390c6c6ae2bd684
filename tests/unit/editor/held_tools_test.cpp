// The tools that keep control while a button is held (airbrush, paintbrush, shapes), driven by
// a small host that plays the user's hand and the clock poll by poll.
#include <functional>

#include <muralo/input.h>

#include "pc/pc_test_access.h"
#include "screen_fixture.h"
#include "support/case_names.h"

namespace {

using edtest::picture;
using namespace muralo;

// Calls the hand on every poll of the program, with the number of the poll.
class hand_host : public pc::host {
  public:
    std::function<void(long)> hand;
    long polls = 0;
    void poll() override {
        ++polls;
        if (hand) hand(polls);
    }
    void wait_for_key() override {}
    void video_mode_changed(uint8_t) override {}
};

class HeldTools : public picture {
  protected:
    void TearDown() override { pc::set_host(nullptr); }
    // Runs tool with this hand, the button already down.
    void play(const std::function<void(long)>& hand, const std::function<void()>& tool) {
        host.hand = hand;
        host.polls = 0;
        pc::set_host(&host);
        tool();
        pc::set_host(nullptr);
    }
    hand_host host;
};

struct spray_case : testsupport::named_case {
    int x, y;   // the pointer, screen pixels
    int i, j;   // the cell sprayed
    long ticks; // timer ticks while the button is held
};

class AirbrushWithRangeOne : public HeldTools, public ::testing::WithParamInterface<spray_case> {};

TEST_P(AirbrushWithRangeOne, SpraysOnThePointersCell) {
    const spray_case& a = GetParam();
    airbrush_range = 1;
    pointer(a.x, a.y);
    pc::mouse_buttons(1);
    bool shown_while_held = false;
    long ticks = 0;
    play(
        [&](long n) {
            if (pc::testing::state().mouse_buttons != 0 && n > 2 && pc::mouse_visible())
                shown_while_held = true;
            if (n % 40 == 0 && ticks < a.ticks) {
                pc::advance_ticks(1);
                ++ticks;
            } else if (ticks == a.ticks) {
                pc::mouse_buttons(0);
            }
        },
        [] { handle_airbrush(); });
    want(a.i, a.j, 15);
    EXPECT_SCREEN();
    EXPECT_FALSE(shown_while_held);
    EXPECT_EQ(pc::testing::state().mouse.hide_count, -1);
}

// Left of the grid, (0 - 5 - 1) / 8 truncates towards zero and still sprays column 0. The
// first burst goes at once: a press released before any tick still sprays.
INSTANTIATE_TEST_SUITE_P(HeldTools, AirbrushWithRangeOne,
                         ::testing::Values(spray_case{{"over a cell"}, 41, 51, 4, 4, 3},
                                           spray_case{{"left of the grid"}, 0, 43, 0, 3, 2},
                                           spray_case{{"released at once"}, 41, 51, 4, 4, 0}),
                         testsupport::by_name());

TEST_F(HeldTools, AirbrushOverTheFirstCellPaintsOnlyTheNonNegativeOffsets) {
    // Range 10 reaches 5 cells up and left and 4 down and right; only the quarter of the
    // square inside the picture is drawn.
    pointer(8, 18);
    pc::mouse_buttons(1);
    long ticks = 0;
    play(
        [&](long n) {
            if (n % 40 == 0 && ticks < 30) {
                pc::advance_ticks(1);
                ++ticks;
            } else if (ticks == 30) {
                pc::mouse_buttons(0);
            }
        },
        [] { handle_airbrush(); });
    int painted = 0;
    for (int j = 0; j < 20; ++j) {
        for (int i = 0; i < 24; ++i) {
            if (px(220 + i, 95 + j) == 0) continue;
            ++painted;
            EXPECT_TRUE(i <= 4 && j <= 4) << "dot at " << i << "," << j;
            want(i, j, 15);
        }
    }
    EXPECT_GT(painted, 0);
    EXPECT_SCREEN();
}

struct tool_case : testsupport::named_case {
    std::function<void()> tool;
};

class DragOfTool : public HeldTools, public ::testing::WithParamInterface<tool_case> {};

// The pointer is confined to the grid rectangle while a shape or the paintbrush is dragged,
// and free on the whole screen after, whatever limits were set before.
TEST_P(DragOfTool, ConfinesThePointerToTheGrid) {
    const tool_case& t = GetParam();
    setmouselimits(100, 100, 150, 150);
    pc::testing::state().mouse.min_x = 0; // the driver's own limits: a pointer anywhere
    pc::testing::state().mouse.max_x = 639;
    pc::testing::state().mouse.min_y = 0;
    pc::testing::state().mouse.max_y = 199;
    pointer(5 + 20 * 8 + 4, 15 + 17 * 8 + 4);
    pc::mouse_buttons(1);
    pc::testing::state().mouse.hide_count = 0;
    int16_t during[4] = {};
    play(
        [&](long n) {
            if (n == 20) pc::mouse_position(639, 199);
            if (n == 60) {
                during[0] = pc::testing::state().mouse.min_x;
                during[1] = pc::testing::state().mouse.max_x;
                during[2] = pc::testing::state().mouse.min_y;
                during[3] = pc::testing::state().mouse.max_y;
                pc::mouse_buttons(0);
            }
        },
        t.tool);
    EXPECT_EQ(during[0], 10);
    EXPECT_EQ(during[1], 392); // (5 + 24 * 8 - 1) * 2
    EXPECT_EQ(during[2], 15);
    EXPECT_EQ(during[3], 174);
    EXPECT_EQ(pc::testing::state().mouse.min_x, 0);
    EXPECT_EQ(pc::testing::state().mouse.max_x, 638);
    EXPECT_EQ(pc::testing::state().mouse.min_y, 0);
    EXPECT_EQ(pc::testing::state().mouse.max_y, 199);
    // The pointer stopped on the grid's last pixel, over the last cell.
    EXPECT_EQ(pc::mouse_screen_x(), 196);
    EXPECT_EQ(pc::mouse_screen_y(), 174);
    EXPECT_EQ(pc::testing::state().mouse.hide_count, 0);
}

INSTANTIATE_TEST_SUITE_P(HeldTools, DragOfTool,
                         ::testing::Values(tool_case{{"line"}, [] { handle_line(20, 17); }},
                                           tool_case{{"full box"}, [] { handle_box(20, 17); }},
                                           tool_case{{"empty box"},
                                                     [] { handle_empty_box(20, 17); }},
                                           tool_case{{"circle"}, [] { handle_circle(20, 17); }},
                                           tool_case{{"paintbrush"}, [] { handle_paintbrush(); }}),
                         testsupport::by_name());

struct shape_case : testsupport::named_case {
    std::function<void()> tool;
    int pi, pj;         // the pressed cell
    int i1, j1, i2, j2; // what is drawn
};

class ShapeReleasedWithoutMoving : public HeldTools,
                                   public ::testing::WithParamInterface<shape_case> {};

TEST_P(ShapeReleasedWithoutMoving, DrawsItsSmallestForm) {
    const shape_case& s = GetParam();
    colour = 44;
    pointer(5 + s.pi * 8 + 4, 15 + s.pj * 8 + 4);
    pc::mouse_buttons(1);
    play(
        [](long n) {
            if (n == 30) pc::mouse_buttons(0);
        },
        s.tool);
    for (int j = s.j1; j <= s.j2; ++j)
        for (int i = s.i1; i <= s.i2; ++i)
            want(i, j, 44);
    EXPECT_SCREEN();
}

INSTANTIATE_TEST_SUITE_P(HeldTools, ShapeReleasedWithoutMoving,
    ::testing::Values(
        shape_case{{"line"}, [] { handle_line(0, 0); }, 0, 0, 0, 0, 0, 0},
        shape_case{{"full box"}, [] { handle_box(7, 7); }, 7, 7, 7, 7, 7, 7},
        shape_case{{"empty box"}, [] { handle_empty_box(7, 7); }, 7, 7, 7, 7, 7, 7},
        shape_case{{"circle"}, [] { handle_circle(7, 7); }, 7, 7, 6, 6, 8, 8},
        shape_case{
            {"circle in the corner"}, [] { handle_circle(23, 19); }, 23, 19, 22, 18, 23, 19}),
    testsupport::by_name());

} // namespace
