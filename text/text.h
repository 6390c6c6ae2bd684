// Bit-packed font files, the glyph table and text drawing.
#pragma once

#include <cstdint>
#include <cstdio>

namespace muralo {

// 256 glyphs, each a picture buffer of 0/1 pixels; null when no font is loaded.
extern uint8_t** font;
extern uint8_t xfontsize;
extern uint8_t yfontsize;

void writebit(std::FILE* fout, int8_t bitval); // -1 flushes
int8_t readbit(std::FILE* fin);                // 0, 1, or -1 at the end of the file
// 1 on success; 0 with no font for a missing, short or unusable file.
int8_t load_font(const char* name);
void save_font(const char* name);
// What save_font writes, to a stream the caller opened and closes.
void write_font(std::FILE* fout);
void unload_font();

void putfont(int16_t x1, int16_t y1, const uint8_t* picture, uint8_t colour, int8_t mode);
void drawtext(int16_t x, int16_t y, const char* string, uint8_t colour, int8_t mode);

} // namespace muralo
