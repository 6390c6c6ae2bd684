// The floor of the page's start-up benchmark (tools/bench_start.js): the least an emscripten
// page does to show one 320 x 200 frame, built with the page's compiler and level.
#include <emscripten.h>
#include <stdint.h>

static uint8_t frame[320 * 200 * 4];

EM_JS(void, show, (const uint8_t* pixels), {
    const context = document.querySelector('canvas').getContext('2d');
    context.putImageData(new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, 320 * 200 * 4),
                                       320, 200), 0, 0);
    window.firstFrame = performance.now();
});

int main(void) {
    for (int i = 0; i < 320 * 200; ++i) {
        frame[4 * i] = (uint8_t)i;
        frame[4 * i + 1] = (uint8_t)(i >> 8);
        frame[4 * i + 3] = 255;
    }
    show(frame);
    return 0;
}
