// Flood fill of the picture area and the four-cornered polygon filler.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <muralo/graphics.h>

#include "frame_check.h"

using namespace muralo;

namespace {

constexpr int left = 220, top = 95;
// The area the fills may spread over: the picture set_picture drew.
boundstype area = no_bounds;

// A screen of one colour, with a picture drawn at (220, 95) from rows of characters:
// '.' is 0, '#' is 1, 'a'.. are 10.., anything else its own byte.
void set_picture(const std::vector<std::string>& rows, uint8_t outside) {
    frame::fresh_screen();
    for (int i = 0; i < 64000; ++i)
        vmem[i] = outside;
    area = {left, top, static_cast<int16_t>(left - 1 + static_cast<int>(rows[0].size())),
            static_cast<int16_t>(top - 1 + static_cast<int>(rows.size()))};
    for (size_t j = 0; j < rows.size(); ++j) {
        for (size_t i = 0; i < rows[j].size(); ++i) {
            const char ch = rows[j][i];
            const uint8_t c = ch == '.' ? 0 : ch == '#' ? 1 : static_cast<uint8_t>(ch - 'a' + 10);
            vmem[(top + j) * 320 + left + i] = c;
        }
    }
}

// What a 4-connected fill inside the picture area must give, found breadth first.
frame::buffer expected_fill(int sx, int sy, uint8_t fill) {
    frame::buffer b = frame::snapshot();
    const uint8_t backg = frame::at(b, sx, sy);
    if (backg == fill) return b;
    std::deque<std::pair<int, int>> queue{{sx, sy}};
    frame::at(b, sx, sy) = fill;
    while (!queue.empty()) {
        const auto [x, y] = queue.front();
        queue.pop_front();
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& s : steps) {
            const int nx = x + s[0], ny = y + s[1];
            if (nx < area.left || nx > area.right || ny < area.top || ny > area.bottom) continue;
            if (frame::at(b, nx, ny) != backg) continue;
            frame::at(b, nx, ny) = fill;
            queue.push_back({nx, ny});
        }
    }
    return b;
}

TEST(Spill, FillsTheWholePictureAndNothingAroundIt) {
    const int seeds[][2] = {{0, 0}, {23, 19}, {11, 7}, {0, 19}, {23, 0}};
    for (const auto& s : seeds) {
        set_picture(std::vector<std::string>(20, std::string(24, 'e')), 14);
        frame::buffer expected = frame::snapshot();
        for (int y = top; y < top + 20; ++y)
            for (int x = left; x < left + 24; ++x)
                frame::at(expected, x, y) = 9;
        spill(static_cast<int16_t>(left + s[0]), static_cast<int16_t>(top + s[1]), 9, area);
        EXPECT_TRUE(frame::matches(expected)) << "seed " << s[0] << ", " << s[1];
    }
}

TEST(Spill, KeepsPatchesThatMeetAtACornerApart) {
    set_picture({"..##", "..##", "##..", "##.."}, 0);
    frame::buffer expected = frame::snapshot();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            frame::at(expected, left + x, top + y) = 7;
    spill(left, top, 7, area);
    EXPECT_TRUE(frame::matches(expected));
}

TEST(Spill, FillColourEqualToTheSeedChangesNothing) {
    for (uint8_t c : {uint8_t(0), uint8_t(5), uint8_t(128), uint8_t(200), uint8_t(255)}) {
        set_picture(std::vector<std::string>(10, std::string(10, '.')), 3);
        for (int i = 0; i < 10; ++i)
            vmem[(top + 4) * 320 + left + i] = c;
        const frame::buffer before = frame::snapshot();
        spill(left + 3, top + 4, c, area);
        EXPECT_TRUE(frame::matches(before)) << "colour " << int(c);
    }
}

TEST(Spill, ReachesEveryPixelOfASerpentineCoveringTheLargestPicture) {
    // Path rows are even; each odd row is a wall with one gap, at alternating ends.
    std::vector<std::string> rows;
    for (int j = 0; j < 100; ++j) {
        std::string row(100, j % 2 == 0 ? '.' : '#');
        if (j % 2 == 1) row[(j / 2) % 2 == 0 ? 99 : 0] = '.';
        rows.push_back(row);
    }
    for (uint8_t fill : {uint8_t(200), uint8_t(255), uint8_t(128)}) {
        set_picture(rows, 0);
        const frame::buffer expected = expected_fill(left, top, fill);
        spill(left, top, fill, area);
        EXPECT_TRUE(frame::matches(expected)) << "colour " << int(fill);
        int filled = 0;
        for (int i = 0; i < 64000; ++i)
            filled += vmem[i] == fill;
        EXPECT_EQ(filled, 50 * 100 + 50);
    }
}

TEST(Spill, MatchesAFourConnectedFillOnMixedPictures) {
    std::srand(1234);
    const int sizes[][2] = {{1, 1}, {100, 100}, {37, 5}, {3, 90}, {24, 20}};
    for (const auto& size : sizes) {
        for (int round = 0; round < 6; ++round) {
            std::vector<std::string> rows(static_cast<size_t>(size[1]), std::string());
            for (auto& row : rows)
                for (int i = 0; i < size[0]; ++i)
                    row += std::rand() % 3 == 0 ? '#' : '.';
            set_picture(rows, static_cast<uint8_t>(round % 2)); // outside joins by colour
            const int sx = left + std::rand() % size[0], sy = top + std::rand() % size[1];
            const uint8_t fill = static_cast<uint8_t>(2 + round * 50);
            const frame::buffer expected = expected_fill(sx, sy, fill);
            spill(static_cast<int16_t>(sx), static_cast<int16_t>(sy), fill, area);
            EXPECT_TRUE(frame::matches(expected))
                << size[0] << " x " << size[1] << " round " << round;
        }
    }
}

TEST(Spill, ASeedOutsideThePictureFillsNothing) {
    set_picture(std::vector<std::string>(10, std::string(10, '.')), 0);
    const frame::buffer before = frame::snapshot();
    const int16_t seeds[][2] = {{219, 100}, {230, 94}, {230, 105}, {230, 300}, {-5, -5}};
    for (const auto& s : seeds)
        spill(s[0], s[1], 4, area);
    EXPECT_TRUE(frame::matches(before));
}

// The area is the caller's, anywhere on the screen; what lies off the screen is cut away.
TEST(Spill, StaysInsideTheAreaItIsGiven) {
    struct area_case {
        boundstype given, filled;
    };
    const area_case cases[] = {
        {{0, 0, 9, 4}, {0, 0, 9, 4}},
        {{310, 190, 400, 260}, {310, 190, 319, 199}},
        {{-30, -8, 2, 3}, {0, 0, 2, 3}},
        {{50, 60, 50, 60}, {50, 60, 50, 60}},
    };
    for (const area_case& c : cases) {
        frame::fresh_screen();
        frame::buffer expected = frame::snapshot();
        for (int y = c.filled.top; y <= c.filled.bottom; ++y)
            for (int x = c.filled.left; x <= c.filled.right; ++x)
                frame::at(expected, x, y) = 6;
        boundstype painted = no_bounds;
        spill(c.filled.left, c.filled.bottom, 6, c.given, &painted);
        EXPECT_TRUE(frame::matches(expected)) << c.given.left << ", " << c.given.top;
        EXPECT_EQ(painted.left, c.filled.left);
        EXPECT_EQ(painted.top, c.filled.top);
        EXPECT_EQ(painted.right, c.filled.right);
        EXPECT_EQ(painted.bottom, c.filled.bottom);
    }
    frame::fresh_screen();
    const frame::buffer before = frame::snapshot();
    spill(5, 5, 6, no_bounds); // an empty area
    EXPECT_TRUE(frame::matches(before));
}

// x[n] and y[n] together make corner n.
struct poly_case {
    const char* name;
    int16_t x[4], y[4];
    std::function<bool(int, int)> inside; // the pixels expected to be drawn
};

// Both ends of a row are drawn, but the row of the lowest corner is not: the square gives x 10 to
// 20 on y 10 to 19, 110 pixels. The flat case has its top and bottom on one row and so draws
// nothing.
TEST(Drawpoly, FillsRowsFromTheTopCornerToAboveTheBottomOne) {
    const poly_case cases[] = {
        {"square",
         {10, 20, 20, 10},
         {10, 10, 20, 20},
         [](int x, int y) { return x >= 10 && x <= 20 && y >= 10 && y <= 19; }},
        {"flat", {10, 20, 30, 40}, {50, 50, 50, 50}, [](int, int) { return false; }},
        {"below", {10, 20, 20, 10}, {200, 200, 300, 300}, [](int, int) { return false; }},
        {"above", {10, 20, 20, 10}, {-30, -30, -1, -1}, [](int, int) { return false; }},
        {"screen", {0, 319, 319, 0}, {0, 0, 199, 199}, [](int, int y) { return y <= 198; }},
        {"triangle",
         {0, 319, 0, 0},
         {0, 199, 199, 199},
         [](int x, int y) { return y <= 198 && x <= y * 319 / 199; }},
        {"overhanging",
         {-100, 500, 500, -100},
         {-50, -50, 100, 100},
         [](int, int y) { return y <= 99; }},
        {"diamond",
         {50, 60, 50, 40},
         {40, 50, 60, 50},
         [](int x, int y) {
             // Row 45 is 10 - 5 = 5 pixels wide on each side of x = 50, so it runs from 45 to 55,
             // and row 40 is the single pixel at 50.
             return y >= 40 && y <= 59 && std::abs(x - 50) <= 10 - std::abs(y - 50);
         }},
    };
    for (const auto& c : cases) {
        for (int8_t mode : {0, 1, 7}) {
            SCOPED_TRACE(testing::Message() << c.name << " mode " << int(mode));
            frame::fresh_screen();
            // The result of a mode can depend on the pixel underneath, so the pattern must be in
            // place before the snapshot that frame::apply works from.
            frame::fill_pattern();
            frame::buffer expected = frame::snapshot();
            // Only screen pixels are visited, so the rules for shapes that hang over the edges
            // need no clipping of their own.
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < 320; ++x)
                    if (c.inside(x, y))
                        frame::at(expected, x, y) =
                            frame::apply(frame::at(expected, x, y), 0x77, mode);
            drawpoly(c.x, c.y, 0x77, mode);
            EXPECT_TRUE(frame::matches(expected));
        }
    }
    frame::fresh_screen();
    // The triangle again, its first corner given twice, with one row checked by hand: at y = 150
    // the slanted edge is at 150 * 319 / 199 = 240.45, so 240 is the last pixel drawn.
    const int16_t tx[4] = {0, 319, 0, 0}, ty[4] = {0, 199, 199, 199};
    drawpoly(tx, ty, 1, 0);
    EXPECT_EQ(vmem[150 * 320 + 240], 1);
    EXPECT_EQ(vmem[150 * 320 + 241], 0);
}

} // namespace
