// zlib streams for the browser build's PNG codec (web_png.cpp), which has no zlib: deflate
// with the fixed Huffman codes and hash-chain matches, inflate of every kind of block, and the
// checksums PNG and zlib use.
#include "host/web/web_zlib.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace host_web {

// Packs bytes into zlib streams, unpacks them and computes CRC-32. inflate_zlib checks the header,
// passes one inflater from block decoder to block decoder, and hands over the result only if the
// Adler-32 matches. The decoders share that inflater's bit position and its output, which is also
// the history that matches copy from. zlib_stream sends input up to 16 MiB through deflate_fixed
// and splits anything larger into stored blocks. Both directions use the same length and distance
// tables, so a change there alters reading and writing together.
uint32_t crc32(const uint8_t* p, std::size_t n, uint32_t crc) {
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
    // The inversions here and at the return cancel between calls, so passing one call's result
    // into the next gives the CRC of the joined data.
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i)
        crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

namespace {

// Two running sums modulo 65521, b summing the successive values of a. Bytes 1, 2 take a through
// 2, 4 and b through 2, 6, giving 0x00060004; empty data gives 1.
uint32_t adler32(const std::vector<uint8_t>& data) {
    uint32_t a = 1, b = 0;
    for (uint8_t v : data) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

// ---- Inflating -------------------------------------------------------------------------

// Deflate as RFC 1951 has it, canonical Huffman codes decoded a bit at a time.
struct inflater {
    const uint8_t* in;
    std::size_t size, at = 0;
    uint32_t bitbuf = 0;
    int bitcount = 0;
    bool bad = false;
    std::vector<uint8_t> out;
    std::size_t limit;

    // Takes the next need bits, lowest first, loading a byte only when short, so fewer than 8 bits
    // are left over. Running out sets bad, which stays set, and returns 0; callers must test bad
    // because 0 is also a valid value. A need of 0 reads nothing.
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

// count[n] is the number of codes of length n, and symbol lists the symbols by code length, then
// by value. Decoding needs nothing else, because canonical codes follow from these two.
struct huffman {
    int16_t count[16] = {};
    int16_t symbol[320] = {};
};

// False for a set of lengths that over-subscribes the code.
bool build(huffman& h, const uint8_t* lengths, int n) {
    std::memset(h.count, 0, sizeof h.count);
    for (int i = 0; i < n; ++i)
        ++h.count[lengths[i]];
    // left is how many codes of this length are still free: lengths 1, 2, 2 leave 1, then 0. A set
    // that ends with some free is accepted, and decode_symbol returns -1 for the unused codes.
    int left = 1;
    for (int len = 1; len < 16; ++len) {
        left = 2 * left - h.count[len];
        if (left < 0) return false;
    }
    // offs[n] is where the symbols of length n start. Lengths 2, 1, 2 for symbols 0, 1, 2 give the
    // list 1, 0, 2.
    int16_t offs[16] = {};
    for (int len = 1; len < 15; ++len)
        offs[len + 1] = static_cast<int16_t>(offs[len] + h.count[len]);
    for (int i = 0; i < n; ++i)
        if (lengths[i] != 0) h.symbol[offs[lengths[i]]++] = static_cast<int16_t>(i);
    return true;
}

// first is the lowest code of the current length and index the place of its symbol. With the list
// 1, 0, 2 (one code of length 1, two of length 2), bits 1, 1 miss at length 1, then code 3 with
// first 2 and index 1 picks symbol[2], which is 2. Returns -1 when input ends or no code fits.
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

constexpr int16_t length_base[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                     15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                     67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int8_t length_extra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                     2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int16_t distance_base[30] = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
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
        const std::size_t len =
            static_cast<std::size_t>(length_base[sym]) + s.bits(length_extra[sym]);
        const int dsym = decode_symbol(s, distances);
        if (dsym < 0 || dsym >= 30) return false;
        const std::size_t dist =
            static_cast<std::size_t>(distance_base[dsym]) + s.bits(distance_extra[dsym]);
        // A failed read of either set of extra bits is caught here, before anything is copied. A
        // distance may not reach back before the start of the output.
        if (s.bad || dist > s.out.size() || s.out.size() + len > s.limit) return false;
        // Going byte by byte lets a match overlap its own output: distance 1 and length 5 repeat
        // the last byte five times.
        for (std::size_t i = 0; i < len; ++i)
            s.out.push_back(s.out[s.out.size() - dist]);
    }
}

// Stored data starts on a byte boundary. The bit buffer holds only the rest of the current byte,
// so clearing it skips the padding and loses no data. The length must agree with its complement.
bool inflate_stored(inflater& s) {
    s.bitbuf = 0;
    s.bitcount = 0;
    if (s.size - s.at < 4) return false;
    const unsigned len = s.in[s.at] | s.in[s.at + 1] << 8;
    const unsigned nlen = s.in[s.at + 2] | s.in[s.at + 3] << 8;
    s.at += 4;
    if (len != (~nlen & 0xFFFF) || s.size - s.at < len || s.out.size() + len > s.limit)
        return false;
    s.out.insert(s.out.end(), s.in + s.at, s.in + s.at + len);
    s.at += len;
    return true;
}

// Symbols 286 and 287 are included because they take part in assigning the canonical codes;
// inflate_codes refuses them if they turn up in the data.
bool inflate_fixed(inflater& s) {
    uint8_t lengths[320];
    int i = 0;
    for (; i < 144; ++i)
        lengths[i] = 8;
    for (; i < 256; ++i)
        lengths[i] = 9;
    for (; i < 280; ++i)
        lengths[i] = 7;
    for (; i < 288; ++i)
        lengths[i] = 8;
    for (; i < 318; ++i)
        lengths[i] = 5;
    huffman lit, dist;
    build(lit, lengths, 288);
    build(dist, lengths + 288, 30);
    return inflate_codes(s, lit, dist);
}

bool inflate_dynamic(inflater& s) {
    const int nlen = static_cast<int>(s.bits(5)) + 257, ndist = static_cast<int>(s.bits(5)) + 1;
    const int ncode = static_cast<int>(s.bits(4)) + 4;
    if (s.bad || nlen > 286 || ndist > 30) return false;
    static constexpr uint8_t order[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                          11, 4,  12, 3, 13, 2, 14, 1, 15};
    // First holds the lengths of the 19 code-length codes. build copies what it needs into codes,
    // so the loop below can overwrite the array with the real lengths.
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
        // Literal and distance lengths form one sequence, so a repeat may run from the first set
        // into the second but not past the end of both.
        if (s.bad || i + repeat > nlen + ndist) return false;
        while (repeat-- > 0)
            lengths[i++] = value;
    }
    // Without a code for symbol 256 the block could never end.
    if (lengths[256] == 0) return false;
    huffman lit, dist;
    return build(lit, lengths, nlen) && build(dist, lengths + nlen, ndist) &&
           inflate_codes(s, lit, dist);
}

} // namespace

bool inflate_zlib(const std::vector<uint8_t>& z, std::size_t limit, std::vector<uint8_t>& out) {
    // Six bytes are the two of the header and the four of the checksum. The header must name
    // deflate with a window of at most 32K, be a multiple of 31 and ask for no preset dictionary.
    if (z.size() < 6 || (z[0] & 0x0F) != 8 || (z[0] >> 4) > 7 || (z[0] << 8 | z[1]) % 31 != 0 ||
        (z[1] & 0x20) != 0)
        return false;
    // Leaving out the last four bytes keeps the decoders from reading the checksum as data.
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

namespace {

// ---- Deflating ---------------------------------------------------------------------------

// Deflate with the fixed Huffman codes and greedy matches found through hash chains: no
// tables to send, and the long runs of a picture's rows shrink to a few bits.
struct bit_writer {
    std::vector<uint8_t>& out;
    uint32_t buffer = 0;
    int count = 0;
    // value must have no bits set above the given width, or they would spill into the next field.
    // Fewer than 8 bits wait between calls, so the 32-bit buffer has ample room.
    void put(uint32_t value, int bits) {
        buffer |= value << count;
        count += bits;
        for (; count >= 8; count -= 8, buffer >>= 8)
            out.push_back(static_cast<uint8_t>(buffer));
    }
    // Huffman codes go most significant bit first.
    void put_code(uint32_t code, int bits) {
        uint32_t reversed = 0;
        for (int i = 0; i < bits; ++i)
            reversed = reversed << 1 | ((code >> i) & 1);
        put(reversed, bits);
    }
    void flush() {
        if (count > 0) out.push_back(static_cast<uint8_t>(buffer));
        buffer = 0;
        count = 0;
    }
};

void put_literal(bit_writer& w, int symbol) {
    if (symbol < 144)
        w.put_code(0x30 + static_cast<uint32_t>(symbol), 8);
    else if (symbol < 256)
        w.put_code(0x190 + static_cast<uint32_t>(symbol - 144), 9);
    else if (symbol < 280)
        w.put_code(static_cast<uint32_t>(symbol - 256), 7);
    else
        w.put_code(0xC0 + static_cast<uint32_t>(symbol - 280), 8);
}

// The last entry of a base table that is not above v.
template <typename T, std::size_t N> int code_for(const T (&base)[N], std::size_t v) {
    int i = static_cast<int>(N) - 1;
    while (static_cast<std::size_t>(base[i]) > v)
        --i;
    return i;
}

// Sends the nearest base value not above the length, then the remainder as extra bits, and the
// distance likewise. Length 20 goes out as symbol 269 (base 19) with 1 in two extra bits. Expects
// lengths 3 to 258 and distances 1 to 32768.
void put_match(bit_writer& w, std::size_t length, std::size_t distance) {
    const int l = code_for(length_base, length);
    put_literal(w, 257 + l);
    w.put(static_cast<uint32_t>(length - static_cast<std::size_t>(length_base[l])),
          length_extra[l]);
    const int d = code_for(distance_base, distance);
    w.put_code(static_cast<uint32_t>(d), 5);
    w.put(static_cast<uint32_t>(distance - static_cast<std::size_t>(distance_base[d])),
          distance_extra[d]);
}

constexpr std::size_t window = 32768, longest = 258, chain_steps = 32;

std::vector<uint8_t> deflate_fixed(const std::vector<uint8_t>& raw) {
    std::vector<uint8_t> out;
    bit_writer w{out};
    w.put(1, 1); // the last block
    w.put(1, 2); // fixed codes
    // head has the latest position for each 15-bit hash and prev links each position to the one
    // before it with the same hash; -1 ends a chain.
    std::vector<int32_t> head(1 << 15, -1), prev(raw.size(), -1);
    auto hash = [&](std::size_t i) {
        return static_cast<std::size_t>((raw[i] << 10 ^ raw[i + 1] << 5 ^ raw[i + 2]) & 0x7FFF);
    };
    for (std::size_t i = 0; i < raw.size();) {
        std::size_t best = 0, distance = 0;
        if (i + 2 < raw.size()) {
            const std::size_t most = std::min(longest, raw.size() - i);
            int32_t at = head[hash(i)];
            for (std::size_t step = 0;
                 at >= 0 && step < chain_steps && i - static_cast<std::size_t>(at) <= window;
                 ++step) {
                const auto from = static_cast<std::size_t>(at);
                std::size_t n = 0;
                while (n < most && raw[from + n] == raw[i + n])
                    ++n;
                // Only a strictly longer match replaces the best, so among equals the nearest
                // wins, which never needs more distance bits.
                if (n > best) {
                    best = n;
                    distance = i - from;
                    if (n == most) break;
                }
                at = prev[from];
            }
        }
        // Different bytes can share a hash, so a candidate may match fewer than the three bytes a
        // match code needs; one literal goes out instead.
        const std::size_t taken = best >= 3 ? best : 1;
        if (best >= 3)
            put_match(w, best, distance);
        else
            put_literal(w, raw[i]);
        // Positions inside a match join the chains too, so later matches can start there. The last
        // two bytes are skipped because the hash reads three.
        for (std::size_t k = 0; k < taken; ++k, ++i) {
            if (i + 2 >= raw.size()) continue;
            const std::size_t h = hash(i);
            prev[i] = head[h];
            head[h] = static_cast<int32_t>(i);
        }
    }
    put_literal(w, 256);
    w.flush();
    return out;
}

// Past this the chains would cost more memory than the picture (only big enlargements get here).
constexpr std::size_t most_to_compress = std::size_t{16} << 20;

} // namespace

std::vector<uint8_t> zlib_stream(const std::vector<uint8_t>& raw) {
    std::vector<uint8_t> z = {0x78, 0x01};
    if (raw.size() <= most_to_compress) {
        const std::vector<uint8_t> packed = deflate_fixed(raw);
        z.insert(z.end(), packed.begin(), packed.end());
        put_big_endian(z, adler32(raw));
        return z;
    }
    std::size_t at = 0;
    do {
        const std::size_t n = std::min<std::size_t>(raw.size() - at, 65535);
        // The header is a whole byte: the last-block bit, type 0 and padding. The length and its
        // complement follow, low byte first, so 65535 gives FF FF 00 00.
        z.push_back(at + n == raw.size() ? 1 : 0);
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<long>(at),
                 raw.begin() + static_cast<long>(at + n));
        at += n;
    } while (at < raw.size());
    put_big_endian(z, adler32(raw));
    return z;
}

} // namespace host_web
