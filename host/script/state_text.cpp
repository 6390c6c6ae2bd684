// A kept state (pc::take_state) in a recording's text: deflated by zlib (a screen and frames of
// mostly one colour shrink to a few kilobytes), as lines of hexadecimal digits.
#include <cstdio>

#include "host/script/record.h"
#include "host/script/script.h"

#ifdef __EMSCRIPTEN__
#include "host/web/web_zlib.h"
#else
#include <zlib.h>
#endif

namespace host_script {

namespace {

constexpr std::size_t bytes_a_line = 48;

std::vector<uint8_t> deflated(const std::vector<uint8_t>& raw) {
#ifdef __EMSCRIPTEN__
    return host_web::deflate_zlib(raw.data(), raw.size(), 6, 15, 8,
                                  host_web::zlib_default_strategy);
#else
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> out(size);
    if (compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK)
        return {};
    out.resize(size);
    return out;
#endif
}

bool inflated(const std::vector<uint8_t>& packed, std::size_t size, std::vector<uint8_t>* out) {
    out->assign(size, 0);
#ifdef __EMSCRIPTEN__
    host_web::inflate_stream z;
    if (!z.ready()) return false;
    uint32_t in_left = static_cast<uint32_t>(packed.size()), out_left = static_cast<uint32_t>(size);
    const int r = z.run(packed.data(), in_left, out->data(), out_left);
    return r == host_web::zlib_stream_end && out_left == 0;
#else
    uLongf got = static_cast<uLongf>(size);
    return uncompress(out->data(), &got, packed.data(), static_cast<uLong>(packed.size())) ==
               Z_OK &&
           got == size;
#endif
}

} // namespace

std::string state_lines(const std::vector<uint8_t>& state, uint64_t poll, uint64_t ms) {
    const std::vector<uint8_t> packed = deflated(state);
    if (packed.empty()) return "";
    std::string text = "resume " + std::to_string(poll) + " " + std::to_string(ms) + " " +
                       std::to_string(state.size()) + "\n";
    char hex[3];
    for (std::size_t at = 0; at < packed.size(); at += bytes_a_line) {
        text += "state ";
        for (std::size_t k = at; k < packed.size() && k < at + bytes_a_line; ++k) {
            std::snprintf(hex, sizeof hex, "%02x", packed[k]);
            text += hex;
        }
        text += "\n";
    }
    return text;
}

bool unpack_state(const std::vector<uint8_t>& packed, std::size_t size,
                  std::vector<uint8_t>* state) {
    return inflated(packed, size, state);
}

} // namespace host_script
