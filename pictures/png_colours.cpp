// The parts of PNG support that need no PNG library: mapping a colour to the nearest of a
// palette, and the words for a result. Every build has them, whichever codec it reads PNGs with.
#include <climits>

#include "pictures/png.h"

namespace muralo {

uint8_t nearest_colour(uint8_t red, uint8_t green, uint8_t blue, const palettetype& colours) {
    int best = 0;
    int32_t best_distance = INT32_MAX;
    for (int n = 0; n < 256; ++n) {
        const colourtype& c = colours.colour[n];
        const int32_t dr = to_8bit(c.red) - red;
        const int32_t dg = to_8bit(c.green) - green;
        const int32_t db = to_8bit(c.blue) - blue;
        const int32_t distance = dr * dr + dg * dg + db * db;
        if (distance < best_distance) {
            best = n;
            best_distance = distance;
        }
    }
    return static_cast<uint8_t>(best);
}

const char* png_result_text(png_result result) {
    switch (result) {
    case PNG_READ:
        return "read";
    case PNG_DAMAGED:
        return "damaged or not a PNG";
    case PNG_TOO_LARGE:
        return "larger than 255 x 255";
    }
    return "unknown";
}

} // namespace muralo
