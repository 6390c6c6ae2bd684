// Picture buffers and the blits that copy, draw, tile, scale, rotate and compare them.
//
// A picture buffer is a width byte w, a height byte h (both 0..255) and then w x h colour
// bytes, row by row from the top, each row from the left: pixel (i, j) is byte 2 + j * w + i.
// The caller owns every buffer (nothing here allocates). Colour 0 is the transparent colour of
// write mode 4. A picture file holds exactly those bytes, as the editor saves its pictures.
//
// Pictures draw in the write modes of <muralo/graphics.h>, each picture pixel as the colour;
// what each call takes is said at it. Pixels off the screen are clipped, never wrapped. None of
// these calls hides the mouse pointer.
//
// Angles are radians as floats; a positive angle turns from the +x axis towards +y, which on
// the screen (y down) is clockwise. The rotated blits work in 16-bit fixed point: exact while
// every distance from the pivot, in picture pixels, lies within -512..511.
#pragma once

#include <cstdint>
#include <span>

namespace muralo {

// Copies the screen rectangle with corners (x1, y1) and (x2, y2), given in either order and
// both included, into picture, which must hold (|x2 - x1| + 1) * (|y2 - y1| + 1) + 2 bytes.
// Pixels off the screen are stored as 0. Keep the rectangle within 255 x 255: the header
// holds only the low 8 bits of each size.
void get(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t* picture);
// Draws picture with its top-left pixel at (x1, y1) in write mode 0..5 (mode 4 leaves the
// screen alone under colour 0); mode 6 and every other value draw nothing. Clipped to the
// screen, the visible part showing the right pixels.
void put(int16_t x1, int16_t y1, const uint8_t* picture, int8_t mode);
// Repaints the screen rectangle (x1, y1)-(x2, y2) (either order, clamped onto the screen) from
// pic repeated as a tile over the whole screen: screen pixel (x, y) gets tile pixel
// ((x + xoffset) mod w, (y + yoffset) mod h), a plain copy. This is how a sprite is taken off a
// tiled background: erase the rectangle it was drawn in. Offsets scroll the background, either
// way (the tile index wraps below 0 too). An empty tile (0 wide or high) repaints nothing.
void erase(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t xoffset, int16_t yoffset,
           const uint8_t* pic);
// Writes the first w * h + 2 bytes of image (at most arraysize) to the file filename, replacing
// it. A file that cannot be opened is not written, silently.
void savepic(const uint8_t* image, int16_t arraysize, const char* filename);
// Reads the picture file filename into image, whose capacity is arraysize bytes (at least 2):
// the two size bytes, then up to w * h pixels, never more than arraysize in all. A file that
// cannot be opened leaves image alone; a short file leaves the missing pixels as they were and
// one of fewer than two bytes gives sizes of 255. Check the sizes before drawing: a buffer that
// was too small for the file says more pixels than it holds.
void loadpic(uint8_t* image, int16_t arraysize, const char* filename);
// True when bytes are one whole picture file: the two size bytes and exactly the w * h pixels
// they promise, no more and no fewer.
bool whole_picture_file(std::span<const uint8_t> bytes);

// Draws pic with its top-left pixel at (x1, y1), xscale picture columns to a screen column and
// yscale picture rows to a screen row: below 1 enlarges (0.5 doubles), above 1 shrinks (2
// halves). The result is trunc(w / xscale) x trunc(h / yscale) pixels, sampled with the scales
// cut to 1/256. Write modes 0..6, pixel by pixel, clipped to the screen. A scale of 0 or
// below (or not finite) draws nothing. Exact for pictures up to 127 pixels a side.
void scaleput(int16_t x1, int16_t y1, float xscale, float yscale, const uint8_t* pic, int8_t mode);
// The screen rectangle (*x1, *y1)-(*x2, *y2), corners included, that rotput(cx, cy, xoffset,
// yoffset, ang, scale, pic, ...) covers: the bounds of the centres of pic's four corner pixels
// turned and scaled about the pivot. Not clipped to the screen. A scale of 0 is taken as 1.
void calcrotarea(int16_t cx, int16_t cy, int16_t xoffset, int16_t yoffset, float ang, float scale,
                 const uint8_t* pic, int16_t* x1, int16_t* y1, int16_t* x2, int16_t* y2);
// Draws pic turned by ang and enlarged by scale about its pivot: picture pixel (xoffset,
// yoffset) lands on screen point (centerx, centery). At ang 0 and scale 1 it is put at
// (centerx - xoffset, centery - yoffset), in every mode. Write modes 0..6 (mode 4 skips
// colour 0); any other mode draws nothing. A scale of 0 is taken as 1, a negative scale turns
// the picture half round; an angle or scale that is not finite draws nothing. Clipped to the
// screen; screen pixels whose source falls outside the picture are left alone.
void rotput(int16_t centerx, int16_t centery, int16_t xoffset, int16_t yoffset, float ang,
            float scale, const uint8_t* pic, int8_t mode);
// The rotated counterpart of erase: repaints the screen rectangle (x1, y1)-(x2, y2) (x1 <= x2,
// y1 <= y2, clamped onto the screen) from pic tiled over the screen, turned and scaled about the
// screen point (centerx, centery), a plain copy. At ang 0 and scale 1 it repaints as erase with
// offsets 0. The background turns the opposite way from a rotput with the same angle. Reversed
// corners, a scale of 0, an angle or scale that is not finite, or an empty tile repaint nothing.
void roterase(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t centerx, int16_t centery,
              float ang, float scale, const uint8_t* pic);

// Collision test of pic1 with its top-left pixel at (x1, y1) and pic2 at (x2, y2); neither
// needs to be on the screen, and the screen is not read. Mode 0: 1 when the bounding rectangles
// meet, and rectangles that only share an edge or a corner count as meeting. Any other mode:
// 1 when some position is covered by a non-zero pixel of both pictures (colour 0 is empty).
// Otherwise 0. Pictures whose rectangles are apart cost four comparisons.
int8_t touching(int16_t x1, int16_t y1, const uint8_t* pic1, int16_t x2, int16_t y2,
                const uint8_t* pic2, int8_t mode);

} // namespace muralo
