// Coordinates, radii, limits and grid sizes far outside their ranges: every primitive ends and
// leaves the memory around the frame buffer untouched.
#include <gtest/gtest.h>

#include <muralo/graphics.h>

#include "frame_check.h"

using namespace muralo;

namespace {

const int16_t extremes[] = {-32768, -500, -1, 0, 160, 319, 320, 500, 32767};

TEST(BadInput, RunsBoxesAndLinesStayOnTheScreen) {
    frame::fresh_screen();
    for (int16_t a : extremes) {
        for (int16_t b : extremes) {
            for (int8_t mode : {0, 1, 4}) {
                hline(a, b, a, 3, mode);
                hline(a, b, b, 3, mode);
                box(a, b, b, a, 5, mode);
                limbox(a, a, b, b, 6, mode, a, b, b, a);
                line(a, b, b, a, 7, mode);
                line(a, a, b, b, 7, mode);
            }
        }
    }
    EXPECT_TRUE(frame::guard_zones_clear());
}

TEST(BadInput, CirclesOfAnyRadiusAndLimitsStayInside) {
    frame::fresh_screen();
    for (int16_t a : extremes) {
        for (int16_t b : extremes) {
            for (int16_t r :
                 {int16_t(-32768), int16_t(0), int16_t(7), int16_t(200), int16_t(32767)}) {
                for (int8_t mode : {1, 4}) {
                    circle(a, b, r, 9, mode);
                    limcircle(a, b, r, 9, mode, a, b, b, a);
                    limcircle(b, a, r, 9, mode, -100, -100, 400, 400);
                }
            }
        }
    }
    EXPECT_TRUE(frame::guard_zones_clear());
}

TEST(BadInput, FillsStayInsideWhateverTheArea) {
    frame::fresh_screen();
    for (int16_t a : extremes) {
        for (int16_t b : extremes) {
            const int16_t x[4] = {a, b, a, b}, y[4] = {b, a, a, b};
            drawpoly(x, y, 11, 1);
            const int16_t fx[4] = {a, b, b, a}, fy[4] = {a, a, b, b};
            drawpoly(fx, fy, 12, 0);
        }
    }
    for (int16_t a : extremes) {
        for (int16_t b : extremes) {
            const boundstype area{a, a, b, b};
            cls();
            // Rows or columns of the area off the screen read as 0: a fill over colour 0
            // must not keep coming back to them.
            spill(220, 95, 13, area);
            spill(220, 95, 0, area);
            for (int16_t s : extremes)
                spill(s, s, 14, area);
        }
    }
    EXPECT_TRUE(frame::guard_zones_clear());
}

} // namespace
