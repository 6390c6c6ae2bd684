// PNG files through libpng: pictures out as indexed PNGs with their colours, and indexed, grey
// or true-colour PNGs in as picture buffers. Everything works on bytes in memory; the caller
// reads and writes the files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <muralo/palettes.h>

namespace muralo {

// The largest picture a picture buffer holds: its sizes are single bytes.
inline constexpr uint32_t max_picture_side = 255;
// The largest enlargement a PNG is written with: 255 x 64 = 16,320 pixels a side.
inline constexpr int max_png_scale = 64;

// A picture buffer (width, height, pixels) as an 8-bit indexed PNG with all 256 colours of
// `colours`, each 6-bit intensity widened to 8 bits. Every pixel becomes scale x scale pixels;
// `transparent` marks colour 0 fully transparent. Empty for an empty picture, a scale out of
// 1 to max_png_scale, or when libpng fails.
std::vector<uint8_t> picture_to_png(const uint8_t* picture, const palettetype& colours,
                                    int scale = 1, bool transparent = false);
// Memory for a PNG written without the heap: libpng and zlib take their blocks from it.
struct png_arena {
    uint8_t* bytes;
    std::size_t size;
    std::size_t used;
};
// Enough arena for any picture of up to max_heapless_png_width pixels a row: 256 frames of 100
// side by side.
inline constexpr std::size_t png_arena_bytes = std::size_t{1} << 20;
inline constexpr uint32_t max_heapless_png_width = 25600;
// width x height palette indices, row by row, written to the file descriptor `fd` as an 8-bit
// indexed PNG with all 256 colours of `colours` (and the frames chunk when `frames` holds
// frames_size bytes), using no memory but `arena` and the stack and no call a signal handler
// may not make: for a program's last words. False when a write fails or the arena is too small;
// what was written by then stays in the file.
bool indexed_png_to_fd(int fd, const uint8_t* pixels, uint32_t width, uint32_t height,
                       const palettetype& colours, png_arena& arena,
                       const uint8_t* frames = nullptr, std::size_t frames_size = 0);
// width x height pixels of 8-bit red, green and blue, row by row, as an RGB PNG.
std::vector<uint8_t> rgb_to_png(const uint8_t* rgb, int width, int height);

enum png_result : int8_t {
    PNG_READ,      // the picture is in the result
    PNG_DAMAGED,   // not a PNG, a broken chunk, a bad checksum, or the file ends early
    PNG_TOO_LARGE  // wider or higher than max_picture_side
};

struct png_picture {
    std::vector<uint8_t> picture; // a picture buffer
    // The palette to show with it: an indexed PNG's entries rounded to 6 bits, `current` past
    // them. numcolours counts the PNG's entries, 0 when the pixels were mapped to `current`.
    palettetype colours{};
    int16_t numcolours = 0;
};

// An indexed image of any size, with the private chunk that tells a sheet of frames.
struct png_image {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> pixels; // width x height indices, row by row
    // As for png_picture: the palette to show with the image, and the PNG's own entries.
    palettetype colours{};
    int16_t numcolours = 0;
    std::vector<uint8_t> frames; // the frames chunk's data; empty when the file has none
};

// The private chunk of a sheet of frames: ancillary, private, and not safe to copy, since it
// describes the pixels.
inline constexpr char frames_chunk_type[5] = "muFR";

// The image as an 8-bit indexed PNG with all 256 colours of image.colours, each pixel scale x
// scale, colour 0 transparent when asked, and the frames chunk when image.frames holds one.
// Empty for an empty image, a scale out of 1 to max_png_scale, or when the writer fails.
std::vector<uint8_t> image_to_png(const png_image& image, int scale = 1, bool transparent = false);
// As png_to_picture, for an image of at most max_side pixels a side and max_pixels in all
// (PNG_TOO_LARGE beyond), keeping the frames chunk.
png_result png_to_image(const uint8_t* data, std::size_t size, const palettetype& current,
                        uint32_t max_side, uint64_t max_pixels, png_image& result);

// An indexed PNG keeps its indices and gives its palette. An RGB, RGBA or grey PNG is mapped to
// the nearest colour of `current` pixel by pixel, and a pixel less than half opaque becomes
// colour 0; 16 bits a sample are first reduced to the nearest 8-bit value (v / 257 rounded).
// Sizes are checked before anything is allocated for the pixels.
png_result png_to_picture(const uint8_t* data, std::size_t size, const palettetype& current,
                          png_picture& result);


// The entry of `colours` nearest to an 8-bit colour: the smallest sum of squared differences
// of the widened intensities, the lowest index among equals.
uint8_t nearest_colour(uint8_t red, uint8_t green, uint8_t blue, const palettetype& colours);

// Where the IEND chunk of the PNG in `data` ends, every chunk from the signature's end to it
// lying whole inside the bytes; 0 when there is no such chunk. The signature is not looked at.
std::size_t png_chunks_end(const uint8_t* data, std::size_t size);
// True when the bytes are one PNG, signature to IEND, nothing missing and nothing after it.
bool whole_png(std::span<const uint8_t> bytes);

// A line for the user: "damaged", "larger than 255 x 255", ...
const char* png_result_text(png_result result);

} // namespace muralo
