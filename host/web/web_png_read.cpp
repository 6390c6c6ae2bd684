// Reading PNGs in the page with the results libpng gives the desktop reader (pictures/png.cpp)
// on every file, damaged ones included: the chunks are taken in libpng's order with its
// checks, fatal or passed over as libpng has them, and the image data is inflated by zlib in
// the pieces libpng feeds it (each IDAT chunk 8 KB at a time, one row out at a time), since
// where a damaged stream fails depends on them. fuzz/png_differential.cpp holds the two equal.
#include <array>
#include <cstdlib>
#include <cstring>

#include "host/web/web_png.h"
#include "host/web/web_zlib.h"

namespace host_web {

namespace {

using namespace png_format;
using muralo::png_result;

constexpr uint32_t max_31_bits = 0x7FFFFFFF;
constexpr uint32_t size_limit = 1000000;      // libpng's default limit on width and height
constexpr uint32_t idat_piece = 8192;         // how much of an IDAT chunk libpng inflates at once
constexpr uint32_t check_piece = 1024;        // its buffer for inflating past the last row
constexpr uint32_t chunk_cache = 1000;        // text and kept chunks libpng takes before it stops
constexpr uint32_t max_kept_chunk = 4u << 20; // pictures/png.cpp's limit on a chunk's memory

struct chunk {
    uint32_t length = 0, name = 0;
    const uint8_t* data = nullptr;
    bool crc_ok = false;
    bool critical() const { return (name & 0x20000000) == 0; }
};

// The chunks in file order. Each read header is checked as libpng checks it: a length of 31
// bits and a name of four letters. Every chunk up to IEND lies in the file (png_chunks_end).
struct chunk_reader {
    const uint8_t* data;
    std::size_t size, at = 8;

    bool next(chunk& c) {
        if (size - at < 12) return false;
        c.length = big_endian(data + at);
        c.name = big_endian(data + at + 4);
        if (c.length > max_31_bits || size - at - 12 < c.length) return false;
        for (int i = 0; i < 4; ++i) {
            const uint8_t b = data[at + 4 + static_cast<std::size_t>(i)];
            if (b < 'A' || b > 'z' || (b > 'Z' && b < 'a')) return false;
        }
        c.data = data + at + 8;
        c.crc_ok = crc32(data + at + 4, std::size_t{c.length} + 4) == big_endian(c.data + c.length);
        at += std::size_t{c.length} + 12;
        return true;
    }
};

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

// What the chunks before the image data leave for reading it, and what libpng keeps counting
// through the chunks after it.
struct picture_info {
    header ihdr;
    bool have_plte = false;
    std::vector<uint8_t> plte; // the entries kept, three bytes each
    bool keyed = false;        // a grey or RGB tRNS colour in force
    std::array<uint16_t, 3> key{};
    std::size_t first_idat = 0; // the file offset of the first IDAT chunk
    uint32_t cache_left = chunk_cache;
    std::vector<uint8_t> frames; // the last frames chunk libpng kept
};

bool cached_text(uint32_t n) {
    return n == name("tEXt") || n == name("zTXt") || n == name("iTXt") || n == name("sPLT");
}

// libpng's count of text chunks and kept chunks: a text chunk takes one until one is left.
void count_text(picture_info& info) {
    if (info.cache_left > 1) --info.cache_left;
}

// The frames chunk, which pictures/png.cpp asks libpng to keep: whatever its CRC, unless it is
// too large to keep or the count is spent. libpng refuses to keep one before IHDR, which has
// no place to keep it: false then, and the file is damaged.
bool keep_frames(const chunk& c, picture_info& info, bool after_ihdr) {
    if (c.length > max_kept_chunk) return true;
    if (info.cache_left == 2) info.cache_left = 1;
    if (info.cache_left == 1) return true;
    if (!after_ihdr) return false;
    --info.cache_left;
    info.frames.assign(c.data, c.data + c.length);
    return true;
}

bool valid_ihdr(const uint8_t* b, header& h) {
    const uint32_t w = big_endian(b), ht = big_endian(b + 4);
    if (w > max_31_bits || ht > max_31_bits) return false;
    h = {w, ht, b[8], b[9], b[12] == 1};
    const int d = h.depth, t = h.colour_type;
    const bool depth_ok = d == 1 || d == 2 || d == 4 || d == 8 || d == 16;
    const bool type_ok = t == 0 || t == 2 || t == 3 || t == 4 || t == 6;
    const bool pair_ok = !(t == 3 && d > 8) && !((t == 2 || t == 4 || t == 6) && d < 8);
    return w > 0 && w <= size_limit && ht > 0 && ht <= size_limit && depth_ok && type_ok &&
           pair_ok && b[12] < 2 && b[10] == 0 && b[11] == 0;
}

// Ancillary chunks libpng reads itself: before IHDR each is fatal.
bool known_ancillary(uint32_t n) {
    static constexpr uint32_t names[] = {
        name("bKGD"), name("cHRM"), name("eXIf"), name("gAMA"), name("hIST"), name("oFFs"),
        name("pCAL"), name("sCAL"), name("pHYs"), name("sBIT"), name("sRGB"), name("iCCP"),
        name("sPLT"), name("tEXt"), name("tIME"), name("tRNS"), name("zTXt"), name("iTXt")};
    for (uint32_t k : names)
        if (k == n) return true;
    return false;
}

// PLTE as libpng takes it; false where it is fatal.
bool take_plte(const chunk& c, picture_info& info, bool trns_seen) {
    if (info.have_plte) return false; // a second PLTE, even in a grey picture
    info.have_plte = true;
    const int type = info.ihdr.colour_type;
    if ((type & 2) == 0) return c.crc_ok; // ignored in grey pictures
    if (c.length > 768 || c.length % 3 != 0) return type != 3 ? c.crc_ok : false;
    if (!c.crc_ok || c.length == 0) return false;
    std::size_t n = c.length / 3;
    if (type == 3) n = std::min<std::size_t>(n, std::size_t{1} << info.ihdr.depth);
    info.plte.assign(c.data, c.data + 3 * n);
    if (trns_seen) info.keyed = false; // tRNS must come after PLTE; libpng drops an early one
    return true;
}

void take_trns(const chunk& c, picture_info& info, bool& trns_seen) {
    if (trns_seen) return; // a duplicate is passed over
    const int type = info.ihdr.colour_type;
    const bool fits = type == 0   ? c.length == 2
                      : type == 2 ? c.length == 6
                      : type == 3
                          ? info.have_plte && c.length > 0 && c.length <= info.plte.size() / 3
                          : false;
    if (!fits || !c.crc_ok) return;
    trns_seen = true;
    if (type == 3) return; // the indices are kept as they are; alpha is not read
    info.keyed = true;
    for (std::size_t k = 0; k < c.length / 2; ++k)
        info.key[k] = static_cast<uint16_t>(c.data[2 * k] << 8 | c.data[2 * k + 1]);
    if (type == 0) info.key[1] = info.key[2] = info.key[0];
}

// The chunks up to the first IDAT, as png_read_info reads them.
bool read_info(chunk_reader& r, picture_info& info) {
    bool have_ihdr = false, trns_seen = false;
    for (;;) {
        const std::size_t start = r.at;
        chunk c;
        if (!r.next(c)) return false;
        if (c.name == name("IDAT")) {
            if (!have_ihdr || (info.ihdr.colour_type == 3 && !info.have_plte)) return false;
            info.first_idat = start;
            return true;
        }
        if (c.name == name("IHDR")) {
            if (have_ihdr || c.length != 13 || !c.crc_ok || !valid_ihdr(c.data, info.ihdr))
                return false;
            have_ihdr = true;
        } else if (c.name == name("IEND")) {
            return false; // before any image data
        } else if (c.name == name(muralo::frames_chunk_type)) {
            if (!keep_frames(c, info, have_ihdr)) return false;
        } else if (c.name == name("PLTE")) {
            if (!have_ihdr || !take_plte(c, info, trns_seen)) return false;
        } else if (known_ancillary(c.name)) {
            if (cached_text(c.name)) count_text(info);
            if (!have_ihdr) return false;
            if (c.name == name("tRNS")) take_trns(c, info, trns_seen);
        } else if (c.critical()) {
            return false;
        }
    }
}

// The image data: the IDAT chunks that follow the first one without a break, inflated as
// png_read_IDAT_data inflates them.
class idat_stream {
  public:
    idat_stream(const uint8_t* data, std::size_t size, std::size_t first)
        : file_{data, size, first} {}

    bool ready() const { return z_.ready(); }
    bool ended() const { return ended_; }

    // Exactly n bytes into out; false where libpng fails.
    bool read(uint8_t* out, uint32_t n) {
        uint32_t avail_out = n;
        while (avail_out > 0) {
            if (avail_in_ == 0 && !feed()) return false;
            const int ret = inflate(out, avail_out);
            if (ret == zlib_stream_end) {
                ended_ = true;
                break;
            }
            if (ret != zlib_ok) return false;
        }
        return avail_out == 0;
    }

    // After the last row: inflate on, up to the end of the stream, while it gives bytes.
    // Only running out of IDAT chunks while it still gives them is fatal, as in libpng.
    bool finish() {
        if (ended_) return true;
        uint32_t produced = 0;
        do {
            if (avail_in_ == 0 && !feed()) return false;
            uint8_t scratch[check_piece];
            uint8_t* out = scratch;
            uint32_t avail_out = check_piece;
            const int ret = inflate(out, avail_out);
            produced += check_piece - avail_out;
            if (ret != zlib_ok) return true; // the end, or a fault libpng only warns about
        } while (produced > 0);
        return true;
    }

  private:
    // The next piece of image data; false when the chunk after the last IDAT is reached.
    bool feed() {
        while (left_in_chunk_ == 0) {
            chunk c;
            if (!file_.next(c) || c.name != name("IDAT")) return false;
            chunk_data_ = c.data;
            left_in_chunk_ = c.length;
        }
        avail_in_ = std::min(idat_piece, left_in_chunk_);
        in_ = chunk_data_;
        chunk_data_ += avail_in_;
        left_in_chunk_ -= avail_in_;
        return true;
    }

    int inflate(uint8_t*& out, uint32_t& avail_out) {
        // libpng refuses a declared window over 32 KB before zlib sees the stream.
        if (first_ && avail_in_ > 0) {
            if ((in_[0] >> 4) > 7) return -3;
            first_ = false;
        }
        const uint32_t in_before = avail_in_, out_before = avail_out;
        const int ret = z_.run(in_, avail_in_, out, avail_out);
        in_ += in_before - avail_in_;
        out += out_before - avail_out;
        return ret;
    }

    chunk_reader file_;
    inflate_stream z_;
    const uint8_t* chunk_data_ = nullptr;
    uint32_t left_in_chunk_ = 0;
    const uint8_t* in_ = nullptr;
    uint32_t avail_in_ = 0;
    bool first_ = true, ended_ = false;
};

uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Undoes a row's filter against the row before it (zeros for the first of a pass).
bool unfilter(uint8_t filter, uint8_t* row, const uint8_t* prior, std::size_t bytes,
              std::size_t bpp) {
    if (filter > 4) return false;
    for (std::size_t i = 0; i < bytes; ++i) {
        const int a = i >= bpp ? row[i - bpp] : 0, b = prior[i], c = i >= bpp ? prior[i - bpp] : 0;
        const int add = filter == 0   ? 0
                        : filter == 1 ? a
                        : filter == 2 ? b
                        : filter == 3 ? (a + b) / 2
                                      : paeth(a, b, c);
        row[i] = static_cast<uint8_t>(row[i] + add);
    }
    return true;
}

uint16_t sample(const uint8_t* row, std::size_t n, int depth) {
    if (depth == 16) return static_cast<uint16_t>(row[2 * n] << 8 | row[2 * n + 1]);
    if (depth == 8) return row[n];
    const std::size_t bit = n * static_cast<std::size_t>(depth);
    return static_cast<uint16_t>((row[bit / 8] >> (8 - depth - static_cast<int>(bit % 8))) &
                                 ((1u << depth) - 1));
}

// Every pixel's samples at the file's depth, width x channels a row, interlacing undone.
bool read_samples(idat_stream& idat, const header& h, std::vector<uint16_t>& out) {
    struct pass {
        uint32_t x0, y0, dx, dy;
    };
    static constexpr pass adam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                      {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    static constexpr pass whole[1] = {{0, 0, 1, 1}};
    const std::size_t ch = static_cast<std::size_t>(h.channels());
    const std::size_t bpp = std::max<std::size_t>(1, ch * static_cast<std::size_t>(h.depth) / 8);
    out.assign(std::size_t{h.width} * h.height * ch, 0);
    for (const pass& p :
         h.interlaced ? std::vector<pass>(adam7, adam7 + 7) : std::vector<pass>(whole, whole + 1)) {
        if (h.width <= p.x0 || h.height <= p.y0) continue;
        const uint32_t pw = (h.width - p.x0 + p.dx - 1) / p.dx;
        const uint32_t ph = (h.height - p.y0 + p.dy - 1) / p.dy;
        const std::size_t bytes = h.row_bytes(pw);
        std::vector<uint8_t> row(bytes + 1), prior(bytes + 1, 0);
        for (uint32_t y = 0; y < ph; ++y) {
            if (!idat.read(row.data(), static_cast<uint32_t>(bytes + 1)) ||
                !unfilter(row[0], row.data() + 1, prior.data() + 1, bytes, bpp))
                return false;
            for (uint32_t x = 0; x < pw; ++x)
                for (std::size_t k = 0; k < ch; ++k)
                    out[((p.y0 + y * p.dy) * std::size_t{h.width} + p.x0 + x * p.dx) * ch + k] =
                        sample(row.data() + 1, x * ch + k, h.depth);
            row.swap(prior);
        }
    }
    return true;
}

// png_read_end: the chunks from the first IDAT to IEND. IHDR is out of place there, so is a
// second PLTE; a critical chunk with a bad CRC is fatal, and so is one libpng does not know;
// the frames chunk is kept and text chunks are counted as before the image data.
bool read_end(const uint8_t* data, std::size_t size, picture_info& info) {
    chunk_reader r{data, size, info.first_idat};
    for (;;) {
        chunk c;
        if (!r.next(c) || c.name == name("IHDR") || (c.critical() && !c.crc_ok)) return false;
        if (c.name == name("IEND")) return true;
        if (c.name == name(muralo::frames_chunk_type)) {
            keep_frames(c, info, true);
        } else if (c.name == name("PLTE")) {
            if (info.have_plte) return false;
        } else if (cached_text(c.name)) {
            count_text(info);
        } else if (c.critical() && c.name != name("IDAT")) {
            return false;
        }
    }
}

// A sample as 8 bits, as libpng makes it: low depths spread over them, 16 bits reduced to the
// nearest 8-bit value (png_set_scale_16).
uint8_t eight_bits(uint16_t v, int depth) {
    if (depth == 16) return static_cast<uint8_t>((v * 255u + 32895u) >> 16);
    return static_cast<uint8_t>(v * (255 / ((1u << depth) - 1)));
}

// An RGB, grey or grey-and-alpha pixel as 8-bit RGBA, as libpng expands it, a tRNS colour made
// transparent. libpng compares the colour before it reduces 16 bits, and of a narrower one
// only the low bits of the file's depth.
std::array<uint8_t, 4> rgba(const picture_info& info, const uint16_t* s) {
    const header& h = info.ihdr;
    const unsigned mask = h.depth == 16 ? 0xffffu : h.depth == 8 ? 0xffu : (1u << h.depth) - 1;
    const auto e = [&h, s](int k) { return eight_bits(s[k], h.depth); };
    const auto keyed = [&](int channels) {
        for (int k = 0; k < channels; ++k)
            if ((info.key[static_cast<std::size_t>(k)] & mask) != s[k]) return false;
        return info.keyed;
    };
    switch (h.colour_type) {
    case 0:
        return {e(0), e(0), e(0), static_cast<uint8_t>(keyed(1) ? 0 : 255)};
    case 2:
        return {e(0), e(1), e(2), static_cast<uint8_t>(keyed(3) ? 0 : 255)};
    case 4:
        return {e(0), e(0), e(0), e(1)};
    default:
        return {e(0), e(1), e(2), e(3)};
    }
}

} // namespace

muralo::png_result png_to_image(const uint8_t* data, std::size_t size,
                                const muralo::palettetype& current, uint32_t max_side,
                                uint64_t max_pixels, muralo::png_image& result) {
    result = muralo::png_image{};
    if (size < 8 || std::memcmp(data, signature, 8) != 0 || muralo::png_chunks_end(data, size) == 0)
        return muralo::PNG_DAMAGED;
    chunk_reader r{data, size};
    picture_info info;
    if (!read_info(r, info)) return muralo::PNG_DAMAGED;
    const header& h = info.ihdr;
    if (h.width > max_side || h.height > max_side || uint64_t{h.width} * h.height > max_pixels)
        return muralo::PNG_TOO_LARGE;

    idat_stream idat(data, size, info.first_idat);
    std::vector<uint16_t> s;
    if (!idat.ready() || !read_samples(idat, h, s) || !idat.finish() || !read_end(data, size, info))
        return muralo::PNG_DAMAGED;

    result.width = h.width;
    result.height = h.height;
    result.colours = current;
    result.frames = std::move(info.frames);
    if (h.colour_type == 3) {
        result.pixels.assign(s.begin(), s.end());
        result.numcolours = static_cast<int16_t>(info.plte.size() / 3);
        for (int n = 0; n < result.numcolours; ++n)
            result.colours.colour[n] = {muralo::to_6bit(info.plte[3 * n]),
                                        muralo::to_6bit(info.plte[3 * n + 1]),
                                        muralo::to_6bit(info.plte[3 * n + 2])};
        return muralo::PNG_READ;
    }
    const std::size_t ch = static_cast<std::size_t>(h.channels());
    result.pixels.assign(std::size_t{h.width} * h.height, 0);
    for (std::size_t i = 0; i < result.pixels.size(); ++i) {
        const std::array<uint8_t, 4> p = rgba(info, &s[i * ch]);
        result.pixels[i] = p[3] < 128 ? 0 : muralo::nearest_colour(p[0], p[1], p[2], current);
    }
    return muralo::PNG_READ;
}

} // namespace host_web
