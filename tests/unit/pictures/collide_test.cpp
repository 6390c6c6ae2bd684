// The collision test of two pictures, by rectangles and by solid pixels.
#include <gtest/gtest.h>

#include <vector>

#include <muralo/pictures.h>

using namespace muralo;

namespace {

using bytes = std::vector<uint8_t>;

// A width or height of 0 gives a bare two-byte header, which the empty cases below rely on. The
// sides must fit a byte each.
bytes solid(int w, int h) {
    bytes p{static_cast<uint8_t>(w), static_cast<uint8_t>(h)};
    p.resize(static_cast<size_t>(2 + w * h), 9);
    return p;
}

// A solid picture with the rectangle x0..x1 x y0..y1 (inclusive) made transparent.
bytes with_hole(int w, int h, int x0, int y0, int x1, int y1) {
    // Pixel (x, y) lies at 2 + y * w + x, after the header; the rectangle must lie inside the
    // picture, as nothing here checks it.
    bytes p = solid(w, h);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            p[static_cast<size_t>(2 + y * w + x)] = 0;
    return p;
}

// The answer expected in mode 0 is rectangles; the one for a nonzero mode is pixels.
struct touch_case {
    const char* name;
    int16_t x1, y1;
    bytes pic1;
    int16_t x2, y2;
    bytes pic2;
    int8_t rectangles, pixels;
};

// Rectangles count as touching when merely adjacent: ten at x = 0 ends at column 9, and a
// neighbour at 10 gives 1 while one at 11 gives 0. No pixel is shared there, so the pixel answer
// is 0. In the one-pixel case the first picture keeps column 9 and the second its column 0, which
// meet at (9, 9) alone.
TEST(Touching, RectanglesMeetAtEdgesAndPixelsOnlyWhereBothAreSolid) {
    const bytes ten = solid(10, 10);
    const touch_case cases[] = {
        {"edge to the right", 0, 0, ten, 10, 0, ten, 1, 0},
        {"gap to the right", 0, 0, ten, 11, 0, ten, 0, 0},
        {"edge to the left", 10, 0, ten, 0, 0, ten, 1, 0},
        {"gap to the left", 11, 0, ten, 0, 0, ten, 0, 0},
        {"edge below", 0, 0, ten, 0, 10, ten, 1, 0},
        {"gap below", 0, 0, ten, 0, 11, ten, 0, 0},
        {"gap above", 0, 11, ten, 0, 0, ten, 0, 0},
        {"corners", 0, 0, ten, 10, 10, ten, 1, 0},
        {"overlap", 0, 0, ten, 5, 5, ten, 1, 1},
        {"transparent quarter", 0, 0, ten, 5, 5, with_hole(10, 10, 0, 0, 4, 4), 1, 0},
        {"one solid pixel in common", 0, 0, with_hole(10, 10, 0, 0, 8, 9), 9, 9,
         with_hole(10, 10, 1, 0, 9, 9), 1, 1},
        {"large and small", 0, 0, solid(200, 200), 199, 199, solid(1, 1), 1, 1},
        {"small and large", 199, 199, solid(1, 1), 0, 0, solid(200, 200), 1, 1},
        {"off the screen", -300, -300, ten, -295, -291, ten, 1, 1},
        {"empty picture inside", 0, 0, ten, 5, 5, solid(0, 0), 1, 0},
        {"empty width", 3, 3, solid(0, 4), 0, 0, ten, 1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(touching(c.x1, c.y1, c.pic1.data(), c.x2, c.y2, c.pic2.data(), 0), c.rectangles)
            << c.name;
        // The modes 1, -1 and 7 must agree: what selects the pixel test is being nonzero, not a
        // certain value or sign.
        for (int8_t mode : {1, -1, 7})
            EXPECT_EQ(touching(c.x1, c.y1, c.pic1.data(), c.x2, c.y2, c.pic2.data(), mode),
                      c.pixels)
                << c.name << " mode " << int(mode);
    }
}

} // namespace
