// The sheet reader as "Load" and png2gif call it: a PNG whose frames chunk tells its frames. What
// it reads must come back the same through the sheet writer, chunk and all.
#include <cstdlib>
#include <cstring>

#include <muralo/palettes.h>

#include "editor/sheet.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const muralo::palettetype& standard = fuzz::standard_colours();
    muralo::sheettype got;
    if (muralo::png_to_sheet(data, size, standard, got) != muralo::PNG_READ) return 0;
    if (got.frames.empty() || got.frames.size() > static_cast<std::size_t>(muralo::max_frames))
        std::abort();
    const std::vector<uint8_t> png = muralo::sheet_to_png(got, got.colours);
    muralo::sheettype again;
    if (muralo::png_to_sheet(png.data(), png.size(), standard, again) != muralo::PNG_READ ||
        again.frames != got.frames || again.width != got.width || again.height != got.height ||
        std::memcmp(&again.colours, &got.colours, sizeof got.colours) != 0)
        std::abort();
    if (again.durations != got.durations || !(again.animation == got.animation)) std::abort();
    return 0;
}
