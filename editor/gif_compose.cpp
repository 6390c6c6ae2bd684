// Composing a GIF's frames: each image drawn over what the ones before it left, as their
// disposal says, the screen after each kept as a frame. Transparent pixels and cleared ones are
// colour 0, the picture's own empty colour.
#include "editor/gif_compose.h"

#include <algorithm>

namespace muralo {

namespace {

void compose(const std::vector<gifimage>& images, bool keep_indices, const palettetype& current,
             sheettype& sheet) {
    const auto w = static_cast<std::size_t>(sheet.width);
    std::vector<uint8_t> screen(w * static_cast<std::size_t>(sheet.height), 0), before;
    for (const gifimage& image : images) {
        before = screen;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const int sx = image.left + x, sy = image.top + y;
                if (sx >= sheet.width || sy >= sheet.height) continue;
                const uint8_t i = image.indices[static_cast<std::size_t>(y * image.width + x)];
                if (i == image.transparent) continue;
                uint8_t c = 0;
                if (keep_indices) {
                    c = i;
                } else if (i < image.table.size()) {
                    const std::array<uint8_t, 3>& rgb = image.table[i];
                    c = nearest_colour(rgb[0], rgb[1], rgb[2], current);
                }
                screen[static_cast<std::size_t>(sy) * w + static_cast<std::size_t>(sx)] = c;
            }
        }
        sheet.frames.push_back(screen);
        sheet.durations.push_back(static_cast<int16_t>(std::min(image.delay * 10, 0x7FFF)));
        if (image.disposal == 2) {
            for (int y = image.top; y < image.top + image.height && y < sheet.height; ++y)
                for (int x = image.left; x < image.left + image.width && x < sheet.width; ++x)
                    screen[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)] = 0;
        } else if (image.disposal == 3) {
            screen = before;
        }
    }
}

} // namespace

png_result sheet_of_gif(int width, int height, const std::vector<gifimage>& images,
                        const palettetype& current, sheettype& sheet) {
    sheet = sheettype{};
    if (width > static_cast<int>(max_picture_side) || height > static_cast<int>(max_picture_side) ||
        images.size() > static_cast<std::size_t>(max_frames))
        return PNG_TOO_LARGE;
    if (width < 1 || height < 1 || images.empty()) return PNG_DAMAGED;
    for (const gifimage& i : images)
        if (i.width < 1 || i.height < 1 || i.width > width || i.height > height || i.left < 0 ||
            i.top < 0 || i.table.empty() ||
            i.indices.size() !=
                static_cast<std::size_t>(i.width) * static_cast<std::size_t>(i.height))
            return PNG_DAMAGED;
    sheet.width = static_cast<int16_t>(width);
    sheet.height = static_cast<int16_t>(height);
    const bool one_table = std::all_of(images.begin(), images.end(), [&](const gifimage& i) {
        return i.table == images.front().table;
    });
    compose(images, one_table, current, sheet);
    // Its see-through pixels are colour 0 now, and a GIF saved again shows them so.
    sheet.animation.transparent_gif = std::any_of(
        images.begin(), images.end(), [](const gifimage& i) { return i.transparent >= 0; });
    sheet.colours = current;
    if (one_table) {
        const std::vector<std::array<uint8_t, 3>>& t = images.front().table;
        sheet.numcolours = static_cast<int16_t>(std::min<std::size_t>(t.size(), 256));
        for (int16_t n = 0; n < sheet.numcolours; ++n) {
            const std::array<uint8_t, 3>& rgb = t[static_cast<std::size_t>(n)];
            sheet.colours.colour[n] = {to_6bit(rgb[0]), to_6bit(rgb[1]), to_6bit(rgb[2])};
        }
    }
    return PNG_READ;
}

} // namespace muralo
