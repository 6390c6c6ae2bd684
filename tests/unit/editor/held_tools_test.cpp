// The tools that keep control while a button is held (airbrush, paintbrush, shapes), driven by
// a small host that plays the user's hand and the clock poll by poll.
#include <functional>

#include "input/input.h"
#include "pc/pc_test_access.h"
#include "screen_fixture.h"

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

class held : public picture {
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

TEST_F(held, AirbrushWithRangeOneSpraysOnThePointersCell) {
    struct acase {
        const char* what;
        int x, y;   // the pointer, screen pixels
        int i, j;   // the cell sprayed
        long ticks; // timer ticks while the button is held
    };
    const acase cases[] = {
        {"over cell (4, 4)", 41, 51, 4, 4, 3},
        // (0 - 5 - 1) / 8 truncates towards zero: left of the grid still sprays column 0.
        {"left of the grid", 0, 43, 0, 3, 2},
        // The first burst goes at once: a press released before any tick still sprays.
        {"released at once", 41, 51, 4, 4, 0},
    };
    for (const acase& a : cases) {
        SetUp();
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
        EXPECT_SCREEN() << a.what;
        EXPECT_FALSE(shown_while_held) << a.what;
        EXPECT_EQ(pc::testing::state().mouse.hide_count, -1) << a.what;
    }
}

TEST_F(held, AirbrushOverTheFirstCellPaintsOnlyTheNonNegativeOffsets) {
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

// The pointer is confined to the grid rectangle while a shape or the paintbrush is dragged,
// and free on the whole screen after, whatever limits were set before.
TEST_F(held, DragsConfineThePointerToTheGrid) {
    struct tcase {
        const char* what;
        std::function<void()> tool;
    };
    const tcase cases[] = {
        {"line", [] { handle_line(20, 17); }},           {"full box", [] { handle_box(20, 17); }},
        {"empty box", [] { handle_empty_box(20, 17); }}, {"circle", [] { handle_circle(20, 17); }},
        {"paintbrush", [] { handle_paintbrush(); }},
    };
    for (const tcase& t : cases) {
        SetUp();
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
        EXPECT_EQ(during[0], 10) << t.what;
        EXPECT_EQ(during[1], 392) << t.what; // (5 + 24 * 8 - 1) * 2
        EXPECT_EQ(during[2], 15) << t.what;
        EXPECT_EQ(during[3], 174) << t.what;
        EXPECT_EQ(pc::testing::state().mouse.min_x, 0) << t.what;
        EXPECT_EQ(pc::testing::state().mouse.max_x, 638) << t.what;
        EXPECT_EQ(pc::testing::state().mouse.min_y, 0) << t.what;
        EXPECT_EQ(pc::testing::state().mouse.max_y, 199) << t.what;
        // The pointer stopped on the grid's last pixel, over the last cell.
        EXPECT_EQ(pc::mouse_screen_x(), 196) << t.what;
        EXPECT_EQ(pc::mouse_screen_y(), 174) << t.what;
        EXPECT_EQ(pc::testing::state().mouse.hide_count, 0) << t.what;
    }
}

TEST_F(held, ShapeReleasedWithoutMovingDrawsItsSmallestForm) {
    struct scase {
        const char* what;
        std::function<void()> tool;
        int pi, pj;         // the pressed cell
        int i1, j1, i2, j2; // what is drawn
    };
    const scase cases[] = {
        {"line", [] { handle_line(0, 0); }, 0, 0, 0, 0, 0, 0},
        {"full box", [] { handle_box(7, 7); }, 7, 7, 7, 7, 7, 7},
        {"empty box", [] { handle_empty_box(7, 7); }, 7, 7, 7, 7, 7, 7},
        {"circle", [] { handle_circle(7, 7); }, 7, 7, 6, 6, 8, 8},
        {"circle in the corner", [] { handle_circle(23, 19); }, 23, 19, 22, 18, 23, 19},
    };
    for (const scase& s : cases) {
        SetUp();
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
        EXPECT_SCREEN() << s.what;
    }
}

} // namespace
