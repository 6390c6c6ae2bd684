// Display mode, the frame buffer of mode 19 and its pixel and rectangle primitives.
#include <algorithm>
#include <cstring>

#include <muralo/graphics.h>
#include <muralo/helpers.h>
#include <muralo/pc.h>

#include "graphics/write_mode.h"

namespace muralo {

uint8_t* vmem = pc::linear(0xA000, 0);

namespace {

int16_t clamp16(int16_t v, int16_t lo, int16_t hi) {
    // Raise first, then lower: with lo > hi the value ends on hi, as the limit tests run.
    if (v < lo) v = lo;
    if (v > hi) v = hi;
    return v;
}

template <int M> void fill_rows(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t c) {
    for (int32_t y = y1; y <= y2; ++y) {
        uint8_t* row = vmem + y * screen_width;
        for (int32_t x = x1; x <= x2; ++x)
            combine_as<M>(row[x], c);
    }
}

// Both corners already clamped and ordered.
void fill_rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t c, int8_t mode) {
    if (mode == 4) {
        std::memset(vmem + y1 * screen_width + x1, c, static_cast<size_t>(x2 - x1 + 1));
        std::memset(vmem + y2 * screen_width + x1, c, static_cast<size_t>(x2 - x1 + 1));
        for (int32_t y = y1; y <= y2; ++y) {
            vmem[y * screen_width + x1] = c;
            vmem[y * screen_width + x2] = c;
        }
        return;
    }
    with_write_mode(mode, [&]<int M>() { fill_rows<M>(x1, y1, x2, y2, c); });
}

} // namespace

void initscrn(int8_t mode) {
    interrupt_al(0x10, 0x00, static_cast<uint8_t>(mode));
}

uint8_t csmode() {
    return interrupt_al(0x10, 0x0F);
}

void cls() {
    std::memset(vmem, 0, screen_width * screen_height);
}

void putpixel(int16_t x, int16_t y, uint8_t colour, int8_t mode) {
    if (x < 0 || x > screen_right || y < 0 || y > screen_bottom) return;
    combine(vmem[y * screen_width + x], colour, mode);
}

int8_t getpixel(int16_t x, int16_t y) {
    if (x < 0 || x > screen_right || y < 0 || y > screen_bottom) return 0;
    return static_cast<int8_t>(vmem[y * screen_width + x]);
}

void hline(int16_t x1, int16_t x2, int16_t y, uint8_t colour, int8_t mode) {
    // Callers keep code 0 on the screen; the clip only guards the frame buffer and changes
    // nothing for runs that obey that rule. Off-screen points of other codes are skipped anyway.
    if (y < 0 || y > screen_bottom) return;
    const int32_t from = std::max<int32_t>(x1, 0);
    const int32_t to = std::min<int32_t>(x2, screen_right);
    if (from > to) return;
    uint8_t* row = vmem + y * screen_width;
    if (mode == 0) {
        std::memset(row + from, colour, static_cast<size_t>(to - from + 1));
        return;
    }
    for (int32_t x = from; x <= to; ++x)
        combine(row[x], colour, mode);
}

void box(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour, int8_t mode) {
    x1 = clamp16(x1, 0, screen_right);
    x2 = clamp16(x2, 0, screen_right);
    y1 = clamp16(y1, 0, screen_bottom);
    y2 = clamp16(y2, 0, screen_bottom);
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    fill_rect(x1, y1, x2, y2, static_cast<uint8_t>(colour & 0xFF), mode);
}

void limbox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour, int8_t mode,
            int16_t minx, int16_t miny, int16_t maxx, int16_t maxy) {
    // Callers keep the limits on the screen; bringing them onto it guards the frame buffer
    // and changes nothing for limits that obey that rule.
    minx = clamp16(minx, 0, screen_right);
    maxx = clamp16(maxx, 0, screen_right);
    miny = clamp16(miny, 0, screen_bottom);
    maxy = clamp16(maxy, 0, screen_bottom);
    x1 = clamp16(x1, minx, maxx);
    x2 = clamp16(x2, minx, maxx);
    y1 = clamp16(y1, miny, maxy);
    y2 = clamp16(y2, miny, maxy);
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    fill_rect(x1, y1, x2, y2, static_cast<uint8_t>(colour & 0xFF), mode);
}

} // namespace muralo
