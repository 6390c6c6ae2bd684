// The page's PNG codec, behind <muralo/png.h> in the page (web_png_api.cpp) and under these
// names beside libpng's in the native builds that compare the two: the same calls, the same
// results. The chunk layer is ours and does what libpng does; deflate and inflate are zlib's
// (web_zlib.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <muralo/png.h>

namespace host_web {

std::vector<uint8_t> image_to_png(const muralo::png_image& image, int scale = 1,
                                  bool transparent = false);
bool indexed_png_to_fd(int fd, const uint8_t* pixels, uint32_t width, uint32_t height,
                       const muralo::palettetype& colours, muralo::png_arena& arena,
                       const uint8_t* frames = nullptr, std::size_t frames_size = 0);
std::vector<uint8_t> rgb_to_png(const uint8_t* rgb, int width, int height);
muralo::png_result png_to_image(const uint8_t* data, std::size_t size,
                                const muralo::palettetype& current, uint32_t max_side,
                                uint64_t max_pixels, muralo::png_image& result);

namespace png_format {

inline constexpr uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

inline constexpr uint32_t name(const char (&s)[5]) {
    return uint32_t{static_cast<uint8_t>(s[0])} << 24 | uint32_t{static_cast<uint8_t>(s[1])} << 16 |
           uint32_t{static_cast<uint8_t>(s[2])} << 8 | static_cast<uint8_t>(s[3]);
}

inline uint32_t big_endian(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}
inline void put_big_endian(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

// How libpng sizes a zlib stream of data_size bytes (its defaults): deflate's window is
// narrowed for small images, and the first IDAT's header then declares the smallest window
// that covers the data.
int window_bits_for(std::size_t data_size);
void narrow_declared_window(uint8_t* zlib_header, std::size_t data_size);

} // namespace png_format

} // namespace host_web
