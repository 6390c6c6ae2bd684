// PNGs of every kind for the readers' tests, written by libpng directly (not by the writer
// under test), and a decoder to 8-bit RGBA through libpng's simplified reader.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace pngfixture {

struct pngspec {
    uint32_t width = 1, height = 1;
    int colour_type = PNG_COLOR_TYPE_PALETTE;
    int depth = 8;
    bool interlaced = false;
    std::vector<png_color> plte;
    std::vector<uint8_t> trns_alpha; // indexed: alpha per entry
    bool trns_colour = false;        // grey or RGB: the colour below is transparent
    png_color_16 trns_value{};
    // Rows packed as they are stored: (width x channels x depth + 7) / 8 bytes each.
    std::vector<uint8_t> rows;
};

struct write_state {
    png_structp png;
    png_infop info;
    const pngspec* recipe;
    std::vector<uint8_t>* out;
    std::size_t row_bytes;
};

inline void append(png_structp png, png_bytep bytes, std::size_t n) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), bytes, bytes + n);
}

inline bool run_fixture_write(write_state* w) {
    if (setjmp(png_jmpbuf(w->png))) return false;
    const pngspec& s = *w->recipe;
    png_set_write_fn(w->png, w->out, append, nullptr);
    png_set_IHDR(w->png, w->info, s.width, s.height, s.depth, s.colour_type,
                 s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!s.plte.empty())
        png_set_PLTE(w->png, w->info, s.plte.data(), static_cast<int>(s.plte.size()));
    if (!s.trns_alpha.empty())
        png_set_tRNS(w->png, w->info, s.trns_alpha.data(), static_cast<int>(s.trns_alpha.size()),
                     nullptr);
    if (s.trns_colour) png_set_tRNS(w->png, w->info, nullptr, 0, &s.trns_value);
    png_write_info(w->png, w->info);
    const int passes = png_set_interlace_handling(w->png);
    for (int pass = 0; pass < passes; ++pass)
        for (uint32_t y = 0; y < s.height; ++y)
            png_write_row(w->png, s.rows.data() + y * w->row_bytes);
    png_write_end(w->png, w->info);
    return true;
}

inline int channels_of(int colour_type) {
    switch (colour_type) {
    case PNG_COLOR_TYPE_RGB:
        return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    default:
        return 1;
    }
}

inline std::vector<uint8_t> make_png(const pngspec& recipe) {
    std::vector<uint8_t> out;
    write_state w{};
    w.recipe = &recipe;
    w.out = &out;
    w.row_bytes = (recipe.width * static_cast<uint32_t>(channels_of(recipe.colour_type)) *
                       static_cast<uint32_t>(recipe.depth) +
                   7) /
                  8;
    if (recipe.rows.size() < w.row_bytes * recipe.height) return {};
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    w.info = png_create_info_struct(w.png);
    if (!run_fixture_write(&w)) out.clear();
    png_destroy_write_struct(&w.png, &w.info);
    return out;
}

struct decoded {
    uint32_t width = 0, height = 0;
    uint32_t format = 0;           // libpng's PNG_FORMAT_FLAG_* of the file
    uint32_t colormap_entries = 0; // PLTE entries, for an indexed file
    std::vector<uint8_t> rgba;     // 8-bit RGBA, row by row
};

inline decoded decode_rgba(const std::vector<uint8_t>& png) {
    decoded d;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return d;
    d.width = image.width;
    d.height = image.height;
    d.format = image.format;
    d.colormap_entries = image.colormap_entries;
    image.format = PNG_FORMAT_RGBA;
    d.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, d.rgba.data(), 0, nullptr)) d.rgba.clear();
    return d;
}

} // namespace pngfixture
