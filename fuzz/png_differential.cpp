// The page's PNG codec (host/web/web_png_*.cpp, here on the system's zlib, which pako ports)
// against libpng's (pictures/png.cpp): on every input both readers give the same result, and
// for an image read the same pixels, colours and frames chunk, and both writers write it as
// the same bytes. Each input is tried as it is and again with every chunk's CRC made right, so
// that changes to the chunks reach the checks and the decoding behind the CRCs.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <muralo/palettes.h>
#include <muralo/png.h>

#include "fuzz/fuzz_support.h"
#include "host/web/web_png.h"
#include "host/web/web_zlib.h"

namespace {

const muralo::palettetype& standard_colours() {
    static const muralo::palettetype standard = [] {
        fuzz::fresh_screen();
        muralo::palettetype p;
        p.read();
        return p;
    }();
    return standard;
}

// Sheets may be wider than pictures: the limits are a sheet's, kept small enough to stay quick.
constexpr uint32_t max_side = 1024;
constexpr uint64_t max_pixels = 1u << 18;

void compare(const uint8_t* data, std::size_t size, bool transparent) {
    muralo::png_image desktop, page;
    const muralo::png_result d =
        muralo::png_to_image(data, size, standard_colours(), max_side, max_pixels, desktop);
    const muralo::png_result p =
        host_web::png_to_image(data, size, standard_colours(), max_side, max_pixels, page);
    if (d != p) std::abort();
    if (d != muralo::PNG_READ) return;
    if (desktop.width != page.width || desktop.height != page.height ||
        desktop.pixels != page.pixels || desktop.frames != page.frames ||
        desktop.numcolours != page.numcolours ||
        std::memcmp(&desktop.colours, &page.colours, sizeof page.colours) != 0)
        std::abort();
    if (muralo::image_to_png(desktop, 1, transparent) !=
        host_web::image_to_png(desktop, 1, transparent))
        std::abort();
}

// The input with the CRC of every chunk that lies whole in it computed afresh.
std::vector<uint8_t> with_right_crcs(const uint8_t* data, std::size_t size) {
    std::vector<uint8_t> out(data, data + size);
    std::size_t at = 8;
    while (size >= at + 12) {
        const std::size_t length = uint32_t{out[at]} << 24 | uint32_t{out[at + 1]} << 16 |
                                   uint32_t{out[at + 2]} << 8 | out[at + 3];
        if (length > size - at - 12) break;
        const uint32_t crc = host_web::crc32(out.data() + at + 4, length + 4);
        for (int k = 0; k < 4; ++k)
            out[at + 8 + length + static_cast<std::size_t>(k)] =
                static_cast<uint8_t>(crc >> (24 - 8 * k));
        at += length + 12;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const bool transparent = size % 2 == 1;
    compare(data, size, transparent);
    const std::vector<uint8_t> fixed = with_right_crcs(data, size);
    if (!std::equal(fixed.begin(), fixed.end(), data)) compare(fixed.data(), size, transparent);
    return 0;
}
