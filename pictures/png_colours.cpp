// The parts of PNG support that need no PNG library: mapping a colour to the nearest of a
// palette, the chunk layout's bounds, and the words for a result. Every build has them, whichever
// codec it reads PNGs with.
#include <algorithm>
#include <climits>
#include <cstring>

#include <muralo/png.h>

namespace muralo {

std::vector<uint8_t> picture_to_png(const uint8_t* picture, const palettetype& colours, int scale,
                                    bool transparent) {
    png_image image;
    image.width = picture[0];
    image.height = picture[1];
    image.pixels.assign(picture + 2, picture + 2 + std::size_t{image.width} * image.height);
    image.colours = colours;
    return image_to_png(image, scale, transparent);
}

png_result png_to_picture(const uint8_t* data, std::size_t size, const palettetype& current,
                          png_picture& result) {
    png_image image;
    const png_result r = png_to_image(data, size, current, max_picture_side,
                                      uint64_t{max_picture_side} * max_picture_side, image);
    if (r != PNG_READ) return r;
    result.picture.assign(2, 0);
    result.picture[0] = static_cast<uint8_t>(image.width);
    result.picture[1] = static_cast<uint8_t>(image.height);
    result.picture.insert(result.picture.end(), image.pixels.begin(), image.pixels.end());
    result.colours = image.colours;
    result.numcolours = image.numcolours;
    return PNG_READ;
}

uint8_t nearest_colour(uint8_t red, uint8_t green, uint8_t blue, const palettetype& colours) {
    int best = 0;
    int32_t best_distance = INT32_MAX;
    for (int n = 0; n < 256; ++n) {
        const colourtype& c = colours.colour[n];
        const int32_t dr = to_8bit(c.red) - red;
        const int32_t dg = to_8bit(c.green) - green;
        const int32_t db = to_8bit(c.blue) - blue;
        const int32_t distance = dr * dr + dg * dg + db * db;
        if (distance < best_distance) {
            best = n;
            best_distance = distance;
        }
    }
    return static_cast<uint8_t>(best);
}

namespace {

uint32_t big_endian(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

constexpr uint8_t png_signature[8] = {137, 'P', 'N', 'G', '\r', '\n', 26, '\n'};

} // namespace

// Each chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum.
std::size_t png_chunks_end(const uint8_t* data, std::size_t size) {
    std::size_t at = sizeof png_signature;
    while (size >= at && size - at >= 12) {
        const uint32_t length = big_endian(data + at);
        if (length > size - at - 12) return 0;
        const std::size_t end = at + 12 + std::size_t{length};
        if (std::memcmp(data + at + 4, "IEND", 4) == 0) return end;
        at = end;
    }
    return 0;
}

bool whole_png(std::span<const uint8_t> bytes) {
    return bytes.size() > sizeof png_signature &&
           std::equal(png_signature, png_signature + sizeof png_signature, bytes.begin()) &&
           png_chunks_end(bytes.data(), bytes.size()) == bytes.size();
}

const char* png_result_text(png_result result) {
    switch (result) {
    case PNG_READ:
        return "read";
    case PNG_DAMAGED:
        return "damaged or not a PNG";
    case PNG_TOO_LARGE:
        return "larger than 255 x 255";
    }
    return "unknown";
}

} // namespace muralo
