// The PNG reader as "Load" and png2pic call it, mapping to the standard colours; whatever it
// reads must come back the same through the PNG writer.
#include <cstdlib>
#include <cstring>

#include <muralo/palettes.h>
#include <muralo/png.h>

#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const muralo::palettetype& standard = fuzz::standard_colours();
    muralo::png_picture got;
    if (muralo::png_to_picture(data, size, standard, got) != muralo::PNG_READ) return 0;
    const std::vector<uint8_t> png = muralo::picture_to_png(got.picture.data(), got.colours);
    muralo::png_picture again;
    if (muralo::png_to_picture(png.data(), png.size(), standard, again) != muralo::PNG_READ ||
        again.picture != got.picture ||
        std::memcmp(&again.colours, &got.colours, sizeof got.colours) != 0)
        std::abort();
    return 0;
}
