// The grid view: screen positions to cells, the painted squares, the lines and frame, erasing.
#include "screen_fixture.h"
#include "support/case_names.h"

namespace {

using edtest::screen;
using namespace muralo;

struct mapcase {
    int16_t showing, scale, cells, pos, want;
};

class Grid : public screen {};

// At scale 1 without lines the grid's own edge gives (0 - 1) / 1 = -1: a press on the frame.
TEST_F(Grid, PositionsMapToCellsWithAndWithoutLines) {
    const mapcase cases[] = {
        {1, 8, 24, 5, 0},     {1, 8, 24, 12, 0},    {1, 8, 24, 13, 1},    {1, 8, 24, 196, 23},
        {1, 8, 24, 197, -1},  {1, 8, 24, 4, -1},    {1, 8, 24, -300, -1}, {0, 8, 24, 5, 0},
        {0, 8, 24, 13, 0},    {0, 8, 24, 14, 1},    {0, 8, 24, 196, 23},  {0, 8, 24, 197, -1},
        {1, 1, 100, 104, 99}, {1, 1, 100, 105, -1}, {0, 1, 100, 5, -1},   {0, 1, 100, 6, 0},
        {0, 1, 100, 7, 1},    {1, 184, 1, 188, 0},
    };
    for (const mapcase& c : cases) {
        grid_showing = c.showing;
        scale = c.scale;
        xgridsize = c.cells;
        ygridsize = c.cells;
        // The rows use gridy = 15: the same position 10 pixels lower maps the same way.
        EXPECT_EQ(picx(c.pos), c.want)
            << "x " << c.pos << " scale " << c.scale << " lines " << c.showing;
        EXPECT_EQ(picy(static_cast<int16_t>(c.pos + 10)), c.want) << "y " << c.pos + 10;
    }
}

TEST_F(Grid, DefaultRowsEndAtTheFrame) {
    EXPECT_EQ(picy(15), 0);
    EXPECT_EQ(picy(174), 19);
    EXPECT_EQ(picy(175), -1);
    EXPECT_EQ(picy(14), -1);
}

TEST_F(Grid, RepaintFillsEachSquareFromItsPixel) {
    both(220 + 0, 95 + 0, 9);
    both(220 + 23, 95 + 19, 200);
    both(220 + 3, 95 + 2, 4);
    update_grid();
    fill(6, 16, 12, 22, 9);        // cell (0, 0): inside the lines
    fill(190, 168, 196, 174, 200); // cell (23, 19)
    fill(30, 32, 36, 38, 4);       // cell (3, 2)
    EXPECT_SCREEN();
}

TEST_F(Grid, RepaintWithoutLinesCoversWholeCells) {
    grid_showing = 0;
    both(220, 95, 9);
    both(221, 95, 7);
    update_grid();
    fill(6, 16, 13, 23, 9);
    fill(14, 16, 21, 23, 7);
    EXPECT_SCREEN();
}

TEST_F(Grid, AreaTakesItsCornersInEitherOrderAndStaysInside) {
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            both(220 + i, 95 + j, static_cast<uint8_t>(1 + i + 6 * j));
    update_grid_area(4, 3, 2, 1);
    for (int i = 2; i <= 4; ++i)
        for (int j = 1; j <= 3; ++j)
            fill(5 + i * 8 + 1, 15 + j * 8 + 1, 5 + i * 8 + 7, 15 + j * 8 + 7,
                 static_cast<uint8_t>(1 + i + 6 * j));
    EXPECT_SCREEN();
}

TEST_F(Grid, ScaleOneWithLinesShowsThePictureOverItsLines) {
    xgridsize = 100;
    ygridsize = 100;
    scale = 1;
    for (int i = 0; i < 100; ++i)
        for (int j = 0; j < 100; ++j)
            both(220 + i, 95 + j, static_cast<uint8_t>((i * 7 + j) | 1));
    update_grid();
    // Each cell paints the 2 x 2 block from its line corner; later cells cover the shared
    // pixels, so the grid pixel (5 + k, 15 + m) shows the cell whose block reaches it last.
    for (int i = 0; i < 100; ++i)
        for (int j = 0; j < 100; ++j)
            fill(5 + i, 15 + j, 6 + i, 16 + j, static_cast<uint8_t>((i * 7 + j) | 1));
    EXPECT_SCREEN();
}

TEST_F(Grid, LinesAndFrame) {
    both(5 + 24 * 8 + 1, 40, 3); // where a frame without lines would be: taken away
    draw_grid();
    set(5 + 24 * 8 + 1, 40, 0);
    for (int i = 0; i <= 24; ++i)
        fill(5 + i * 8, 15, 5 + i * 8, 175, 8);
    for (int j = 0; j <= 20; ++j)
        fill(5, 15 + j * 8, 197, 15 + j * 8, 8);
    EXPECT_SCREEN();
}

TEST_F(Grid, FrameAloneWithoutLines) {
    grid_showing = 0;
    gridcolour = 40;
    draw_grid();
    outline(5, 15, 198, 176, 40);
    EXPECT_SCREEN();
}

TEST_F(Grid, TurningLinesOnRemovesTheOuterFrame) {
    grid_showing = 0;
    draw_grid();
    grid_showing = 1;
    draw_grid();
    for (int i = 0; i <= 24; ++i)
        fill(5 + i * 8, 15, 5 + i * 8, 175, 8);
    for (int j = 0; j <= 20; ++j)
        fill(5, 15 + j * 8, 197, 15 + j * 8, 8);
    EXPECT_SCREEN();
}

struct view : testsupport::named_case {
    int16_t showing, scale, size;
};

class GridErase : public screen, public ::testing::WithParamInterface<view> {};

// Erasing takes the lines, the frame and the painted cells away and leaves the picture area.
TEST_P(GridErase, ClearsTheWholeGridViewButNotThePicture) {
    grid_showing = GetParam().showing;
    scale = GetParam().scale;
    xgridsize = GetParam().size;
    ygridsize = GetParam().size == 100 ? 100 : 20;
    gridcolour = 40;
    for (int i = 0; i < xgridsize; ++i)
        for (int j = 0; j < ygridsize; ++j)
            both(220 + i, 95 + j, 77);
    draw_grid();
    update_grid();
    erase_grid();
    EXPECT_EQ(gridcolour, 8);
    EXPECT_SCREEN();
}

INSTANTIATE_TEST_SUITE_P(Grid, GridErase,
                         ::testing::Values(view{{"without lines at scale 8"}, 0, 8, 24},
                                           view{{"without lines at scale 1"}, 0, 1, 100},
                                           view{{"with lines at scale 8"}, 1, 8, 24},
                                           view{{"with lines at scale 1"}, 1, 1, 100}),
                         testsupport::by_name());

} // namespace
