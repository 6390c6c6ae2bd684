// PNG pictures: the indexed writer checked by libpng's own reader, the reader fed PNGs of every
// kind written by libpng directly, and nearest-colour mapping worked out by hand.
#include <gtest/gtest.h>
#include <zlib.h>

#include <muralo/palettes.h>
#include <muralo/png.h>

#include "support/png_fixture.h"

namespace {

using muralo::palettetype;
using muralo::png_picture;
using pngfixture::make_png;
using pngfixture::pngspec;

// Builds a picture in the program's raw form: a width byte, a height byte, then w x h colour
// indices row by row. The multiplication wraps in 32 bits and bits 13 to 20 become the index, so
// with seed 0 the first two pixels are 0 and 187.
std::vector<uint8_t> picture_of(uint8_t w, uint8_t h, uint32_t seed) {
    std::vector<uint8_t> pic = {w, h};
    for (uint32_t i = 0; i < uint32_t{w} * h; ++i)
        pic.push_back(static_cast<uint8_t>((i * 2654435761u + seed) >> 13));
    return pic;
}

// The % 64 keeps each part within the six bits a palette register holds; with seed 0, colour 10 is
// {6, 2, 10}. All three formulas repeat every 64 entries, so colours n and n + 64 are equal, and a
// reader that matched by colour instead of keeping indices would fail the round trip.
palettetype six_bit_palette(uint32_t seed) {
    palettetype p{};
    for (int n = 0; n < 256; ++n)
        p.colour[n] = {static_cast<uint8_t>((n * 7 + seed) % 64),
                       static_cast<uint8_t>((n * 13 + seed * 3) % 64),
                       static_cast<uint8_t>((n + seed * 5) % 64)};
    return p;
}

// Compares the raw bytes of the whole struct, so one differing part in any of the 256 colours
// makes it false.
bool same(const palettetype& a, const palettetype& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Uses EXPECT, so a wrong result is reported and the test goes on with whatever is in the returned
// picture. Tests of refused files pass the result they expect and drop the return value.
png_picture read(const std::vector<uint8_t>& png, const palettetype& current,
                 muralo::png_result expected = muralo::PNG_READ) {
    png_picture got;
    EXPECT_EQ(muralo::png_to_picture(png.data(), png.size(), current, got), expected);
    return got;
}

TEST(PngIntensities, SixBitsSurviveWideningAndRounding) {
    // Goes through every 6-bit value, as a palette must survive being saved and loaded without
    // drifting.
    for (int v = 0; v < 64; ++v)
        EXPECT_EQ(muralo::to_6bit(muralo::to_8bit(static_cast<uint8_t>(v))), v);
    EXPECT_EQ(muralo::to_8bit(63), 255);
    // The top two bits are repeated at the bottom: 32 * 4 + 2 is 130, and 63 * 4 + 3 is 255, so
    // full intensity stays full.
    EXPECT_EQ(muralo::to_8bit(32), 130);
    EXPECT_EQ(muralo::to_8bit(64 + 5), muralo::to_8bit(5)); // the register keeps six bits
    // Values no 6-bit one widens to round to the nearest: 2/255 is nearer 0 than 1/63.
    const uint8_t eight[] = {1, 2, 3, 128, 252, 253};
    // Each is v * 63 / 255 rounded: 3 gives 0.74, 128 gives 31.6, 252 gives 62.26 and 253 gives
    // 62.51, so the last two fall on either side of a rounding step.
    const uint8_t six[] = {0, 0, 1, 32, 62, 63};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(muralo::to_6bit(eight[i]), six[i]) << int(eight[i]);
}

TEST(PngWriter, PicturesAndPalettesComeBackExactly) {
    struct sizecase {
        uint8_t w, h;
    };
    // A side is stored in one byte, so 1 and 255 are the extremes, tried alone and together; 3 x 2
    // and 17 x 9 have rows of odd length.
    const sizecase sizes[] = {{1, 1}, {3, 2}, {1, 255}, {255, 1}, {17, 9}, {255, 255}};
    for (uint32_t seed = 0; seed < 3; ++seed) {
        for (const sizecase& s : sizes) {
            const std::vector<uint8_t> pic = picture_of(s.w, s.h, seed);
            const palettetype colours = six_bit_palette(seed);
            const std::vector<uint8_t> png = muralo::picture_to_png(pic.data(), colours);
            ASSERT_FALSE(png.empty());
            // The current palette passed in is all black, so the colours compared below can only
            // have come from the file.
            png_picture got = read(png, palettetype{});
            EXPECT_EQ(got.picture, pic) << int(s.w) << " x " << int(s.h);
            EXPECT_EQ(got.numcolours, 256);
            EXPECT_TRUE(same(got.colours, colours));
        }
    }
}

TEST(PngWriter, WritesEightBitIndexedWithEveryColourWidened) {
    // A 3 x 1 picture using colours 0, 1 and 255, the two ends of the palette and one beside the
    // start.
    const std::vector<uint8_t> pic = {3, 1, 0, 1, 255};
    palettetype colours{};
    colours.colour[1] = {63, 32, 1};
    colours.colour[255] = {10, 20, 30};
    const pngfixture::decoded d =
        pngfixture::decode_rgba(muralo::picture_to_png(pic.data(), colours));
    EXPECT_TRUE(d.format & PNG_FORMAT_FLAG_COLORMAP);
    // All 256 entries are written although the picture uses three; this is what lets a whole
    // palette travel with a small picture.
    EXPECT_EQ(d.colormap_entries, 256u);
    EXPECT_FALSE(d.format & PNG_FORMAT_FLAG_ALPHA);
    // Widened by hand: {63, 32, 1} becomes 255, 130, 4 and {10, 20, 30} becomes 40, 81, 121. Alpha
    // is 255 throughout because transparency was not asked for.
    const std::vector<uint8_t> rgba = {0, 0, 0, 255, 255, 130, 4, 255, 40, 81, 121, 255};
    EXPECT_EQ(d.rgba, rgba);
}

TEST(PngWriter, ScalesByWholePixelsAndMarksColourZeroTransparent) {
    // Two pixels side by side, colour 0 and colour 7. At scale 3 each becomes a 3 x 3 block, so
    // the result is 6 x 3 with the transparent block on the left.
    const std::vector<uint8_t> pic = {2, 1, 0, 7};
    palettetype colours{};
    colours.colour[0] = {63, 63, 63};
    colours.colour[7] = {0, 63, 0};
    const pngfixture::decoded d =
        pngfixture::decode_rgba(muralo::picture_to_png(pic.data(), colours, 3, true));
    // These must hold before the loop, which works out its offsets from a width of 6 and a height
    // of 3.
    ASSERT_EQ(d.width, 6u);
    ASSERT_EQ(d.height, 3u);
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 6; ++x) {
            // Four bytes a pixel: x = 4, y = 1 starts at byte (6 + 4) * 4 = 40. Byte 3 is alpha
            // and byte 1 green.
            const uint8_t* p = &d.rgba[(y * 6 + x) * 4];
            const bool left = x < 3;
            EXPECT_EQ(p[3], left ? 0 : 255) << x << "," << y;
            // Both colours have full green, so this also shows that a transparent pixel keeps its
            // colour underneath.
            EXPECT_EQ(p[1], 255) << x << "," << y;
        }
    // A scale of 0, one above the maximum and a picture of zero width all give an empty vector,
    // which is how the writer reports refusal.
    EXPECT_TRUE(muralo::picture_to_png(pic.data(), colours, 0).empty());
    EXPECT_TRUE(muralo::picture_to_png(pic.data(), colours, muralo::max_png_scale + 1).empty());
    const std::vector<uint8_t> empty = {0, 5};
    EXPECT_TRUE(muralo::picture_to_png(empty.data(), colours).empty());
}

// Five colours and black everywhere else, so that ties fall to the lowest index.
palettetype five_colours() {
    palettetype p{};
    p.colour[1] = {63, 0, 0};
    p.colour[2] = {0, 63, 0};
    p.colour[3] = {0, 0, 63};
    p.colour[4] = {32, 32, 32}; // 130, 130, 130
    return p;
}

TEST(PngReader, MapsTrueColourToTheNearestColour) {
    struct pixelcase {
        uint8_t r, g, b, a;
        uint8_t index;
    };
    // Distance is the sum of the squared differences of the 8-bit parts: {250, 10, 10} is 25 + 100
    // + 100 = 225 from red. An alpha below 128 gives colour 0 whatever the pixel's own colour.
    const pixelcase cases[] = {
        {250, 10, 10, 255, 1}, // red, far from all others
        {10, 10, 10, 255, 0},  // black at 300 beats the grey's 3 x 120^2
        {100, 100, 100, 255, 4},
        {65, 65, 65, 255, 0},    // 3 x 65^2 from black and from grey: the lower index
        {66, 66, 66, 255, 4},    // 3 x 64^2 from grey, 3 x 66^2 from black
        {128, 0, 128, 255, 4},   // grey 16,908; red and blue 32,513; black 32,768
        {0, 200, 0, 127, 0},     // less than half opaque
        {0, 200, 0, 128, 2},     // half opaque is shown
        {255, 255, 255, 0, 0},   // fully transparent white
        {255, 255, 255, 255, 4}, // 3 x 125^2, the nearest to white
    };
    pngspec recipe;
    recipe.colour_type = PNG_COLOR_TYPE_RGB_ALPHA;
    recipe.width = std::size(cases);
    for (const pixelcase& c : cases)
        recipe.rows.insert(recipe.rows.end(), {c.r, c.g, c.b, c.a});
    const palettetype current = five_colours();
    png_picture got = read(make_png(recipe), current);
    // The two extra bytes are the width and height in front of the pixels; the loop below skips
    // them with i + 2.
    ASSERT_EQ(got.picture.size(), std::size(cases) + 2);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(got.picture[i + 2], cases[i].index) << "pixel " << i;
        // nearest_colour takes no alpha, so it can agree with the reader only on pixels that are
        // shown.
        if (cases[i].a >= 128) {
            EXPECT_EQ(muralo::nearest_colour(cases[i].r, cases[i].g, cases[i].b, current),
                      cases[i].index);
        }
    }
    // A picture mapped onto the current palette brings no colours of its own: the count is 0 and
    // the palette comes back unchanged.
    EXPECT_EQ(got.numcolours, 0);
    EXPECT_TRUE(same(got.colours, current));
}

TEST(PngReader, GreyAndTransparentColourPngsAreMapped) {
    palettetype greys{};
    // 0, 21, 42 and 63 widen to 0, 85, 170 and 255, the four levels of a 2-bit grey PNG, so each
    // level has an exact match.
    for (int n = 0; n < 4; ++n)
        greys.colour[n] = {static_cast<uint8_t>(21 * n), static_cast<uint8_t>(21 * n),
                           static_cast<uint8_t>(21 * n)};
    greys.colour[9] = {63, 0, 0};

    pngspec two_bit; // 0, 85, 170, 255: exactly colours 0 to 3
    two_bit.colour_type = PNG_COLOR_TYPE_GRAY;
    two_bit.depth = 2;
    two_bit.width = 4;
    two_bit.rows = {0b00011011};
    EXPECT_EQ(read(make_png(two_bit), greys).picture, (std::vector<uint8_t>{4, 1, 0, 1, 2, 3}));

    pngspec grey_alpha;
    grey_alpha.colour_type = PNG_COLOR_TYPE_GRAY_ALPHA;
    grey_alpha.width = 2;
    grey_alpha.height = 2;
    // Pairs of grey and alpha. 170 at alpha 100 is hidden and becomes 0, 90 is nearest to 85 and
    // so colour 1, and 255 at alpha 128 is just shown as colour 3.
    grey_alpha.rows = {170, 255, 170, 100, 90, 200, 255, 128};
    EXPECT_EQ(read(make_png(grey_alpha), greys).picture, (std::vector<uint8_t>{2, 2, 2, 0, 1, 3}));

    pngspec keyed; // RGB whose one transparent colour is pure red
    keyed.colour_type = PNG_COLOR_TYPE_RGB;
    keyed.width = 2;
    // The key must match exactly: 255, 0, 0 is transparent and becomes 0, while 250, 0, 0 is
    // mapped to red, colour 9.
    keyed.rows = {255, 0, 0, 250, 0, 0};
    keyed.trns_colour = true;
    keyed.trns_value.red = 255;
    EXPECT_EQ(read(make_png(keyed), greys).picture, (std::vector<uint8_t>{2, 1, 0, 9}));
}

TEST(PngReader, IndexedPngsKeepTheirIndicesAndGiveTheirColours) {
    palettetype current = six_bit_palette(7);
    pngspec four;
    four.width = 5;
    four.plte = {{0, 0, 0}, {255, 255, 255}, {3, 128, 252}, {1, 2, 253}};
    four.rows = {3, 2, 1, 0, 9}; // 9 is past the palette: the index is kept all the same
    png_picture got = read(make_png(four), current);
    EXPECT_EQ(got.picture, (std::vector<uint8_t>{5, 1, 3, 2, 1, 0, 9}));
    EXPECT_EQ(got.numcolours, 4);
    // Only the file's four colours replace entries; 4 to 255 stay as they were in the current
    // palette.
    palettetype expected = current;
    expected.colour[0] = {0, 0, 0};
    expected.colour[1] = {63, 63, 63};
    expected.colour[2] = {1, 32, 62};
    expected.colour[3] = {0, 0, 63};
    EXPECT_TRUE(same(got.colours, expected));

    pngspec packed = four; // four bits a pixel, with tRNS, which indices ignore
    packed.depth = 4;
    packed.width = 3;
    // The first pixel is in the high half of a byte, so these are 3, 2, 1 and a padding 0 that the
    // width of 3 leaves out.
    packed.rows = {0x32, 0x10};
    packed.trns_alpha = {0};
    EXPECT_EQ(read(make_png(packed), current).picture, (std::vector<uint8_t>{3, 1, 3, 2, 1}));
}

TEST(PngReader, InterlacedPngsReadAsPlainOnes) {
    pngspec plain;
    plain.width = 11;
    plain.height = 9;
    // All 99 pixels have different indices, so any pixel put in the wrong place shows. At 11 x 9
    // each of the seven interlace passes holds some pixels.
    for (int i = 0; i < 11 * 9; ++i)
        plain.plte.push_back({static_cast<png_byte>(i), 0, 0});
    for (int i = 0; i < 11 * 9; ++i)
        plain.rows.push_back(static_cast<uint8_t>(i));
    pngspec interlaced = plain;
    interlaced.interlaced = true;
    const palettetype current{};
    EXPECT_EQ(read(make_png(interlaced), current).picture, read(make_png(plain), current).picture);

    pngspec rgb;
    rgb.colour_type = PNG_COLOR_TYPE_RGB;
    // At 3 x 3 the second and third interlace passes are empty, since they start at column 4 and
    // row 4. This covers skipped passes together with colour mapping.
    rgb.width = 3;
    rgb.height = 3;
    rgb.rows = {255, 0,   0, 0, 255, 0,   0, 0, 255, 0,   0, 0, 130, 130,
                130, 255, 0, 0, 0,   255, 0, 0, 0,   255, 0, 0, 0};
    rgb.interlaced = true;
    EXPECT_EQ(read(make_png(rgb), five_colours()).picture,
              (std::vector<uint8_t>{3, 3, 1, 2, 3, 0, 4, 1, 2, 3, 0}));
}

// Each 16-bit sample becomes the 8-bit value nearest it, v / 257 rounded (0x12FF gives 19 where
// dropping the low byte would give 18), and the file reads as one written with those values;
// a transparent colour is matched on all 16 bits, before the reduction.
TEST(PngReader, SixteenBitsASampleReadAsTheirEightBitReduction) {
    struct deepcase {
        const char* what;
        int colour_type;
        std::vector<uint16_t> samples; // four pixels
        bool keyed;                    // the second pixel's colour is the tRNS one
    };
    const deepcase cases[] = {
        {"grey", PNG_COLOR_TYPE_GRAY, {0x12FF, 0x8080, 0xFFFF, 0x0000}, false},
        {"grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA,
         {0x12FF, 0xFFFF, 0xFFFF, 0x7FFF, 0x4000, 0x8000, 0xC0FF, 0xFFFF}, false},
        {"RGB, keyed", PNG_COLOR_TYPE_RGB,
         {0x12FF, 0x12FF, 0x12FF, 0x5555, 0xAAAA, 0xF0F0, 0x5555, 0xAAAA, 0xF0F1, 0xFFFF, 0, 0},
         true},
        {"RGBA", PNG_COLOR_TYPE_RGB_ALPHA,
         {0x12FF, 0x12FF, 0x12FF, 0xFFFF, 0xFFFF, 0xFFFF, 0x0100, 0x8000, 0x807F, 0x4000, 0xC0FF,
          0x7FFF, 0x5555, 0xAAAA, 0xF0F0, 0xFFFF},
         false},
    };
    // Greys one 6-bit step apart: 19 is nearest grey 5 (widened to 20), 18 ties between greys 4
    // and 5 and takes 4, so the first pixel of each case tells the two reductions apart.
    palettetype current{};
    for (int n = 0; n < 256; ++n)
        current.colour[n] = {static_cast<uint8_t>(n % 64), static_cast<uint8_t>(n % 64),
                             static_cast<uint8_t>(n % 64)};
    for (const deepcase& c : cases) {
        pngspec deep, reduced;
        deep.colour_type = reduced.colour_type = c.colour_type;
        deep.width = reduced.width = 4;
        deep.depth = 16;
        for (const uint16_t v : c.samples) {
            deep.rows.insert(deep.rows.end(), {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
            reduced.rows.push_back(static_cast<uint8_t>((v + 128) / 257));
        }
        std::vector<uint8_t> want = read(make_png(reduced), current).picture;
        if (c.keyed) {
            // 0xF0F0 and 0xF0F1 reduce alike: only the pixel whose 16 bits match is transparent.
            deep.trns_colour = true;
            deep.trns_value.red = 0x5555;
            deep.trns_value.green = 0xAAAA;
            deep.trns_value.blue = 0xF0F0;
            want[3] = 0;
            ASSERT_NE(want[4], 0);
        }
        const png_picture got = read(make_png(deep), current);
        EXPECT_EQ(got.picture[2], 5) << c.what;
        EXPECT_EQ(got.picture, want) << c.what;
        EXPECT_EQ(got.numcolours, 0) << c.what;
    }
}

TEST(PngReader, RefusesLargeDamagedAndTruncatedFiles) {
    const palettetype current{};
    pngspec large;
    large.plte = {{1, 2, 3}};
    for (const auto& [w, h] : {std::pair{256u, 1u}, std::pair{1u, 256u}}) {
        large.width = w;
        large.height = h;
        large.rows.assign(std::size_t{w} * h, 0);
        read(make_png(large), current, muralo::PNG_TOO_LARGE);
    }
    // A header that promises 60,000 x 60,000 pixels is refused before they are allocated.
    std::vector<uint8_t> huge = make_png(large);
    for (int at : {16, 20}) {
        huge[at] = 0;
        huge[at + 1] = 0;
        huge[at + 2] = 0xEA;
        huge[at + 3] = 0x60;
    }
    const uLong crc = crc32(crc32(0, nullptr, 0), &huge[12], 17);
    for (int k = 0; k < 4; ++k)
        huge[29 + k] = static_cast<uint8_t>(crc >> (24 - 8 * k));
    read(huge, current, muralo::PNG_TOO_LARGE);

    const std::vector<uint8_t> pic = picture_of(40, 30, 1);
    const std::vector<uint8_t> good = muralo::picture_to_png(pic.data(), six_bit_palette(2));
    png_picture untouched;
    for (std::size_t cut : {std::size_t{0}, std::size_t{7}, std::size_t{8}, std::size_t{20},
                            std::size_t{33}, good.size() / 2, good.size() - 12, good.size() - 1}) {
        const std::vector<uint8_t> part(good.begin(), good.begin() + static_cast<long>(cut));
        EXPECT_EQ(muralo::png_to_picture(part.data(), part.size(), current, untouched),
                  muralo::PNG_DAMAGED)
            << "cut at " << cut;
    }
    EXPECT_TRUE(untouched.picture.empty());

    std::vector<uint8_t> flipped = good; // one bit of the pixel data: its checksum no longer fits
    flipped[good.size() - 30] ^= 0x10;
    read(flipped, current, muralo::PNG_DAMAGED);
    read(pic, current, muralo::PNG_DAMAGED); // a raw picture is no PNG

    // A text chunk that claims 1.7 GB where the file ends: refused before anything reads it.
    std::vector<uint8_t> claims(good.begin(), good.end() - 12);
    claims.insert(claims.end(), {0x67, 0x41, 0x00, 0x25, 't', 'E', 'X', 't', 'a', 'b'});
    read(claims, current, muralo::PNG_DAMAGED);
}

// What a save takes for a whole PNG when it finds one at its temporary's name: every part of
// the file from the signature to the end of IEND, and nothing after it.
TEST(PngLayout, AWholePngRunsFromItsSignatureToTheEndOfIend) {
    const std::vector<uint8_t> pic = picture_of(6, 5, 3);
    const std::vector<uint8_t> good = muralo::picture_to_png(pic.data(), six_bit_palette(1));
    EXPECT_TRUE(muralo::whole_png(good));
    for (std::size_t cut :
         {std::size_t{0}, std::size_t{8}, std::size_t{33}, good.size() - 12, good.size() - 1}) {
        const std::vector<uint8_t> part(good.begin(), good.begin() + static_cast<long>(cut));
        EXPECT_FALSE(muralo::whole_png(part)) << "cut at " << cut;
    }
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    EXPECT_FALSE(muralo::whole_png(longer));
    std::vector<uint8_t> unsigned_png = good;
    unsigned_png[1] = 'p';
    EXPECT_FALSE(muralo::whole_png(unsigned_png));
    EXPECT_FALSE(muralo::whole_png(pic));
}

} // namespace

namespace {

// An image wider than any picture, with a frames chunk: the chunk comes back byte for byte and
// the limits the caller gives are held to.
TEST(PngImages, WideImagesKeepTheFramesChunkAndTheCallersLimits) {
    muralo::png_image image;
    image.width = 600;
    image.height = 3;
    for (uint32_t i = 0; i < image.width * image.height; ++i)
        image.pixels.push_back(static_cast<uint8_t>(i * 7));
    image.colours = six_bit_palette(3);
    image.frames = {1, 0, 2, 1, 44, 0, 3, 8, 0, 0, 0, 0, 0};
    const std::vector<uint8_t> png = muralo::image_to_png(image);
    ASSERT_FALSE(png.empty());

    muralo::png_image got;
    ASSERT_EQ(muralo::png_to_image(png.data(), png.size(), palettetype{}, 600, 1800, got),
              muralo::PNG_READ);
    EXPECT_EQ(got.width, 600u);
    EXPECT_EQ(got.height, 3u);
    EXPECT_EQ(got.pixels, image.pixels);
    EXPECT_EQ(got.frames, image.frames);
    EXPECT_TRUE(same(got.colours, image.colours));
    EXPECT_EQ(muralo::png_to_image(png.data(), png.size(), palettetype{}, 599, 1800, got),
              muralo::PNG_TOO_LARGE);
    EXPECT_EQ(muralo::png_to_image(png.data(), png.size(), palettetype{}, 600, 1799, got),
              muralo::PNG_TOO_LARGE);
    // A picture is still at most 255 a side.
    png_picture picture;
    EXPECT_EQ(muralo::png_to_picture(png.data(), png.size(), palettetype{}, picture),
              muralo::PNG_TOO_LARGE);

    // Without a chunk the PNG has none to give.
    image.frames.clear();
    const std::vector<uint8_t> plain = muralo::image_to_png(image);
    ASSERT_EQ(muralo::png_to_image(plain.data(), plain.size(), palettetype{}, 600, 1800, got),
              muralo::PNG_READ);
    EXPECT_TRUE(got.frames.empty());
}

} // namespace

namespace oddfiles {

// A PNG assembled chunk by chunk, for files no writer would make.
constexpr uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

struct chunkfile {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(signature, signature + 8);
    chunkfile& add(const char* type, const std::vector<uint8_t>& data) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<uint8_t>(data.size() >> shift));
        const std::size_t start = bytes.size();
        bytes.insert(bytes.end(), type, type + 4);
        bytes.insert(bytes.end(), data.begin(), data.end());
        const uLong crc = crc32(0, &bytes[start], static_cast<uInt>(bytes.size() - start));
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<uint8_t>(crc >> shift));
        return *this;
    }
    chunkfile& ihdr(uint32_t w, uint32_t h, uint8_t depth, uint8_t type) {
        std::vector<uint8_t> d;
        for (uint32_t v : {w, h})
            for (int shift = 24; shift >= 0; shift -= 8)
                d.push_back(static_cast<uint8_t>(v >> shift));
        d.insert(d.end(), {depth, type, 0, 0, 0});
        return add("IHDR", d);
    }
    std::vector<uint8_t> end() { return add("IEND", {}).bytes; }
};

// Rows (each with its filter byte) as one zlib stream.
std::vector<uint8_t> deflated(const std::vector<uint8_t>& raw) {
    std::vector<uint8_t> z(compressBound(static_cast<uLong>(raw.size())));
    uLongf n = static_cast<uLongf>(z.size());
    compress(z.data(), &n, raw.data(), static_cast<uLong>(raw.size()));
    z.resize(n);
    return z;
}

} // namespace oddfiles

// Files libpng reads in its own way, each with what it makes of them: both codecs must agree.
TEST(PngReader, OddFilesReadAsLibpngReadsThem) {
    using oddfiles::chunkfile;
    using oddfiles::deflated;
    const palettetype current = six_bit_palette(3);
    const uint8_t white = muralo::nearest_colour(255, 255, 255, current);

    // A tRNS colour wider than the depth: libpng compares its low bits (2 here, 10, 20, 30).
    png_picture grey = read(chunkfile{}
                                .ihdr(4, 1, 2, 0)
                                .add("tRNS", {0x01, 0x06})
                                .add("IDAT", deflated({0, 0b11100100}))
                                .end(),
                            current);
    ASSERT_EQ(grey.picture.size(), 6u);
    EXPECT_EQ(grey.picture[2], white);
    EXPECT_EQ(grey.picture[3], 0) << "grey 2 is the transparent colour";
    EXPECT_NE(grey.picture[4], 0);
    png_picture rgb = read(chunkfile{}
                               .ihdr(2, 1, 8, 2)
                               .add("tRNS", {1, 10, 1, 20, 1, 30})
                               .add("IDAT", deflated({0, 10, 20, 30, 255, 255, 255}))
                               .end(),
                           current);
    ASSERT_EQ(rgb.picture.size(), 4u);
    EXPECT_EQ(rgb.picture[2], 0);
    EXPECT_EQ(rgb.picture[3], white);

    // A PLTE longer than 2^depth keeps 2^depth entries; one longer than 256 is refused.
    png_picture two = read(chunkfile{}
                               .ihdr(8, 1, 1, 3)
                               .add("PLTE", std::vector<uint8_t>(12, 40))
                               .add("IDAT", deflated({0, 0xA5}))
                               .end(),
                           current);
    EXPECT_EQ(two.numcolours, 2);
    read(chunkfile{}
             .ihdr(1, 1, 8, 3)
             .add("PLTE", std::vector<uint8_t>(771, 0))
             .add("IDAT", deflated({0, 0}))
             .end(),
         current, muralo::PNG_DAMAGED);

    const std::vector<uint8_t> rows = [] {
        std::vector<uint8_t> r;
        for (int y = 0; y < 40; ++y) {
            r.push_back(0);
            for (int x = 0; x < 40; ++x)
                r.push_back(static_cast<uint8_t>(x * 7 + y * 3));
        }
        return r;
    }();
    const std::vector<uint8_t> z = deflated(rows);
    const auto grey40 = [] {
        chunkfile f;
        f.ihdr(40, 40, 8, 0);
        return f;
    };
    // Image data broken by another chunk: refused while the rows still need it, not after.
    read(grey40()
             .add("IDAT", {z.begin(), z.begin() + 100})
             .add("tEXt", {'a', 0, 'b'})
             .add("IDAT", {z.begin() + 100, z.end()})
             .end(),
         current, muralo::PNG_DAMAGED);
    read(grey40().add("IDAT", z).add("tEXt", {'a', 0, 'b'}).add("IDAT", {1, 2, 3}).end(), current);
    // zlib refuses bytes before the Adler-32 and a wrong one.
    std::vector<uint8_t> junk(z.begin(), z.end() - 4);
    junk.insert(junk.end(), {1, 2});
    junk.insert(junk.end(), z.end() - 4, z.end());
    read(grey40().add("IDAT", junk).end(), current, muralo::PNG_DAMAGED);
    std::vector<uint8_t> wrong = z;
    wrong.back() ^= 1;
    read(grey40().add("IDAT", wrong).end(), current, muralo::PNG_DAMAGED);

    // Before IHDR an unknown ancillary chunk is passed over, a known one is fatal.
    const auto after_ihdr = [&](chunkfile f) {
        return f.ihdr(1, 1, 8, 0).add("IDAT", deflated({0, 9})).end();
    };
    read(after_ihdr(chunkfile{}.add("abCd", {1})), current);
    read(after_ihdr(chunkfile{}.add("gAMA", {0, 0, 0xB1, 0x8F})), current, muralo::PNG_DAMAGED);
    // A sheet's frames chunk is kept, and libpng has nowhere to keep one before IHDR.
    read(after_ihdr(chunkfile{}.add(muralo::frames_chunk_type, {1})), current,
         muralo::PNG_DAMAGED);
    // Over libpng's limit of a million pixels a side the header is damaged, not too large.
    read(chunkfile{}.ihdr(1000001, 1, 8, 0).add("IDAT", deflated({0, 0})).end(), current,
         muralo::PNG_DAMAGED);
}
