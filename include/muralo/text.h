// Bitmap fonts and text: the bit-packed font file, the glyph table it loads into, and drawing
// glyphs and strings into the frame buffer.
//
// A font has 256 glyphs, one for every character code, all of one size. In memory each glyph is
// a picture buffer (<muralo/pictures.h>) whose pixels are 1 (set) or 0 (clear). A font file is a
// width byte, a height byte, then every glyph's pixels from glyph 0 to glyph 255, one bit each,
// row by row, eight to a byte with the first in the top bit, and a zero byte after them. The
// toolkit's own font is the 6 x 6 "6X6.BLF", installed with the programs.
#pragma once

#include <cstdint>
#include <cstdio>

namespace muralo {

// The glyph table, font[c] the glyph of character code c; null while no font is loaded.
extern uint8_t** font;
// The glyph size in pixels, from the font file's header: what drawtext advances by, and what
// menus and dialog boxes lay themselves out in.
extern uint8_t xfontsize;
extern uint8_t yfontsize;

// Loads the font file name, replacing the font loaded before. 1 on success; 0, with no font
// loaded at all, when the file cannot be opened, is shorter than its 256 glyphs or has a glyph
// size the glyphs cannot have (0 wide or high).
int8_t load_font(const char* name);
// Writes the loaded font to the file name (nothing when no font is loaded or the file cannot be
// opened).
void save_font(const char* name);
// What save_font writes, to a stream the caller opened and closes.
void write_font(std::FILE* fout);
// Releases the font; font is null after it. Nothing when none is loaded.
void unload_font();

// The bit streams of the font file, one bit a call, the first bit of a byte its top one. The
// writer keeps up to seven bits pending between calls: -1 pads them with zeros to a whole byte
// and writes it. The reader gives 0, 1, or -1 at the end of the file. Each keeps one state for
// the whole run: finish one file before starting another.
void writebit(std::FILE* fout, int8_t bitval);
int8_t readbit(std::FILE* fin);

// Draws one glyph with its top-left pixel at (x1, y1). The write mode is first reduced modulo 7
// (with the sign of mode: 7 acts as 0, -1 draws nothing); then each glyph pixel stands for
// colour where it is set and 0 where it is clear, combined as the write modes of
// <muralo/graphics.h> combine a colour: mode 0 paints the glyph's whole cell (clear pixels in
// colour 0), 3 ANDs it, and 1, 2, 4, 5 and 6 touch set pixels only (mode 4 writes them even in
// colour 0). Pixels off the screen are skipped.
void putfont(int16_t x1, int16_t y1, const uint8_t* picture, uint8_t colour, int8_t mode);
// Draws the zero-terminated string with its first glyph's top-left pixel at (x, y), each glyph
// with putfont in colour and mode, the pen moving xfontsize to the right after each. Five codes
// move the pen instead of drawing: 8 back one glyph, 9 on four glyphs, 10 down a line, 11 down
// four lines, 13 down a line and back to x. Nothing wraps at the screen's edge (glyphs off it
// are clipped). Draws nothing while no font is loaded.
void drawtext(int16_t x, int16_t y, const char* string, uint8_t colour, int8_t mode);

} // namespace muralo
