// Reads data/font6x6.txt once: `char N` blocks and the `default` block for every other code.
#include "support/font_art.h"

#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace testsupport {

namespace {

// Parses the text art into 256 glyphs on the first font_art call and keeps them in a static, so
// later calls just index the table and the returned references stay valid until exit.
struct art_font {
    std::array<art_glyph, 256> glyphs{};
    std::array<bool, 256> drawn{};
    art_glyph fallback{};
};

art_font read_art() {
    art_font f;
    std::ifstream in(MURALO_SOURCE_DIR "/data/font6x6.txt");
    EXPECT_TRUE(in.good()) << "cannot read " MURALO_SOURCE_DIR "/data/font6x6.txt";
    std::string line;
    while (std::getline(in, line)) {
        art_glyph* g = nullptr;
        if (line == "default") {
            g = &f.fallback;
        } else if (line.rfind("char ", 0) == 0) {
            // stoi stops at the first non-digit: "char 65 A" gives 65.
            const int code = std::stoi(line.substr(5));
            g = &f.glyphs[static_cast<size_t>(code)];
            f.drawn[static_cast<size_t>(code)] = true;
        } else {
            continue;
        }
        // The row count is tested before reading, so the line after row six is left for the outer
        // loop. Short rows leave pixels false.
        for (int row = 0; row < 6 && std::getline(in, line); ++row)
            for (int col = 0; col < 6 && col < static_cast<int>(line.size()); ++col)
                (*g)[static_cast<size_t>(row * 6 + col)] = line[static_cast<size_t>(col)] == '#';
    }
    // Done after the whole file is read, so the default block may stand anywhere in it.
    for (int c = 0; c < 256; ++c)
        if (!f.drawn[static_cast<size_t>(c)]) f.glyphs[static_cast<size_t>(c)] = f.fallback;
    return f;
}

} // namespace

const art_glyph& font_art(uint8_t c) {
    static const art_font font = read_art();
    return font.glyphs[c];
}

} // namespace testsupport
