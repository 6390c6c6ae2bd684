// Display mode, write modes, pixels, runs and rectangles.
#include <gtest/gtest.h>

#include <algorithm>

#include <muralo/graphics.h>
#include <muralo/pc.h>

#include "frame_check.h"
#include "pc/pc_test_access.h"

using namespace muralo;

namespace {

TEST(Screen, ModeSwitchGoesThroughTheVideoBiosAndClears) {
    frame::fresh_screen();
    frame::fill_pattern();
    // The log is emptied here so that the exact comparison below covers just the four calls of
    // this test.
    pc::testing::int_log().clear();
    initscrn(19);
    EXPECT_TRUE(frame::matches(frame::buffer(64000, 0)));
    EXPECT_EQ(csmode(), 19);
    initscrn(3);
    EXPECT_EQ(csmode(), 3);
    // Each entry holds the interrupt number in the high byte and AH in the low byte: 10h function
    // 0 sets the mode and function 0Fh reads it back.
    const std::vector<uint16_t> calls{0x1000, 0x100F, 0x1000, 0x100F};
    EXPECT_EQ(pc::testing::int_log(), calls);
}

TEST(Screen, ClsClearsEveryByte) {
    frame::fresh_screen();
    frame::fill_pattern();
    cls();
    EXPECT_TRUE(frame::matches(frame::buffer(64000, 0)));
}

using frame::mode_cases;

// The model the other tests compute their expected screens with gives the cases worked by hand.
TEST(WriteModeModel, AgreesWithTheCasesWorkedByHand) {
    // The signed mode reaches the model as a negative int for -1 and -128, which must fall to its
    // default branch and leave the byte alone.
    for (const auto& c : mode_cases)
        EXPECT_EQ(frame::apply(c.before, c.colour, c.mode), c.after)
            << "mode " << int(c.mode) << " on " << int(c.before);
}

TEST(Screen, EveryPrimitiveHonoursTheWriteModeTable) {
    for (const auto& c : mode_cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " on " << int(c.before));
        frame::fresh_screen();
        vmem[10 * 320 + 20] = c.before;
        putpixel(20, 10, c.colour, c.mode);
        EXPECT_EQ(vmem[10 * 320 + 20], c.after) << "putpixel";

        // The byte is set again before each primitive, since the previous one has already changed
        // it.
        vmem[10 * 320 + 20] = c.before;
        hline(20, 20, 10, c.colour, c.mode);
        EXPECT_EQ(vmem[10 * 320 + 20], c.after) << "hline";

        // Code 4 outlines a box instead; a one-pixel outline is a plain copy.
        const uint8_t boxed = c.mode == 4 ? c.colour : c.after;
        vmem[10 * 320 + 20] = c.before;
        // The colour parameter is 16 bits wide and only its low byte may reach the screen: 0x3C is
        // passed as 0x33C and must still write 0x3C.
        box(20, 10, 20, 10, static_cast<int16_t>(c.colour | 0x300), c.mode);
        EXPECT_EQ(vmem[10 * 320 + 20], boxed) << "box";
        vmem[10 * 320 + 20] = c.before;
        // The box covers 0..100 both ways, but the limits reduce it to the single pixel (20, 10).
        limbox(0, 0, 100, 100, c.colour, c.mode, 20, 10, 20, 10);
        EXPECT_EQ(vmem[10 * 320 + 20], boxed) << "limbox";
        // The whole frame is compared once at the end, which shows that none of the four
        // primitives touched a neighbouring pixel.
        frame::buffer expected(64000, 0);
        frame::at(expected, 20, 10) = boxed;
        EXPECT_TRUE(frame::matches(expected));
    }
}

TEST(Screen, PixelsOffTheScreenAreSkippedAndReadAsZero) {
    frame::fresh_screen();
    frame::fill_pattern();
    const frame::buffer before = frame::snapshot();
    // Unchecked, some of these would land on real pixels: (320, 0) has offset 320, which is (0,
    // 1), and (-1, 10) has offset 3199, which is (319, 9).
    const int16_t points[][2] = {{320, 0}, {-1, 10}, {0, 200}, {0, -1}, {-32768, 32767}};
    for (const auto& p : points) {
        putpixel(p[0], p[1], 5, 0);
        EXPECT_EQ(getpixel(p[0], p[1]), 0);
    }
    EXPECT_TRUE(frame::matches(before));
    // Pixels are read back as signed bytes, so 200 in the last byte of the screen comes out as 200
    // - 256 = -56.
    vmem[199 * 320 + 319] = 200;
    EXPECT_EQ(getpixel(319, 199), -56);
    EXPECT_EQ(getpixel(0, 0), static_cast<int8_t>(vmem[0]));
}

struct run_case {
    int16_t x1, x2, y;
    int8_t mode;
    int first, last; // the pixels expected to change, inclusive; first > last for none
};

TEST(Screen, HlineDrawsBothEndsAndClipsToTheScreen) {
    // A run with x1 > x2 draws nothing; hline does not swap its ends as box does.
    const run_case cases[] = {
        {5, 4, 7, 0, 1, 0},
        {5, 4, 7, 1, 1, 0},
        {318, 322, 0, 1, 318, 319},
        {10, 20, 199, 0, 10, 20},
        {0, 319, 0, 0, 0, 319},
        {-5, 3, 5, 2, 0, 3},
        // Code 0 is unclipped by contract; bad runs are still kept off the frame buffer's ends.
        {-40, 400, 3, 0, 0, 319},
        {0, 10, 200, 0, 1, 0},
        {0, 10, -1, 0, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "hline(" << c.x1 << ", " << c.x2 << ", " << c.y
                                        << ") mode " << int(c.mode));
        frame::fresh_screen();
        frame::fill_pattern();
        frame::buffer expected = frame::snapshot();
        // With first > last the loop does not run, which also keeps at(), which has no bounds
        // check, from indexing row 200 or -1.
        for (int x = c.first; x <= c.last; ++x)
            frame::at(expected, x, c.y) = frame::apply(frame::at(expected, x, c.y), 0x55, c.mode);
        hline(c.x1, c.x2, c.y, 0x55, c.mode);
        EXPECT_TRUE(frame::matches(expected));
    }
}

struct box_case {
    int16_t x1, y1, x2, y2;
    bool limited;
    int16_t minx, miny, maxx, maxy;
    int8_t mode;
    // Corners are in ascending order here even where the call passes them reversed.
    int ex1, ey1, ex2, ey2; // the rectangle expected, inclusive
};

TEST(Screen, BoxesClampCornerByCornerAndOutlineInCodeFour) {
    // Clamping never makes a box empty. One wholly off the screen collapses onto the nearest edge:
    // (-10,-10)-(-5,-5) becomes the pixel (0, 0), and columns 400..500 become column 319, drawn
    // once even in XOR.
    const box_case cases[] = {
        {5, 5, 10, 10, false, 0, 0, 0, 0, 0, 5, 5, 10, 10},
        {10, 10, 5, 5, false, 0, 0, 0, 0, 0, 5, 5, 10, 10},
        {-10, -10, -5, -5, false, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {400, 20, 500, 30, false, 0, 0, 0, 0, 1, 319, 20, 319, 30},
        {0, 0, 400, 300, false, 0, 0, 0, 0, 4, 0, 0, 319, 199},
        {0, 0, 319, 199, false, 0, 0, 0, 0, 4, 0, 0, 319, 199},
        {7, 9, 7, 9, false, 0, 0, 0, 0, 4, 7, 9, 7, 9},
        {30, 40, 30, 60, false, 0, 0, 0, 0, 4, 30, 40, 30, 60},
        {30, 40, 90, 40, false, 0, 0, 0, 0, 4, 30, 40, 90, 40},
        {60, 70, 20, 30, false, 0, 0, 0, 0, 4, 20, 30, 60, 70},
        {0, 0, 50, 50, true, 10, 10, 20, 20, 0, 10, 10, 20, 20},
        {30, 12, 40, 14, true, 10, 10, 20, 20, 0, 20, 12, 20, 14},
        {0, 0, 50, 50, true, 10, 10, 20, 20, 4, 10, 10, 20, 20},
        // Limits off the screen are the caller's fault; they still never leave it.
        {-50, -50, 400, 300, true, -100, -100, 500, 500, 1, 0, 0, 319, 199},
        {-50, -50, 400, 300, true, -100, -100, 500, 500, 4, 0, 0, 319, 199},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "box(" << c.x1 << ", " << c.y1 << ", " << c.x2 << ", " << c.y2 << ") mode "
                     << int(c.mode) << (c.limited ? " limited" : ""));
        frame::fresh_screen();
        frame::fill_pattern();
        frame::buffer expected = frame::snapshot();
        for (int y = c.ey1; y <= c.ey2; ++y) {
            for (int x = c.ex1; x <= c.ex2; ++x) {
                // In a box one pixel wide or high every pixel is an edge, so its outline is the
                // whole box.
                const bool edge = x == c.ex1 || x == c.ex2 || y == c.ey1 || y == c.ey2;
                uint8_t& p = frame::at(expected, x, y);
                if (c.mode == 4) {
                    // The outline is a plain copy and the interior keeps the pattern. 0x96 is the
                    // low byte of the 0x196 passed below.
                    if (edge) p = 0x96;
                } else {
                    p = frame::apply(p, 0x96, c.mode);
                }
            }
        }
        if (c.limited)
            limbox(c.x1, c.y1, c.x2, c.y2, 0x196, c.mode, c.minx, c.miny, c.maxx, c.maxy);
        else
            box(c.x1, c.y1, c.x2, c.y2, 0x196, c.mode);
        EXPECT_TRUE(frame::matches(expected));
    }
}

TEST(Screen, BoxDrawnTwiceInXorVanishes) {
    frame::fresh_screen();
    frame::fill_pattern();
    const frame::buffer before = frame::snapshot();
    box(-20, 150, 100, 250, 0xA5, 1);
    EXPECT_FALSE(frame::matches(before));
    // The same box with its corners exchanged: both calls must clamp to columns 0..100 and rows
    // 150..199, or some pixels would stay toggled.
    box(100, 250, -20, 150, 0xA5, 1);
    EXPECT_TRUE(frame::matches(before));
}

} // namespace
