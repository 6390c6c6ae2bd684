// Sheets of frames: the frames chunk read back as written, every way a chunk can disagree with
// its PNG refused, cutting a sheet, and GIFs of frames back through giflib's reader.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "editor/frames.h"
#include "editor/gif.h"
#include "editor/sheet.h"

namespace {

using namespace muralo;

sheettype two_frames() {
    sheettype s;
    s.width = 3;
    s.height = 2;
    s.frames = {{1, 2, 3, 4, 5, 6}, {0, 0, 7, 0, 0, 8}};
    s.durations = {0, 250};
    s.animation.rate = 12;
    s.animation.cycles[0] = {16, 31, 10, true};
    s.animation.cycles[2] = {200, 203, 60, false};
    return s;
}

palettetype some_colours() {
    palettetype p{};
    for (int n = 0; n < 256; ++n)
        p.colour[n] = {static_cast<uint8_t>(n % 64), static_cast<uint8_t>(n / 4),
                       static_cast<uint8_t>(63 - n % 64)};
    return p;
}

TEST(Sheets, FramesDurationsAndCyclingComeBack) {
    const sheettype s = two_frames();
    const std::vector<uint8_t> png = sheet_to_png(s, some_colours());
    sheettype got;
    ASSERT_EQ(png_to_sheet(png.data(), png.size(), palettetype{}, got), PNG_READ);
    EXPECT_EQ(got.width, 3);
    EXPECT_EQ(got.height, 2);
    EXPECT_EQ(got.frames, s.frames);
    EXPECT_EQ(got.durations, s.durations);
    // The ranges that are off are not kept: the two that are on come back first.
    animationtype want = s.animation;
    want.cycles = {s.animation.cycles[0], s.animation.cycles[2], cycletype{}, cycletype{}};
    EXPECT_EQ(got.animation, want);
    EXPECT_EQ(got.numcolours, 256);
}

// The chunk of two 3 x 2 frames with one range, edited by `change`, in a 6 x 2 PNG.
std::vector<uint8_t> sheet_with_chunk(const std::function<void(std::vector<uint8_t>&)>& change,
                                      uint32_t width = 6) {
    sheettype s = two_frames();
    s.animation.cycles[2] = {};
    png_image image;
    image.width = width;
    image.height = 2;
    image.pixels.assign(width * 2, 1);
    image.frames = frames_chunk(s);
    change(image.frames);
    return image_to_png(image);
}

TEST(Sheets, AChunkThatDisagreesWithItsPngIsDamaged) {
    struct bad {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> change;
        uint32_t width;
    };
    // Bytes: version, count (2), width (2), height (2), rate, ranges, durations (2 each), then
    // each range's first, last, rate and direction.
    const std::vector<bad> cases = {
        {"another version", [](std::vector<uint8_t>& c) { c[0] = 3; }, 6},
        {"version 2 without its byte of flags", [](std::vector<uint8_t>& c) { c[0] = 2; }, 6},
        {"no frames", [](std::vector<uint8_t>& c) { c[2] = 0; }, 6},
        {"more frames than the pixels hold", [](std::vector<uint8_t>& c) { c[2] = 3; }, 6},
        {"a frame wider than the PNG allows", [](std::vector<uint8_t>& c) { c[4] = 4; }, 6},
        {"a PNG wider than its frames", [](std::vector<uint8_t>&) {}, 7},
        {"a rate of 0", [](std::vector<uint8_t>& c) { c[7] = 0; }, 6},
        {"a rate above 60", [](std::vector<uint8_t>& c) { c[7] = 61; }, 6},
        {"five ranges", [](std::vector<uint8_t>& c) { c[8] = 5; }, 6},
        {"a byte short", [](std::vector<uint8_t>& c) { c.pop_back(); }, 6},
        {"a byte over", [](std::vector<uint8_t>& c) { c.push_back(0); }, 6},
        {"a duration beyond 16 bits signed", [](std::vector<uint8_t>& c) { c[11] = 0x80; }, 6},
        {"a range that ends before it starts", [](std::vector<uint8_t>& c) { c[14] = 15; }, 6},
        {"a range that never steps", [](std::vector<uint8_t>& c) { c[15] = 0; }, 6},
        {"a direction that is neither", [](std::vector<uint8_t>& c) { c[16] = 2; }, 6},
    };
    const std::vector<uint8_t> good = sheet_with_chunk([](std::vector<uint8_t>&) {});
    sheettype got;
    ASSERT_EQ(png_to_sheet(good.data(), good.size(), palettetype{}, got), PNG_READ);
    for (const bad& b : cases) {
        SCOPED_TRACE(b.name);
        const std::vector<uint8_t> png = sheet_with_chunk(b.change, b.width);
        ASSERT_FALSE(png.empty());
        EXPECT_EQ(png_to_sheet(png.data(), png.size(), palettetype{}, got), PNG_DAMAGED);
    }
}

// Colour 0 transparent in GIFs is a byte of flags after the ranges' count, in version 2. A
// picture without it writes version 1, byte for byte what sheets held before the flag, and a
// version 1 chunk still reads.
TEST(Sheets, TheTransparentGifFlagIsKeptInVersion2AndVersion1StillReads) {
    sheettype s = two_frames();
    s.animation.cycles[2] = {};
    // Two 3 x 2 frames at 12 a second, 0 and 250 ms, registers 16 to 31 upwards at 10 a second.
    const std::vector<uint8_t> version_1 = {1, 0, 2, 0, 3, 0, 2, 12, 1, 0, 0, 0, 250,
                                            16, 31, 10, 0};
    EXPECT_EQ(frames_chunk(s), version_1);

    s.animation.transparent_gif = true;
    std::vector<uint8_t> version_2 = version_1;
    version_2[0] = 2;
    version_2.insert(version_2.begin() + 9, 1);
    EXPECT_EQ(frames_chunk(s), version_2);

    const struct {
        const char* name;
        std::vector<uint8_t> chunk;
        bool transparent;
    } good[] = {{"version 1", version_1, false}, {"version 2", version_2, true}};
    for (const auto& g : good) {
        SCOPED_TRACE(g.name);
        sheettype got;
        ASSERT_TRUE(read_frames_chunk(g.chunk, 6, 2, got));
        EXPECT_EQ(got.animation.transparent_gif, g.transparent);
        EXPECT_EQ(got.animation.rate, 12);
        EXPECT_EQ(got.durations, (std::vector<int16_t>{0, 250}));
        EXPECT_EQ(got.animation.cycles[0], (cycletype{16, 31, 10, true}));
    }
    std::vector<uint8_t> unknown_flag = version_2;
    unknown_flag[9] = 3;
    sheettype got;
    EXPECT_FALSE(read_frames_chunk(unknown_flag, 6, 2, got));
}

TEST(Sheets, APngWithoutTheChunkIsOneFrameAndAtMost255ASide) {
    png_image image;
    image.width = 255;
    image.height = 2;
    image.pixels.assign(255 * 2, 9);
    std::vector<uint8_t> png = image_to_png(image);
    sheettype got;
    ASSERT_EQ(png_to_sheet(png.data(), png.size(), palettetype{}, got), PNG_READ);
    ASSERT_EQ(got.frames.size(), 1u);
    EXPECT_EQ(got.frames[0], image.pixels);
    image.width = 256;
    image.pixels.assign(256 * 2, 9);
    png = image_to_png(image);
    EXPECT_EQ(png_to_sheet(png.data(), png.size(), palettetype{}, got), PNG_TOO_LARGE);
}

TEST(Sheets, CuttingGoesAcrossThenDownAndRefusesWhatDoesNotDivide) {
    png_image image;
    image.width = 4;
    image.height = 2;
    image.pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    sheettype s;
    ASSERT_TRUE(cut_sheet(image, 2, 1, s));
    EXPECT_EQ(s.frames, (std::vector<std::vector<uint8_t>>{{1, 2}, {3, 4}, {5, 6}, {7, 8}}));
    EXPECT_EQ(s.durations, (std::vector<int16_t>{0, 0, 0, 0}));
    EXPECT_FALSE(cut_sheet(image, 3, 1, s));
    EXPECT_FALSE(cut_sheet(image, 2, 0, s));
    image.width = max_frames + 1;
    image.height = 1;
    image.pixels.assign(image.width, 1);
    EXPECT_FALSE(cut_sheet(image, 1, 1, s));
}

TEST(Gifs, DelaysAreHundredthsOfTheDurationOrTheRate) {
    EXPECT_EQ(gif_delay(0, 8), 13); // 12.5 rounded
    EXPECT_EQ(gif_delay(0, 60), 2); // 1.67 rounded
    EXPECT_EQ(gif_delay(0, 1), 100);
    EXPECT_EQ(gif_delay(250, 8), 25);
    EXPECT_EQ(gif_delay(4, 8), 2); // never below 2
}

TEST(Gifs, FramesAndDelaysComeBackWithTheirIndices) {
    const sheettype s = two_frames();
    for (const bool transparent : {false, true}) {
        SCOPED_TRACE(transparent ? "colour 0 transparent" : "opaque");
        const std::vector<uint8_t> gif = sheet_to_gif(s, some_colours(), transparent);
        ASSERT_FALSE(gif.empty());
        sheettype got;
        ASSERT_EQ(gif_to_sheet(gif.data(), gif.size(), palettetype{}, got), PNG_READ);
        EXPECT_EQ(got.width, 3);
        EXPECT_EQ(got.height, 2);
        EXPECT_EQ(got.frames, s.frames);
        EXPECT_EQ(got.durations, (std::vector<int16_t>{80, 250})); // 12 a second: 8 hundredths
        EXPECT_EQ(got.numcolours, 256);
        const palettetype want = some_colours();
        EXPECT_EQ(std::memcmp(&got.colours, &want, sizeof want), 0);
        // A GIF with a see-through colour saves again with colour 0 transparent.
        EXPECT_EQ(got.animation.transparent_gif, transparent);
    }
}

TEST(Gifs, DamagedAndOversizedFilesAreRefused) {
    const std::vector<uint8_t> gif = sheet_to_gif(two_frames(), some_colours());
    sheettype got;
    for (std::size_t cut :
         {std::size_t{0}, std::size_t{6}, std::size_t{13}, gif.size() / 2, gif.size() - 1}) {
        SCOPED_TRACE(cut);
        const std::vector<uint8_t> part(gif.begin(), gif.begin() + static_cast<long>(cut));
        EXPECT_EQ(gif_to_sheet(part.data(), part.size(), palettetype{}, got), PNG_DAMAGED);
    }
    std::vector<uint8_t> wide = gif;
    wide[6] = 0;
    wide[7] = 1; // a logical screen 256 wide
    EXPECT_EQ(gif_to_sheet(wide.data(), wide.size(), palettetype{}, got), PNG_TOO_LARGE);
}

} // namespace
