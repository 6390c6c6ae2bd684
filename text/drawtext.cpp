// Text drawing: one glyph straight into the frame buffer in a write mode, and strings of glyphs
// with a pen that obeys backspace, tab, line feed, vertical tab and carriage return.
#include <muralo/text.h>

#include <algorithm>
#include <cstring>

#include <muralo/graphics.h>

#include "graphics/write_mode.h"

namespace muralo {

namespace {

// One glyph pixel onto the frame buffer byte p in the reduced mode r: the pixel stands for
// colour when set and 0 when clear, combined as any write mode combines a colour, except that
// mode 4 tests the glyph pixel, not the colour, so a set pixel in colour 0 is still written.
void combine_glyph_pixel(uint8_t& p, bool set, uint8_t colour, int8_t r) {
    if (r == 4) {
        if (set) p = colour;
        return;
    }
    combine(p, set ? colour : 0, r);
}

} // namespace

void putfont(int16_t x1, int16_t y1, const uint8_t* picture, uint8_t colour, int8_t mode) {
    uint8_t w = picture[0];
    uint8_t h = picture[1];
    // The ends are formed in 32 bits: in 16, a glyph of width 0 at x1 = -32768 would end at
    // 32767 and walk 65,536 columns past its pixels. A glyph with no pixels draws nothing.
    const int x2 = x1 + w - 1;
    const int y2 = y1 + h - 1;
    // A truncating remainder keeps the sign of mode; negative results draw nothing.
    const int8_t r = static_cast<int8_t>(mode % 7);
    if (r < 0) return;
    const uint8_t* pixel = picture + 2;
    // Off-screen pixels still use up their glyph bytes, so what shows is the glyph's own part.
    for (int y = y1; y <= y2; y++, pixel += w) {
        if (y < 0 || y >= screen_height) continue;
        uint8_t* row = vmem + y * screen_width;
        for (int x = std::max(x1, int16_t{0}); x <= x2 && x < screen_width; x++)
            combine_glyph_pixel(row[x], pixel[x - x1] != 0, colour, r);
    }
}

void drawtext(int16_t x, int16_t y, const char* string, uint8_t colour, int8_t mode) {
    if (font == nullptr) return;
    size_t length = std::strlen(string);
    int16_t initx = x;
    size_t n = 0;
    while (n < length) {
        for (bool control = true; control && n < length;) {
            switch (string[n]) {
            case 8:
                x = static_cast<int16_t>(x - xfontsize);
                break;
            case 9:
                x = static_cast<int16_t>(x + 4 * xfontsize);
                break;
            case 10:
                y = static_cast<int16_t>(y + yfontsize);
                break;
            case 11:
                y = static_cast<int16_t>(y + 4 * yfontsize);
                break;
            case 13:
                x = initx;
                y = static_cast<int16_t>(y + yfontsize);
                break;
            default:
                control = false;
                break;
            }
            if (control) n++;
        }
        if (n >= length) return;
        putfont(x, y, font[static_cast<uint8_t>(string[n])], colour, mode);
        x = static_cast<int16_t>(x + xfontsize);
        n++;
    }
}

} // namespace muralo
