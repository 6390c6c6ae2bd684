// The palette readers of every format on the same input (GIMP and JASC-PAL whatever the first
// line says); a palette read must come back the same through the writer of its format.
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include <muralo/palette_files.h>

#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    for (const muralo::palette_format format :
         {muralo::PALETTE_RAW, muralo::PALETTE_GPL, muralo::PALETTE_JASC, muralo::PALETTE_ACT,
          muralo::PALETTE_PNG}) {
        muralo::palettetype colours{};
        int32_t count = 0;
        std::string error;
        if (!muralo::read_palette(format, bytes, "input", colours, count, error)) {
            if (error.empty()) std::abort(); // a refusal always says why
            continue;
        }
        // A text palette may list more than 256 colours, of which the first 256 are read.
        if (count < 1 || (count > 256 && format != muralo::PALETTE_GPL &&
                          format != muralo::PALETTE_JASC))
            std::abort();
        // The raw format keeps bytes above 63 that the others cannot hold.
        if (format == muralo::PALETTE_RAW) continue;
        const std::vector<uint8_t> file = muralo::write_palette(format, colours, "fuzz");
        muralo::palettetype back{};
        if (!muralo::read_palette(format, file, "written", back, count, error) ||
            std::memcmp(&back, &colours, sizeof back) != 0)
            std::abort();
    }
    return 0;
}
