// Display mode, frame buffer and the drawing primitives: pixels, runs, rectangles, lines,
// circles, flood fill and four-cornered polygons. Every operation takes its coordinates first,
// then the colour, then the write mode: 0 copy, 1 XOR, 2 OR, 3 AND, 4 skip zero, 5 onto zero,
// 6 add; any other value writes nothing.
#pragma once

#include <cstdint>

namespace muralo {

// A rectangle of screen pixels, corners included; empty while right < left.
struct boundstype {
    int16_t left, top, right, bottom;
};
inline constexpr boundstype no_bounds{320, 200, -1, -1};

// Grows b to hold the run from x1 to x2 (x1 <= x2) on row y.
inline void widen(boundstype& b, int16_t x1, int16_t x2, int16_t y) {
    if (x1 < b.left) b.left = x1;
    if (x2 > b.right) b.right = x2;
    if (y < b.top) b.top = y;
    if (y > b.bottom) b.bottom = y;
}

// The frame buffer of mode 19: screen_width x screen_height bytes, row by row.
extern uint8_t* vmem;
inline constexpr int32_t screen_width = 320;
inline constexpr int32_t screen_height = 200;

// One write mode applied to one byte, for loops that pick the mode once outside the loop.
template <int M> inline void combine_as(uint8_t& d, uint8_t s) {
    if constexpr (M == 0)
        d = s;
    else if constexpr (M == 1)
        d = static_cast<uint8_t>(d ^ s);
    else if constexpr (M == 2)
        d = static_cast<uint8_t>(d | s);
    else if constexpr (M == 3)
        d = static_cast<uint8_t>(d & s);
    else if constexpr (M == 4) {
        if (s != 0) d = s;
    } else if constexpr (M == 5) {
        if (d == 0) d = s;
    } else if constexpr (M == 6)
        d = static_cast<uint8_t>(d + s);
}

// Runs body.template operator()<M>() for the write mode M equal to mode, so that a loop over
// many bytes picks its mode once, outside the loop; codes outside 0..6 run nothing.
template <class Body> inline void with_write_mode(int8_t mode, Body&& body) {
    switch (mode) {
    case 0:
        body.template operator()<0>();
        break;
    case 1:
        body.template operator()<1>();
        break;
    case 2:
        body.template operator()<2>();
        break;
    case 3:
        body.template operator()<3>();
        break;
    case 4:
        body.template operator()<4>();
        break;
    case 5:
        body.template operator()<5>();
        break;
    case 6:
        body.template operator()<6>();
        break;
    default:
        break;
    }
}

// One byte with the mode decided per call; codes outside 0..6 leave d alone.
inline void combine(uint8_t& d, uint8_t s, int8_t mode) {
    with_write_mode(mode, [&]<int M>() { combine_as<M>(d, s); });
}

// Display mode through the video BIOS (int 10h, functions 00h and 0Fh).
void initscrn(int8_t mode);
uint8_t csmode();
void cls();

void putpixel(int16_t x, int16_t y, uint8_t colour, int8_t mode);
// A signed char: colours 128..255 come back negative. 0 off screen.
int8_t getpixel(int16_t x, int16_t y);
// Mode 0 is one block fill. Callers keep runs on the screen; the run is clipped all the same.
void hline(int16_t x1, int16_t x2, int16_t y, uint8_t colour, int8_t mode);
// Corners clamped one by one, then ordered; mode 4 draws the outline in copy.
void box(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour, int8_t mode);
void limbox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour, int8_t mode,
            int16_t minx, int16_t miny, int16_t maxx, int16_t maxy);

void line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, int8_t mode);
void circle(int16_t cx, int16_t cy, int16_t radius, uint8_t colour, int8_t mode);
void limcircle(int16_t cx, int16_t cy, int16_t radius, uint8_t colour, int8_t mode, int16_t minx,
               int16_t miny, int16_t maxx, int16_t maxy);
float hypotenuse(float x1, float y1, float x2, float y2);

// Flood fill of the 4-connected patch around the seed, inside area (corners included, kept on
// the screen) only. When painted is given, it grows to hold every pixel the fill paints.
void spill(int16_t spillx, int16_t spilly, int16_t spillcolour, boundstype area,
           boundstype* painted = nullptr);
// Four corners; rows from the top corner to one above the bottom corner.
void drawpoly(const int16_t* x, const int16_t* y, uint8_t colour, int8_t mode);

} // namespace muralo
