// PNG files in the browser build: libpng is not there (emscripten's port of it needs a download),
// so the PNG functions of pictures/png.h refuse every file here. Raw pictures and palettes work
// as on the desktop; the desktop build and its converter read and write PNG.
#include "pictures/png.h"

namespace muralo {

std::vector<uint8_t> picture_to_png(const uint8_t*, const palettetype&, int, bool) {
    return {};
}

std::vector<uint8_t> rgb_to_png(const uint8_t*, int, int) {
    return {};
}

png_result png_to_picture(const uint8_t*, std::size_t, const palettetype&, png_picture&) {
    return PNG_DAMAGED;
}

const char* png_result_text(png_result) {
    return "PNG files cannot be read in the browser";
}

} // namespace muralo
