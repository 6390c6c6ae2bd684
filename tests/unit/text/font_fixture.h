// Helpers for the font tests: fonts built in memory the way the loader
// builds them, so that unload_font can release them.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <muralo/text.h>

#include "support/files.h"

namespace fonttest {

using testsupport::read_file;
using testsupport::temp_path;
using testsupport::write_file;

// Replaces the loaded font by 256 glyphs of w x h whose pixel k of code c is set(c, k).
inline void install_font(uint8_t w, uint8_t h, const std::function<bool(int, int)>& set) {
    muralo::unload_font();
    muralo::xfontsize = w;
    muralo::yfontsize = h;
    muralo::font = static_cast<uint8_t**>(std::malloc(256 * sizeof(uint8_t*)));
    for (int c = 0; c < 256; c++) {
        auto* glyph = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(w * h + 2)));
        glyph[0] = w;
        glyph[1] = h;
        for (int k = 0; k < w * h; k++)
            glyph[k + 2] = set(c, k) ? 1 : 0;
        muralo::font[c] = glyph;
    }
}

// An irregular pattern that differs from code to code and from pixel to pixel.
inline bool pattern(int c, int k) {
    return ((c * 37 + k * 11 + (c * k) % 5) % 7) < 3;
}

// The file that save_font must write for install_font(w, h, set): the header, the pixels packed
// most significant bit first, and one zero byte of padding.
inline std::vector<uint8_t> expected_file(int w, int h, const std::function<bool(int, int)>& set) {
    std::vector<uint8_t> bytes(static_cast<size_t>(3 + 32 * w * h), 0);
    bytes[0] = static_cast<uint8_t>(w);
    bytes[1] = static_cast<uint8_t>(h);
    int i = 0;
    for (int c = 0; c < 256; c++)
        for (int k = 0; k < w * h; k++, i++)
            if (set(c, k))
                bytes[static_cast<size_t>(2 + i / 8)] |= static_cast<uint8_t>(0x80 >> (i % 8));
    return bytes;
}

} // namespace fonttest
