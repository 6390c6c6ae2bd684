// The font text-art reader; a font it reads must give the same font file after a trip through
// the art writer.
#include <cstdlib>
#include <span>
#include <string>

#include <muralo/text.h>

#include "fuzz/fuzz_support.h"
#include "text/fontart.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::string error;
    if (!muralo::read_font_art(std::span<const uint8_t>(data, size), "input", error)) {
        if (error.empty() || muralo::font != nullptr) std::abort();
        return 0;
    }
    const std::vector<uint8_t> packed = muralo::font_file_bytes();
    const std::string art = muralo::font_art();
    const std::span<const uint8_t> again(reinterpret_cast<const uint8_t*>(art.data()), art.size());
    if (!muralo::read_font_art(again, "written", error) || muralo::font_file_bytes() != packed)
        std::abort();
    muralo::unload_font();
    return 0;
}
