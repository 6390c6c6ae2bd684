// Animated GIF files of a picture's frames through giflib: written with the colour registers as
// the one colour table, each frame's duration and looping for ever; read back with every frame
// composed as a viewer shows it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "editor/sheet.h"

namespace muralo {

// The frames as a GIF in all 256 of `colours`, colour 0 transparent when asked. Empty on
// failure.
std::vector<uint8_t> sheet_to_gif(const sheettype& sheet, const palettetype& colours,
                                  bool transparent = false);
// A GIF of at most max_picture_side a side and max_frames frames (PNG_TOO_LARGE beyond). With one
// colour table its indices are kept and its colours given as an indexed PNG's are; with
// several, every pixel takes the nearest of `current`. Transparent pixels and cleared ones are
// colour 0; each frame's duration is its delay.
png_result gif_to_sheet(const uint8_t* data, std::size_t size, const palettetype& current,
                        sheettype& sheet);

// Whether the bytes are one whole GIF that reads, for the safe save's leftovers.
bool whole_gif(std::span<const uint8_t> bytes);

} // namespace muralo
