// Scaled and rotated blits and the rotated extent.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include <muralo/pictures.h>

#include "../graphics/frame_check.h"

using namespace muralo;

namespace {

using bytes = frame::buffer;

// Every pixel distinct and none 0, so a wrong source pixel always shows.
bytes make_picture(int w, int h) {
    // The remainder is 0 to 254, so the values are 1 to 255. In a 10 x 10 picture i + 13 * j
    // reaches 126 at most, and no two pixels share a value.
    return frame::picture_of(w, h, [](int i, int j) { return 1 + (i + 13 * j) % 255; });
}

using frame::pixel_of;

// The expected frame: the pattern with picture pixel source(x, y) combined at (x1 + x, y1 + y)
// for x < w, y < h.
frame::buffer drawn(int x1, int y1, int w, int h, int mode,
                    const std::function<uint8_t(int, int)>& source) {
    // The picture goes into the snapshot and never onto the screen, which is left holding the bare
    // pattern. Callers depend on this: they call drawn first and the blit under test straight
    // after it, with no refill between.
    frame::fresh_screen();
    frame::fill_pattern();
    frame::buffer b = frame::snapshot();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (frame::on_screen(x1 + x, y1 + y))
                frame::at(b, x1 + x, y1 + y) =
                    frame::apply(frame::at(b, x1 + x, y1 + y), source(x, y), mode);
    return b;
}

// The factors are source pixels per screen pixel, so a larger one gives a smaller image: 2 turns
// 10 columns into 5, and 0.5 turns them into 20. Width and height are the size before clipping.
struct scale_case {
    float xscale, yscale;
    int width, height;
    std::function<int(int)> column, row; // the source column of a screen column, row of a row
};

// The factor is cut to a whole number of 256ths: 0.3 * 256 = 76.8 becomes 76. Column 30 shows the
// effect, as 30 * 76 / 256 is 8 where 30 * 0.3 would give 9.
TEST(Scaleput, SamplesWithTheTruncatedEightBitScale) {
    const bytes pic = make_picture(10, 10);
    const scale_case cases[] = {
        {1, 1, 10, 10, [](int x) { return x; }, [](int y) { return y; }},
        {0.5f, 0.5f, 20, 20, [](int x) { return x / 2; }, [](int y) { return y / 2; }},
        {2, 2, 5, 5, [](int x) { return 2 * x; }, [](int y) { return 2 * y; }},
        {3, 3, 3, 3, [](int x) { return 3 * x; }, [](int y) { return 3 * y; }},
        // 0.3 gives 33 columns and an 8-bit scale of 76: the last column shows column 9.
        {0.3f, 0.3f, 33, 33, [](int x) { return x * 76 / 256; },
         [](int y) { return y * 76 / 256; }},
        {2, 0.5f, 5, 20, [](int x) { return 2 * x; }, [](int y) { return y / 2; }},
    };
    for (const auto& c : cases) {
        for (int8_t mode : {0, 1, 4, 6}) {
            // At -7 the first seven columns and rows are cut off, so sampling must start inside
            // the picture; at 190 the images taller than 10 rows run past the bottom.
            for (const int16_t at : {int16_t(-7), int16_t(40), int16_t(190)}) {
                SCOPED_TRACE(testing::Message() << "factors " << c.xscale << ", " << c.yscale
                                                << " mode " << int(mode) << " at " << at);
                const frame::buffer expected =
                    drawn(at, at, c.width, c.height, mode,
                          [&](int x, int y) { return pixel_of(pic, c.column(x), c.row(y)); });
                scaleput(at, at, c.xscale, c.yscale, pic.data(), mode);
                EXPECT_TRUE(frame::matches(expected));
            }
        }
    }
    // Pins the arithmetic behind the 0.3 case: 32 * 76 = 2432, and 2432 / 256 is 9.5, cut to 9, so
    // the last of the 33 columns stays within the picture.
    EXPECT_EQ(32 * 76 / 256, 9);
}

// One unusable factor is enough to stop the blit, whichever axis it is on: zero, negative, not a
// number or infinite.
TEST(Scaleput, DrawsNothingWithoutASizeOrAMode) {
    const bytes pic = make_picture(10, 10);
    const bytes w0{0, 3, 1, 2, 3}, h0{3, 0, 1, 2, 3};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float bad[][2] = {{0, 1},   {1, 0},   {-1, 1},  {1, -0.5f},
                            {nan, 1}, {1, nan}, {inf, 1}, {-inf, -inf}};
    frame::fresh_screen();
    frame::fill_pattern();
    const frame::buffer before = frame::snapshot();
    for (const auto& f : bad)
        scaleput(50, 50, f[0], f[1], pic.data(), 0);
    // These lie just outside the range whose ends, 0 and 6, the sampling test draws with.
    for (int8_t mode : {7, -1})
        scaleput(50, 50, 1, 1, pic.data(), mode);
    scaleput(50, 50, 0.25f, 0.25f, w0.data(), 0);
    scaleput(50, 50, 0.25f, 0.25f, h0.data(), 0);
    EXPECT_TRUE(frame::matches(before));
}

TEST(Scaleput, WideSourcesStopWhereTheSixteenBitProductWraps) {
    // Column 128 at scale 1 is 128 * 256, past 16 bits: the wrapped samples are skipped.
    const bytes pic = make_picture(200, 2);
    // Column 127 gives 127 * 256 = 32512, still below the signed limit of 32767, while column 128
    // gives 32768. So 128 of the 200 columns are expected and the rest of the pattern stays
    // untouched.
    const frame::buffer expected =
        drawn(0, 0, 128, 2, 0, [&](int x, int y) { return pixel_of(pic, x, y); });
    scaleput(0, 0, 1, 1, pic.data(), 0);
    EXPECT_TRUE(frame::matches(expected));
}

// The pivot is a screen position and the offset the picture's point placed on it: 100 - 4 = 96 is
// the left edge and 96 + 9 = 105 the right. Scale 0 gives the same area as scale 1. At scale 2 the
// corner at 9 moves to 18, so the extent is 19 pixels, not 20. The result is not clipped to the
// screen.
TEST(Calcrotarea, CoversTheTurnedCornersAboutThePivot) {
    struct area_case {
        int16_t cx, cy, xoffset, yoffset;
        float ang, scale;
        int w, h;
        int16_t x1, y1, x2, y2;
    };
    const area_case cases[] = {
        {100, 50, 0, 0, 0, 1, 10, 10, 100, 50, 109, 59},
        {100, 50, 4, 7, 0, 1, 10, 20, 96, 43, 105, 62},
        {100, 50, 4, 7, 0, 0, 10, 20, 96, 43, 105, 62},
        {0, 0, 0, 0, 0, 2, 10, 10, 0, 0, 18, 18},
        {-5, 300, 0, 0, 0, 1, 3, 3, -5, 300, -3, 302},
        // A quarter turn: sine 255/256, cosine 0, so the far corner falls just short.
        {100, 50, 0, 0, 1.5707964f, 1, 10, 10, 91, 50, 100, 58},
    };
    for (const auto& c : cases) {
        const bytes pic = make_picture(c.w, c.h);
        int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        calcrotarea(c.cx, c.cy, c.xoffset, c.yoffset, c.ang, c.scale, pic.data(), &x1, &y1, &x2,
                    &y2);
        // Compared as one vector, so a failure prints the four coordinates together.
        EXPECT_EQ((std::vector<int16_t>{x1, y1, x2, y2}),
                  (std::vector<int16_t>{c.x1, c.y1, c.x2, c.y2}))
            << "pivot " << c.cx << ", " << c.cy << " angle " << c.ang << " scale " << c.scale;
    }
}

// A scale of 0 must draw the same as 1. Every third pixel byte is cleared so that mode 4 has
// transparent pixels to skip.
TEST(Rotput, UnturnedAtScaleOneIsPut) {
    const bytes pic = make_picture(10, 10);
    bytes holes = pic;
    for (size_t i = 2; i < holes.size(); i += 3)
        holes[i] = 0; // for mode 4
    const int16_t places[][4] = {{100, 50, 0, 0}, {5, 197, 3, 2}, {318, -2, 9, 0}};
    for (int8_t mode = 0; mode <= 5; ++mode) {
        for (const auto& p : places) {
            for (float scale : {1.0f, 0.0f}) {
                SCOPED_TRACE(testing::Message() << "mode " << int(mode) << " at " << p[0] << ", "
                                                << p[1] << " scale " << scale);
                frame::fresh_screen();
                frame::fill_pattern();
                // put takes the top left corner, rotput the pivot, so the offset is subtracted:
                // pivot (5, 197) with offset (3, 2) means a picture at (2, 195).
                put(static_cast<int16_t>(p[0] - p[2]), static_cast<int16_t>(p[1] - p[3]),
                    holes.data(), mode);
                const frame::buffer expected = frame::snapshot();
                // The pattern must be restored after put has drawn; otherwise rotput would combine
                // with put's result, and pixels it failed to draw would already look right.
                frame::fill_pattern();
                rotput(p[0], p[1], p[2], p[3], 0, scale, holes.data(), mode);
                EXPECT_TRUE(frame::matches(expected));
            }
        }
    }
    // Mode 6 is tested apart because put draws nothing in it and so cannot supply the expected
    // frame.
    const frame::buffer added =
        drawn(30, 40, 10, 10, 6, [&](int x, int y) { return pixel_of(pic, x, y); });
    rotput(30, 40, 0, 0, 0, 1, pic.data(), 6);
    EXPECT_TRUE(frame::matches(added));
}

// An angle that is not a number, an infinite scale and an empty picture are refused like an
// unknown mode, without a pixel changed.
TEST(Rotput, DrawsNothingForOtherModesOrBadFactors) {
    const bytes pic = make_picture(10, 10);
    const bytes w0{0, 3, 1, 2, 3};
    frame::fresh_screen();
    frame::fill_pattern();
    const frame::buffer before = frame::snapshot();
    for (int8_t mode : {7, -1, 127})
        rotput(50, 50, 0, 0, 0.5f, 1, pic.data(), mode);
    rotput(50, 50, 0, 0, std::numeric_limits<float>::quiet_NaN(), 1, pic.data(), 0);
    rotput(50, 50, 0, 0, 0.5f, std::numeric_limits<float>::infinity(), pic.data(), 0);
    rotput(50, 50, 0, 0, 0.5f, 1, w0.data(), 0);
    EXPECT_TRUE(frame::matches(before));
}

// Unlike the factors of scaleput, a scale here enlarges: 2 shows a source column twice. The
// rectangle is where the turned picture lands, not where the pivot is.
struct turn_case {
    const char* name;
    float ang, scale;
    int x1, y1, w, h;                    // the screen rectangle expected
    std::function<int(int)> column, row; // source index by offset into that rectangle
};

// The pivot (50, 60) holds picture pixel (0, 0). Turned by half, the picture reaches left to 50 -
// 9 = 41; there the source column is 9 * 63 / 64 = 8.86, cut to 8, so column 9 is never shown. One
// pixel left of the pivot, 63 / 64 is cut to 0, which repeats column 0.
TEST(Rotput, ScalesAndTurnsWithTruncatedFactors) {
    const bytes pic = make_picture(10, 10);
    const turn_case cases[] = {
        // Scale 2 about (0, 0): 19 x 19, the last column and row shown one pixel wide.
        {"scale 2", 0, 2, 50, 60, 19, 19, [](int x) { return x / 2; }, [](int y) { return y / 2; }},
        // A mirror through the pivot: exact factors of -64.
        {"scale -1", 0, -1, 41, 51, 10, 10, [](int x) { return 9 - x; },
         [](int y) { return 9 - y; }},
        // A half turn with the cosine truncated to -63: offsets 0 and -1 from the pivot both
        // show pixel 0, and the extent stops at the transformed far corner, 9 short.
        {"half turn", 3.1415927f, 1, 41, 51, 10, 10, [](int x) { return x == 9 ? 0 : 8 - x; },
         [](int y) { return y == 9 ? 0 : 8 - y; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const frame::buffer expected = drawn(c.x1, c.y1, c.w, c.h, 0, [&](int x, int y) {
            return pixel_of(pic, c.column(x), c.row(y));
        });
        rotput(50, 60, 0, 0, c.ang, c.scale, pic.data(), 0);
        EXPECT_TRUE(frame::matches(expected));
    }
}

// With no turn and scale 1 a pixel maps to itself about any centre, so the tile stays laid out
// from the screen's origin and the centres 0 and 77 must give the same frame as erase with offsets
// of 0.
TEST(Roterase, UnturnedAtScaleOneIsErase) {
    const bytes tile{3, 2, 11, 12, 13, 21, 22, 23};
    const int16_t rects[][4] = {
        {0, 0, 319, 199}, {20, 30, 70, 41}, {300, 190, 400, 300}, {-9, -9, 3, 4}};
    for (const auto& r : rects) {
        for (const int16_t centre : {int16_t(0), int16_t(77)}) {
            SCOPED_TRACE(testing::Message()
                         << r[0] << ", " << r[1] << ", " << r[2] << ", " << r[3]);
            frame::fresh_screen();
            frame::fill_pattern();
            erase(r[0], r[1], r[2], r[3], 0, 0, tile.data());
            const frame::buffer expected = frame::snapshot();
            // Puts the pattern back so that a pixel roterase leaves out differs from the one erase
            // painted.
            frame::fill_pattern();
            roterase(r[0], r[1], r[2], r[3], centre, centre, 0, 1, tile.data());
            EXPECT_TRUE(frame::matches(expected));
        }
    }
}

// With the 1 x 1 tile each source position wraps to the same pixel, so whatever the angle and
// scale, the rectangle must come out solid 42. That separates the question of which pixels are
// painted from the question of which tile pixel they take.
TEST(Roterase, ClampsWithoutSwappingAndWrapsIntoTheTile) {
    const bytes one{1, 1, 42};
    const bytes tile{3, 2, 11, 12, 13, 21, 22, 23};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct erase_case {
        int16_t x1, y1, x2, y2;
        float ang, scale;
        const bytes* pic;
        int ex1, ey1, ex2, ey2; // repainted with 42; ex1 > ex2 for nothing
    };
    // Reversed corners repaint nothing here, where erase would put them in order, and a scale of 0
    // also repaints nothing, where rotput takes it as 1. A rectangle right of the screen is still
    // clamped to column 319.
    const erase_case cases[] = {
        {10, 10, 30, 20, 0.3f, 1, &one, 10, 10, 30, 20},
        {10, 10, 30, 20, 1.5707964f, 0.5f, &one, 10, 10, 30, 20},
        {10, 10, 30, 20, -2.5f, 3, &one, 10, 10, 30, 20},
        {10, 10, 30, 20, 100, -2, &one, 10, 10, 30, 20},
        {400, 10, 500, 12, 1, 1, &one, 319, 10, 319, 12},
        {30, 10, 10, 20, 1, 1, &one, 1, 0, 0, 0},
        {10, 20, 30, 10, 1, 1, &one, 1, 0, 0, 0},
        {10, 10, 30, 20, 1, 0, &one, 1, 0, 0, 0},
        {10, 10, 30, 20, 0, 0, &tile, 1, 0, 0, 0},
        {10, 10, 30, 20, nan, 1, &tile, 1, 0, 0, 0},
        {10, 10, 30, 20, 1, nan, &tile, 1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << ", " << c.y1 << ", " << c.x2 << ", " << c.y2
                                        << " angle " << c.ang << " scale " << c.scale);
        frame::fresh_screen();
        frame::fill_pattern();
        // For the rows that repaint nothing, ex1 = 1 and ex2 = 0 keep the inner loop from running,
        // and the expected frame stays the plain pattern.
        frame::buffer expected = frame::snapshot();
        for (int y = c.ey1; y <= c.ey2; ++y)
            for (int x = c.ex1; x <= c.ex2; ++x)
                frame::at(expected, x, y) = 42;
        roterase(c.x1, c.y1, c.x2, c.y2, 100, 80, c.ang, c.scale, c.pic->data());
        EXPECT_TRUE(frame::matches(expected));
    }
    // An empty tile has nothing to wrap into, so even a rectangle covering the full screen must
    // leave the pattern alone.
    const bytes w0{0, 1, 5}, h0{1, 0, 5};
    frame::fill_pattern();
    const frame::buffer before = frame::snapshot();
    roterase(0, 0, 319, 199, 0, 0, 0.5f, 1, w0.data());
    roterase(0, 0, 319, 199, 0, 0, 0.5f, 1, h0.data());
    EXPECT_TRUE(frame::matches(before));
}

} // namespace
