// Sheets of frames in and out of PNG, and the frames chunk: a version byte, then big-endian the
// frame count, width and height (16 bits each), the play rate and the number of cycling ranges
// (a byte each), in version 2 a byte of flags (bit 0: colour 0 transparent in GIFs), each
// frame's duration in milliseconds (16 bits), and each range's first and last register, rate and
// direction (a byte each, 0 upwards). A picture without flags is written as version 1, which
// every reader of sheets takes.
#include "editor/sheet.h"

#include <algorithm>

namespace muralo {

namespace {

constexpr uint8_t first_version = 1, flags_version = 2;
constexpr std::size_t first_head = 9;
constexpr uint8_t flag_transparent_gif = 1;

uint16_t get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

bool valid_range(const cycletype& c) {
    return c.first <= c.last && c.rate >= 1 && c.rate <= max_cycle_rate;
}

} // namespace

uint16_t gif_delay(int16_t duration_ms, int16_t rate) {
    const int cs =
        duration_ms > 0 ? (duration_ms + 5) / 10 : (100 + rate / 2) / std::max<int>(rate, 1);
    return static_cast<uint16_t>(std::max(cs, 2));
}

std::size_t write_frames_chunk(int16_t count, int16_t width, int16_t height,
                               const int16_t* durations, const animationtype& animation,
                               uint8_t* out) {
    std::size_t n = 0;
    const auto put16 = [out, &n](uint32_t v) {
        out[n++] = static_cast<uint8_t>(v >> 8);
        out[n++] = static_cast<uint8_t>(v);
    };
    const uint8_t flags = animation.transparent_gif ? flag_transparent_gif : 0;
    out[n++] = flags != 0 ? flags_version : first_version;
    put16(static_cast<uint32_t>(count));
    put16(static_cast<uint32_t>(width));
    put16(static_cast<uint32_t>(height));
    out[n++] = static_cast<uint8_t>(animation.rate);
    const std::size_t ranges_at = n;
    out[n++] = 0;
    if (flags != 0) out[n++] = flags;
    for (int16_t k = 0; k < count; ++k)
        put16(static_cast<uint32_t>(durations[k]));
    for (const cycletype& c : animation.cycles) {
        if (c.rate == 0) continue;
        out[n++] = c.first;
        out[n++] = c.last;
        out[n++] = static_cast<uint8_t>(c.rate);
        out[n++] = c.upwards ? 0 : 1;
        ++out[ranges_at];
    }
    return n;
}

std::vector<uint8_t> frames_chunk(const sheettype& sheet) {
    std::vector<int16_t> durations(sheet.frames.size(), 0);
    for (std::size_t k = 0; k < durations.size() && k < sheet.durations.size(); ++k)
        durations[k] = sheet.durations[k];
    std::vector<uint8_t> out(max_frames_chunk);
    out.resize(write_frames_chunk(static_cast<int16_t>(sheet.frames.size()), sheet.width,
                                  sheet.height, durations.data(), sheet.animation, out.data()));
    return out;
}

bool read_frames_chunk(const std::vector<uint8_t>& chunk, uint32_t png_width, uint32_t png_height,
                       sheettype& sheet) {
    if (chunk.empty() || (chunk[0] != first_version && chunk[0] != flags_version)) return false;
    const std::size_t head = first_head + (chunk[0] == flags_version ? 1 : 0);
    if (chunk.size() < head) return false;
    const uint16_t count = get16(&chunk[1]), width = get16(&chunk[3]), height = get16(&chunk[5]);
    const uint8_t rate = chunk[7], ranges = chunk[8];
    const uint8_t flags = head > first_head ? chunk[first_head] : 0;
    if (count < 1 || count > max_frames || width < 1 || width > max_picture_side || height < 1 ||
        height > max_picture_side || rate < 1 || rate > max_play_rate || ranges > max_cycles ||
        (flags & ~flag_transparent_gif) != 0)
        return false;
    if (chunk.size() != head + 2u * count + 4u * ranges) return false;
    if (png_width != uint32_t{count} * width || png_height != height) return false;
    sheet.width = static_cast<int16_t>(width);
    sheet.height = static_cast<int16_t>(height);
    sheet.animation = animationtype{};
    sheet.animation.rate = rate;
    sheet.animation.transparent_gif = (flags & flag_transparent_gif) != 0;
    sheet.durations.clear();
    const uint8_t* p = &chunk[head];
    for (uint16_t n = 0; n < count; ++n, p += 2) {
        const uint16_t ms = get16(p);
        if (ms > 0x7FFF) return false;
        sheet.durations.push_back(static_cast<int16_t>(ms));
    }
    for (uint8_t r = 0; r < ranges; ++r, p += 4) {
        const cycletype c{p[0], p[1], p[2], p[3] == 0};
        if (!valid_range(c) || p[3] > 1) return false;
        sheet.animation.cycles[r] = c;
    }
    sheet.frames.assign(count, {});
    return true;
}

std::vector<uint8_t> sheet_to_png(const sheettype& sheet, const palettetype& colours) {
    const std::size_t count = sheet.frames.size();
    if (count == 0 || sheet.width < 1 || sheet.height < 1) return {};
    png_image image;
    image.width = static_cast<uint32_t>(count * static_cast<std::size_t>(sheet.width));
    image.height = static_cast<uint32_t>(sheet.height);
    image.colours = colours;
    image.pixels.resize(std::size_t{image.width} * image.height);
    const auto w = static_cast<std::size_t>(sheet.width);
    for (std::size_t n = 0; n < count; ++n)
        for (std::size_t y = 0; y < image.height; ++y)
            for (std::size_t x = 0; x < w; ++x)
                image.pixels[y * image.width + n * w + x] = sheet.frames[n][y * w + x];
    image.frames = frames_chunk(sheet);
    return image_to_png(image);
}

bool cut_sheet(const png_image& image, int16_t width, int16_t height, sheettype& sheet) {
    if (width < 1 || height < 1 || width > static_cast<int16_t>(max_picture_side) ||
        height > static_cast<int16_t>(max_picture_side) || image.width % width != 0 ||
        image.height % height != 0)
        return false;
    const uint32_t across = image.width / static_cast<uint32_t>(width);
    const uint32_t down = image.height / static_cast<uint32_t>(height);
    if (uint64_t{across} * down > static_cast<uint64_t>(max_frames)) return false;
    const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
    sheet.width = width;
    sheet.height = height;
    sheet.frames.clear();
    for (uint32_t row = 0; row < down; ++row) {
        for (uint32_t col = 0; col < across; ++col) {
            std::vector<uint8_t> f(w * h);
            for (std::size_t y = 0; y < h; ++y)
                for (std::size_t x = 0; x < w; ++x)
                    f[y * w + x] = image.pixels[(row * h + y) * image.width + col * w + x];
            sheet.frames.push_back(std::move(f));
        }
    }
    sheet.durations.assign(sheet.frames.size(), 0);
    sheet.colours = image.colours;
    sheet.numcolours = image.numcolours;
    return true;
}

png_result png_to_sheet(const uint8_t* data, std::size_t size, const palettetype& current,
                        sheettype& sheet) {
    png_image image;
    const png_result r =
        png_to_image(data, size, current, max_sheet_pixels, max_sheet_pixels, image);
    if (r != PNG_READ) return r;
    sheet = sheettype{};
    if (image.frames.empty()) {
        if (image.width > max_picture_side || image.height > max_picture_side) return PNG_TOO_LARGE;
        cut_sheet(image, static_cast<int16_t>(image.width), static_cast<int16_t>(image.height),
                  sheet);
        return PNG_READ;
    }
    if (!read_frames_chunk(image.frames, image.width, image.height, sheet)) return PNG_DAMAGED;
    // The chunk tells the animation; the cut gives the pixels and the colours.
    const animationtype told = sheet.animation;
    const std::vector<int16_t> durations = sheet.durations;
    cut_sheet(image, sheet.width, sheet.height, sheet);
    sheet.animation = told;
    sheet.durations = durations;
    return PNG_READ;
}

} // namespace muralo
