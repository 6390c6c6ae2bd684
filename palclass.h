// colourtype and palettetype: one colour and the 256 colours of the display, with scaling,
// palette files (768 bytes of red, green, blue) and the colour registers.
#pragma once

#include <cstdint>

namespace muralo {

class colourtype {
  public:
    uint8_t red, green, blue;

    colourtype& operator*=(float ratio);
    colourtype operator*(float ratio) const;
};

class palettetype {
  public:
    colourtype colour[256];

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

} // namespace muralo
