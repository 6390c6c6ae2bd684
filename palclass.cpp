// colourtype and palettetype: scaling colours by a factor, palette files and the display's
// colour registers.
#include <muralo/palettes.h>

#include <cstdio>

#include <muralo/helpers.h>
#include <muralo/pc.h>

namespace muralo {

namespace {

constexpr uint8_t maxintensity = 63;

// An 8-bit intensity times a float is exact in double precision. The comparison comes before
// the truncation so that a huge factor cannot overflow the conversion; a NaN factor gives 63.
uint8_t scaled(uint8_t intensity, float ratio) {
    double product = static_cast<double>(intensity) * static_cast<double>(ratio);
    if (!(product < maxintensity)) return maxintensity;
    return static_cast<uint8_t>(static_cast<int>(product));
}

} // namespace

colourtype& colourtype::operator*=(float ratio) {
    if (ratio < 0) ratio = -ratio;
    red = scaled(red, ratio);
    green = scaled(green, ratio);
    blue = scaled(blue, ratio);
    return *this;
}

colourtype colourtype::operator*(float ratio) const {
    colourtype result = *this;
    result *= ratio;
    return result;
}

palettetype& palettetype::operator*=(float ratio) {
    for (colourtype& c : colour)
        c *= ratio;
    return *this;
}

palettetype palettetype::operator*(float ratio) const {
    palettetype result;
    for (int n = 0; n < 256; n++)
        result.colour[n] = colour[n] * ratio;
    return result;
}

int8_t palettetype::load(const char* filename) {
    std::FILE* fin = open_regular_file(filename);
    if (fin == nullptr) return 0;
    // Read into a temporary first: a short file must leave the palette as it was.
    uint8_t bytes[256 * 3];
    size_t got = std::fread(bytes, 1, sizeof bytes, fin);
    std::fclose(fin);
    if (got != sizeof bytes) return 0;
    for (int n = 0; n < 256; n++) {
        colour[n].red = bytes[3 * n];
        colour[n].green = bytes[3 * n + 1];
        colour[n].blue = bytes[3 * n + 2];
    }
    return 1;
}

void palettetype::apply() const {
    // One index write, then the DAC advances its index after every third data byte.
    pc::outportb(0x3C8, 0);
    for (const colourtype& c : colour) {
        pc::outportb(0x3C9, c.red);
        pc::outportb(0x3C9, c.green);
        pc::outportb(0x3C9, c.blue);
    }
}

uint8_t to_8bit(uint8_t v) {
    return pc::widen_colour(v);
}

void palettetype::read() {
    pc::outportb(0x3C7, 0);
    for (colourtype& c : colour) {
        c.red = pc::inportb(0x3C9);
        c.green = pc::inportb(0x3C9);
        c.blue = pc::inportb(0x3C9);
    }
}

void set_colour(int16_t c, int8_t r, int8_t g, int8_t b) {
    // A truncating signed remainder keeps each byte's low 6 bits, which is all the register holds.
    r = static_cast<int8_t>(r % 64);
    g = static_cast<int8_t>(g % 64);
    b = static_cast<int8_t>(b % 64);
    pc::regs regs;
    regs.ax = 0x1010;
    regs.bx = static_cast<uint16_t>(c);
    regs.dx = pc::word(static_cast<uint8_t>(r), 0);
    regs.cx = pc::word(static_cast<uint8_t>(g), static_cast<uint8_t>(b));
    pc::int86(0x10, regs);
}

} // namespace muralo
