// Picture buffers: copying screen rectangles in and out, tiled repainting, and picture files.
#include <algorithm>
#include <cstdio>

#include <muralo/graphics.h>
#include <muralo/pictures.h>

#include "graphics/write_mode.h"

namespace muralo {

namespace {

// The visible part of the picture only; the source index still steps over the clipped
// pixels, so what shows is the right part of the picture.
template <int M>
void put_rows(int32_t x1, int32_t y1, int32_t w, int32_t h, const uint8_t* pixels) {
    const int32_t i0 = std::max<int32_t>(0, -x1);
    const int32_t i1 = std::min<int32_t>(w, screen_width - x1);
    const int32_t j0 = std::max<int32_t>(0, -y1);
    const int32_t j1 = std::min<int32_t>(h, screen_height - y1);
    for (int32_t j = j0; j < j1; ++j) {
        const int32_t y = y1 + j;
        uint8_t* row = vmem + (y << 8) + (y << 6);
        const uint8_t* src = pixels + j * w;
        for (int32_t i = i0; i < i1; ++i)
            combine_as<M>(row[x1 + i], src[i]);
    }
}

int32_t clamp32(int32_t v, int32_t lo, int32_t hi) {
    return std::min(std::max(v, lo), hi);
}

// Floor modulo: a tile index before the picture wraps round to its far end.
int32_t wrap(int32_t v, int32_t n) {
    const int32_t r = v % n;
    return r < 0 ? r + n : r;
}

} // namespace

void get(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t* picture) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    picture[0] = static_cast<uint8_t>(x2 - x1 + 1);
    picture[1] = static_cast<uint8_t>(y2 - y1 + 1);
    uint8_t* out = picture + 2;
    for (int32_t y = y1; y <= y2; ++y) {
        for (int32_t x = x1; x <= x2; ++x) {
            const bool on = x >= 0 && x < screen_width && y >= 0 && y < screen_height;
            *out++ = on ? vmem[y * screen_width + x] : 0;
        }
    }
}

void put(int16_t x1, int16_t y1, const uint8_t* picture, int8_t mode) {
    const int32_t w = picture[0];
    const int32_t h = picture[1];
    const uint8_t* pixels = picture + 2;
    if (mode == 6) return; // no add mode for pictures
    with_write_mode(mode, [&]<int M>() { put_rows<M>(x1, y1, w, h, pixels); });
}

void erase(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t xoffset, int16_t yoffset,
           const uint8_t* pic) {
    const int32_t w = pic[0];
    const int32_t h = pic[1];
    if (w == 0 || h == 0) return; // the tile size is a divisor
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const int32_t left = clamp32(x1, 0, screen_right), right = clamp32(x2, 0, screen_right);
    const int32_t top = clamp32(y1, 0, screen_bottom), bottom = clamp32(y2, 0, screen_bottom);
    for (int32_t y = top; y <= bottom; ++y) {
        // The sums are 16-bit ints; floor modulo keeps a negative one inside
        // the tile instead of reading before it.
        const int32_t cy = wrap(static_cast<int16_t>(y + yoffset), h);
        const uint8_t* tile_row = pic + 2 + w * cy;
        uint8_t* row = vmem + y * screen_width;
        for (int32_t x = left; x <= right; ++x)
            row[x] = tile_row[wrap(static_cast<int16_t>(x + xoffset), w)];
    }
}

void savepic(const uint8_t* image, int16_t arraysize, const char* filename) {
    FILE* f = std::fopen(filename, "wb");
    if (f == nullptr) return;
    int32_t count = image[0] * image[1] + 2;
    if (arraysize < count) count = std::max<int32_t>(arraysize, 0);
    if (count > 0) std::fwrite(image, 1, static_cast<size_t>(count), f);
    std::fclose(f);
}

void loadpic(uint8_t* image, int16_t arraysize, const char* filename) {
    FILE* f = std::fopen(filename, "rb");
    if (f == nullptr) return;
    // A failed read gives EOF, whose low 8 bits are 255. The header is read whole, but only
    // the bytes the buffer can hold are stored.
    const auto w = static_cast<uint8_t>(std::fgetc(f));
    const auto h = static_cast<uint8_t>(std::fgetc(f));
    if (arraysize > 0) image[0] = w;
    if (arraysize > 1) image[1] = h;
    int32_t size = w * h + 2;
    if (arraysize < size) size = arraysize;
    if (size > 2) {
        const size_t got = std::fread(image + 2, 1, static_cast<size_t>(size - 2), f);
        static_cast<void>(got); // a short file leaves the rest of the buffer as it was
    }
    std::fclose(f);
}

bool whole_picture_file(std::span<const uint8_t> bytes) {
    return bytes.size() >= 2 && bytes.size() == std::size_t{bytes[0]} * bytes[1] + 2;
}

} // namespace muralo
