// Fonts as readable text art, the form the editor's font is drawn and kept in, and the bytes of
// a font file made in memory.
//
// The art holds an optional `size W H` line (6 6 when there is none) before the glyphs, then
// blocks of a header line, `char N [label]` for character code N or `default` for every code
// without a block of its own, followed by H rows of W pixels, '#' set and '.' clear. Outside a
// block, empty lines and lines starting with '#' are ignored.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace muralo {

// Reads the art into the glyph table, replacing any font loaded before. A malformed text loads
// nothing (no font is loaded afterwards) and gives false, with `error` naming the file and line.
bool read_font_art(std::span<const uint8_t> text, const char* filename, std::string& error);
// The loaded font as art, every code in a block of its own; empty when no font is loaded.
std::string font_art();
// The loaded font as save_font would write it; empty when no font is loaded.
std::vector<uint8_t> font_file_bytes();

} // namespace muralo
