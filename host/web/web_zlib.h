// zlib for the page's PNG codec, called as libpng calls it: in the page, pako's port of zlib
// (zlib.js, through web_zlib_page.cpp); built natively, for its tests and the differential
// fuzzing against libpng, the system's zlib (web_zlib_system.cpp). The two take the same calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace host_web {

// zlib's return codes and the strategies the codec asks for.
inline constexpr int zlib_ok = 0;
inline constexpr int zlib_stream_end = 1;
inline constexpr int zlib_default_strategy = 0;

// The CRC-32 of PNG and zlib, continued from crc (0 to start).
uint32_t crc32(const uint8_t* p, std::size_t n, uint32_t crc = 0);

// n bytes as one zlib stream (deflateInit2 with these parameters, then Z_FINISH); empty when
// zlib fails.
std::vector<uint8_t> deflate_zlib(const uint8_t* raw, std::size_t n, int level, int window_bits,
                                  int mem_level, int strategy);

// One inflate stream that takes its window size from its header (inflateInit2 with 0).
class inflate_stream {
  public:
    inflate_stream();
    ~inflate_stream();
    inflate_stream(const inflate_stream&) = delete;
    inflate_stream& operator=(const inflate_stream&) = delete;
    bool ready() const { return handle_ != 0; }
    // One inflate() with Z_NO_FLUSH from `in` into `out`; the counts come back as zlib leaves
    // avail_in and avail_out, and the result is zlib's.
    int run(const uint8_t* in, uint32_t& avail_in, uint8_t* out, uint32_t& avail_out);

  private:
    std::intptr_t handle_ = 0;
};

} // namespace host_web
