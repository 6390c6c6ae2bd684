// GIF files in the browser build, which has no giflib: none are written or read there yet, so
// a ".gif" name is refused as the desktop refuses a file it cannot write or read.
#include "editor/gif.h"

namespace muralo {

std::vector<uint8_t> sheet_to_gif(const sheettype&, const palettetype&, bool) {
    return {};
}

png_result gif_to_sheet(const uint8_t*, std::size_t, const palettetype&, sheettype& sheet) {
    sheet = sheettype{};
    return PNG_DAMAGED;
}

bool whole_gif(std::span<const uint8_t> bytes) {
    sheettype sheet;
    return gif_to_sheet(bytes.data(), bytes.size(), palettetype{}, sheet) == PNG_READ;
}

} // namespace muralo
