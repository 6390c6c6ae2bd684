// Replace, envelop and highlight, called directly with the pointer over a cell.
#include "screen_fixture.h"
#include "support/case_names.h"

namespace {

using edtest::picture;
using namespace muralo;

// Drives the replace, envelop and highlight tools on a small picture and compares the whole frame
// buffer, so a changed pixel that no want call names fails the test. A test sets the colour, draws
// with put, calls show, presses over a cell and then calls the tool. The show must come before the
// tool, because put draws the grid cell only in the expected copy and update_grid brings the real
// grid level with it. The colour, grid size and highlight direction are editor globals, which the
// fixture's SetUp resets for each test.
class Recolour : public picture {};

struct buttons_case : testsupport::named_case {
    // A bit mask, 1 for left and 2 for right, so 3 is both; then the colour that every matching
    // pixel must end in.
    uint8_t buttons, want;
};

class ReplaceButtons : public picture, public ::testing::WithParamInterface<buttons_case> {};

// The three pixels of colour 3 do not touch, so a tool that only filled outwards from the pointer
// would miss two of them.
TEST_P(ReplaceButtons, RecolourEveryPixelOfTheSampleColour) {
    colour = 9;
    put(1, 1, 3);
    put(23, 19, 3);
    put(0, 19, 3);
    put(5, 5, 4);
    // 131 is 3 + 128, equal to the sample in its low seven bits, and must be left alone.
    put(6, 5, 131);
    show();
    press(1, 1, GetParam().buttons);
    handle_replacement();
    want(1, 1, GetParam().want);
    want(23, 19, GetParam().want);
    want(0, 19, GetParam().want);
    EXPECT_SCREEN();
}

// Left: the drawing colour; right alone: 0; both buttons: the left button's rule.
INSTANTIATE_TEST_SUITE_P(Recolour, ReplaceButtons,
                         ::testing::Values(buttons_case{{"left"}, 1, 9},
                                           buttons_case{{"right"}, 2, 0},
                                           buttons_case{{"both"}, 3, 9}),
                         testsupport::by_name());

// As a signed byte 200 is -56. Compared with an unsigned 200 it would match nothing, and both
// pixels would keep their colour.
TEST_F(Recolour, ReplaceMatchesColoursAbove127AsBytes) {
    colour = 9;
    put(2, 2, 200);
    put(3, 3, 200);
    put(4, 4, 72); // 200 - 128: only the byte's sign bit differs
    show();
    press(2, 2, 1);
    handle_replacement();
    want(2, 2, 9);
    want(3, 3, 9);
    EXPECT_SCREEN();
}

TEST_F(Recolour, ReplaceOnTheDrawingColourChangesNothing) {
    colour = 3;
    put(1, 1, 3);
    put(2, 1, 5);
    show();
    press(1, 1, 1);
    handle_replacement();
    EXPECT_SCREEN();
}

// Only the four side neighbours are painted: the diagonal ones, such as (4, 4), stay 0 and the
// centre keeps its 3.
TEST_F(Recolour, EnvelopOutlinesASinglePixel) {
    colour = 7;
    put(5, 5, 3);
    show();
    press(5, 5, 1);
    handle_envelopment();
    want(4, 5, 7);
    want(5, 4, 7);
    want(5, 6, 7);
    want(6, 5, 7);
    EXPECT_SCREEN();
}

// Painted pixels have the sample colour themselves, so those still ahead in the scan are outlined
// in turn. From (5, 5) the paint runs right and down until the 10 by 10 grid ends at 9, but goes
// only one step left and up, where the scan has already passed.
TEST_F(Recolour, EnvelopWithTheSampleColourSpreadsInScanOrder) {
    xgridsize = 10;
    ygridsize = 10;
    colour = 3;
    put(5, 5, 3);
    show();
    press(5, 5, 1);
    handle_envelopment();
    // Row 4 starts at x = 5, since (4, 4) touches only (5, 4) and (4, 5), both painted after the
    // scan went by them.
    for (int x = 5; x <= 9; ++x)
        want(x, 4, 3);
    for (int y = 5; y <= 9; ++y)
        for (int x = 4; x <= 9; ++x)
            want(x, y, 3);
    EXPECT_SCREEN();
}

struct press_case : testsupport::named_case {
    int i, j;
    uint8_t buttons;
};

class EnvelopThatCanPaintNothing : public picture,
                                   public ::testing::WithParamInterface<press_case> {};

// Cell (8, 8) has colour 0, and outlining that colour would put 7 over nearly the whole picture.
// Around (5, 5) all is 0 already, so the right button case holds whether 0 is painted there or
// nothing is.
TEST_P(EnvelopThatCanPaintNothing, LeavesTheScreen) {
    colour = 7;
    put(5, 5, 3);
    show();
    press(GetParam().i, GetParam().j, GetParam().buttons);
    handle_envelopment();
    EXPECT_SCREEN();
}

INSTANTIATE_TEST_SUITE_P(Recolour, EnvelopThatCanPaintNothing,
                         ::testing::Values(press_case{{"sample colour 0"}, 8, 8, 1},
                                           press_case{{"right button"}, 5, 5, 2}),
                         testsupport::by_name());

// The pixels lie at screen (220, 98) and (243, 114), on the left edge and in the bottom right
// corner. The first has three neighbours inside the picture, the second two.
TEST_F(Recolour, EnvelopStaysInsideThePictureArea) {
    colour = 7;
    put(0, 3, 3);
    put(23, 19, 3);
    show();
    press(0, 3, 1);
    handle_envelopment();
    want(0, 2, 7);
    want(0, 4, 7);
    want(1, 3, 7);
    want(22, 19, 7);
    want(23, 18, 7);
    // Nothing at x = 219, x = 244 or y = 115, just outside the picture.
    EXPECT_SCREEN();
}

struct highlight_case : testsupport::named_case {
    int8_t direction;
    int x1, y1, x2, y2; // the painted run, for a bar across (2, 4)-(6, 4); the bar itself below
};

class HighlightDirection : public picture, public ::testing::WithParamInterface<highlight_case> {};

// The press is in the middle of the bar, so the tool has to find its ends from there: left must
// reach x = 1 and right x = 7.
TEST_P(HighlightDirection, PaintsTheNeighbourOfTheBar) {
    const highlight_case& h = GetParam();
    colour = 7;
    highlight_direction = h.direction;
    for (int x = 2; x <= 6; ++x)
        put(x, 4, 3);
    show();
    press(4, 4, 1);
    handle_highlighting(4, 4);
    for (int y = h.y1; y <= h.y2; ++y)
        for (int x = h.x1; x <= h.x2; ++x)
            want(x, y, 7);
    EXPECT_SCREEN();
}

// Up and down paint the row beside the bar, left and right only the pixel before or after it.
INSTANTIATE_TEST_SUITE_P(Recolour, HighlightDirection,
                         ::testing::Values(highlight_case{{"up"}, 0, 2, 3, 6, 3},
                                           highlight_case{{"down"}, 1, 2, 5, 6, 5},
                                           highlight_case{{"left"}, 2, 1, 4, 1, 4},
                                           highlight_case{{"right"}, 3, 7, 4, 7, 4}),
                         testsupport::by_name());

struct bar_case : testsupport::named_case {
    int8_t direction;
    int x1, y1, x2, y2; // the bar
    // The drawing colour. The bar is put in colour 3, so a 3 here makes sample and paint the same.
    uint8_t c;
};

class HighlightThatPaintsNothing : public picture,
                                   public ::testing::WithParamInterface<bar_case> {};

// The edge bars have their neighbour just outside the picture, for example screen column 219 for
// the first column and row 115 for the bottom one. With no want call, a single pixel painted there
// fails.
TEST_P(HighlightThatPaintsNothing, LeavesTheScreen) {
    const bar_case& h = GetParam();
    colour = h.c;
    highlight_direction = h.direction;
    for (int y = h.y1; y <= h.y2; ++y)
        for (int x = h.x1; x <= h.x2; ++x)
            put(x, y, 3);
    show();
    press(h.x1, h.y1, 1);
    handle_highlighting(static_cast<int16_t>(h.x1), static_cast<int16_t>(h.y1));
    EXPECT_SCREEN();
}

// Bars on the picture's edges, highlighted outwards, and a bar of the drawing colour.
INSTANTIATE_TEST_SUITE_P(Recolour, HighlightThatPaintsNothing,
                         ::testing::Values(bar_case{{"top row, up"}, 0, 2, 0, 6, 0, 7},
                                           bar_case{{"bottom row, down"}, 1, 2, 19, 6, 19, 7},
                                           bar_case{{"first column, left"}, 2, 0, 3, 0, 8, 7},
                                           bar_case{{"last column, right"}, 3, 23, 3, 23, 8, 7},
                                           bar_case{
                                               {"sample is the drawing colour"}, 0, 2, 4, 6, 4, 3}),
                         testsupport::by_name());

// Downwards from (3, 3) the neighbour is painted though it already holds a 9, and with 0 instead
// of the drawing colour. The 9 at (3, 5) shows that the paint goes one pixel deep.
TEST_F(Recolour, HighlightRightButtonPaintsColourZeroOverTheEdge) {
    colour = 7;
    highlight_direction = 1;
    put(3, 3, 3);
    put(3, 4, 9);
    put(3, 5, 9);
    show();
    press(3, 3, 2);
    handle_highlighting(3, 3);
    want(3, 4, 0);
    EXPECT_SCREEN();
}

} // namespace
