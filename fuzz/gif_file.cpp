// The GIF reader as "Load" and gif2png call it, mapping to the standard colours when it must;
// whatever frames it reads must come back the same through the GIF writer.
#include <cstdlib>
#include <cstring>

#include <muralo/palettes.h>

#include "editor/gif.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const muralo::palettetype& standard = fuzz::standard_colours();
    muralo::sheettype got;
    if (muralo::gif_to_sheet(data, size, standard, got) != muralo::PNG_READ) return 0;
    if (got.frames.empty() || got.durations.size() != got.frames.size()) std::abort();
    for (const std::vector<uint8_t>& f : got.frames)
        if (f.size() != static_cast<std::size_t>(got.width) * static_cast<std::size_t>(got.height))
            std::abort();
    const std::vector<uint8_t> gif = muralo::sheet_to_gif(got, got.colours);
    muralo::sheettype again;
    if (muralo::gif_to_sheet(gif.data(), gif.size(), standard, again) != muralo::PNG_READ ||
        again.frames != got.frames ||
        std::memcmp(&again.colours, &got.colours, sizeof got.colours) != 0)
        std::abort();
    return 0;
}
