// The font loader, then text drawn in the font it loaded. The bytes past the glyph data, which
// the loader ignores, give the text and where and how it is drawn.
#include <string>

#include <muralo/text.h>

#include "fuzz/fuzz_support.h"
#include "text/text_test_access.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const bool ready = (fuzz::fresh_screen(), true);
    static_cast<void>(ready);
    muralo::test_access::reset_bit_streams();
    if (muralo::load_font(fuzz::input_file(data, size)) == 0) return 0;
    // The loader took 2 header bytes, 32 w h bytes of glyphs and one byte of padding.
    const std::size_t used = std::min(size, 3 + std::size_t{32} * muralo::xfontsize * muralo::yfontsize);
    const uint8_t* p = data + used;
    const std::size_t n = size - used;
    using fuzz::param16;
    using fuzz::param8;
    const int16_t x = param16(p, n, 0), y = param16(p, n, 2);
    const uint8_t colour = param8(p, n, 4);
    const auto mode = static_cast<int8_t>(param8(p, n, 5));
    // Up to eight characters, control codes included; zero ends the text early.
    std::string text;
    for (std::size_t i = 6; i < 14 && param8(p, n, i) != 0; ++i)
        text.push_back(static_cast<char>(param8(p, n, i)));
    if (text.empty()) text = "Ab\r\tc";
    muralo::drawtext(x, y, text.c_str(), colour, mode);
    muralo::putfont(param16(p, n, 14), param16(p, n, 16), muralo::font[param8(p, n, 18)], colour,
                    mode);
    return 0;
}
