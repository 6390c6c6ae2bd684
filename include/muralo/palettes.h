// Colours and palettes: colourtype (one colour) and palettetype (the 256 colours of the
// display), with scaling, raw palette files (768 bytes of red, green, blue) and the colour
// registers. Intensities are the registers' 6 bits, 0..63; mode 19 starts with the standard
// VGA palette (0 black, 1 blue, 4 red, 14 yellow, 15 white, 16..31 greys, 32.. colour ramps).
// Other palette formats are in <muralo/palette_files.h>.
#pragma once

#include <cstdint>

namespace muralo {

// One colour: red, green and blue intensities of 0..63.
class colourtype {
  public:
    uint8_t red, green, blue;

    // Each intensity times the factor's magnitude, cut to a whole number and kept at 63 at the
    // most: below 1 darkens (0.5 halves), above 1 brightens. A NaN factor gives 63.
    colourtype& operator*=(float ratio);
    colourtype operator*(float ratio) const;
};

// The 256 colours of the display, colour[c] for colour index c. palettetype{} is all black; a
// plain "palettetype p;" holds whatever its memory held until read() or load() fills it.
class palettetype {
  public:
    colourtype colour[256];

    // Every colour scaled as colourtype's operators do: a fade is apply() of palette * k for k
    // from 1 down to 0.
    palettetype& operator*=(float ratio);
    palettetype operator*(float ratio) const;
    // 1 when the file was opened and held all 768 bytes; 0, with the palette unchanged, when it
    // cannot be opened or is shorter.
    int8_t load(const char* filename);
    // All 256 entries to the colour registers through ports 3C8h and 3C9h.
    void apply() const;
    // All 256 entries from the colour registers through ports 3C7h and 3C9h.
    void read();
};

// One colour register through the video BIOS; each component reduced modulo 64.
void set_colour(int16_t c, int8_t r, int8_t g, int8_t b);

// A register's 6 bits as an 8-bit intensity, as the display shows it (63 gives 255); bits above
// the sixth are dropped, as the register drops them.
uint8_t to_8bit(uint8_t v);
// The nearest 6-bit intensity; to_6bit(to_8bit(v)) gives v back for every v from 0 to 63.
inline uint8_t to_6bit(uint8_t v) {
    return static_cast<uint8_t>((v * 63 + 127) / 255);
}

} // namespace muralo
