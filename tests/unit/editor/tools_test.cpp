// The tools that return at once (pencil, spill) and the dispatch, called directly.
#include "pc/pc_test_access.h"
#include "screen_fixture.h"
#include "support/case_names.h"

namespace {

using edtest::picture;
using namespace muralo;

class Tools : public picture {};

struct buttons_case : testsupport::named_case {
    uint8_t buttons, want;
};

class PencilButtons : public picture, public ::testing::WithParamInterface<buttons_case> {};

TEST_P(PencilButtons, PaintTheCellAndThePixel) {
    colour = 42;
    put(3, 2, 5);
    press(3, 2, GetParam().buttons);
    handle_pencil(3, 2);
    want(3, 2, GetParam().want);
    EXPECT_SCREEN();
    EXPECT_EQ(pc::testing::state().mouse.hide_count, -1);
}

// Right alone paints colour 0; with the left button, or the middle one alone, the colour.
INSTANTIATE_TEST_SUITE_P(Tools, PencilButtons,
                         ::testing::Values(buttons_case{{"left"}, 1, 42},
                                           buttons_case{{"right"}, 2, 0},
                                           buttons_case{{"both"}, 3, 42},
                                           buttons_case{{"middle"}, 4, 42}),
                         testsupport::by_name());

struct grid_case : testsupport::named_case {
    int16_t size, scale;
};

class PencilOnTheLastCell : public picture, public ::testing::WithParamInterface<grid_case> {};

TEST_P(PencilOnTheLastCell, PaintsItAndItsPixel) {
    const int16_t size = GetParam().size;
    xgridsize = size;
    ygridsize = size;
    scale = GetParam().scale;
    colour = 12;
    press(size - 1, size - 1, 1);
    handle_pencil(static_cast<int16_t>(size - 1), static_cast<int16_t>(size - 1));
    want(size - 1, size - 1, 12);
    EXPECT_SCREEN();
}

INSTANTIATE_TEST_SUITE_P(Tools, PencilOnTheLastCell,
                         ::testing::Values(grid_case{{"largest grid"}, 100, 1},
                                           grid_case{{"smallest grid"}, 1, 184}),
                         testsupport::by_name());

TEST_F(Tools, SpillFillsThePatchInsideThePictureOnly) {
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

TEST_F(Tools, SpillReachesBothPictureEdgesAndNoFurther) {
    colour = 6;
    press(23, 19, 1);
    handle_spill(23, 19);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 24; ++x)
            want(x, y, 6);
    EXPECT_SCREEN();
}

TEST_F(Tools, SpillOnItsOwnColourTouchesNothing) {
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

TEST_F(Tools, SpillWithTheRightButtonErases) {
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

class DispatchWithoutATool : public picture, public ::testing::WithParamInterface<int> {};

TEST_P(DispatchWithoutATool, DrawsNothingAndShowsThePointer) {
    drawmode = static_cast<drawmodetype>(GetParam());
    put(2, 2, 5);
    show();
    press(2, 2, 1);
    handle_drawing(2, 2);
    EXPECT_SCREEN();
    EXPECT_TRUE(pc::mouse_visible());
}

// Modes between the tools, past the last one, and negative.
INSTANTIATE_TEST_SUITE_P(Tools, DispatchWithoutATool, ::testing::Values(3, 9, 13, 200, -1),
                         [](const ::testing::TestParamInfo<int>& mode) {
                             return mode.param < 0 ? "ModeMinus" + std::to_string(-mode.param)
                                                   : "Mode" + std::to_string(mode.param);
                         });

TEST_F(Tools, DispatchRunsReplaceOverItsSamplePixel) {
    colour = 7;
    put(5, 5, 3);
    show();
    drawmode = REPLACE;
    press(5, 5, 1);
    handle_drawing(5, 5);
    want(5, 5, 7);
    EXPECT_SCREEN();
    EXPECT_TRUE(pc::mouse_visible());
}

TEST_F(Tools, DispatchRunsThePencilOnAnEmptyCell) {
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
