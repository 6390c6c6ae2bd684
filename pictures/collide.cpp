// Collision test of two pictures at screen positions: by bounding rectangles or by solid pixels.
#include <algorithm>

#include <muralo/pictures.h>

namespace muralo {

int8_t touching(int16_t x1, int16_t y1, const uint8_t* pic1, int16_t x2, int16_t y2,
                const uint8_t* pic2, int8_t mode) {
    // Sums in 32 bits: positions need not lie on the screen and may sit near the 16-bit ends.
    const int32_t w1 = pic1[0], h1 = pic1[1], w2 = pic2[0], h2 = pic2[1];
    if (x2 > x1 + w1) return 0;
    if (x2 + w2 < x1) return 0;
    if (y2 > y1 + h1) return 0;
    if (y2 + h2 < y1) return 0;
    if (mode == 0) return 1;
    // Only the columns and rows covered by both pictures can hold a pair of solid pixels.
    const int32_t left = std::max<int32_t>(x1, x2), right = std::min<int32_t>(x1 + w1, x2 + w2);
    const int32_t top = std::max<int32_t>(y1, y2), bottom = std::min<int32_t>(y1 + h1, y2 + h2);
    int8_t returnval = 0;
    for (int32_t x = left; x < right; ++x) {
        for (int32_t y = top; y < bottom; ++y) {
            const uint8_t p1 = pic1[2 + (y - y1) * w1 + (x - x1)];
            const uint8_t p2 = pic2[2 + (y - y2) * w2 + (x - x2)];
            if (p1 != 0 && p2 != 0) returnval = 1;
        }
    }
    return returnval;
}

} // namespace muralo
