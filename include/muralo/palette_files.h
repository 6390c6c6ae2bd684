// Palette files in the formats other programs keep beside the raw one: GIMP (.gpl) and JASC-PAL
// text files, Adobe colour tables (.act) and a 16 x 16 indexed PNG swatch. Intensities are 8-bit
// in all of them; they are rounded to the registers' 6 bits on the way in and widened on the way
// out, so a palette of 6-bit values survives any round trip exactly.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <muralo/palettes.h>

namespace muralo {

enum palette_format : int8_t {
    PALETTE_RAW,  // 768 bytes of 6-bit red, green, blue
    PALETTE_GPL,  // "GIMP Palette", then one "R G B [name]" line a colour
    PALETTE_JASC, // "JASC-PAL", "0100", the count, then one "R G B" line a colour
    PALETTE_ACT,  // 768 bytes of 8-bit red, green, blue; 772 with a colour count
    PALETTE_PNG   // an indexed PNG, whose PLTE is the palette
};

// The format of the palette file `filename` whose contents are `bytes`: GIMP and JASC-PAL by
// their first line, Adobe by a name ending in ".act" (any case), a PNG by ".png" when
// `with_png` is set; anything else is raw.
palette_format palette_format_of(const char* filename, std::span<const uint8_t> bytes,
                                 bool with_png);

// The most colours a JASC-PAL file may announce; a GIMP palette may list any number.
inline constexpr uint32_t max_colours_listed = 65535;

// Reads a palette file's bytes into the first entries of `colours`, leaving the others as they
// were, and gives how many colours the file holds: one that holds more than 256 sets the first
// 256. A malformed file changes nothing and gives false with `error` naming the file and, for
// the text formats, the line ("x.gpl:7: ...").
bool read_palette(palette_format format, std::span<const uint8_t> bytes, const char* filename,
                  palettetype& colours, int32_t& count, std::string& error);

// A palette file of `format` holding all 256 colours; `title` names it inside a GIMP palette.
// Empty only if a PNG cannot be made.
std::vector<uint8_t> write_palette(palette_format format, const palettetype& colours,
                                   const std::string& title);

} // namespace muralo
