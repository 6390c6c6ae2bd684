// muralo-convert run as a user runs it: round trips of pictures, palettes and fonts through every
// format, its options, and failures that say what went wrong and end with a non-zero status.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <muralo/palettes.h>
#include <muralo/pc.h>
#include <muralo/png.h>

#include "support/files.h"
#include "support/png_fixture.h"

namespace {

using testsupport::read_file;
using testsupport::write_file;

// Runs the built converter as a child process and checks its exit status, its two output streams
// and the files it leaves. Inputs are built in memory or as short texts and written to a temporary
// folder; results are read back and compared with the starting bytes, or decoded by the project's
// PNG reader or by libpng. Many tests chain two conversions, so the first one's status is asserted
// before its output is used as the next input.
struct run_result {
    int status;
    std::string out, err;
};

std::string text_of(const std::string& path) {
    const std::vector<uint8_t> bytes = read_file(path);
    return {bytes.begin(), bytes.end()};
}

// ARGS is pasted into a shell command as it stands, so callers put spaces between file names and
// options themselves. Both streams go to files in the running test's own folder; the next call
// overwrites them, which is harmless because their text is copied into the result before
// returning.
run_result convert(const std::string& args) {
    const std::string out = testsupport::temp_path("stdout"),
                      err = testsupport::temp_path("stderr");
    const std::string command =
        MURALO_BUILD_DIR "/muralo-convert " + args + " >" + out + " 2>" + err;
    const int raw = std::system(command.c_str());
    // A child that did not exit normally, for example one ended by a signal, gives -1, which
    // matches no status expected here.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text_of(out), text_of(err)};
}

// The two size bytes, then pixels that step by 31 modulo 256: a 13 x 7 picture starts 13, 7, 13,
// 44, 75. Since 31 is odd, 256 pixels in a row take 256 different values, so a large picture uses
// the whole palette.
std::vector<uint8_t> picture_of(uint8_t w, uint8_t h) {
    std::vector<uint8_t> pic = {w, h};
    for (int i = 0; i < w * h; ++i)
        pic.push_back(static_cast<uint8_t>(i * 31 + w));
    return pic;
}

// Fills the colour registers of this process's own machine and reads them back. The converter runs
// in another process, so this is the expected value and not something passed to it.
muralo::palettetype standard_colours() {
    pc::load_standard_palette();
    muralo::palettetype p;
    p.read();
    return p;
}

// Values stay within 0 to 63, the range of a six-bit colour register. Without the i / 7 term the
// bytes would repeat every 64; with it byte 7 is (203 + 1) % 64 = 12.
std::vector<uint8_t> six_bit_palette() {
    std::vector<uint8_t> bytes(768);
    for (int i = 0; i < 768; ++i)
        bytes[i] = static_cast<uint8_t>((i * 29 + i / 7) % 64);
    return bytes;
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failed
// read the caller goes on with whatever GOT holds, and its own comparisons run too.
muralo::png_picture decoded(const std::string& path) {
    const std::vector<uint8_t> png = read_file(path);
    muralo::png_picture got;
    EXPECT_EQ(muralo::png_to_picture(png.data(), png.size(), {}, got), muralo::PNG_READ) << path;
    return got;
}

TEST(Convert, PicturesComeBackByteForByteThroughPng) {
    const std::string dir = testsupport::temp_dir();
    write_file(dir + "/six.pal", six_bit_palette());
    muralo::palettetype six{};
    std::memcpy(six.colour, six_bit_palette().data(), 768);
    struct tripcase {
        uint8_t w, h;
        std::string palette_option;
        muralo::palettetype colours;
    };
    // From the smallest picture to the largest that two size bytes can describe, with and without
    // a palette option. The 100 x 3 case sits exactly on the limit of the warning checked below.
    const tripcase cases[] = {{1, 1, "", standard_colours()},
                              {13, 7, "", standard_colours()},
                              {100, 3, "--palette " + dir + "/six.pal", six},
                              {255, 255, "--palette " + dir + "/six.pal", six}};
    for (const tripcase& c : cases) {
        const std::vector<uint8_t> pic = picture_of(c.w, c.h);
        write_file(dir + "/in.pic", pic);
        const run_result to_png =
            convert("pic2png " + dir + "/in.pic " + dir + "/out.png " + c.palette_option);
        ASSERT_EQ(to_png.status, 0) << to_png.err;
        const muralo::png_picture png = decoded(dir + "/out.png");
        EXPECT_EQ(png.picture, pic);
        // The PNG must carry the palette the picture was converted with, all 768 bytes of it. The
        // int cast makes a failure print the width as a number, not as a character.
        EXPECT_EQ(std::memcmp(&png.colours, &c.colours, 768), 0) << int(c.w);

        const run_result back = convert("png2pic " + dir + "/out.png " + dir + "/back.pic");
        EXPECT_EQ(back.status, 0) << back.err;
        EXPECT_EQ(read_file(dir + "/back.pic"), pic) << int(c.w);
        // The warning must appear exactly when a side is over 100: 255 x 255 warns, 100 x 3 does
        // not. It is only a warning, so the status is still 0.
        EXPECT_EQ(back.err.find("warning") != std::string::npos, c.w > 100 || c.h > 100)
            << back.err;
    }
}

TEST(Convert, ScaleAndTransparency) {
    const std::string dir = testsupport::temp_dir();
    write_file(dir + "/in.pic", {2, 1, 0, 15});
    ASSERT_EQ(
        convert("pic2png --scale 4 " + dir + "/in.pic " + dir + "/big.png --transparent").status,
        0);
    const pngfixture::decoded d = pngfixture::decode_rgba(read_file(dir + "/big.png"));
    // decode_rgba leaves the width 0 when the PNG cannot be opened, so this stops the test before
    // rgba is indexed.
    ASSERT_EQ(d.width, 8u);
    ASSERT_EQ(d.height, 4u);
    for (uint32_t x = 0; x < 8; ++x) {
        // Looks at the last of the four rows, four bytes to a pixel: x = 4 starts at byte (24 + 4)
        // * 4 = 112. Columns 0 to 3 come from pixel 0, which must be transparent, and 4 to 7 from
        // pixel 15, which must be opaque.
        const uint8_t* p = &d.rgba[(3 * 8 + x) * 4];
        EXPECT_EQ(p[3], x < 4 ? 0 : 255) << x;
        if (x >= 4) {
            EXPECT_EQ(p[0], 255); // colour 15 is white
        }
    }
}

TEST(Convert, TrueColourPngsTakeTheNearestColourOfThePaletteGiven) {
    const std::string dir = testsupport::temp_dir();
    testsupport::write_text(dir + "/two.gpl", "GIMP Palette\n0 0 0\n255 255 0 Yellow\n");
    pngfixture::pngspec rgb;
    rgb.colour_type = PNG_COLOR_TYPE_RGB;
    rgb.width = 3;
    rgb.rows = {250, 240, 10, 20, 20, 20, 0, 0, 255};
    write_file(dir + "/rgb.png", pngfixture::make_png(rgb));
    // Past its two colours the standard ones stand: near yellow is 1, the dark grey is the
    // standard grey 17 (5, 5, 5), pure blue the standard blue 32.
    ASSERT_EQ(
        convert("png2pic " + dir + "/rgb.png " + dir + "/out.pic --palette " + dir + "/two.gpl")
            .status,
        0);
    EXPECT_EQ(read_file(dir + "/out.pic"), (std::vector<uint8_t>{3, 1, 1, 17, 32}));
}

TEST(Convert, PalettesSurviveEveryFormatExactly) {
    const std::string dir = testsupport::temp_dir();
    const std::vector<uint8_t> raw = six_bit_palette();
    write_file(dir + "/start.pal", raw);
    struct formatcase {
        const char* name;
        const char* option;
        const char* first_bytes;
    };
    const formatcase formats[] = {{"p.gpl", "", "GIMP Palette\n"},
                                  {"p.pal", "--jasc", "JASC-PAL\r\n"},
                                  {"p.ACT", "", ""},
                                  {"p.png", "", "\x89PNG"}};
    for (const formatcase& f : formats) {
        const std::string out = dir + "/" + f.name;
        const run_result there = convert("palette " + dir + "/start.pal " + out + " " + f.option);
        ASSERT_EQ(there.status, 0) << there.err;
        const std::string text = text_of(out);
        EXPECT_EQ(text.substr(0, std::strlen(f.first_bytes)), f.first_bytes) << f.name;
        if (std::string(f.name) == "p.ACT") {
            EXPECT_EQ(text.size(), 768u);
        }
        const run_result back = convert("palette " + out + " " + dir + "/back.pal");
        ASSERT_EQ(back.status, 0) << back.err;
        EXPECT_EQ(read_file(dir + "/back.pal"), raw) << f.name;
    }
    // A short palette keeps the standard colours past its own; a longer one gives its first
    // 256, with a warning.
    testsupport::write_text(dir + "/one.gpl", "GIMP Palette\n255 255 255\n");
    ASSERT_EQ(convert("palette " + dir + "/one.gpl " + dir + "/one.pal").status, 0);
    const muralo::palettetype standard = standard_colours();
    std::vector<uint8_t> kept(768);
    std::memcpy(kept.data(), standard.colour, 768);
    kept[0] = kept[1] = kept[2] = 63;
    EXPECT_EQ(read_file(dir + "/one.pal"), kept);
    std::string named = "GIMP Palette\n";
    for (int n = 0; n < 300; ++n)
        named += std::to_string(muralo::to_8bit(raw[3 * (n % 256)])) + " " +
                 std::to_string(muralo::to_8bit(raw[3 * (n % 256) + 1])) + " " +
                 std::to_string(muralo::to_8bit(raw[3 * (n % 256) + 2])) + " named\n";
    testsupport::write_text(dir + "/named.gpl", named);
    const run_result longer = convert("palette " + dir + "/named.gpl " + dir + "/named.pal");
    ASSERT_EQ(longer.status, 0);
    EXPECT_EQ(longer.err, "muralo-convert: warning: " + dir +
                              "/named.gpl has 300 colours; the first 256 were taken\n");
    EXPECT_EQ(read_file(dir + "/named.pal"), raw);
}

TEST(Convert, FontsComeBackByteForByteThroughTextArt) {
    const std::string dir = testsupport::temp_dir();
    const std::string font = MURALO_BUILD_DIR "/6X6.BLF";
    ASSERT_EQ(convert("font2txt " + font + " " + dir + "/font.txt").status, 0);
    EXPECT_NE(text_of(dir + "/font.txt").find("char 65 A\n"), std::string::npos);
    ASSERT_EQ(convert("txt2font " + dir + "/font.txt " + dir + "/font.BLF").status, 0);
    EXPECT_EQ(read_file(dir + "/font.BLF"), read_file(font));

    // A font of another size: 3 x 2 glyphs, every one the same but code 1.
    testsupport::write_text(dir + "/small.txt",
                            "size 3 2\ndefault\n#.#\n.#.\n\nchar 1\r\n###\r\n...\r\n");
    ASSERT_EQ(convert("txt2font " + dir + "/small.txt " + dir + "/small.BLF").status, 0);
    const std::vector<uint8_t> small = read_file(dir + "/small.BLF");
    // 256 glyphs of 3 x 2 pixels at one bit each are 1536 bits, or 192 bytes, which is 32 * 6; the
    // other 3 bytes are not glyph bits.
    ASSERT_EQ(small.size(), 3u + 32 * 6);
    // Glyphs are packed without padding, first pixel in the highest bit. Glyph 0 is 101010 and
    // glyph 1 is 111000, so the first byte takes 101010 and 11, and the second takes 1000 and the
    // first four bits of glyph 2, 1010.
    EXPECT_EQ(std::vector<uint8_t>(small.begin(), small.begin() + 4),
              (std::vector<uint8_t>{3, 2, 0b10101011, 0b10001010})); // glyph 0, then 1's start
    ASSERT_EQ(convert("font2txt " + dir + "/small.BLF " + dir + "/small2.txt").status, 0);
    ASSERT_EQ(convert("txt2font " + dir + "/small2.txt " + dir + "/small2.BLF").status, 0);
    EXPECT_EQ(read_file(dir + "/small2.BLF"), small);
}

TEST(Convert, FailuresSayWhatWentWrongAndWriteNothing) {
    const std::string dir = testsupport::temp_dir();
    write_file(dir + "/short.pic", {10, 10, 1, 2, 3});
    write_file(dir + "/ok.pic", {1, 1, 5});
    write_file(dir + "/short.BLF", {6, 6, 0, 0});
    testsupport::write_text(dir + "/bad.gpl", "GIMP Palette\n1 2 3\n\n4 5\n");
    testsupport::write_text(dir + "/bad.txt", "char 1\n###..\n");
    testsupport::write_text(dir + "/plain.script", "click 10 10\n");
    pngfixture::pngspec wide;
    wide.width = 256;
    wide.plte = {{0, 0, 0}};
    wide.rows.assign(256, 0);
    write_file(dir + "/wide.png", pngfixture::make_png(wide));
    struct failcase {
        std::string args;
        int status;
        std::string said;
    };
    const std::string out = " " + dir + "/out";
    const failcase cases[] = {
        {"", 2, "no command given"},
        {"pic2jpg a b", 2, "unknown command 'pic2jpg'"},
        {"pic2png " + dir + "/ok.pic", 2, "pic2png needs an input and an output file"},
        {"pic2png a b --scale", 2, "--scale needs a number"},
        {"pic2png a b --scale 65", 2, "--scale needs a whole number from 1 to 64"},
        {"pic2png a b --palette", 2, "--palette needs a file name"},
        {"png2pic a b --transparent", 2, "--transparent is for pic2png, png2gif and sheet"},
        {"png2pic a b --scale 2", 2, "--scale is for pic2png and replay2gif"},
        {"replay2gif a b --scale 9", 2, "--scale needs a whole number from 1 to 8"},
        {"replay2gif a b --fps 51", 2, "--fps needs a whole number from 1 to 50"},
        {"replay2gif a b --fps", 2, "--fps needs a number"},
        {"pic2png a b --picture", 2, "--fps and --picture are for replay2gif"},
        {"replay2gif " + dir + "/bad.txt" + out, 1, dir + "/bad.txt:1: unknown command 'char'"},
        {"replay2gif " + dir + "/plain.script" + out, 1,
         dir + "/plain.script is a script, not a recording"},
        {"pic2png a b --fast", 2, "unknown option '--fast'"},
        {"pic2png " + dir + "/none.pic" + out, 1,
         "cannot read " + dir + "/none.pic: No such file or directory"},
        {"pic2png " + dir + out, 1, "cannot read " + dir + ": not a regular file"},
        {"pic2png " + dir + "/short.pic" + out, 1,
         dir + "/short.pic: the file ends before the 10 x 10 pixels its header promises"},
        {"pic2png " + dir + "/ok.pic" + out + " --palette " + dir + "/bad.gpl", 1,
         dir + "/bad.gpl:4: expected a colour: red, green and blue from 0 to 255, then a name"},
        {"png2pic " + dir + "/wide.png" + out, 1, dir + "/wide.png: larger than 255 x 255"},
        {"png2pic " + dir + "/ok.pic" + out, 1, dir + "/ok.pic: damaged or not a PNG"},
        {"palette " + dir + "/bad.gpl" + out + ".gpl", 1, dir + "/bad.gpl:4: expected a colour"},
        {"palette " + dir + "/bad.gpl" + out + ".txt", 1,
         dir + "/out.txt: the name must end in .pal, .gpl, .act or .png"},
        {"font2txt " + dir + "/short.BLF" + out, 1, dir + "/short.BLF: not a font file"},
        {"txt2font " + dir + "/bad.txt" + out, 1,
         dir + "/bad.txt:2: a glyph row must be exactly 6 pixels"},
        {"pic2png " + dir + "/ok.pic " + dir + "/no/such/folder.png", 1,
         "cannot write " + dir + "/no/such/folder.png"},
    };
    for (const failcase& c : cases) {
        const run_result r = convert(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_EQ(r.err.rfind("muralo-convert: " + c.said, 0), 0u) << c.args << "\n" << r.err;
        EXPECT_EQ(r.out, "") << c.args;
        EXPECT_FALSE(std::filesystem::exists(dir + "/out")) << c.args;
    }
}

TEST(Convert, HelpAndVersion) {
    const run_result help = convert("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* command : {"pic2png", "png2pic", "palette", "font2txt", "txt2font",
                                "--palette", "--scale", "--transparent", "--jasc"})
        EXPECT_NE(help.out.find(command), std::string::npos) << command;
    // Asking for help after a command name gives the same general text.
    EXPECT_EQ(convert("palette --help").out, help.out);
    const run_result version = convert("--version");
    EXPECT_EQ(version.status, 0);
    // Checks the program name alone, so a new version number does not break the test.
    EXPECT_EQ(version.out.rfind("muralo-convert ", 0), 0u);
}

} // namespace

namespace {

// A sheet of four 2 x 2 frames in a row cut, turned into a GIF, back into a sheet: the frames
// survive every step, and the sheet PNG is the editor's own.
TEST(Convert, FramesGoBetweenSheetsAndGifs) {
    const std::string dir = testsupport::temp_dir();
    muralo::png_image strip;
    strip.width = 8;
    strip.height = 2;
    for (uint8_t v : {1, 1, 2, 2, 3, 3, 4, 4})
        strip.pixels.push_back(v);
    strip.pixels.insert(strip.pixels.end(), strip.pixels.begin(), strip.pixels.end());
    strip.colours = standard_colours();
    write_file(dir + "/strip.png", muralo::image_to_png(strip));

    ASSERT_EQ(convert("sheet " + dir + "/strip.png " + dir + "/walk.gif --frame 2x2").status, 0);
    ASSERT_EQ(convert("gif2png " + dir + "/walk.gif " + dir + "/walk.png").status, 0);
    ASSERT_EQ(convert("png2gif " + dir + "/walk.png " + dir + "/again.gif").status, 0);
    ASSERT_EQ(convert("gif2png " + dir + "/again.gif " + dir + "/again.png").status, 0);
    const std::vector<uint8_t> png = read_file(dir + "/again.png");
    muralo::png_image got;
    ASSERT_EQ(muralo::png_to_image(png.data(), png.size(), standard_colours(), 1000, 1000, got),
              muralo::PNG_READ);
    EXPECT_EQ(got.width, 8u);
    EXPECT_EQ(got.pixels, strip.pixels);
    EXPECT_FALSE(got.frames.empty()) << "a sheet carries its frames chunk";
    EXPECT_EQ(read_file(dir + "/walk.png"), png);
}

TEST(Convert, FrameCommandsRefuseWhatTheyCannotCut) {
    const std::string dir = testsupport::temp_dir();
    muralo::png_image strip;
    strip.width = 6;
    strip.height = 2;
    strip.pixels.assign(12, 5);
    write_file(dir + "/strip.png", muralo::image_to_png(strip));
    struct refusal {
        std::string args, says;
        int status;
    };
    const std::vector<refusal> cases = {
        {"sheet " + dir + "/strip.png " + dir + "/o.png --frame 4x2", "does not cut into", 1},
        {"sheet " + dir + "/strip.png " + dir + "/o.png", "sheet needs --frame WxH", 2},
        {"sheet " + dir + "/strip.png " + dir + "/o.png --frame 2", "--frame needs a size", 2},
        {"png2pic " + dir + "/strip.png " + dir + "/o.pic --frame 2x2", "only sheet takes it", 2},
        {"gif2png " + dir + "/strip.png " + dir + "/o.png", "damaged", 1},
    };
    for (const refusal& r : cases) {
        SCOPED_TRACE(r.args);
        const run_result got = convert(r.args);
        EXPECT_EQ(got.status, r.status);
        EXPECT_NE(got.err.find(r.says), std::string::npos) << got.err;
        EXPECT_FALSE(std::filesystem::exists(dir + "/o.png"));
    }
}

} // namespace
