// The page codec's zlib calls on the system's zlib, for the codec built natively: its unit
// tests and the differential fuzzing against libpng, which uses the same zlib.
#include <zlib.h>

#include "host/web/web_zlib.h"

namespace host_web {

uint32_t crc32(const uint8_t* p, std::size_t n, uint32_t crc) {
    return static_cast<uint32_t>(::crc32_z(crc, p, n));
}

std::vector<uint8_t> deflate_zlib(const uint8_t* raw, std::size_t n, int level, int window_bits,
                                  int mem_level, int strategy) {
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, window_bits, mem_level, strategy) != Z_OK) return {};
    std::vector<uint8_t> out(deflateBound(&z, n));
    z.next_in = const_cast<Bytef*>(raw);
    z.avail_in = static_cast<uInt>(n);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int ret = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return ret == Z_STREAM_END ? out : std::vector<uint8_t>{};
}

inflate_stream::inflate_stream() {
    auto* z = new z_stream{};
    if (inflateInit2(z, 0) == Z_OK)
        handle_ = reinterpret_cast<std::intptr_t>(z);
    else
        delete z;
}

inflate_stream::~inflate_stream() {
    if (handle_ == 0) return;
    auto* z = reinterpret_cast<z_stream*>(handle_);
    inflateEnd(z);
    delete z;
}

int inflate_stream::run(const uint8_t* in, uint32_t& avail_in, uint8_t* out, uint32_t& avail_out) {
    auto* z = reinterpret_cast<z_stream*>(handle_);
    z->next_in = const_cast<Bytef*>(in);
    z->avail_in = avail_in;
    z->next_out = out;
    z->avail_out = avail_out;
    const int ret = inflate(z, Z_NO_FLUSH);
    avail_in = z->avail_in;
    avail_out = z->avail_out;
    return ret;
}

} // namespace host_web
