// The font: 256 glyphs of one size in a table, and the bit-packed font file, with the bit reader
// and writer that pack and unpack its pixels most significant bit first.
#include <muralo/text.h>

#include "text/text_test_access.h"

#include <cstdlib>

namespace muralo {

uint8_t** font = nullptr;
uint8_t xfontsize = 0;
uint8_t yfontsize = 0;

namespace {

constexpr int numglyphs = 256;

// The most pixels a glyph may have: its w * h + 2 bytes are counted in 16 signed bits.
constexpr int maxglyphpixels = 32765;

// The writer's pending bits and the reader's partly used byte live for the whole run and are
// shared by every file, as one stream at a time is all the format needs.
uint8_t writerbit[8];
uint8_t writernumbits = 0;
uint8_t readerbyte = 0;
uint8_t readerbitsleft = 0;

int16_t glyphbytes() {
    return static_cast<int16_t>(static_cast<int16_t>(xfontsize * yfontsize) + 2);
}

// Whether the rest of the file, from the current position, holds the whole glyph area that the
// header promises.
bool body_complete(std::FILE* fin) {
    long start = std::ftell(fin);
    if (start < 0 || std::fseek(fin, 0, SEEK_END) != 0) return false;
    long end = std::ftell(fin);
    if (end < 0 || std::fseek(fin, start, SEEK_SET) != 0) return false;
    long needed = 32L * xfontsize * yfontsize;
    return end - start >= needed;
}

bool header_usable(int first, int second) {
    if (first == EOF || second == EOF) return false;
    if (xfontsize == 0 || yfontsize == 0) return false;
    return xfontsize * yfontsize <= maxglyphpixels;
}

// Takes the table and all 256 glyphs; on any failed allocation gives back what it took.
bool allocate_glyphs() {
    font = static_cast<uint8_t**>(std::malloc(numglyphs * sizeof(uint8_t*)));
    if (font == nullptr) return false;
    bool bad = false;
    size_t size = static_cast<size_t>(glyphbytes());
    for (int c = 0; c < numglyphs; c++) {
        font[c] = static_cast<uint8_t*>(std::malloc(size));
        if (font[c] == nullptr) bad = true;
    }
    if (bad) unload_font();
    return !bad;
}

} // namespace

void writebit(std::FILE* fout, int8_t bitval) {
    if (bitval == -1) {
        while (writernumbits < 8)
            writerbit[writernumbits++] = 0;
    } else {
        writerbit[writernumbits++] = bitval != 0 ? 1 : 0;
    }
    if (writernumbits == 8) {
        int byte = 0;
        for (int n = 0; n < 8; n++)
            if (writerbit[n] == 1) byte += 1 << (7 - n);
        std::fputc(byte, fout);
        writernumbits = 0;
    }
}

int8_t readbit(std::FILE* fin) {
    // The end-of-file flag is set only by the read that fails, and that read's -1 still becomes
    // a byte of eight ones before the end is reported.
    if (std::feof(fin) && readerbitsleft == 0) return -1;
    if (readerbitsleft == 0) {
        readerbyte = static_cast<uint8_t>(std::fgetc(fin) & 0xFF);
        readerbitsleft = 8;
    }
    readerbitsleft--;
    uint8_t weight = static_cast<uint8_t>(1u << readerbitsleft);
    if (readerbyte < weight) return 0;
    readerbyte = static_cast<uint8_t>(readerbyte - weight);
    return 1;
}

int8_t load_font(const char* name) {
    std::FILE* fname = std::fopen(name, "rb");
    if (fname == nullptr) {
        unload_font();
        return 0;
    }
    int first = std::fgetc(fname);
    int second = std::fgetc(fname);
    xfontsize = static_cast<uint8_t>(first & 0xFF);
    yfontsize = static_cast<uint8_t>(second & 0xFF);
    unload_font();
    // A file that ends early would give glyphs of bits that were never written.
    bool bad = !header_usable(first, second) || !body_complete(fname) || !allocate_glyphs();
    if (!bad) {
        int16_t size = glyphbytes();
        for (int c = 0; c < numglyphs; c++) {
            uint8_t* glyph = font[c];
            glyph[0] = xfontsize;
            glyph[1] = yfontsize;
            for (int16_t k = 2; k < size; k++)
                glyph[k] = static_cast<uint8_t>(readbit(fname));
        }
    }
    std::fclose(fname);
    return bad ? 0 : 1;
}

void save_font(const char* name) {
    if (font == nullptr) return;
    std::FILE* fout = std::fopen(name, "wb");
    if (fout == nullptr) return;
    write_font(fout);
    std::fclose(fout);
}

void write_font(std::FILE* fout) {
    if (font == nullptr) return;
    std::fputc(xfontsize, fout);
    std::fputc(yfontsize, fout);
    int16_t size = glyphbytes();
    for (int c = 0; c < numglyphs; c++) {
        const uint8_t* glyph = font[c];
        for (int16_t k = 2; k < size; k++)
            writebit(fout, glyph[k] != 0 ? 1 : 0);
    }
    writebit(fout, -1);
}

void unload_font() {
    if (font == nullptr) return;
    for (int c = 0; c < numglyphs; c++)
        if (font[c] != nullptr) std::free(font[c]);
    std::free(font);
    font = nullptr;
}

void test_access::reset_bit_streams() {
    writernumbits = 0;
    readerbyte = 0;
    readerbitsleft = 0;
}

} // namespace muralo
