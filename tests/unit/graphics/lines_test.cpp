// Lines, circles, clipped circles and distances.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include <muralo/graphics.h>

#include "frame_check.h"

using namespace muralo;

namespace {

using pixels = std::vector<std::pair<int, int>>;

// Each expected list holds on-screen pixels only, so a line that leaves the screen is described by
// the part that remains.
struct line_case {
    int16_t x1, y1, x2, y2;
    pixels expected;
};

TEST(Line, StepsOnePixelPerMajorStepInItsOwnDirection) {
    // The longer axis moves one pixel per step and the other is rounded, with an exact half
    // already counted as a step. For (0,0)-(4,1), two steps of 1/4 make a half, so x = 2 is on row
    // 1. Drawn from (4,1) back to (0,0), the same half has already moved to row 0. The two
    // directions therefore give different pixels, and swapping the end points to simplify the
    // drawing would break the fifth case.
    const line_case cases[] = {
        {5, 5, 5, 5, {{5, 5}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
        {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
        {4, 1, 0, 0, {{4, 1}, {3, 1}, {2, 0}, {1, 0}, {0, 0}}},
        {-5, 0, 5, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}},
        {10, 10, 7, 2, {{10, 10}, {10, 9}, {9, 8}, {9, 7}, {8, 6}, {8, 5}, {8, 4}, {7, 3}, {7, 2}}},
        {318, 198, 322, 199, {{318, 198}, {319, 198}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "line(" << c.x1 << ", " << c.y1 << ", " << c.x2 << ", " << c.y2 << ")");
        frame::fresh_screen();
        frame::buffer expected(64000, 0);
        for (const auto& [x, y] : c.expected)
            frame::at(expected, x, y) = 1;
        line(c.x1, c.y1, c.x2, c.y2, 1, 1); // XOR shows a pixel drawn twice as missing
        EXPECT_TRUE(frame::matches(expected));
    }
}

TEST(Line, DrawnTwiceInXorVanishes) {
    const int16_t lines[][4] = {{3, 190, 300, 7}, {-50, -20, 400, 260}, {100, 100, 101, 180}};
    // The second line starts and ends off the screen, so clipping must pick the same pixels in
    // both calls for the screen to come back.
    for (const auto& l : lines) {
        frame::fresh_screen();
        frame::fill_pattern();
        const frame::buffer before = frame::snapshot();
        line(l[0], l[1], l[2], l[3], 0x5A, 1);
        // Without this check a line() that drew nothing would pass the test.
        EXPECT_FALSE(frame::matches(before));
        line(l[0], l[1], l[2], l[3], 0x5A, 1);
        EXPECT_TRUE(frame::matches(before));
    }
}

// The filled disc by its closed form: the column at distance k >= 1 covers
// cy - h .. cy + h with h = floor(sqrt(r^2 - (k - 1)^2)), the centre column cy - r .. cy + r.
void add_disc(frame::buffer& b, int cx, int cy, int r, uint8_t colour, int mode) {
    // Columns and rows off the screen are skipped here, while circle() moves outside columns to
    // the edge. The model therefore matches an XOR disc only when all its columns are on the
    // screen.
    for (int x = cx - r; x <= cx + r; ++x) {
        const int k = std::abs(x - cx);
        // The centre column has its own case because k - 1 would be -1 there. For r = 2 the half
        // heights are 2 at k = 0, 2 at k = 1 and floor(sqrt(3)) = 1 at k = 2, so the columns hold
        // 3, 5, 5, 5 and 3 pixels.
        const int h = k == 0 ? r : static_cast<int>(std::sqrt(double(r * r - (k - 1) * (k - 1))));
        for (int y = cy - h; y <= cy + h; ++y)
            if (frame::on_screen(x, y))
                frame::at(b, x, y) = frame::apply(frame::at(b, x, y), colour, mode);
    }
}

TEST(Circle, FilledDiscsCoverTheirColumnsOnce) {
    struct disc_case {
        int16_t cx, cy, radius;
        // The radius that counts after normalising: a negative radius is used by its magnitude and
        // 0 is raised to 1.
        int r;
    };
    const disc_case cases[] = {{10, 10, 2, 2},      {50, 60, 1, 1},   {50, 60, 0, 1},
                               {50, 60, -1, 1},     {100, 80, -7, 7}, {160, 100, 50, 50},
                               {160, 100, 181, 181}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "circle at (" << c.cx << ", " << c.cy << ") radius " << c.radius);
        // Radius 181 reaches past the screen: its clamped columns land on the edge columns,
        // which shows in XOR but changes nothing in copy.
        const bool fits = c.cx - c.r >= 0 && c.cx + c.r <= 319;
        for (int8_t mode : {0, 1}) {
            // Radius 181 spans columns -21 to 341. Column 0 itself covers rows 14..186 (k = 160, h
            // = 86), and the columns further out are shorter, so in copy they add nothing to it.
            if (mode == 1 && !fits) continue;
            frame::fresh_screen();
            frame::fill_pattern();
            frame::buffer expected = frame::snapshot();
            add_disc(expected, c.cx, c.cy, c.r, 0x3C, mode);
            circle(c.cx, c.cy, c.radius, 0x3C, mode);
            EXPECT_TRUE(frame::matches(expected)) << "mode " << int(mode);
        }
    }
}

// This shape is written out by hand, independent of the square root in add_disc. XOR on a black
// screen would also turn a pixel drawn twice back to 0.
TEST(Circle, RadiusTwoIsADiscOfTwentyOnePixels) {
    frame::fresh_screen();
    circle(10, 10, 2, 1, 1);
    frame::buffer expected(64000, 0);
    for (int y = 9; y <= 11; ++y)
        frame::at(expected, 8, y) = frame::at(expected, 12, y) = 1;
    for (int x = 9; x <= 11; ++x)
        for (int y = 8; y <= 12; ++y)
            frame::at(expected, x, y) = 1;
    EXPECT_TRUE(frame::matches(expected));
}

TEST(Circle, OutlinesAreCopiedWithinTheLimitsOnly) {
    struct outline_case {
        int16_t cx, cy, radius;
        pixels expected; // relative to the centre
    };
    // The radius 3 outline is not symmetric about the diagonal: (3, 1) belongs to it but (1, 3)
    // does not. A circle routine that mirrors one octant into eight would give other pixels.
    const outline_case cases[] = {
        {40, 40, 1, {{-1, 0}, {1, 0}, {0, -1}, {0, 1}}},
        {40, 40, 0, {{-1, 0}, {1, 0}, {0, -1}, {0, 1}}},
        {40,
         40,
         3,
         {{-3, 0},
          {3, 0},
          {-3, 1},
          {3, 1},
          {-3, -1},
          {3, -1},
          {-2, 2},
          {2, 2},
          {-2, -2},
          {2, -2},
          {-1, 2},
          {1, 2},
          {-1, -2},
          {1, -2},
          {0, 3},
          {0, -3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "outline radius " << c.radius);
        frame::fresh_screen();
        // Colour 0 would be invisible on a black screen, so the outline needs the pattern behind
        // it.
        frame::fill_pattern();
        frame::buffer expected = frame::snapshot();
        for (const auto& [dx, dy] : c.expected)
            frame::at(expected, c.cx + dx, c.cy + dy) = 0;
        circle(c.cx, c.cy, c.radius, 0, 4); // colour 0: a copy, not the skip-zero code
        EXPECT_TRUE(frame::matches(expected));
    }
}

TEST(Circle, ClippedOutlineIsTheFullOutlineCutToTheLimits) {
    frame::fresh_screen();
    // The unclipped circle lies wholly on the screen, and on black every 7 belongs to it, so this
    // frame serves as a mask for the clipped one.
    circle(100, 90, 40, 7, 4);
    const frame::buffer whole = frame::snapshot();
    frame::fresh_screen();
    frame::fill_pattern();
    frame::buffer expected = frame::snapshot();
    // The circle spans columns 60..140 and rows 50..130, so these limits cut it on the left, top
    // and bottom while the right side stays whole.
    for (int y = 70; y <= 120; ++y)
        for (int x = 80; x <= 150; ++x)
            if (frame::at(whole, x, y) == 7) frame::at(expected, x, y) = 7;
    limcircle(100, 90, 40, 7, 4, 80, 70, 150, 120);
    EXPECT_TRUE(frame::matches(expected));
}

TEST(Circle, ColumnsOutsideTheLimitsLandOnTheLimitColumn) {
    // Columns 15, 16 and 17 (rows 17..23, 16..24, 16..24) fall on column 18 (rows 16..24).
    frame::fresh_screen();
    frame::fill_pattern();
    const frame::buffer before = frame::snapshot();
    frame::buffer copy = before;
    add_disc(copy, 20, 20, 5, 0x21, 0);
    // In copy the repeated columns leave column 18 as its own disc column, so only the columns
    // left of it are put back.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 18; ++x)
            frame::at(copy, x, y) = frame::at(before, x, y);
    limcircle(20, 20, 5, 0x21, 0, 18, 0, 319, 199);
    EXPECT_TRUE(frame::matches(copy));

    // The pattern is the same each time and covers all 64000 bytes, so refilling brings the screen
    // back to the earlier snapshot.
    frame::fill_pattern();
    frame::buffer toggled = before;
    add_disc(toggled, 20, 20, 5, 0x21, 1);
    // Column 18 is put back as well this time, because its result depends on how often each row
    // was toggled and is set by hand below.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x <= 18; ++x)
            frame::at(toggled, x, y) = frame::at(before, x, y);
    frame::at(toggled, 18, 16) ^= 0x21; // toggled three times; rows 17..23 four times
    frame::at(toggled, 18, 24) ^= 0x21;
    limcircle(20, 20, 5, 0x21, 1, 18, 0, 319, 199);
    EXPECT_TRUE(frame::matches(toggled));
    // A second identical call doubles every toggle count, which makes each one even and restores
    // the screen.
    limcircle(20, 20, 5, 0x21, 1, 18, 0, 319, 199);
    EXPECT_TRUE(frame::matches(before));
}

// A centre at the 16-bit edge: cy + h wraps to the far negative end, so every column's ends
// clamp to rows 0 and 199 and the whole column is drawn, once.
TEST(Circle, ColumnEndsWrapInSixteenBits) {
    struct wrap_case {
        int16_t cx, cy;
        int first_column, last_column;
    };
    // For cy = 32767, cy - 2 = 32765 clamps to row 199 and cy + 2 wraps to -32767, which clamps to
    // row 0. For cy = -32768 it is cy - 2 that wraps, to 32766. Both arrive with the ends in
    // reverse order and must still fill the column.
    const wrap_case cases[] = {{10, 32767, 8, 12}, {10, -32768, 8, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "centre (" << c.cx << ", " << c.cy << ")");
        frame::fresh_screen();
        frame::fill_pattern();
        frame::buffer expected = frame::snapshot();
        for (int x = c.first_column; x <= c.last_column; ++x)
            for (int y = 0; y < 200; ++y)
                frame::at(expected, x, y) ^= 0x44;
        circle(c.cx, c.cy, 2, 0x44, 1);
        EXPECT_TRUE(frame::matches(expected));
    }
}

TEST(Circle, HugeRadiiFinishInsideTheLimits) {
    frame::fresh_screen();
    circle(160, 100, 32767, 9, 0);
    EXPECT_TRUE(frame::matches(frame::buffer(64000, 9)));

    // 182 is the first radius whose square, 33124, exceeds the 16-bit maximum of 32767; 181
    // squared is 32761. In XOR the limit columns 10 and 20 come out as 1 only if they are toggled
    // an odd number of times.
    for (int16_t radius : {int16_t(30000), int16_t(-32768), int16_t(182)}) {
        SCOPED_TRACE(testing::Message() << "radius " << radius);
        frame::fresh_screen();
        limcircle(15, 15, radius, 1, 1, 10, 10, 20, 20);
        frame::buffer expected(64000, 0);
        for (int y = 10; y <= 20; ++y)
            for (int x = 10; x <= 20; ++x)
                frame::at(expected, x, y) = 1;
        EXPECT_TRUE(frame::matches(expected));
        // The outline runs far outside the screen: nothing is written.
        limcircle(15, 15, radius, 5, 4, 10, 10, 20, 20);
        // The screen corners are about 188.7 pixels from (160, 100), so an outline of radius 182
        // would cross the screen near them. The other two radii pass far outside.
        if (radius != 182) circle(160, 100, radius, 5, 4);
        EXPECT_TRUE(frame::matches(expected));
    }
}

TEST(Hypotenuse, IsTheDistance) {
    // Each row is x1, y1, x2, y2 and the distance. The third case has differences of -3 and -4, so
    // their signs must drop out.
    const float cases[][5] = {
        {0, 0, 3, 4, 5}, {2, 2, 2, 2, 0}, {1, 1, -2, -3, 5}, {0, 0, 1, 1, 1.41421356f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(hypotenuse(c[0], c[1], c[2], c[3]), c[4]);
}

} // namespace
