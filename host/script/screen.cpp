// The screen as a script sees it: the frame buffer and the colour registers, and their CRC-32,
// by which a recording names each screen its host showed.
#include "host/script/script.h"

#ifdef __EMSCRIPTEN__
#include "host/web/web_zlib.h"
#else
#include <zlib.h>
#endif

namespace host_script {

std::vector<uint8_t> screen_and_colours() {
    std::vector<uint8_t> bytes(pc::framebuffer(), pc::framebuffer() + pc::framebuffer_size);
    const uint8_t* dac = pc::colour_registers();
    bytes.insert(bytes.end(), dac, dac + 768);
    return bytes;
}

uint32_t screen_crc() {
#ifdef __EMSCRIPTEN__
    uint32_t crc = host_web::crc32(pc::framebuffer(), pc::framebuffer_size);
    return host_web::crc32(pc::colour_registers(), 768, crc);
#else
    uLong crc = crc32(0L, pc::framebuffer(), pc::framebuffer_size);
    return static_cast<uint32_t>(crc32(crc, pc::colour_registers(), 768));
#endif
}

} // namespace host_script
