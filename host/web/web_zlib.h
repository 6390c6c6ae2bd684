// zlib streams and the CRC-32 for the browser build's PNG codec, which has no zlib to use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace host_web {

// The CRC-32 of PNG and zlib, continued from crc (0 to start).
uint32_t crc32(const uint8_t* p, std::size_t n, uint32_t crc = 0);
// raw as a zlib stream (deflated with the fixed codes; stored when very large).
std::vector<uint8_t> zlib_stream(const std::vector<uint8_t>& raw);
// The bytes of a zlib stream; false when it is damaged, ends early, fails its checksum or
// would grow past limit.
bool inflate_zlib(const std::vector<uint8_t>& z, std::size_t limit, std::vector<uint8_t>& out);

inline uint32_t big_endian(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}
inline void put_big_endian(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

} // namespace host_web
