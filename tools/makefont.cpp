// makefont: packs a font drawn as text art into a bit-packed font file with the system's own
// writer. Usage: makefont SOURCE.txt OUTPUT.BLF
//
// The source holds blocks of a header line, `char N [label]` for character code N or `default`
// for every code without a block of its own, followed by six rows of six pixels, '#' set and '.'
// clear. Outside a block, empty lines and lines starting with '#' are ignored. Anything else is
// an error, reported with its line number.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "text/text.h"

namespace {

constexpr int side = 6;
constexpr int numglyphs = 256;

struct glyphart {
    bool listed = false;
    uint8_t pixel[side * side] = {};
};

glyphart glyphs[numglyphs];
glyphart fallback;

[[noreturn]] void fail(const std::string& file, int lineno, const std::string& what) {
    std::cerr << file;
    if (lineno > 0) std::cerr << ":" << lineno;
    std::cerr << ": " << what << "\n";
    std::exit(1);
}

// "char N" or "char N label": the code, or -1 when the line is not a well-formed header.
int parse_char_header(const std::string& line) {
    const std::string keyword = "char ";
    if (line.compare(0, keyword.size(), keyword) != 0) return -1;
    size_t pos = keyword.size();
    size_t start = pos;
    int code = 0;
    while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9' && pos - start < 4)
        code = code * 10 + (line[pos++] - '0');
    if (pos == start || (pos < line.size() && line[pos] != ' ')) return -1;
    return code < numglyphs ? code : -1;
}

void read_rows(std::ifstream& in, const std::string& file, int& lineno, glyphart& glyph) {
    std::string line;
    for (int row = 0; row < side; row++) {
        if (!std::getline(in, line)) fail(file, lineno + 1, "the file ends inside a glyph");
        lineno++;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() != side) fail(file, lineno, "a glyph row must be exactly 6 pixels");
        for (int col = 0; col < side; col++) {
            char c = line[static_cast<size_t>(col)];
            if (c != '#' && c != '.') fail(file, lineno, "a pixel must be '#' or '.'");
            glyph.pixel[row * side + col] = c == '#' ? 1 : 0;
        }
    }
    glyph.listed = true;
}

void read_source(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) fail(file, 0, "cannot open the font source");
    std::string line;
    int lineno = 0;
    while (std::getline(in, line)) {
        lineno++;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line == "default") {
            if (fallback.listed) fail(file, lineno, "a second default glyph");
            read_rows(in, file, lineno, fallback);
            continue;
        }
        int code = parse_char_header(line);
        if (code < 0) fail(file, lineno, "expected `char N` with N from 0 to 255, or `default`");
        if (glyphs[code].listed) fail(file, lineno, "character " + std::to_string(code) + " twice");
        read_rows(in, file, lineno, glyphs[code]);
    }
}

// Builds the glyph table as the loader would have, so that the system's own save_font writes it.
void fill_font() {
    muralo::xfontsize = side;
    muralo::yfontsize = side;
    muralo::font = static_cast<uint8_t**>(std::malloc(numglyphs * sizeof(uint8_t*)));
    if (muralo::font == nullptr) fail("makefont", 0, "out of memory");
    for (int c = 0; c < numglyphs; c++) {
        uint8_t* glyph = static_cast<uint8_t*>(std::malloc(side * side + 2));
        if (glyph == nullptr) fail("makefont", 0, "out of memory");
        const glyphart& art = glyphs[c].listed ? glyphs[c] : fallback;
        glyph[0] = side;
        glyph[1] = side;
        for (int k = 0; k < side * side; k++)
            glyph[k + 2] = art.pixel[k];
        muralo::font[c] = glyph;
    }
}

// save_font reports nothing, so the file is checked for the size the format gives it.
bool written(const std::string& file) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (f == nullptr) return false;
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    std::fclose(f);
    return size == 3 + 32L * side * side;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: makefont SOURCE.txt OUTPUT.BLF\n";
        return 1;
    }
    read_source(argv[1]);
    fill_font();
    std::remove(argv[2]);
    muralo::save_font(argv[2]);
    muralo::unload_font();
    if (!written(argv[2])) {
        std::cerr << argv[2] << ": cannot write the font file\n";
        return 1;
    }
    return 0;
}
