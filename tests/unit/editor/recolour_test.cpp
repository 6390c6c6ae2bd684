// Replace, envelop and highlight, called directly with the pointer over a cell.
#include "screen_fixture.h"

namespace {

using edtest::picture;
using namespace muralo;

class recolour : public picture {};

TEST_F(recolour, ReplaceTurnsEverySampleColourPixelIntoTheDrawingColour) {
    struct rcase {
        uint8_t buttons, want;
    };
    // Left: colour; right alone: 0; both buttons: the left button's rule.
    for (const rcase rc : {rcase{1, 9}, rcase{2, 0}, rcase{3, 9}}) {
        SetUp();
        colour = 9;
        put(1, 1, 3);
        put(23, 19, 3);
        put(0, 19, 3);
        put(5, 5, 4);
        put(6, 5, 131);
        show();
        press(1, 1, rc.buttons);
        handle_replacement();
        want(1, 1, rc.want);
        want(23, 19, rc.want);
        want(0, 19, rc.want);
        EXPECT_SCREEN() << "buttons " << int{rc.buttons};
    }
}

TEST_F(recolour, ReplaceMatchesColoursAbove127AsBytes) {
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

TEST_F(recolour, ReplaceOnTheDrawingColourChangesNothing) {
    colour = 3;
    put(1, 1, 3);
    put(2, 1, 5);
    show();
    press(1, 1, 1);
    handle_replacement();
    EXPECT_SCREEN();
}

TEST_F(recolour, EnvelopOutlinesASinglePixel) {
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

TEST_F(recolour, EnvelopWithTheSampleColourSpreadsInScanOrder) {
    xgridsize = 10;
    ygridsize = 10;
    colour = 3;
    put(5, 5, 3);
    show();
    press(5, 5, 1);
    handle_envelopment();
    for (int x = 5; x <= 9; ++x)
        want(x, 4, 3);
    for (int y = 5; y <= 9; ++y)
        for (int x = 4; x <= 9; ++x)
            want(x, y, 3);
    EXPECT_SCREEN();
}

TEST_F(recolour, EnvelopThatCanPaintNothing) {
    struct ecase {
        const char* what;
        int i, j;
        uint8_t buttons;
    };
    const ecase cases[] = {{"sample colour 0", 8, 8, 1}, {"right button", 5, 5, 2}};
    for (const ecase& e : cases) {
        SetUp();
        colour = 7;
        put(5, 5, 3);
        show();
        press(e.i, e.j, e.buttons);
        handle_envelopment();
        EXPECT_SCREEN() << e.what;
    }
}

TEST_F(recolour, EnvelopStaysInsideThePictureArea) {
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

TEST_F(recolour, HighlightPaintsTheNeighbourInTheChosenDirection) {
    struct hcase {
        int8_t direction;
        int x1, y1, x2, y2; // the painted run
    };
    const hcase cases[] = {
        {0, 2, 3, 6, 3}, // up: the row above
        {1, 2, 5, 6, 5}, // down
        {2, 1, 4, 1, 4}, // left: only the pixel before the bar
        {3, 7, 4, 7, 4}, // right: only the pixel after it
    };
    for (const hcase& h : cases) {
        SetUp();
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
        EXPECT_SCREEN() << "direction " << int{h.direction};
    }
}

TEST_F(recolour, HighlightAtThePictureEdgesAndOnItsOwnColour) {
    struct hcase {
        const char* what;
        int8_t direction;
        int x1, y1, x2, y2; // the bar
        uint8_t c;
    };
    const hcase cases[] = {
        {"bar on the top row, up", 0, 2, 0, 6, 0, 7},
        {"bar on the bottom row, down", 1, 2, 19, 6, 19, 7},
        {"bar in the first column, left", 2, 0, 3, 0, 8, 7},
        {"bar in the last column, right", 3, 23, 3, 23, 8, 7},
        {"sample is the drawing colour", 0, 2, 4, 6, 4, 3},
    };
    for (const hcase& h : cases) {
        SetUp();
        colour = h.c;
        highlight_direction = h.direction;
        for (int y = h.y1; y <= h.y2; ++y)
            for (int x = h.x1; x <= h.x2; ++x)
                put(x, y, 3);
        show();
        press(h.x1, h.y1, 1);
        handle_highlighting(static_cast<int16_t>(h.x1), static_cast<int16_t>(h.y1));
        EXPECT_SCREEN() << h.what;
    }
}

TEST_F(recolour, HighlightRightButtonPaintsColourZeroOverTheEdge) {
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
