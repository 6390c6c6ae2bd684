// The palette loader as "Load Palette" calls it, then the palette scaled and sent to the colour
// registers and read back.
#include <muralo/palettes.h>

#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const bool ready = (fuzz::fresh_screen(), true);
    static_cast<void>(ready);
    muralo::palettetype palette{};
    if (palette.load(fuzz::input_file(data, size)) == 0) return 0;
    palette.apply();
    muralo::palettetype dimmed = palette * 0.5f;
    dimmed.apply();
    dimmed.read();
    return 0;
}
