// The display mode, the frame buffer and the drawing primitives: pixels, runs, rectangles,
// lines, circles, flood fill and four-cornered polygons.
//
// Coordinates are screen pixels of mode 19, x 0..319 from the left and y 0..199 from the top,
// as 16-bit signed numbers; anything may be passed, and each call says what it does with points
// off the screen. Every drawing call takes its coordinates first, then the colour (an index
// into the 256 colour registers, see <muralo/palettes.h>), then the write mode, which says how
// the new colour s meets the byte d already on the screen:
//
//   0 copy       d = s
//   1 XOR        d = d ^ s        (drawing the same thing twice restores the screen)
//   2 OR         d = d | s
//   3 AND        d = d & s
//   4 skip zero  d = s unless s is 0 (colour 0 is transparent); box and circle outline instead
//   5 onto zero  d = s only where d is 0
//   6 add        d = (d + s) mod 256
//   any other value (7..127, negative) draws nothing.
//
// Drawing shows at once: there is no back buffer and nothing to flip. Nothing here hides the
// mouse pointer; the host draws it over the screen, never into the frame buffer.
#pragma once

#include <cstdint>

#include <muralo/pc.h>

namespace muralo {

// A rectangle of screen pixels, corners included; empty while right < left.
struct boundstype {
    int16_t left, top, right, bottom;
};
// The empty rectangle that widen grows from.
inline constexpr boundstype no_bounds{pc::screen_width, pc::screen_height, -1, -1};

// Grows b to hold the run from x1 to x2 (x1 <= x2) on row y.
inline void widen(boundstype& b, int16_t x1, int16_t x2, int16_t y) {
    if (x1 < b.left) b.left = x1;
    if (x2 > b.right) b.right = x2;
    if (y < b.top) b.top = y;
    if (y > b.bottom) b.bottom = y;
}

using pc::screen_bottom;
using pc::screen_height;
using pc::screen_right;
using pc::screen_width;
// The frame buffer of mode 19: screen_width x screen_height bytes, row by row, pixel (x, y) at
// vmem[y * screen_width + x]. Reading and writing it directly is as good as the calls below.
extern uint8_t* vmem;

// Sets the display mode through the video BIOS (int 10h, function 00h): 19 for 320 x 200 in 256
// colours, which clears the screen to colour 0 and loads the standard palette; 3 for the text
// mode, which a program puts back before it ends. Other modes switch the display off.
void initscrn(int8_t mode);
// The display mode in force (int 10h, function 0Fh): keep it at the start, give it back to
// initscrn at the end.
uint8_t csmode();
// Every pixel to colour 0.
void cls();

// One pixel in a write mode; a point off the screen is skipped.
void putpixel(int16_t x, int16_t y, uint8_t colour, int8_t mode);
// The colour of one pixel as a signed byte (colours 128..255 come back negative: compare it
// as uint8_t); 0 for a point off the screen.
int8_t getpixel(int16_t x, int16_t y);
// The run from (x1, y) to (x2, y), both ends included; nothing when x2 < x1. Off-screen pixels
// are skipped.
void hline(int16_t x1, int16_t x2, int16_t y, uint8_t colour, int8_t mode);
// A filled rectangle, corners in either order and included, with the low 8 bits of colour.
// Each corner is first clamped onto the screen by itself, so a rectangle wholly off one side
// is drawn as a line along that edge. Mode 4 draws the rectangle's outline in copy instead of
// filling it.
void box(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour, int8_t mode);
// box with its corners clamped into the limit rectangle minx..maxx x miny..maxy (inclusive)
// instead of the screen. The limits must lie on the screen: they are not checked.
void limbox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour, int8_t mode,
            int16_t minx, int16_t miny, int16_t maxx, int16_t maxy);

// A straight line from (x1, y1) to (x2, y2), both ends included, one pixel on every step of the
// longer axis, each pixel once (so XOR twice removes it). The pixels between the ends depend on
// the direction drawn. Points off the screen are skipped.
void line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, int8_t mode);
// A filled disc about (cx, cy) in columns cx - r .. cx + r, each pixel combined once by the
// write mode; mode 4 draws its outline in copy instead. A radius below 1 is negated, 0 taken as
// 1 (a 3 x 3 square). The filled disc is drawn column by column through box, so a
// column off the screen lands on the screen's edge column; the outline skips what is off it.
// Radii up to 181 are exact (the arithmetic is 16-bit).
void circle(int16_t cx, int16_t cy, int16_t radius, uint8_t colour, int8_t mode);
// circle inside the limit rectangle minx..maxx x miny..maxy (inclusive, on the screen): filled
// columns through limbox, outline pixels outside the limits skipped.
void limcircle(int16_t cx, int16_t cy, int16_t radius, uint8_t colour, int8_t mode, int16_t minx,
               int16_t miny, int16_t maxx, int16_t maxy);
// The distance from (x1, y1) to (x2, y2).
float hypotenuse(float x1, float y1, float x2, float y2);

// Flood fill: every pixel inside area (corners included; what lies off the screen is cut away)
// joined to the seed by horizontal and vertical steps over the seed's colour takes
// spillcolour's low 8 bits; diagonal neighbours do not join, nothing outside area is read or
// written. Nothing happens when the seed lies outside area or already has the colour. When
// painted is given, it grows (widen) to hold every pixel painted. Any size of patch: the
// pending runs are kept on the heap, not the stack.
void spill(int16_t spillx, int16_t spilly, int16_t spillcolour, boundstype area,
           boundstype* painted = nullptr);
// A filled four-cornered polygon: x[0..3], y[0..3] in order round its edge (either way, convex
// or not). Each row from the top corner down to one above the bottom corner is filled between
// the leftmost and the rightmost crossing of its edges, in the write mode; rows and runs are
// clipped to the screen, horizontal edges skipped.
void drawpoly(const int16_t* x, const int16_t* y, uint8_t colour, int8_t mode);

} // namespace muralo
