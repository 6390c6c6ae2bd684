// The editor's 6 x 6 font as its text-art source (data/font6x6.txt) draws it, for expected
// screens that must not depend on the packed font file or the code that loads it.
#pragma once

#include <array>
#include <cstdint>

namespace testsupport {

// Glyph c's 36 pixels, row by row: true where the art has '#'.
using art_glyph = std::array<bool, 36>;
const art_glyph& font_art(uint8_t c);

} // namespace testsupport
