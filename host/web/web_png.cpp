// PNG files in the browser build, without libpng (emscripten offers it only as a port to
// download): a small reader and writer of our own behind pictures/png.h, doing what
// pictures/png.cpp does through libpng, held to the same tests (test_web_png). The writer keeps
// the pixels in deflate's stored blocks, uncompressed; the reader takes every PNG of up to 8 bits
// a sample, interlaced or not. Colour matching is shared: pictures/png_colours.cpp.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "pictures/png.h"

namespace muralo {

namespace {

// ---- Checksums ---------------------------------------------------------------------------

uint32_t crc32(const uint8_t* p, std::size_t n, uint32_t crc = 0) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i)
        crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

uint32_t adler32(const std::vector<uint8_t>& data) {
    uint32_t a = 1, b = 0;
    for (uint8_t v : data) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

uint32_t big_endian(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

void put_big_endian(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

// ---- Writing -----------------------------------------------------------------------------

const uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

void put_chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put_big_endian(out, static_cast<uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put_big_endian(out, crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored blocks: no compression, but nothing a reader could stumble on.
std::vector<uint8_t> zlib_stored(const std::vector<uint8_t>& raw) {
    std::vector<uint8_t> z = {0x78, 0x01};
    std::size_t at = 0;
    do {
        const std::size_t n = std::min<std::size_t>(raw.size() - at, 65535);
        z.push_back(at + n == raw.size() ? 1 : 0);
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<long>(at), raw.begin() + static_cast<long>(at + n));
        at += n;
    } while (at < raw.size());
    put_big_endian(z, adler32(raw));
    return z;
}

// width x height pixels of `channels` bytes (1: indices, 3: RGB), each scale x scale.
std::vector<uint8_t> encode(const uint8_t* pixels, uint32_t width, uint32_t height, int channels,
                            int scale, const std::vector<uint8_t>& plte, bool transparent) {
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
    put_chunk(out, "IDAT", zlib_stored(raw));
    put_chunk(out, "IEND", {});
    return out;
}

// ---- Inflating ---------------------------------------------------------------------------

// Deflate as RFC 1951 has it, canonical Huffman codes decoded a bit at a time.
struct inflater {
    const uint8_t* in;
    std::size_t size, at = 0;
    uint32_t bitbuf = 0;
    int bitcount = 0;
    bool bad = false;
    std::vector<uint8_t> out;
    std::size_t limit;

    uint32_t bits(int need) {
        while (bitcount < need) {
            if (at >= size) {
                bad = true;
                return 0;
            }
            bitbuf |= uint32_t{in[at++]} << bitcount;
            bitcount += 8;
        }
        const uint32_t v = bitbuf & ((1u << need) - 1);
        bitbuf >>= need;
        bitcount -= need;
        return v;
    }
};

struct huffman {
    int16_t count[16] = {};
    int16_t symbol[320] = {};
};

// False for a set of lengths that over-subscribes the code.
bool build(huffman& h, const uint8_t* lengths, int n) {
    std::memset(h.count, 0, sizeof h.count);
    for (int i = 0; i < n; ++i)
        ++h.count[lengths[i]];
    int left = 1;
    for (int len = 1; len < 16; ++len) {
        left = 2 * left - h.count[len];
        if (left < 0) return false;
    }
    int16_t offs[16] = {};
    for (int len = 1; len < 15; ++len)
        offs[len + 1] = static_cast<int16_t>(offs[len] + h.count[len]);
    for (int i = 0; i < n; ++i)
        if (lengths[i] != 0) h.symbol[offs[lengths[i]]++] = static_cast<int16_t>(i);
    return true;
}

int decode_symbol(inflater& s, const huffman& h) {
    int code = 0, first = 0, index = 0;
    for (int len = 1; len < 16; ++len) {
        code |= static_cast<int>(s.bits(1));
        if (s.bad) return -1;
        const int count = h.count[len];
        if (code - count < first) return h.symbol[index + (code - first)];
        index += count;
        first = (first + count) << 1;
        code <<= 1;
    }
    return -1;
}

constexpr int16_t length_base[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                     31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int8_t length_extra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                     2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int16_t distance_base[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                       33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                       1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr int8_t distance_extra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                       6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

bool inflate_codes(inflater& s, const huffman& lengths, const huffman& distances) {
    for (;;) {
        int sym = decode_symbol(s, lengths);
        if (sym < 0) return false;
        if (sym < 256) {
            if (s.out.size() >= s.limit) return false;
            s.out.push_back(static_cast<uint8_t>(sym));
            continue;
        }
        if (sym == 256) return true;
        sym -= 257;
        if (sym >= 29) return false;
        const std::size_t len = static_cast<std::size_t>(length_base[sym]) + s.bits(length_extra[sym]);
        const int dsym = decode_symbol(s, distances);
        if (dsym < 0 || dsym >= 30) return false;
        const std::size_t dist = static_cast<std::size_t>(distance_base[dsym]) + s.bits(distance_extra[dsym]);
        if (s.bad || dist > s.out.size() || s.out.size() + len > s.limit) return false;
        for (std::size_t i = 0; i < len; ++i)
            s.out.push_back(s.out[s.out.size() - dist]);
    }
}

bool inflate_stored(inflater& s) {
    s.bitbuf = 0;
    s.bitcount = 0;
    if (s.size - s.at < 4) return false;
    const unsigned len = s.in[s.at] | s.in[s.at + 1] << 8;
    const unsigned nlen = s.in[s.at + 2] | s.in[s.at + 3] << 8;
    s.at += 4;
    if (len != (~nlen & 0xFFFF) || s.size - s.at < len || s.out.size() + len > s.limit) return false;
    s.out.insert(s.out.end(), s.in + s.at, s.in + s.at + len);
    s.at += len;
    return true;
}

bool inflate_fixed(inflater& s) {
    uint8_t lengths[320];
    int i = 0;
    for (; i < 144; ++i) lengths[i] = 8;
    for (; i < 256; ++i) lengths[i] = 9;
    for (; i < 280; ++i) lengths[i] = 7;
    for (; i < 288; ++i) lengths[i] = 8;
    for (; i < 318; ++i) lengths[i] = 5;
    huffman lit, dist;
    build(lit, lengths, 288);
    build(dist, lengths + 288, 30);
    return inflate_codes(s, lit, dist);
}

bool inflate_dynamic(inflater& s) {
    const int nlen = static_cast<int>(s.bits(5)) + 257, ndist = static_cast<int>(s.bits(5)) + 1;
    const int ncode = static_cast<int>(s.bits(4)) + 4;
    if (s.bad || nlen > 286 || ndist > 30) return false;
    static constexpr uint8_t order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    uint8_t lengths[320] = {};
    for (int i = 0; i < ncode; ++i)
        lengths[order[i]] = static_cast<uint8_t>(s.bits(3));
    huffman codes;
    if (s.bad || !build(codes, lengths, 19)) return false;
    int i = 0;
    while (i < nlen + ndist) {
        int sym = decode_symbol(s, codes);
        if (sym < 0) return false;
        if (sym < 16) {
            lengths[i++] = static_cast<uint8_t>(sym);
            continue;
        }
        uint8_t value = 0;
        int repeat;
        if (sym == 16) {
            if (i == 0) return false;
            value = lengths[i - 1];
            repeat = 3 + static_cast<int>(s.bits(2));
        } else if (sym == 17) {
            repeat = 3 + static_cast<int>(s.bits(3));
        } else {
            repeat = 11 + static_cast<int>(s.bits(7));
        }
        if (s.bad || i + repeat > nlen + ndist) return false;
        while (repeat-- > 0)
            lengths[i++] = value;
    }
    if (lengths[256] == 0) return false;
    huffman lit, dist;
    return build(lit, lengths, nlen) && build(dist, lengths + nlen, ndist) &&
           inflate_codes(s, lit, dist);
}

// The zlib stream's bytes, or false when it is damaged, ends early or grows past limit.
bool inflate_zlib(const std::vector<uint8_t>& z, std::size_t limit, std::vector<uint8_t>& out) {
    if (z.size() < 6 || (z[0] & 0x0F) != 8 || (z[0] >> 4) > 7 || (z[0] << 8 | z[1]) % 31 != 0 ||
        (z[1] & 0x20) != 0)
        return false;
    inflater s{z.data(), z.size() - 4};
    s.at = 2;
    s.limit = limit;
    for (bool last = false; !last;) {
        last = s.bits(1) != 0;
        const uint32_t type = s.bits(2);
        bool ok = !s.bad && (type == 0   ? inflate_stored(s)
                             : type == 1 ? inflate_fixed(s)
                             : type == 2 ? inflate_dynamic(s)
                                         : false);
        if (!ok || s.bad) return false;
    }
    if (big_endian(z.data() + z.size() - 4) != adler32(s.out)) return false;
    out = std::move(s.out);
    return true;
}

// ---- Reading -----------------------------------------------------------------------------

struct header {
    uint32_t width = 0, height = 0;
    int depth = 0, colour_type = 0;
    bool interlaced = false;
    int channels() const {
        return colour_type == 2 ? 3 : colour_type == 4 ? 2 : colour_type == 6 ? 4 : 1;
    }
    std::size_t row_bytes(uint32_t w) const {
        return (std::size_t{w} * static_cast<std::size_t>(channels() * depth) + 7) / 8;
    }
};

bool valid(const header& h) {
    const int d = h.depth;
    const bool depth_ok = h.colour_type == 0   ? (d == 1 || d == 2 || d == 4 || d == 8 || d == 16)
                          : h.colour_type == 3 ? (d == 1 || d == 2 || d == 4 || d == 8)
                          : (h.colour_type == 2 || h.colour_type == 4 || h.colour_type == 6)
                              ? (d == 8 || d == 16)
                              : false;
    return depth_ok && h.width > 0 && h.height > 0 && h.width <= 0x7FFFFFFF && h.height <= 0x7FFFFFFF;
}

// What the file holds once its chunks are checked.
struct chunks {
    header ihdr;
    std::vector<uint8_t> plte, trns, idat;
};

png_result read_chunks(const uint8_t* data, std::size_t size, chunks& c) {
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
            if (!valid(c.ihdr) || body[10] != 0 || body[11] != 0 || body[12] > 1) return PNG_DAMAGED;
            if (c.ihdr.depth > 8) return PNG_16_BITS;
            if (c.ihdr.width > max_picture_side || c.ihdr.height > max_picture_side)
                return PNG_TOO_LARGE;
            have_ihdr = true;
        } else if (std::memcmp(type, "PLTE", 4) == 0) {
            if (len % 3 != 0 || len == 0 || len > 768) return PNG_DAMAGED;
            c.plte.assign(body, body + len);
        } else if (std::memcmp(type, "tRNS", 4) == 0) {
            c.trns.assign(body, body + len);
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            c.idat.insert(c.idat.end(), body, body + len);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            break;
        } else if (critical) {
            return PNG_DAMAGED;
        }
    }
    if (c.idat.empty() || (c.ihdr.colour_type == 3 && c.plte.empty())) return PNG_DAMAGED;
    return PNG_READ;
}

uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Undoes the filters of `rows` rows of `bytes` bytes each at `from`; false for an unknown one.
bool unfilter(uint8_t* from, uint32_t rows, std::size_t bytes, std::size_t bpp, std::vector<uint8_t>& out) {
    std::vector<uint8_t> prior(bytes, 0);
    for (uint32_t y = 0; y < rows; ++y) {
        const uint8_t filter = *from++;
        uint8_t* row = from;
        for (std::size_t i = 0; i < bytes; ++i) {
            const int a = i >= bpp ? row[i - bpp] : 0, b = prior[i], c = i >= bpp ? prior[i - bpp] : 0;
            const int add = filter == 0 ? 0 : filter == 1 ? a : filter == 2 ? b
                          : filter == 3 ? (a + b) / 2 : filter == 4 ? paeth(a, b, c) : -1;
            if (add < 0) return false;
            row[i] = static_cast<uint8_t>(row[i] + add);
        }
        out.insert(out.end(), row, row + bytes);
        std::memcpy(prior.data(), row, bytes);
        from += bytes;
    }
    return true;
}

// One sample of a row: n-th sample of depth bits.
unsigned sample(const uint8_t* row, std::size_t n, int depth) {
    if (depth == 8) return row[n];
    const std::size_t bit = n * static_cast<std::size_t>(depth);
    return (row[bit / 8] >> (8 - depth - static_cast<int>(bit % 8))) & ((1u << depth) - 1);
}

// Every pixel's samples, one a byte, in rows of width x channels (interlacing undone).
bool samples(const chunks& c, std::vector<uint8_t>& out) {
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
                        static_cast<uint8_t>(sample(&rows[y * h.row_bytes(pw)], x * ch + k, h.depth));
    }
    return true;
}

// A grey or colour pixel as 8-bit RGBA: low depths spread over 8 bits, a tRNS colour made
// transparent.
std::array<uint8_t, 4> rgba(const chunks& c, const uint8_t* s) {
    const header& h = c.ihdr;
    const unsigned spread = 255 / ((1u << h.depth) - 1);
    std::array<uint8_t, 4> out{};
    switch (h.colour_type) {
    case 0: {
        const uint8_t g = static_cast<uint8_t>(s[0] * spread);
        const bool keyed = c.trns.size() == 2 && (c.trns[0] << 8 | c.trns[1]) == s[0];
        out = {g, g, g, static_cast<uint8_t>(keyed ? 0 : 255)};
        break;
    }
    case 2: {
        const bool keyed = c.trns.size() == 6 && (c.trns[0] << 8 | c.trns[1]) == s[0] &&
                           (c.trns[2] << 8 | c.trns[3]) == s[1] && (c.trns[4] << 8 | c.trns[5]) == s[2];
        out = {s[0], s[1], s[2], static_cast<uint8_t>(keyed ? 0 : 255)};
        break;
    }
    case 4:
        out = {s[0], s[0], s[0], s[1]};
        break;
    default:
        out = {s[0], s[1], s[2], s[3]};
        break;
    }
    return out;
}

} // namespace

std::vector<uint8_t> picture_to_png(const uint8_t* picture, const palettetype& colours, int scale,
                                    bool transparent) {
    if (picture[0] == 0 || picture[1] == 0 || scale < 1 || scale > max_png_scale) return {};
    std::vector<uint8_t> plte;
    for (int n = 0; n < 256; ++n)
        plte.insert(plte.end(), {to_8bit(colours.colour[n].red), to_8bit(colours.colour[n].green),
                                 to_8bit(colours.colour[n].blue)});
    return encode(picture + 2, picture[0], picture[1], 1, scale, plte, transparent);
}

std::vector<uint8_t> rgb_to_png(const uint8_t* rgb, int width, int height) {
    if (width < 1 || height < 1) return {};
    return encode(rgb, static_cast<uint32_t>(width), static_cast<uint32_t>(height), 3, 1, {}, false);
}

png_result png_to_picture(const uint8_t* data, std::size_t size, const palettetype& current,
                          png_picture& result) {
    chunks c;
    const png_result r = read_chunks(data, size, c);
    if (r != PNG_READ) return r;
    std::vector<uint8_t> s;
    if (!samples(c, s)) return PNG_DAMAGED;
    const header& h = c.ihdr;
    result.picture.assign(std::size_t{h.width} * h.height + 2, 0);
    result.picture[0] = static_cast<uint8_t>(h.width);
    result.picture[1] = static_cast<uint8_t>(h.height);
    result.colours = current;
    result.numcolours = 0;
    if (h.colour_type == 3) {
        std::memcpy(result.picture.data() + 2, s.data(), s.size());
        result.numcolours = static_cast<int16_t>(c.plte.size() / 3);
        for (int n = 0; n < result.numcolours; ++n)
            result.colours.colour[n] = {to_6bit(c.plte[3 * n]), to_6bit(c.plte[3 * n + 1]),
                                        to_6bit(c.plte[3 * n + 2])};
        return PNG_READ;
    }
    const std::size_t ch = static_cast<std::size_t>(h.channels());
    for (std::size_t i = 0; i + 2 < result.picture.size(); ++i) {
        const std::array<uint8_t, 4> p = rgba(c, &s[i * ch]);
        result.picture[i + 2] = p[3] < 128 ? 0 : nearest_colour(p[0], p[1], p[2], current);
    }
    return PNG_READ;
}

} // namespace muralo
