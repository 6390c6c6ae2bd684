// Sheets: the frames of a picture side by side in one indexed PNG, which other programs open as
// one picture, and a private chunk that tells this one how to cut it again, with each frame's
// duration and the colour cycling.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <muralo/png.h>

#include "editor/animation.h"

namespace muralo {

// A picture of frames as files hold it.
struct sheettype {
    int16_t width = 0, height = 0;            // of each frame, 1 to max_picture_side
    std::vector<std::vector<uint8_t>> frames; // width x height indices each, row by row
    std::vector<int16_t> durations;           // one a frame, in ms; 0: at the play rate
    animationtype animation;
    palettetype colours{}; // as a PNG's: its entries, the current colours past them
    int16_t numcolours = 0;
};

// A frame's delay in hundredths of a second, as GIF keeps it: its own duration, or one frame at
// the play rate. Never below 2, the least that viewers show as it stands.
uint16_t gif_delay(int16_t duration_ms, int16_t rate);

// The most pixels a sheet that is read may hold.
inline constexpr uint64_t max_sheet_pixels = uint64_t{1} << 22;

// The frames chunk, and the sheet's sizes and durations and animation read back from one for a
// PNG of png_width x png_height; false when it is damaged or does not describe such a PNG.
std::vector<uint8_t> frames_chunk(const sheettype& sheet);
// The same chunk for `count` frames of width x height with these durations, written into `out`
// without the heap (for the program's last words): its size, at most max_frames_chunk.
inline constexpr std::size_t max_frames_chunk = 10 + 2 * max_frames + 4 * max_cycles;
std::size_t write_frames_chunk(int16_t count, int16_t width, int16_t height,
                               const int16_t* durations, const animationtype& animation,
                               uint8_t* out);
bool read_frames_chunk(const std::vector<uint8_t>& chunk, uint32_t png_width, uint32_t png_height,
                       sheettype& sheet);

// The frames left to right, with the chunk, in all 256 of `colours`. Empty on failure.
std::vector<uint8_t> sheet_to_png(const sheettype& sheet, const palettetype& colours);
// A PNG with a frames chunk gives its frames; one without it the one picture it holds, of at
// most max_picture_side a side. PNG_DAMAGED also for a chunk that does not fit the pixels.
png_result png_to_sheet(const uint8_t* data, std::size_t size, const palettetype& current,
                        sheettype& sheet);
// An image cut into frames of width x height, left to right and then row by row down; false
// when the sizes do not divide the image's or give more than max_frames frames.
bool cut_sheet(const png_image& image, int16_t width, int16_t height, sheettype& sheet);

} // namespace muralo
