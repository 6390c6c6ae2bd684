// The page codec's zlib calls on pako (zlib.js, which the page loads when the program first
// needs it): each call hands pako the program's memory, so nothing is copied on the way in or
// out.
#include <emscripten.h>

#include "host/web/web_internal.h"
#include "host/web/web_zlib.h"

namespace {

EM_JS(uint32_t, page_crc32, (uint32_t crc, const uint8_t* p, std::size_t n),
      { return muraloZlib.crc32(HEAPU8, crc, p, n); });
EM_JS(int, page_deflate,
      (const uint8_t* p, std::size_t n, int level, int bits, int mem, int strategy),
      { return muraloZlib.deflate(HEAPU8, p, n, level, bits, mem, strategy); });
EM_JS(void, page_take_deflated, (uint8_t * out), { muraloZlib.takeDeflated(HEAPU8, out); });
EM_JS(int, page_inflate_open, (), { return muraloZlib.inflateOpen(); });
EM_JS(int, page_inflate_run,
      (int id, const uint8_t* input, uint32_t* avail_in, uint8_t* output, uint32_t* avail_out),
      { return muraloZlib.inflateRun(id, HEAPU8, HEAPU32, input, avail_in, output, avail_out); });
EM_JS(void, page_inflate_close, (int id), { muraloZlib.inflateClose(id); });

// Without pako (it cannot be loaded) every call fails: no stream opens, nothing is deflated,
// and a CRC is 0, which a PNG read then finds damaged.
bool have_zlib() {
    return host_web::page_script("muraloZlib", "zlib.js");
}

} // namespace

namespace host_web {

uint32_t crc32(const uint8_t* p, std::size_t n, uint32_t crc) {
    return have_zlib() ? page_crc32(crc, p, n) : 0;
}

std::vector<uint8_t> deflate_zlib(const uint8_t* raw, std::size_t n, int level, int window_bits,
                                  int mem_level, int strategy) {
    if (!have_zlib()) return {};
    const int length = page_deflate(raw, n, level, window_bits, mem_level, strategy);
    if (length < 0) return {};
    std::vector<uint8_t> out(static_cast<std::size_t>(length));
    page_take_deflated(out.data());
    return out;
}

inflate_stream::inflate_stream() : handle_(have_zlib() ? page_inflate_open() : 0) {}

inflate_stream::~inflate_stream() {
    if (handle_ != 0) page_inflate_close(static_cast<int>(handle_));
}

int inflate_stream::run(const uint8_t* in, uint32_t& avail_in, uint8_t* out, uint32_t& avail_out) {
    return page_inflate_run(static_cast<int>(handle_), in, &avail_in, out, &avail_out);
}

} // namespace host_web
