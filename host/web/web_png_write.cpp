// Writing PNGs in the page as libpng writes them with the desktop's settings: the same chunks
// (a sheet's frames chunk after the palette and tRNS, where libpng puts an unknown chunk),
// rows unfiltered (libpng's choice for indexed images), deflated by zlib at its default level
// with libpng's window, and cut into IDAT chunks of libpng's 8 KB.
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "host/web/web_png.h"
#include "host/web/web_zlib.h"

namespace host_web {

namespace png_format {

int window_bits_for(std::size_t data_size) {
    int bits = 15;
    if (data_size <= 16384) {
        // Deflate needs 262 bytes of look-ahead beyond the data in its window.
        for (unsigned half = 1u << (bits - 1); data_size + 262 <= half; half >>= 1)
            --bits;
    }
    return bits;
}

void narrow_declared_window(uint8_t* header, std::size_t data_size) {
    if (data_size > 16384) return;
    unsigned cmf = header[0];
    if ((cmf & 0x0f) != 8 || (cmf & 0xf0) > 0x70) return;
    unsigned cinfo = cmf >> 4;
    unsigned half = 1u << (cinfo + 7);
    if (data_size > half) return;
    do {
        half >>= 1;
        --cinfo;
    } while (cinfo > 0 && data_size <= half);
    cmf = (cmf & 0x0f) | (cinfo << 4);
    header[0] = static_cast<uint8_t>(cmf);
    // The check bits make the header a multiple of 31 again; the level bits stay.
    unsigned flg = header[1] & 0xe0u;
    flg += 0x1f - ((cmf << 8) + flg) % 0x1f;
    header[1] = static_cast<uint8_t>(flg);
}

} // namespace png_format

namespace {

using namespace png_format;

constexpr std::size_t idat_size = 8192; // libpng's zlib buffer, one IDAT chunk when full
constexpr int default_level = 6;        // zlib's Z_DEFAULT_COMPRESSION
constexpr int mem_level = 8;

void put_chunk(std::vector<uint8_t>& out, const char (&type)[5], const uint8_t* data,
               std::size_t size) {
    put_big_endian(out, static_cast<uint32_t>(size));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    put_big_endian(out, crc32(out.data() + start, out.size() - start));
}

// width x height pixels of `channels` bytes (1: indices, 3: RGB), each scale x scale.
std::vector<uint8_t> encode(const uint8_t* pixels, uint32_t width, uint32_t height, int channels,
                            int scale, const std::vector<uint8_t>& plte, bool transparent,
                            const std::vector<uint8_t>& frames = {}) {
    const auto s = static_cast<uint32_t>(scale);
    const std::size_t ch = static_cast<std::size_t>(channels);
    std::vector<uint8_t> raw;
    raw.reserve((std::size_t{width} * s * ch + 1) * height * s);
    for (uint32_t y = 0; y < height * s; ++y) {
        raw.push_back(0); // no filter
        const uint8_t* row = pixels + std::size_t{y / s} * width * ch;
        for (uint32_t x = 0; x < width * s; ++x)
            raw.insert(raw.end(), row + (x / s) * ch, row + (x / s + 1) * ch);
    }
    std::vector<uint8_t> z =
        deflate_zlib(raw.data(), raw.size(), default_level, window_bits_for(raw.size()), mem_level,
                     zlib_default_strategy);
    if (z.size() < 2) return {};
    narrow_declared_window(z.data(), raw.size());

    std::vector<uint8_t> ihdr;
    put_big_endian(ihdr, width * s);
    put_big_endian(ihdr, height * s);
    ihdr.insert(ihdr.end(), {8, static_cast<uint8_t>(channels == 1 ? 3 : 2), 0, 0, 0});
    std::vector<uint8_t> out(signature, signature + 8);
    put_chunk(out, "IHDR", ihdr.data(), ihdr.size());
    if (!plte.empty()) put_chunk(out, "PLTE", plte.data(), plte.size());
    const uint8_t opaque_after_zero = 0; // one entry: colour 0 transparent, the rest opaque
    if (transparent) put_chunk(out, "tRNS", &opaque_after_zero, 1);
    if (!frames.empty()) put_chunk(out, muralo::frames_chunk_type, frames.data(), frames.size());
    for (std::size_t at = 0; at < z.size(); at += idat_size)
        put_chunk(out, "IDAT", z.data() + at, std::min(idat_size, z.size() - at));
    put_chunk(out, "IEND", nullptr, 0);
    return out;
}

std::vector<uint8_t> plte_of(const muralo::palettetype& colours) {
    std::vector<uint8_t> plte;
    for (int n = 0; n < 256; ++n)
        plte.insert(plte.end(), {muralo::to_8bit(colours.colour[n].red),
                                 muralo::to_8bit(colours.colour[n].green),
                                 muralo::to_8bit(colours.colour[n].blue)});
    return plte;
}

} // namespace

std::vector<uint8_t> image_to_png(const muralo::png_image& image, int scale, bool transparent) {
    if (image.width == 0 || image.height == 0 || scale < 1 || scale > muralo::max_png_scale ||
        image.pixels.size() != std::size_t{image.width} * image.height)
        return {};
    return encode(image.pixels.data(), image.width, image.height, 1, scale, plte_of(image.colours),
                  transparent, image.frames);
}

// The page has no signals to write from, so the heap serves here and the arena goes unused.
bool indexed_png_to_fd(int fd, const uint8_t* pixels, uint32_t width, uint32_t height,
                       const muralo::palettetype& colours, muralo::png_arena&,
                       const uint8_t* frames, std::size_t frames_size) {
    if (width == 0 || height == 0 || width > muralo::max_heapless_png_width) return false;
    const std::vector<uint8_t> png =
        encode(pixels, width, height, 1, 1, plte_of(colours), false,
               frames == nullptr ? std::vector<uint8_t>{}
                                 : std::vector<uint8_t>(frames, frames + frames_size));
    std::size_t at = 0;
    while (at < png.size()) {
        const ssize_t n = ::write(fd, png.data() + at, png.size() - at);
        if (n <= 0) return false;
        at += static_cast<std::size_t>(n);
    }
    return !png.empty();
}

// Unfiltered, where libpng would choose a filter for each row: the page writes no true-colour
// PNGs (the screenshots of the script host are the desktop's), so this stays the simple form.
std::vector<uint8_t> rgb_to_png(const uint8_t* rgb, int width, int height) {
    if (width < 1 || height < 1) return {};
    return encode(rgb, static_cast<uint32_t>(width), static_cast<uint32_t>(height), 3, 1, {},
                  false);
}

} // namespace host_web
