// The toolkit's picture loader, then every blit run on what it loaded. The loader reads the
// file as loadpic does; the bytes past the picture, which the loader leaves unread, choose where
// and how the blits draw, so the fuzzer steers them too.
#include <cmath>
#include <cstdint>
#include <cstring>

#include <muralo/pictures.h>

#include "fuzz/fuzz_support.h"

namespace {

// The largest buffer a 16-bit arraysize can name.
constexpr int16_t capacity = 32767;
uint8_t image[capacity];
uint8_t second[capacity];

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const bool ready = (fuzz::fresh_screen(), true);
    static_cast<void>(ready);
    std::memset(image, 0, 2);
    muralo::loadpic(image, capacity, fuzz::input_file(data, size));
    const int w = image[0], h = image[1];
    // A header promising more than the buffer holds must not be drawn (the loader's contract).
    if (w * h + 2 > capacity) return 0;
    const std::size_t used = std::min<std::size_t>(size, static_cast<std::size_t>(w * h + 2));
    const uint8_t* p = data + used;
    const std::size_t n = size - used;
    using fuzz::param16;
    using fuzz::param8;

    const int16_t x = param16(p, n, 0), y = param16(p, n, 2);
    const auto mode = static_cast<int8_t>(param8(p, n, 4));
    muralo::put(x, y, image, mode);
    // get fills as many bytes as its rectangle has: read back the picture's own rectangle, where
    // its far corner is still a 16-bit coordinate.
    if (w > 0 && h > 0 && x + w - 1 <= INT16_MAX && y + h - 1 <= INT16_MAX)
        muralo::get(x, y, static_cast<int16_t>(x + w - 1), static_cast<int16_t>(y + h - 1), second);
    muralo::erase(x, y, param16(p, n, 5), param16(p, n, 7), param16(p, n, 9), param16(p, n, 11),
                  image);

    // Factors from -8 to 8 in sixteenths, zero and negatives included.
    const float xscale = static_cast<int8_t>(param8(p, n, 13)) / 16.0f;
    const float yscale = static_cast<int8_t>(param8(p, n, 14)) / 16.0f;
    muralo::scaleput(x, y, xscale, yscale, image, mode);

    const float angle = param16(p, n, 15) * static_cast<float>(M_PI / 128);
    const float scale = static_cast<int8_t>(param8(p, n, 17)) / 32.0f;
    const int16_t xo = param16(p, n, 18), yo = param16(p, n, 20);
    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    muralo::calcrotarea(x, y, xo, yo, angle, scale, image, &x1, &y1, &x2, &y2);
    muralo::rotput(x, y, xo, yo, angle, scale, image, mode);
    muralo::roterase(x1, y1, x2, y2, x, y, angle, scale, image);

    muralo::touching(x, y, image, param16(p, n, 22), param16(p, n, 24), image,
                     static_cast<int8_t>(param8(p, n, 26)));
    return 0;
}
