// The grid view: screen positions to cells, the painted squares, the lines and frame, erasing.
#include <algorithm>
#include <cstring>
#include <utility>

#include "screen_fixture.h"
#include "support/case_names.h"

namespace {

using edtest::picture;
using edtest::screen;
using namespace muralo;

// A fixed pseudo-random byte sequence, so every run sees the same pictures.
struct bytes {
    uint32_t state;
    uint8_t next() {
        state = state * 1103515245u + 12345u;
        return static_cast<uint8_t>(state >> 16);
    }
};

// The repaint as the grid view defines it, written out cell by cell on a copy of the screen:
// each square's corners clamped to the screen one by one, then ordered, and filled with the
// pixel read (0 off the screen) when its turn comes, columns outer and rows inner.
void model_repaint(testsupport::screen& m, int x1, int y1, int x2, int y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const int s = scale, g = grid_showing;
    for (int i = x1; i <= x2; ++i) {
        for (int j = y1; j <= y2; ++j) {
            const int px = 220 + i, py = 95 + j;
            const bool on = px >= 0 && px <= 319 && py >= 0 && py <= 199;
            const uint8_t c = on ? m.at(px, py) : 0;
            int ax = std::clamp(gridx + i * s + 1, 0, 319);
            int bx = std::clamp(gridx + (i + 1) * s - g, 0, 319);
            int ay = std::clamp(gridy + j * s + 1, 0, 199);
            int by = std::clamp(gridy + (j + 1) * s - g, 0, 199);
            if (ax > bx) std::swap(ax, bx);
            if (ay > by) std::swap(ay, by);
            m.fill(ax, ay, bx, by, c);
        }
    }
}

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

struct layout : testsupport::named_case {
    int16_t x, y, cells_x, cells_y, scale, showing;
    int16_t x1, y1, x2, y2; // the area; x1 > x2 here means the whole grid
};

class GridRepaint : public screen, public ::testing::WithParamInterface<layout> {};

// Over a screen of noise, so every pixel the repaint should leave alone is checked too.
TEST_P(GridRepaint, GivesThePixelsOfTheCellByCellRule) {
    const layout& c = GetParam();
    gridx = c.x;
    gridy = c.y;
    xgridsize = c.cells_x;
    ygridsize = c.cells_y;
    scale = c.scale;
    grid_showing = c.showing;
    bytes noise{static_cast<uint32_t>(c.x * 7 + c.scale * 131 + c.x1)};
    for (uint8_t& p : expected.px)
        p = noise.next();
    std::memcpy(pc::linear(0xA000, 0), expected.px.data(), 64000);
    if (c.x1 > c.x2) {
        update_grid();
        model_repaint(expected, 0, 0, c.cells_x - 1, c.cells_y - 1);
    } else {
        update_grid_area(c.x1, c.y1, c.x2, c.y2);
        model_repaint(expected, c.x1, c.y1, c.x2, c.y2);
    }
    EXPECT_SCREEN();
}

// Every layout the size rule gives, and some it never does: a grid reaching into the picture
// area or off the screen, cells outside the grid.
INSTANTIATE_TEST_SUITE_P(Grid, GridRepaint,
    ::testing::Values(
        layout{{"100 x 100 at scale 1 with lines"}, 5, 15, 100, 100, 1, 1, 1, 0, 0, 0},
        layout{{"100 x 100 at scale 1 without lines"}, 5, 15, 100, 100, 1, 0, 1, 0, 0, 0},
        layout{{"24 x 20 at scale 8 with lines"}, 5, 15, 24, 20, 8, 1, 1, 0, 0, 0},
        layout{{"24 x 20 at scale 8 without lines"}, 5, 15, 24, 20, 8, 0, 1, 0, 0, 0},
        layout{{"100 x 50 at scale 2 with lines"}, 5, 15, 100, 50, 2, 1, 1, 0, 0, 0},
        layout{{"7 x 3 at scale 30 without lines"}, 5, 15, 7, 3, 30, 0, 1, 0, 0, 0},
        layout{{"one cell at scale 184"}, 5, 15, 1, 1, 184, 1, 1, 0, 0, 0},
        layout{{"area at scale 1, corners reversed"}, 5, 15, 100, 100, 1, 1, 60, 70, 10, 20},
        layout{{"last cell alone at scale 1"}, 5, 15, 100, 100, 1, 1, 99, 99, 99, 99},
        layout{{"area at scale 8, columns reversed"}, 5, 15, 24, 20, 8, 1, 23, 0, 3, 19},
        layout{{"area starting left of the grid"}, 5, 15, 24, 20, 8, 0, -2, -1, 3, 2},
        layout{{"area reaching past the grid"}, 5, 15, 24, 20, 8, 1, 20, 17, 30, 25},
        layout{{"area below the picture at scale 1"}, 5, 15, 100, 100, 1, 1, 95, 100, 105, 110},
        layout{{"grid over the picture area"}, 200, 90, 20, 20, 3, 1, 1, 0, 0, 0},
        layout{{"grid off the screen"}, 300, 190, 10, 10, 4, 0, 1, 0, 0, 0}),
    testsupport::by_name());

struct toolcase : testsupport::named_case {
    int16_t cells, showing;
};

class ToolRepaint : public picture, public ::testing::WithParamInterface<toolcase> {};

// The whole-picture tools repaint only the cells they changed; that must leave the grid as a
// repaint of every cell would.
TEST_P(ToolRepaint, LeavesTheGridAsAWholeRepaintWould) {
    const toolcase& t = GetParam();
    grid_showing = t.showing;
    set_grid_size(t.cells, t.cells);
    // Blobs of colour 3 on 0 with a few other colours: something for every tool to change.
    bytes noise{static_cast<uint32_t>(t.cells + t.showing)};
    for (int j = 0; j < t.cells; ++j) {
        for (int i = 0; i < t.cells; ++i) {
            const uint8_t r = noise.next();
            const bool blob = (i / 5 + j / 4) % 3 == 0;
            vmem[(picture_y + j) * 320 + picture_x + i] = blob ? 3 : r < 20 ? r : 0;
        }
    }
    update_grid();
    colour = 9;
    highlight_direction = 3;
    press(0, 0, 1);
    const std::string tool = std::string(t.name).substr(0, std::string(t.name).find(' '));
    if (tool == "replace") handle_replacement();
    if (tool == "envelop") handle_envelopment();
    if (tool == "highlight") handle_highlighting(0, 0);
    if (tool == "spill") handle_spill(1, 1);
    pc::mouse_buttons(0);
    expected = testsupport::screen::current();
    update_grid();
    EXPECT_SCREEN();
}

INSTANTIATE_TEST_SUITE_P(Grid, ToolRepaint,
                         ::testing::Values(toolcase{{"replace at scale 8 with lines"}, 24, 1},
                                           toolcase{{"envelop at scale 8 with lines"}, 24, 1},
                                           toolcase{{"highlight at scale 8 with lines"}, 24, 1},
                                           toolcase{{"spill at scale 8 with lines"}, 24, 1},
                                           toolcase{{"replace at scale 8 without lines"}, 24, 0},
                                           toolcase{{"envelop at scale 5 without lines"}, 40, 0},
                                           toolcase{{"highlight at scale 1 with lines"}, 100, 1},
                                           toolcase{{"spill at scale 1 without lines"}, 100, 0},
                                           toolcase{{"spill at scale 1 with lines"}, 100, 1}),
                         testsupport::by_name());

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
