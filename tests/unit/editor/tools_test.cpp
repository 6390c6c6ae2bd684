// The tools that return at once (pencil, spill) and the dispatch, called directly.
#include "pc/pc_test_access.h"
#include "screen_fixture.h"

namespace {

using edtest::picture;
using namespace muralo;

class tools : public picture {};

TEST_F(tools, PencilPaintsTheCellAndThePixel) {
    struct pcase {
        uint8_t buttons, want;
    };
    for (const pcase p : {pcase{1, 42}, pcase{2, 0}, pcase{3, 42}, pcase{4, 42}}) {
        SetUp();
        colour = 42;
        put(3, 2, 5);
        press(3, 2, p.buttons);
        handle_pencil(3, 2);
        want(3, 2, p.want);
        EXPECT_SCREEN() << "buttons " << int{p.buttons};
        EXPECT_EQ(pc::testing::state().mouse.hide_count, -1);
    }
}

TEST_F(tools, PencilOnTheLastCellOfTheLargestAndSmallestGrids) {
    struct gcase {
        int16_t size, scale;
    };
    for (const gcase g : {gcase{100, 1}, gcase{1, 184}}) {
        SetUp();
        xgridsize = g.size;
        ygridsize = g.size;
        scale = g.scale;
        colour = 12;
        press(g.size - 1, g.size - 1, 1);
        handle_pencil(static_cast<int16_t>(g.size - 1), static_cast<int16_t>(g.size - 1));
        want(g.size - 1, g.size - 1, 12);
        EXPECT_SCREEN() << "size " << g.size;
    }
}

TEST_F(tools, SpillFillsThePatchInsideThePictureOnly) {
    colour = 6;
    // A wall of colour 4 across column 10 with a corner-touching pixel beyond it at (11, 5):
    // diagonal contact does not connect.
    for (int y = 0; y < 20; ++y)
        put(10, y, 4);
    put(11, 5, 4);
    show();
    press(2, 2, 1);
    handle_spill(2, 2);
    // The colour-0 pixels just outside the picture (x 219 and 244, y 115) stay as they are.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 10; ++x)
            want(x, y, 6);
    EXPECT_SCREEN();
}

TEST_F(tools, SpillReachesBothPictureEdgesAndNoFurther) {
    colour = 6;
    press(23, 19, 1);
    handle_spill(23, 19);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 24; ++x)
            want(x, y, 6);
    EXPECT_SCREEN();
}

TEST_F(tools, SpillOnItsOwnColourTouchesNothing) {
    colour = 6;
    put(4, 4, 6);
    show();
    // A grid cell out of step with its pixel shows whether the grid was repainted.
    fill(6, 16, 12, 22, 99);
    box(6, 16, 12, 22, 99, 0);
    press(4, 4, 1);
    handle_spill(4, 4);
    EXPECT_SCREEN();
}

TEST_F(tools, SpillWithTheRightButtonErases) {
    colour = 6;
    for (int x = 0; x < 24; ++x)
        put(x, 7, 9);
    show();
    press(3, 7, 2);
    handle_spill(3, 7);
    for (int x = 0; x < 24; ++x)
        want(x, 7, 0);
    EXPECT_SCREEN();
}

TEST_F(tools, DispatchWithoutAToolDrawsNothingAndShowsThePointer) {
    for (int mode : {3, 9, 13, 200, -1}) {
        SetUp();
        drawmode = static_cast<drawmodetype>(mode);
        put(2, 2, 5);
        show();
        press(2, 2, 1);
        handle_drawing(2, 2);
        EXPECT_SCREEN() << "drawmode " << mode;
        EXPECT_TRUE(pc::mouse_visible()) << "drawmode " << mode;
    }
}

TEST_F(tools, DispatchRunsTheToolOfDrawmode) {
    colour = 7;
    put(5, 5, 3);
    show();
    drawmode = REPLACE;
    press(5, 5, 1);
    handle_drawing(5, 5);
    want(5, 5, 7);
    EXPECT_SCREEN();
    EXPECT_TRUE(pc::mouse_visible());

    SetUp();
    colour = 7;
    put(5, 5, 3);
    show();
    drawmode = PENCIL;
    press(1, 1, 1);
    handle_drawing(1, 1);
    want(1, 1, 7);
    EXPECT_SCREEN();
}

} // namespace
