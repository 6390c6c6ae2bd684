// The screen on the page: the 320 x 200 frame buffer through the colour registers as RGBA,
// the driver's pointer drawn over that copy, and the whole put on the canvas in one
// putImageData. The page scales the canvas by whole pixels; this side only sends 320 x 200.
#include <emscripten.h>

#include <cstring>

#include <muralo/pc.h>

#include "host/web/web_internal.h"

namespace host_web {

namespace {

constexpr int screen_w = pc::screen_width, screen_h = pc::screen_height;
constexpr int fb_size = pc::framebuffer_size;
constexpr uint32_t opaque_black = 0xFF000000u, opaque_white = 0xFFFFFFFFu;

// RGBA bytes as one little-endian word.
uint32_t pack(uint8_t r, uint8_t g, uint8_t b) {
    return 0xFF000000u | static_cast<uint32_t>(b) << 16 | static_cast<uint32_t>(g) << 8 | r;
}

void compose(uint32_t* rgba, bool pointer, int px, int py) {
    uint8_t rgb[768];
    pc::colours_rgb8(rgb);
    uint32_t lut[256];
    for (int i = 0; i < 256; ++i)
        lut[i] = pack(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
    const uint8_t* fb = pc::framebuffer();
    for (int i = 0; i < fb_size; ++i)
        rgba[i] = lut[fb[i]];
    if (!pointer) return;
    for (int r = 0; r < pc::pointer_height; ++r) {
        int y = py + r;
        if (y < 0 || y >= screen_h) continue;
        const char* line = pc::pointer_shape[r];
        for (int i = 0; line[i] != '\0'; ++i) {
            int x = px + i;
            if (line[i] == '.' || x < 0 || x >= screen_w) continue;
            rgba[y * screen_w + x] = line[i] == 'B' ? opaque_black : opaque_white;
        }
    }
}

} // namespace

EM_JS(void, web_put_image, (const uint32_t* pixels, bool pointer, int x, int y),
      { muraloPage.present(pixels, {visible : pointer, x : x, y : y}); });

bool present_if_changed(shown_screen& shown) {
    const uint8_t* fb = pc::framebuffer();
    bool pointer = pc::mouse_visible();
    int px = pc::mouse_screen_x(), py = pc::mouse_screen_y();
    bool same = shown.valid && pointer == shown.pointer &&
                (!pointer || (px == shown.x && py == shown.y)) &&
                std::memcmp(pc::colour_registers(), shown.dac, sizeof shown.dac) == 0 &&
                std::memcmp(fb, shown.fb, fb_size) == 0;
    if (same) return false;
    // A recording notes each screen the page showed, not each move of the pointer.
    const bool screen_changed = !shown.valid ||
                                std::memcmp(pc::colour_registers(), shown.dac, sizeof shown.dac) != 0 ||
                                std::memcmp(fb, shown.fb, fb_size) != 0;
    std::memcpy(shown.fb, fb, fb_size);
    std::memcpy(shown.dac, pc::colour_registers(), sizeof shown.dac);
    shown.pointer = pointer;
    shown.x = px;
    shown.y = py;
    shown.valid = true;
    compose(shown.rgba, pointer, px, py);
    web_put_image(shown.rgba, pointer, px, py);
    if (screen_changed) pc::frame_shown();
    return true;
}

} // namespace host_web
