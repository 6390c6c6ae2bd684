// <muralo/png.h> in the page, and in test_web_png, which holds the page's codec to the unit
// tests of libpng's. The picture-buffer forms (png_colours.cpp) are built on these.
#include "host/web/web_png.h"

namespace muralo {

std::vector<uint8_t> image_to_png(const png_image& image, int scale, bool transparent) {
    return host_web::image_to_png(image, scale, transparent);
}

bool indexed_png_to_fd(int fd, const uint8_t* pixels, uint32_t width, uint32_t height,
                       const palettetype& colours, png_arena& arena, const uint8_t* frames,
                       std::size_t frames_size) {
    return host_web::indexed_png_to_fd(fd, pixels, width, height, colours, arena, frames,
                                       frames_size);
}

std::vector<uint8_t> rgb_to_png(const uint8_t* rgb, int width, int height) {
    return host_web::rgb_to_png(rgb, width, height);
}

png_result png_to_image(const uint8_t* data, std::size_t size, const palettetype& current,
                        uint32_t max_side, uint64_t max_pixels, png_image& result) {
    return host_web::png_to_image(data, size, current, max_side, max_pixels, result);
}

} // namespace muralo
