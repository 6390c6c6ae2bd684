// PNG files in the browser build, without libpng (emscripten offers it only as a port to
// download): a small reader and writer of our own behind pictures/png.h, doing what
// pictures/png.cpp does through libpng, held to the same tests (test_web_png). The writer
// deflates with the fixed codes; the reader takes every PNG, interlaced or not, 16 bits a
// sample reduced to 8. Colour matching is shared: pictures/png_colours.cpp.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include <muralo/png.h>

#include "host/web/web_zlib.h"

namespace muralo {

namespace {

using host_web::big_endian;
using host_web::crc32;
using host_web::inflate_zlib;
using host_web::put_big_endian;
using host_web::zlib_stream;

// ---- Writing -----------------------------------------------------------------------------

const uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Appends one chunk: length, type, data, CRC. The length counts the data alone, while the CRC
// covers type and data, so start is taken after the length is written. Empty data, as for IEND,
// still gives a full chunk of 12 bytes.
void put_chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put_big_endian(out, static_cast<uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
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
    std::vector<uint8_t> ihdr;
    put_big_endian(ihdr, width * s);
    put_big_endian(ihdr, height * s);
    ihdr.insert(ihdr.end(), {8, static_cast<uint8_t>(channels == 1 ? 3 : 2), 0, 0, 0});
    std::vector<uint8_t> out(signature, signature + 8);
    put_chunk(out, "IHDR", ihdr);
    if (!plte.empty()) put_chunk(out, "PLTE", plte);
    if (transparent) put_chunk(out, "tRNS", {0}); // colour 0 transparent, the rest opaque
    if (!frames.empty()) put_chunk(out, frames_chunk_type, frames);
    put_chunk(out, "IDAT", zlib_stream(raw));
    put_chunk(out, "IEND", {});
    return out;
}

// ---- Reading -----------------------------------------------------------------------------

struct header {
    uint32_t width = 0, height = 0;
    int depth = 0, colour_type = 0;
    bool interlaced = false;
    int channels() const {
        return colour_type == 2 ? 3 : colour_type == 4 ? 2 : colour_type == 6 ? 4 : 1;
    }
    // Bytes in a packed row of w pixels, without the filter byte, rounded up because every row
    // starts on a byte: 3 pixels of 4 bits are 12 bits, (12 + 7) / 8 = 2 bytes.
    std::size_t row_bytes(uint32_t w) const {
        return (std::size_t{w} * static_cast<std::size_t>(channels() * depth) + 7) / 8;
    }
};

// Accepts the depths PNG allows for each colour type. 16 bits passes here on purpose, so that
// read_chunks can answer PNG_16_BITS for a sound file instead of calling it damaged.
bool valid(const header& h) {
    const int d = h.depth;
    const bool depth_ok = h.colour_type == 0   ? (d == 1 || d == 2 || d == 4 || d == 8 || d == 16)
                          : h.colour_type == 3 ? (d == 1 || d == 2 || d == 4 || d == 8)
                          : (h.colour_type == 2 || h.colour_type == 4 || h.colour_type == 6)
                              ? (d == 8 || d == 16)
                              : false;
    return depth_ok && h.width > 0 && h.height > 0 && h.width <= 0x7FFFFFFF &&
           h.height <= 0x7FFFFFFF;
}

// What the file holds once its chunks are checked.
struct chunks {
    header ihdr;
    std::vector<uint8_t> plte, trns, idat, frames;
};

png_result read_chunks(const uint8_t* data, std::size_t size, uint32_t max_side,
                       uint64_t max_pixels, chunks& c) {
    if (size < 8 || std::memcmp(data, signature, 8) != 0) return PNG_DAMAGED;
    std::size_t at = 8;
    bool have_ihdr = false;
    for (;;) {
        if (size - at < 12) return PNG_DAMAGED;
        const uint32_t len = big_endian(data + at);
        if (len > 0x7FFFFFFF || size - at - 12 < len) return PNG_DAMAGED;
        const uint8_t* type = data + at + 4;
        const uint8_t* body = type + 4;
        const bool critical = (type[0] & 0x20) == 0;
        const bool crc_ok = crc32(type, len + 4) == big_endian(body + len);
        at += 12 + len;
        if (!crc_ok) {
            if (critical) return PNG_DAMAGED;
            continue; // a broken ancillary chunk is passed over
        }
        if (!have_ihdr) {
            if (std::memcmp(type, "IHDR", 4) != 0 || len != 13) return PNG_DAMAGED;
            c.ihdr = {big_endian(body), big_endian(body + 4), body[8], body[9], body[12] == 1};
            if (!valid(c.ihdr) || body[10] != 0 || body[11] != 0 || body[12] > 1)
                return PNG_DAMAGED;
            if (c.ihdr.width > max_side || c.ihdr.height > max_side ||
                uint64_t{c.ihdr.width} * c.ihdr.height > max_pixels)
                return PNG_TOO_LARGE;
            have_ihdr = true;
        } else if (std::memcmp(type, "PLTE", 4) == 0) {
            if (len % 3 != 0 || len == 0 || len > 768) return PNG_DAMAGED;
            c.plte.assign(body, body + len);
        } else if (std::memcmp(type, "tRNS", 4) == 0) {
            c.trns.assign(body, body + len);
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            c.idat.insert(c.idat.end(), body, body + len);
        } else if (std::memcmp(type, frames_chunk_type, 4) == 0) {
            c.frames.assign(body, body + len);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            break;
        } else if (critical) {
            return PNG_DAMAGED;
        }
    }
    if (c.idat.empty() || (c.ihdr.colour_type == 3 && c.plte.empty())) return PNG_DAMAGED;
    return PNG_READ;
}

// Predicts from left (a), above (b) and above left (c): the one nearest to a + b - c wins, ties
// going to a, then b. For a = 10, b = 20, c = 12 the estimate is 18, the distances are 8, 2 and 6,
// and b is returned.
uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Undoes the filters of `rows` rows of `bytes` bytes each at `from`; false for an unknown one.
bool unfilter(uint8_t* from, uint32_t rows, std::size_t bytes, std::size_t bpp,
              std::vector<uint8_t>& out) {
    // Zeros stand for the row above the first one. Each interlace pass calls this function afresh,
    // so no pass predicts from the one before it.
    std::vector<uint8_t> prior(bytes, 0);
    for (uint32_t y = 0; y < rows; ++y) {
        const uint8_t filter = *from++;
        uint8_t* row = from;
        for (std::size_t i = 0; i < bytes; ++i) {
            // The row is rebuilt in place, so the byte bpp back is already unfiltered, as the
            // filters require. Left of the row counts as 0.
            const int a = i >= bpp ? row[i - bpp] : 0, b = prior[i],
                      c = i >= bpp ? prior[i - bpp] : 0;
            const int add = filter == 0   ? 0
                            : filter == 1 ? a
                            : filter == 2 ? b
                            : filter == 3 ? (a + b) / 2
                            : filter == 4 ? paeth(a, b, c)
                                          : -1;
            if (add < 0) return false;
            // The sum is kept modulo 256: a stored 100 with a prediction of 200 gives 300, which
            // becomes 44.
            row[i] = static_cast<uint8_t>(row[i] + add);
        }
        out.insert(out.end(), row, row + bytes);
        std::memcpy(prior.data(), row, bytes);
        from += bytes;
    }
    return true;
}

// One sample of a row: n-th sample of depth bits.
uint16_t sample(const uint8_t* row, std::size_t n, int depth) {
    if (depth == 16) return static_cast<uint16_t>(row[2 * n] << 8 | row[2 * n + 1]);
    if (depth == 8) return row[n];
    const std::size_t bit = n * static_cast<std::size_t>(depth);
    return static_cast<uint16_t>((row[bit / 8] >> (8 - depth - static_cast<int>(bit % 8))) &
                                 ((1u << depth) - 1));
}

// Every pixel's samples at their own depth, in rows of width x channels (interlacing undone).
bool samples(const chunks& c, std::vector<uint16_t>& out) {
    const header& h = c.ihdr;
    struct pass {
        uint32_t x0, y0, dx, dy;
    };
    static constexpr pass adam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                      {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    static constexpr pass whole[1] = {{0, 0, 1, 1}};
    const pass* passes = h.interlaced ? adam7 : whole;
    const int npasses = h.interlaced ? 7 : 1;
    std::size_t expected = 0;
    for (int p = 0; p < npasses; ++p) {
        const uint32_t pw = (h.width - passes[p].x0 + passes[p].dx - 1) / passes[p].dx;
        const uint32_t ph = (h.height - passes[p].y0 + passes[p].dy - 1) / passes[p].dy;
        if (pw > 0 && ph > 0) expected += (h.row_bytes(pw) + 1) * ph;
    }
    std::vector<uint8_t> raw;
    if (!inflate_zlib(c.idat, expected + (1u << 20), raw) || raw.size() < expected) return false;
    const std::size_t ch = static_cast<std::size_t>(h.channels());
    const std::size_t bpp = std::max<std::size_t>(1, ch * static_cast<std::size_t>(h.depth) / 8);
    out.assign(std::size_t{h.width} * h.height * ch, 0);
    uint8_t* at = raw.data();
    for (int p = 0; p < npasses; ++p) {
        const pass& ps = passes[p];
        const uint32_t pw = (h.width - ps.x0 + ps.dx - 1) / ps.dx;
        const uint32_t ph = (h.height - ps.y0 + ps.dy - 1) / ps.dy;
        if (pw == 0 || ph == 0) continue;
        std::vector<uint8_t> rows;
        if (!unfilter(at, ph, h.row_bytes(pw), bpp, rows)) return false;
        at += (h.row_bytes(pw) + 1) * ph;
        for (uint32_t y = 0; y < ph; ++y)
            for (uint32_t x = 0; x < pw; ++x)
                for (std::size_t k = 0; k < ch; ++k)
                    out[((ps.y0 + y * ps.dy) * std::size_t{h.width} + ps.x0 + x * ps.dx) * ch + k] =
                        sample(&rows[y * h.row_bytes(pw)], x * ch + k, h.depth);
    }
    return true;
}

// A sample as 8 bits: low depths spread over them, 16 bits reduced to the nearest 8-bit value
// (v / 257 rounded), as libpng's scaling does.
uint8_t eight_bits(uint16_t v, int depth) {
    if (depth == 16) return static_cast<uint8_t>((v * 255u + 32895u) >> 16);
    return static_cast<uint8_t>(v * (255 / ((1u << depth) - 1)));
}

// A grey or colour pixel as 8-bit RGBA, a tRNS colour (matched at the file's depth) made
// transparent.
std::array<uint8_t, 4> rgba(const chunks& c, const uint16_t* s) {
    const header& h = c.ihdr;
    const auto key = [&c](int k) { return c.trns[2 * k] << 8 | c.trns[2 * k + 1]; };
    const auto e = [&h, s](int k) { return eight_bits(s[k], h.depth); };
    std::array<uint8_t, 4> out{};
    switch (h.colour_type) {
    case 0: {
        const bool keyed = c.trns.size() == 2 && key(0) == s[0];
        out = {e(0), e(0), e(0), static_cast<uint8_t>(keyed ? 0 : 255)};
        break;
    }
    case 2: {
        const bool keyed =
            c.trns.size() == 6 && key(0) == s[0] && key(1) == s[1] && key(2) == s[2];
        out = {e(0), e(1), e(2), static_cast<uint8_t>(keyed ? 0 : 255)};
        break;
    }
    case 4:
        out = {e(0), e(0), e(0), e(1)};
        break;
    default:
        out = {e(0), e(1), e(2), e(3)};
        break;
    }
    return out;
}

std::vector<uint8_t> plte_of(const palettetype& colours) {
    std::vector<uint8_t> plte;
    for (int n = 0; n < 256; ++n)
        plte.insert(plte.end(), {to_8bit(colours.colour[n].red), to_8bit(colours.colour[n].green),
                                 to_8bit(colours.colour[n].blue)});
    return plte;
}

} // namespace

std::vector<uint8_t> image_to_png(const png_image& image, int scale, bool transparent) {
    if (image.width == 0 || image.height == 0 || scale < 1 || scale > max_png_scale ||
        image.pixels.size() != std::size_t{image.width} * image.height)
        return {};
    return encode(image.pixels.data(), image.width, image.height, 1, scale, plte_of(image.colours),
                  transparent, image.frames);
}

// The page has no signals to write from, so the heap serves here and the arena goes unused.
bool indexed_png_to_fd(int fd, const uint8_t* pixels, uint32_t width, uint32_t height,
                       const palettetype& colours, png_arena&) {
    if (width == 0 || height == 0 || width > max_heapless_png_width) return false;
    const std::vector<uint8_t> png = encode(pixels, width, height, 1, 1, plte_of(colours), false);
    std::size_t at = 0;
    while (at < png.size()) {
        const ssize_t n = ::write(fd, png.data() + at, png.size() - at);
        if (n <= 0) return false;
        at += static_cast<std::size_t>(n);
    }
    return !png.empty();
}

// Expects rows of width x 3 bytes with no padding between them; a side below 1 gives an empty
// vector.
std::vector<uint8_t> rgb_to_png(const uint8_t* rgb, int width, int height) {
    if (width < 1 || height < 1) return {};
    return encode(rgb, static_cast<uint32_t>(width), static_cast<uint32_t>(height), 3, 1, {},
                  false);
}

png_result png_to_image(const uint8_t* data, std::size_t size, const palettetype& current,
                        uint32_t max_side, uint64_t max_pixels, png_image& result) {
    chunks c;
    result = png_image{};
    const png_result r = read_chunks(data, size, max_side, max_pixels, c);
    if (r != PNG_READ) return r;
    std::vector<uint16_t> s;
    if (!samples(c, s)) return PNG_DAMAGED;
    const header& h = c.ihdr;
    result.width = h.width;
    result.height = h.height;
    result.colours = current;
    result.numcolours = 0;
    result.frames = std::move(c.frames);
    if (h.colour_type == 3) {
        result.pixels.assign(s.begin(), s.end());
        result.numcolours = static_cast<int16_t>(c.plte.size() / 3);
        for (int n = 0; n < result.numcolours; ++n)
            result.colours.colour[n] = {to_6bit(c.plte[3 * n]), to_6bit(c.plte[3 * n + 1]),
                                        to_6bit(c.plte[3 * n + 2])};
        return PNG_READ;
    }
    const std::size_t ch = static_cast<std::size_t>(h.channels());
    result.pixels.assign(std::size_t{h.width} * h.height, 0);
    for (std::size_t i = 0; i < result.pixels.size(); ++i) {
        const std::array<uint8_t, 4> p = rgba(c, &s[i * ch]);
        result.pixels[i] = p[3] < 128 ? 0 : nearest_colour(p[0], p[1], p[2], current);
    }
    return PNG_READ;
}

} // namespace muralo
