// GIF files in the browser build, which has no giflib: the page's codec (host/web/gif, npm
// packages bundled at build time) writes and parses them, and the program composes the frames
// and maps the colours as on the desktop (editor/gif_compose.cpp). Between the two the frames go
// as bytes: to the writer every frame's indices one after the other, a delay (hundredths of a
// second, 16 bits) a frame and the 768 bytes of the colours; from the reader the screen's width,
// height and image count (16 bits each, little-endian; a count of 0xFFFF: too large to read),
// then each image's left, top, width, height (16 bits), disposal (a byte), transparent index
// (16 bits, 0xFFFF for none), delay (16 bits), colour count (16 bits), colours (3 bytes each)
// and indices.
#include <emscripten.h>

#include <cstring>

#include "editor/gif.h"
#include "editor/gif_compose.h"
#include "host/web/web_internal.h"

namespace muralo {

namespace {

// The codec's answer waits in the page until the program, knowing its size, takes it.
EM_JS(int, web_gif_encode,
      (const uint8_t* pixels, int w, int h, int n, const uint16_t* delays, const uint8_t* rgb,
       int transparent),
      {
          const bytes = muraloGif.encode(HEAPU8.subarray(pixels, pixels + w * h * n), w, h, n,
                                         HEAPU16.subarray(delays >> 1, (delays >> 1) + n),
                                         HEAPU8.subarray(rgb, rgb + 768), transparent != 0);
          Module.gifAnswer = bytes;
          return bytes.length;
      });
EM_JS(int, web_gif_decode, (const uint8_t* data, int size, int max_side, int max_count), {
    const answer = muraloGif.decode(HEAPU8.slice(data, data + size), max_side, max_count);
    Module.gifAnswer = answer;
    return answer === null ? -1 : answer.length;
});
EM_JS(void, web_gif_take, (uint8_t * out), {
    HEAPU8.set(Module.gifAnswer, out);
    Module.gifAnswer = null;
});

// The codec loads when first needed; without it (it cannot be loaded) nothing is written, and
// nothing read.
bool have_codec() {
    return host_web::page_script("muraloGif", "gif_codec.js");
}

std::vector<uint8_t> take_answer(int size) {
    std::vector<uint8_t> bytes(static_cast<std::size_t>(size));
    if (size > 0) web_gif_take(bytes.data());
    return bytes;
}

struct reader {
    const std::vector<uint8_t>& bytes;
    std::size_t at = 0;
    bool good = true;

    int byte() {
        if (at >= bytes.size()) {
            good = false;
            return 0;
        }
        return bytes[at++];
    }
    int word() {
        const int low = byte();
        return low | byte() << 8;
    }
};

} // namespace

std::vector<uint8_t> sheet_to_gif(const sheettype& sheet, const palettetype& colours,
                                  bool transparent) {
    if (sheet.frames.empty() || sheet.width < 1 || sheet.height < 1 || !have_codec()) return {};
    std::vector<uint8_t> pixels;
    std::vector<uint16_t> delays;
    for (std::size_t n = 0; n < sheet.frames.size(); ++n) {
        pixels.insert(pixels.end(), sheet.frames[n].begin(), sheet.frames[n].end());
        delays.push_back(gif_delay(n < sheet.durations.size() ? sheet.durations[n] : 0,
                                   sheet.animation.rate));
    }
    uint8_t rgb[768];
    for (int n = 0; n < 256; ++n) {
        rgb[3 * n] = to_8bit(colours.colour[n].red);
        rgb[3 * n + 1] = to_8bit(colours.colour[n].green);
        rgb[3 * n + 2] = to_8bit(colours.colour[n].blue);
    }
    return take_answer(web_gif_encode(pixels.data(), sheet.width, sheet.height,
                                      static_cast<int>(sheet.frames.size()), delays.data(), rgb,
                                      transparent ? 1 : 0));
}

png_result gif_to_sheet(const uint8_t* data, std::size_t size, const palettetype& current,
                        sheettype& sheet) {
    sheet = sheettype{};
    if (!have_codec()) return PNG_DAMAGED;
    const int length = web_gif_decode(data, static_cast<int>(size),
                                      static_cast<int>(max_picture_side), max_frames);
    if (length < 0) return PNG_DAMAGED;
    const std::vector<uint8_t> bytes = take_answer(length);
    reader r{bytes};
    const int width = r.word(), height = r.word(), count = r.word();
    if (!r.good) return PNG_DAMAGED;
    if (count == 0xFFFF) return PNG_TOO_LARGE;
    std::vector<gifimage> images(static_cast<std::size_t>(count));
    for (gifimage& image : images) {
        image.left = r.word();
        image.top = r.word();
        image.width = r.word();
        image.height = r.word();
        image.disposal = r.byte();
        const int transparent = r.word();
        image.transparent = transparent == 0xFFFF ? -1 : transparent;
        image.delay = static_cast<uint16_t>(r.word());
        image.table.resize(static_cast<std::size_t>(r.word()));
        for (std::array<uint8_t, 3>& c : image.table)
            c = {static_cast<uint8_t>(r.byte()), static_cast<uint8_t>(r.byte()),
                 static_cast<uint8_t>(r.byte())};
        const std::size_t pixels =
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
        if (!r.good || pixels > bytes.size() - r.at) return PNG_DAMAGED;
        image.indices.assign(bytes.begin() + static_cast<long>(r.at),
                             bytes.begin() + static_cast<long>(r.at + pixels));
        r.at += pixels;
    }
    return sheet_of_gif(width, height, images, current, sheet);
}

bool whole_gif(std::span<const uint8_t> bytes) {
    sheettype sheet;
    return gif_to_sheet(bytes.data(), bytes.size(), palettetype{}, sheet) == PNG_READ;
}

} // namespace muralo
