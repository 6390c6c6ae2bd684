// Whole editor sessions with PNG pictures and the palette formats of other programs: round trips
// through PNG, the resize offer and refusals as for raw files, mapping of true-colour files, and
// --classic, which reads and writes every name in the raw formats.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <muralo/palette_files.h>
#include <muralo/palettes.h>
#include <muralo/png.h>

#include "editor/editor.h"
#include "expected_screen.h"
#include "session_script.h"
#include "support/png_fixture.h"
#include "support/session.h"

namespace {

using namespace e2e;
using testsupport::write_file;

// Answers a file name prompt: the name is typed, then Enter confirms it. The text goes right after
// a choose_item that opens the prompt.
std::string answer(const std::string& name) {
    return "type " + name + "\nkey enter\n";
}

// A picture whose four edges all hold a non-zero pixel, so that a save crops nothing from it.
std::vector<uint8_t> edged_picture(uint8_t w, uint8_t h, uint8_t seed) {
    // The raw picture layout: one byte of width, one of height, then w * h colour bytes, row by
    // row.
    std::vector<uint8_t> pic = {w, h};
    // Every third pixel is 0. The others fall in 1 to 255, because the remainder of 255 is at most
    // 254 before 1 is added.
    for (int i = 0; i < w * h; ++i)
        pic.push_back(static_cast<uint8_t>(i % 3 == 0 ? 0 : (i * 37 + seed) % 255 + 1));
    // The first and last pixels are opposite corners, so between them they touch all four edges.
    // This holds only while seed is not 0; in a 1 x 1 picture both are the same byte.
    pic[2] = pic[2 + w * h - 1] = seed;
    return pic;
}

// The remainder of 64 keeps each byte within the six bits of a colour register. With seed 5, byte
// 100 is (500 + 33) % 64 = 21.
std::vector<uint8_t> palette_bytes(int seed) {
    std::vector<uint8_t> bytes(768);
    for (int i = 0; i < 768; ++i)
        bytes[i] = static_cast<uint8_t>((i * seed + i / 3) % 64);
    return bytes;
}

// The colours as the last session left them, in the form that the PNG functions take, so a caller
// must read them before it runs another session.
muralo::palettetype registers() {
    const std::vector<uint8_t> dac = testsupport::dac_copy();
    muralo::palettetype p{};
    std::memcpy(p.colour, dac.data(), 768);
    return p;
}

// A failed decode is recorded and the test goes on with whatever got holds, since the fatal ASSERT
// macros cannot be used in a function that returns a value.
muralo::png_picture decode(const std::string& path, const muralo::palettetype& current = {}) {
    const std::vector<uint8_t> png = testsupport::read_file(path);
    muralo::png_picture got;
    EXPECT_EQ(muralo::png_to_picture(png.data(), png.size(), current, got), muralo::PNG_READ)
        << path;
    return got;
}

// Raw picture and palette in, PNG out, PNG back in, raw out: the same bytes at the end, and the
// colours of the first session in the registers of the second.
TEST(PngPictures, APictureAndItsColoursSurviveARoundTripThroughPng) {
    struct tripcase {
        uint8_t w, h;
        int palette_seed; // 0: the standard colours
        const char* name;
    };
    // The extensions differ in case on purpose: each spelling has to select the PNG format.
    const tripcase cases[] = {{1, 1, 0, "one.png"},
                              {7, 5, 5, "small.PNG"},
                              {24, 20, 11, "grid.Png"},
                              {3, 20, 29, "tall.png"}};
    for (const tripcase& c : cases) {
        const std::string dir = testsupport::temp_dir();
        const std::vector<uint8_t> pic = edged_picture(c.w, c.h, static_cast<uint8_t>(c.w + 3));
        write_file(dir + "/in.pic", pic);
        std::string script;
        if (c.palette_seed != 0) {
            write_file(dir + "/in.pal", palette_bytes(c.palette_seed));
            script += choose_item("Load Palette") + answer(dir + "/in.pal");
        }
        script += choose_item("Load") + answer(dir + "/in.pic");
        script += choose_item("Save as...") + answer(dir + "/" + c.name);
        session_screen(script);
        const muralo::palettetype colours = registers();

        // Decoded against an all-zero current palette, so the colours compared below must come
        // from the file itself.
        const muralo::png_picture png = decode(dir + "/" + c.name);
        EXPECT_EQ(png.picture, pic) << c.name;
        EXPECT_EQ(png.numcolours, 256);
        EXPECT_EQ(std::memcmp(&png.colours, &colours, 768), 0) << c.name;

        // This session loads no palette, so the colours found in the registers afterwards can only
        // have come with the PNG.
        const std::vector<uint8_t> loaded =
            session_screen(choose_item("Load") + answer(dir + "/" + c.name) +
                           choose_item("Save as...") + answer(dir + "/out.pic"));
        EXPECT_EQ(picture_area_differences(loaded, pic), "") << c.name;
        EXPECT_EQ(testsupport::read_file(dir + "/out.pic"), pic) << c.name;
        const muralo::palettetype after = registers();
        EXPECT_EQ(std::memcmp(&after, &colours, 768), 0) << c.name;
    }
}

TEST(PngPictures, ALargerPngIsOfferedTheResizeAsARawFileIs) {
    const std::string dir = testsupport::temp_dir();
    const muralo::palettetype none{};
    const std::vector<uint8_t> wide = edged_picture(30, 4, 9);
    write_file(dir + "/wide.png", muralo::picture_to_png(wide.data(), none));
    session_screen(choose_item("Load") + answer(dir + "/wide.png") + "key enter\n");
    EXPECT_EQ(muralo::xgridsize, 30);
    EXPECT_EQ(muralo::ygridsize, 4);

    const std::vector<uint8_t> start = session_screen("");
    const std::vector<uint8_t> too_wide = edged_picture(120, 4, 9);
    write_file(dir + "/w.png", muralo::picture_to_png(too_wide.data(), none));
    const std::vector<uint8_t> end = session_screen(
        choose_item("Load") + answer(dir + "/w.png") + dump(dir + "/box") + "key enter\n");
    EXPECT_EQ(differences(dump_screen(dir + "/box"),
                          with_choice_box(start, "Picture of 120 x 4 exceeds the grid.",
                                          {"Crop to 100 x 4", "Cut into frames", "Cancel"})),
              "");
    EXPECT_EQ(muralo::xgridsize, 100);
    std::vector<uint8_t> part = {100, 4};
    for (int y = 0; y < 4; ++y)
        part.insert(part.end(), too_wide.begin() + 2 + y * 120, too_wide.begin() + 2 + y * 120 + 100);
    EXPECT_EQ(picture_area_differences(end, part), "");
}

// The box says why in a line it has room for; the colours stay as they were.
TEST(PngPictures, DamagedAndOversizedPngsChangeNothing) {
    const std::string dir = testsupport::temp_dir();
    const std::vector<uint8_t> pic = edged_picture(10, 10, 4);
    const std::vector<uint8_t> good = muralo::picture_to_png(pic.data(), muralo::palettetype{});
    pngfixture::pngspec large;
    large.width = 256;
    large.plte = {{1, 1, 1}};
    large.rows.assign(256, 0);
    struct refusal {
        std::vector<uint8_t> file;
        const char* message;
    };
    const refusal cases[] = {
        {std::vector<uint8_t>(good.begin(), good.end() - 20), "Picture file is damaged."},
        {pngfixture::make_png(large), "Picture is over 255 x 255: not loaded."},
        {pic, "Picture file is damaged."},
    };
    const std::vector<uint8_t> start = session_screen("");
    const std::vector<uint8_t> standard = testsupport::dac_copy();
    for (const refusal& c : cases) {
        write_file(dir + "/bad.png", c.file);
        session_screen(choose_item("Load") + answer(dir + "/bad.png") + dump(dir + "/box") +
                       "key enter\n");
        EXPECT_EQ(differences(dump_screen(dir + "/box"), with_message_box(start, c.message)), "")
            << c.message;
        EXPECT_EQ(testsupport::dac_copy(), standard) << c.message;
        EXPECT_EQ(muralo::picname[0], '\0') << c.message;
    }
}

// 16 bits a sample are read as other programs read them, each reduced to the nearest 8-bit
// value (v / 257 rounded), alpha too: the picture is the one its 8-bit reduction gives.
TEST(PngPictures, ASixteenBitPngLoadsAsItsEightBitReduction) {
    const std::string dir = testsupport::temp_dir();
    // Values where cutting off the low byte and rounding differ (0x12FF: 18 or 19), and alpha
    // on either side of half opaque.
    const uint16_t samples[][4] = {{0x12FF, 0xAB80, 0x0000, 0xFFFF}, {0xFFFF, 0xFFFF, 0x0100, 0x8000},
                                   {0x807F, 0x4000, 0xC0FF, 0x7FFF}, {0x5555, 0xAAAA, 0xF0F0, 0xFFFF}};
    pngfixture::pngspec deep, reduced;
    deep.colour_type = reduced.colour_type = PNG_COLOR_TYPE_RGB_ALPHA;
    deep.width = reduced.width = 4;
    deep.depth = 16;
    for (const auto& pixel : samples) {
        for (const uint16_t v : pixel) {
            deep.rows.insert(deep.rows.end(), {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
            reduced.rows.push_back(static_cast<uint8_t>((v + 128) / 257));
        }
    }
    write_file(dir + "/deep.png", pngfixture::make_png(deep));
    write_file(dir + "/eight.png", pngfixture::make_png(reduced));
    const std::vector<uint8_t> eight =
        session_screen(choose_item("Load") + answer(dir + "/eight.png"));
    const std::vector<uint8_t> sixteen =
        session_screen(choose_item("Load") + answer(dir + "/deep.png"));
    EXPECT_EQ(differences(sixteen, eight), "");
    EXPECT_STREQ(muralo::picname, (dir + "/deep.png").c_str());
}

TEST(PngPictures, ATrueColourPngTakesTheNearestColoursAndKeepsThePalette) {
    const std::string dir = testsupport::temp_dir();
    // One row of four pixels, each as red, green, blue and alpha. The first three are matched to
    // the nearest standard colour, so 168, 2, 0 becomes 4; the last is strong red but nearly
    // transparent, with alpha 10, and becomes 0.
    pngfixture::pngspec rgb;
    rgb.colour_type = PNG_COLOR_TYPE_RGB_ALPHA;
    rgb.width = 4;
    // Standard colours: 4 is (42, 0, 0) = 170, 0, 0; 15 is white; 9 is (21, 21, 63).
    rgb.rows = {168, 2, 0, 255, 255, 255, 255, 255, 80, 85, 250, 255, 255, 0, 0, 10};
    write_file(dir + "/rgb.png", pngfixture::make_png(rgb));
    session_screen("");
    const std::vector<uint8_t> standard = testsupport::dac_copy();
    const std::vector<uint8_t> loaded =
        session_screen(choose_item("Load") + answer(dir + "/rgb.png"));
    EXPECT_EQ(picture_area_differences(loaded, {4, 1, 4, 15, 9, 0}), "");
    EXPECT_EQ(testsupport::dac_copy(), standard);
}

TEST(OtherPalettes, AShortGimpPaletteSetsItsColoursAndKeepsTheOthers) {
    const std::string dir = testsupport::temp_dir();
    // The text mixes what such files may contain: CRLF line ends, a name line, a comment, tabs,
    // padded numbers, and rows with and without a colour name.
    testsupport::write_text(dir + "/three.gpl",
                            "GIMP Palette\r\nName: three\r\n#\r\n255\t0\t0\tRed\r\n"
                            "  0 130   0\r\n 4 8 252 Blue-ish\r\n");
    session_screen("");
    std::vector<uint8_t> expected = testsupport::dac_copy();
    // Components are scaled from 0-255 to 0-63 and rounded: 252 * 63 / 255 is 62.3, so 62, where
    // dropping the two low bits would give 63; 4 gives 0.99, so 1, where cutting off the fraction
    // would give 0.
    const std::vector<uint8_t> three = {63, 0, 0, 0, 32, 0, 1, 2, 62};
    std::copy(three.begin(), three.end(), expected.begin());
    session_screen(choose_item("Load Palette") + answer(dir + "/three.gpl"));
    EXPECT_EQ(testsupport::dac_copy(), expected);
}

// GIMP's own named-colour palettes list 448 and 336 colours.
TEST(OtherPalettes, ALongerGimpPaletteLoadsItsFirst256ColoursAndSaysSo) {
    const std::string dir = testsupport::temp_dir();
    std::string text = "GIMP Palette\nName: Named Colors\nColumns: 16\n#\n";
    std::vector<uint8_t> expected;
    for (int n = 0; n < 448; ++n) {
        const uint8_t v[3] = {static_cast<uint8_t>(n % 64), static_cast<uint8_t>(n / 7 % 64),
                              static_cast<uint8_t>(63 - n % 64)};
        text += std::to_string(muralo::to_8bit(v[0])) + " " + std::to_string(muralo::to_8bit(v[1])) +
                " " + std::to_string(muralo::to_8bit(v[2])) + "\tcolour " + std::to_string(n) + "\n";
        if (n < 256) expected.insert(expected.end(), v, v + 3);
    }
    testsupport::write_text(dir + "/Named_Colors.gpl", text);
    session_screen(choose_item("Load Palette") + answer(dir + "/Named_Colors.gpl") +
                   dump(dir + "/box") + "key enter\n");
    // The box is drawn in the palette just loaded, over the screen as it stood.
    std::vector<uint8_t> under = dump_screen(dir + "/box");
    const std::vector<uint8_t> start = session_screen("");
    EXPECT_EQ(differences(under, with_message_box(start, "Loaded the first 256 of 448 colours.")),
              "");
    session_screen(choose_item("Load Palette") + answer(dir + "/Named_Colors.gpl") + "key enter\n");
    EXPECT_EQ(testsupport::dac_copy(), expected);
}

// The swatch muralo-convert writes, or any indexed PNG, gives the colours of its PLTE; a PNG
// without one gives none.
TEST(OtherPalettes, APngGivesTheColoursOfItsPalette) {
    const std::string dir = testsupport::temp_dir();
    muralo::palettetype colours{};
    const std::vector<uint8_t> bytes = palette_bytes(7);
    std::memcpy(colours.colour, bytes.data(), 768);
    write_file(dir + "/swatch.png", muralo::write_palette(muralo::PALETTE_PNG, colours, ""));
    session_screen(choose_item("Load Palette") + answer(dir + "/swatch.png"));
    EXPECT_EQ(testsupport::dac_copy(), bytes);

    pngfixture::pngspec four;
    four.plte = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    four.width = 4;
    four.rows = {0, 1, 2, 3};
    write_file(dir + "/four.png", pngfixture::make_png(four));
    const std::vector<uint8_t> start = session_screen("");
    std::vector<uint8_t> expected = testsupport::dac_copy();
    const uint8_t plte[12] = {63, 0, 0, 0, 63, 0, 0, 0, 63, 63, 63, 63};
    std::copy(plte, plte + 12, expected.begin());
    session_screen(choose_item("Load Palette") + answer(dir + "/four.png"));
    EXPECT_EQ(testsupport::dac_copy(), expected);

    pngfixture::pngspec rgb;
    rgb.colour_type = PNG_COLOR_TYPE_RGB;
    rgb.rows = {1, 2, 3};
    write_file(dir + "/rgb.png", pngfixture::make_png(rgb));
    session_screen(choose_item("Load Palette") + answer(dir + "/rgb.png") + dump(dir + "/box") +
                   "key enter\n");
    EXPECT_EQ(differences(dump_screen(dir + "/box"),
                          with_message_box(start, "PNG has no palette: nothing loaded.")),
              "");
}

// One rule for a palette of fewer than 256 colours: the colours it does not give stay as they
// were. The converter, which has no screen, starts from the colours the editor starts with, so a
// palette converted gives what loading it into the editor at start shows.
TEST(OtherPalettes, AShortPaletteKeepsTheOtherColoursInTheEditorAndTheConverterAlike) {
    const std::string dir = testsupport::temp_dir();
    std::string text = "GIMP Palette\n";
    for (int n = 0; n < 16; ++n)
        text += std::to_string(n * 16) + " " + std::to_string(255 - n * 16) + " 77\n";
    testsupport::write_text(dir + "/sixteen.gpl", text);
    session_screen(choose_item("Load Palette") + answer(dir + "/sixteen.gpl"));
    const std::vector<uint8_t> shown = testsupport::dac_copy();
    const std::string convert = MURALO_BUILD_DIR "/muralo-convert ";
    ASSERT_EQ(std::system((convert + "palette " + dir + "/sixteen.gpl " + dir + "/out.pal").c_str()), 0);
    EXPECT_EQ(testsupport::read_file(dir + "/out.pal"), shown);

    // A picture converted with it is shown in the same colours.
    write_file(dir + "/dot.pic", {1, 1, 200});
    ASSERT_EQ(std::system((convert + "pic2png " + dir + "/dot.pic " + dir + "/dot.png --palette " +
                           dir + "/sixteen.gpl").c_str()),
              0);
    const muralo::png_picture png = decode(dir + "/dot.png");
    EXPECT_EQ(std::memcmp(png.colours.colour, shown.data(), 768), 0);
}

TEST(OtherPalettes, AMalformedOneSaysSoAndChangesNoColour) {
    const std::string dir = testsupport::temp_dir();
    // The first row is valid and the second is not, so the register check also proves that no
    // colour is applied before the whole file has been read.
    testsupport::write_text(dir + "/bad.gpl", "GIMP Palette\n1 2 3\n4 five 6\n");
    const std::vector<uint8_t> start = session_screen("");
    const std::vector<uint8_t> standard = testsupport::dac_copy();
    session_screen(choose_item("Load Palette") + answer(dir + "/bad.gpl") + dump(dir + "/box") +
                   "key enter\n");
    EXPECT_EQ(
        differences(dump_screen(dir + "/box"), with_message_box(start, "Palette file is damaged.")),
        "");
    EXPECT_EQ(testsupport::dac_copy(), standard);
}

// --classic: a ".png" name is a raw picture file, a GIMP palette the raw bytes it starts with.
TEST(OtherPalettes, ClassicModeReadsAndWritesEveryNameRaw) {
    const std::string dir = testsupport::temp_dir();
    // Handed as the setup to every session of this test, so each of them runs in classic mode.
    const auto classic = [] { muralo::classic_mode = true; };
    const std::vector<uint8_t> pic = edged_picture(5, 4, 7);
    write_file(dir + "/in.pic", pic);
    session_screen(choose_item("Load") + answer(dir + "/in.pic") + choose_item("Save as...") +
                       answer(dir + "/raw.png"),
                   classic);
    EXPECT_EQ(testsupport::read_file(dir + "/raw.png"), pic);
    const std::vector<uint8_t> loaded =
        session_screen(choose_item("Load") + answer(dir + "/raw.png"), classic);
    EXPECT_EQ(picture_area_differences(loaded, pic), "");

    std::string gpl = "GIMP Palette\n";
    // A raw palette is 768 bytes, three for each of 256 colours. The heading has 13 characters and
    // a row 18, so the loop stops at 13 + 42 * 18 = 769.
    while (gpl.size() < 768)
        gpl += "255 255 255 white\n";
    testsupport::write_text(dir + "/raw.gpl", gpl);
    session_screen(choose_item("Load Palette") + answer(dir + "/raw.gpl"), classic);
    const std::vector<uint8_t> dac = testsupport::dac_copy();
    // Registers keep the low six bits of each text byte: the opening G, 71, becomes 7. ASSERT
    // stops at the first mismatch instead of reporting up to 768 of them.
    for (int i = 0; i < 768; ++i)
        ASSERT_EQ(dac[i], static_cast<uint8_t>(gpl[i]) & 63) << i;
}

} // namespace
