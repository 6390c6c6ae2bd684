// The palette panel, the selection marker and the keys that move it.
#include <muralo/input.h>

#include "pc/pc_test_access.h"
#include "screen_fixture.h"
#include "support/case_names.h"

namespace {

using edtest::screen;
using namespace muralo;

class Panel : public screen {
  protected:
    // The panel as the layout describes it, with the marker on colour sel.
    void expect_panel(uint8_t sel) {
        for (int n = 0; n < 256; ++n) {
            const int x = 220 + 5 * (n % 16);
            const int y = 5 + 5 * (n / 16);
            fill(x + 1, y + 1, x + 4, y + 4, static_cast<uint8_t>(n));
        }
        for (int k = 0; k <= 16; ++k) {
            fill(220 + 5 * k, 5, 220 + 5 * k, 85, 8);
            fill(220, 5 + 5 * k, 300, 5 + 5 * k, 8);
        }
        outline(220 + 5 * (sel % 16), 5 + 5 * (sel / 16), 225 + 5 * (sel % 16), 10 + 5 * (sel / 16),
                15);
    }
};

TEST_F(Panel, DrawsEveryColourWithItsLinesAndTheMarker) {
    draw_palette();
    expect_panel(15);
    EXPECT_SCREEN();
    // Colour 15's cell is (295, 5) to (300, 10).
    EXPECT_EQ(px(295, 5), 15);
    EXPECT_EQ(px(300, 10), 15);
}

TEST_F(Panel, MarkerOnTheLastColour) {
    colour = 255;
    draw_palette();
    expect_panel(255);
    EXPECT_SCREEN();
}

TEST_F(Panel, OnPaletteBounds) {
    struct hit {
        int16_t x, y, want;
    };
    const hit cases[] = {{220, 5, 1},  {299, 84, 1}, {300, 50, 0}, {250, 85, 0},
                         {219, 50, 0}, {250, 4, 0},  {225, 5, 1},  {-1, -1, 0}};
    for (const hit& h : cases)
        EXPECT_EQ(on_palette(h.x, h.y), h.want) << h.x << "," << h.y;
}

struct arrow : testsupport::named_case {
    uint8_t start, scan, want;
};

class PanelKey : public Panel, public ::testing::WithParamInterface<arrow> {};

TEST_P(PanelKey, MovesTheSelectionAndTheMarker) {
    const arrow& a = GetParam();
    colour = a.start;
    draw_palette();
    pc::key_down(a.scan, 0);
    handle_keypress();
    EXPECT_EQ(colour, a.want);
    // Erasing the marker restores the panel's lines exactly.
    expect_panel(a.want);
    EXPECT_SCREEN();
    // Hidden for the drawing and shown again: the driver's count is back where it was.
    EXPECT_EQ(pc::testing::state().mouse.hide_count, -1);
}

// The arrows step by one colour or one row of 16, wrapping as the 8-bit colour does; Home is
// another extended key and changes nothing.
INSTANTIATE_TEST_SUITE_P(Panel, PanelKey,
                         ::testing::Values(arrow{{"left from 0"}, 0, 75, 255},
                                           arrow{{"right from 255"}, 255, 77, 0},
                                           arrow{{"up from 5"}, 5, 72, 245},
                                           arrow{{"down from 250"}, 250, 80, 10},
                                           arrow{{"left from 16"}, 16, 75, 15},
                                           arrow{{"right from 20"}, 20, 77, 21},
                                           arrow{{"up from 20"}, 20, 72, 4},
                                           arrow{{"down from 20"}, 20, 80, 36},
                                           arrow{{"home from 20"}, 20, 71, 20}),
                         testsupport::by_name());

TEST_F(Panel, TabPicksThePictureColourUnderThePointer) {
    draw_palette();
    both(223, 97, 77);
    pointer(5 + 3 * 8 + 4, 15 + 2 * 8 + 4); // over cell (3, 2)
    pc::key_down(15, 9);
    handle_keypress();
    EXPECT_EQ(colour, 77);
    expect_panel(77);
    EXPECT_SCREEN();

    pointer(250, 150); // outside the grid
    pc::key_down(15, 9);
    handle_keypress();
    EXPECT_EQ(colour, 77);
    EXPECT_SCREEN();
}

TEST_F(Panel, TabOverAColourAbove127KeepsItsByte) {
    draw_palette();
    both(220, 95, 200);
    pointer(8, 18);
    pc::key_down(15, 9);
    handle_keypress();
    EXPECT_EQ(colour, 200);
}

TEST_F(Panel, EscEndsTheLoopAndOtherKeysAreDropped) {
    draw_palette();
    pc::key_down(30, 'a');
    handle_keypress();
    EXPECT_EQ(done, 0);
    EXPECT_EQ(colour, 15);
    EXPECT_EQ(kbhit(), 0);
    pc::key_down(1, 27);
    handle_keypress();
    EXPECT_EQ(done, 1);
    expect_panel(15);
    EXPECT_SCREEN();
}

} // namespace
