// The font file: bit writer and reader, save and load, refusals and the shipped font.
#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>
#include <set>

#include <muralo/pc.h>

#include "font_fixture.h"
#include "text/text_test_access.h"

using namespace fonttest;

namespace {

// Checks the font format from single bits up to whole files. The bit tests drive the writer and
// reader directly, and the later ones compare save_font and load_font with files and glyphs built
// independently by the fixture helpers. The loaded font, its sizes and the bit streams are global,
// so each test starts with no font and empty streams, and unloads whatever font it leaves.
class FontFile : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::reset();
        muralo::unload_font();
        // The reader keeps unread bits after a file is closed. Without this reset, bits left by
        // one test would come out at the start of the next.
        muralo::test_access::reset_bit_streams();
    }
    void TearDown() override { muralo::unload_font(); }
};

// Reads count bits through the shared reader. Closing the file does not drop bits already taken
// from it, so a later call on another path gets those first.
std::vector<int8_t> read_bits(const std::string& path, int count) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    std::vector<int8_t> bits;
    for (int i = 0; i < count; i++)
        bits.push_back(muralo::readbit(f));
    std::fclose(f);
    return bits;
}

TEST_F(FontFile, WriterPacksMostSignificantFirstAndFlushPadsWithZeros) {
    std::string path = temp_path("bits.bin");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // 1, 0, 1 then a flush: 160. A flush with nothing pending: a whole zero byte.
    muralo::writebit(f, 1);
    muralo::writebit(f, 0);
    muralo::writebit(f, 1);
    muralo::writebit(f, -1);
    muralo::writebit(f, -1);
    // Eight bits complete a byte by themselves; any non-zero value other than -1 is a 1.
    for (int8_t b : {1, 0, 0, 0, 0, 0, 7, -5})
        muralo::writebit(f, b);
    // The eight bits 10000011 have already gone out as 0x83, so nothing is pending and this flush
    // adds the last zero byte.
    muralo::writebit(f, -1);
    std::fclose(f);
    EXPECT_EQ(read_file(path), (std::vector<uint8_t>{160, 0, 0x83, 0}));
}

TEST_F(FontFile, ReaderGivesEightOnesAfterTheEndThenMinusOneForever) {
    std::string path = temp_path("a5.bin");
    write_file(path, {0xA5});
    // 0xA5 is 10100101, which gives the first eight values. The next eight are the ones after the
    // end, and -1 follows from the seventeenth read.
    std::vector<int8_t> expected = {1, 0, 1, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, -1, -1, -1};
    EXPECT_EQ(read_bits(path, 19), expected);

    // One reader serves every file: bits left over from one byte come out first, whatever stream
    // is passed next.
    std::string first = temp_path("first.bin");
    std::string next = temp_path("40.bin");
    write_file(first, {0xA5});
    write_file(next, {0x40});
    EXPECT_EQ(read_bits(first, 3), (std::vector<int8_t>{1, 0, 1}));
    // Three bits of 0xA5 are gone, so its remaining 00101 comes first, then 01 from the top of
    // 0x40. Six bits of 0x40 stay behind, which is why the streams are reset before the empty file
    // is read.
    EXPECT_EQ(read_bits(next, 7), (std::vector<int8_t>{0, 0, 1, 0, 1, 0, 1}));
    muralo::test_access::reset_bit_streams();

    std::string empty = temp_path("empty.bin");
    write_file(empty, {});
    EXPECT_EQ(read_bits(empty, 10), (std::vector<int8_t>{1, 1, 1, 1, 1, 1, 1, 1, -1, -1}));
}

TEST_F(FontFile, SixBySixRoundTripIsByteIdentical) {
    install_font(6, 6, pattern);
    std::string path = temp_path("round.blf");
    muralo::save_font(path.c_str());
    std::vector<uint8_t> bytes = read_file(path);
    // Two size bytes, 256 * 36 / 8 = 1152 bytes of pixels, and one padding byte. The pixels fill
    // whole bytes, so the closing flush has nothing pending and adds a full zero byte.
    ASSERT_EQ(bytes.size(), 1155u);
    EXPECT_EQ(bytes, expected_file(6, 6, pattern));

    muralo::unload_font();
    ASSERT_EQ(muralo::load_font(path.c_str()), 1);
    ASSERT_NE(muralo::font, nullptr);
    EXPECT_EQ(muralo::xfontsize, 6);
    EXPECT_EQ(muralo::yfontsize, 6);
    // In memory a glyph is its width, its height, then one byte of 0 or 1 for each pixel, so pixel
    // k is at k + 2.
    for (int c = 0; c < 256; c++) {
        const uint8_t* glyph = muralo::font[c];
        ASSERT_EQ(glyph[0], 6);
        ASSERT_EQ(glyph[1], 6);
        for (int k = 0; k < 36; k++)
            ASSERT_EQ(glyph[k + 2], pattern(c, k) ? 1 : 0) << c << " " << k;
    }

    std::string again = temp_path("round2.blf");
    muralo::save_font(again.c_str());
    EXPECT_EQ(read_file(again), bytes);
}

TEST_F(FontFile, OneByOneFontPutsGlyphCAtBitSevenMinusCModEight) {
    auto set = [](int c, int) { return c % 3 == 0 || c == 255; };
    install_font(1, 1, set);
    std::string path = temp_path("one.blf");
    muralo::save_font(path.c_str());
    std::vector<uint8_t> bytes = read_file(path);
    // Glyphs are not aligned to bytes: 256 one-bit glyphs share 32 bytes, between two size bytes
    // and the padding. Glyph 10, for example, is bit 5 of byte 3.
    ASSERT_EQ(bytes.size(), 35u);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 1);
    EXPECT_EQ(bytes[34], 0);
    for (int c = 0; c < 256; c++)
        EXPECT_EQ((bytes[static_cast<size_t>(2 + c / 8)] >> (7 - c % 8)) & 1, set(c, 0) ? 1 : 0)
            << c;
}

TEST_F(FontFile, FileWithoutItsPaddingByteStillLoads) {
    std::vector<uint8_t> bytes = expected_file(6, 6, pattern);
    bytes.pop_back();
    std::string path = temp_path("nopad.blf");
    write_file(path, bytes);
    ASSERT_EQ(muralo::load_font(path.c_str()), 1);
    // Index 37 is pixel 35, the last pixel of the last glyph, which a loader that needed the
    // padding byte would be the first to lose.
    EXPECT_EQ(muralo::font[255][37], pattern(255, 35) ? 1 : 0);
}

TEST_F(FontFile, UnusableFilesAreRefusedAndLeaveNoFont) {
    std::vector<uint8_t> whole = expected_file(6, 6, pattern);
    // The first byte cut is only padding, so two must go to lose pixels. Through readbit the
    // missing byte would read as eight ones with no -1 yet, so the pixel values alone would not
    // reveal the cut.
    std::vector<uint8_t> truncated(whole.begin(), whole.end() - 2); // one glyph byte missing
    std::vector<uint8_t> zerowidth = whole;
    zerowidth[0] = 0;
    std::vector<uint8_t> zeroheight = whole;
    zeroheight[1] = 0;
    // 182 x 181 is past the 32,765 pixels a glyph's 16-bit byte count allows, body complete.
    std::vector<uint8_t> huge(2 + 32 * 182 * 181, 0xFF);
    // 182 * 181 is 32,942 pixels, and 256 glyphs of them take 32 * 182 * 181 bytes. With all of
    // those present, the glyph size is the reason for the refusal.
    huge[0] = 182;
    huge[1] = 181;
    struct refusal {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<refusal> cases = {{"empty", {}},
                                  {"one header byte", {6}},
                                  {"header only", {6, 6}},
                                  {"truncated body", truncated},
                                  {"zero width", zerowidth},
                                  {"zero height", zeroheight},
                                  {"over 32,765 pixels a glyph", huge}};
    std::string path = temp_path("refused.blf");
    for (const refusal& r : cases) {
        install_font(6, 6, pattern); // a font loaded before is gone after the refusal
        write_file(path, r.bytes);
        EXPECT_EQ(muralo::load_font(path.c_str()), 0) << r.what;
        EXPECT_EQ(muralo::font, nullptr) << r.what;
    }
    // A file that does not exist must also drop the font loaded before, just as a bad one does.
    install_font(6, 6, pattern);
    EXPECT_EQ(muralo::load_font(temp_path("no such font.blf").c_str()), 0);
    EXPECT_EQ(muralo::font, nullptr);
}

// Any side the format can hold loads, as long as a glyph stays within 32,765 pixels; 181 x 181
// is the largest square.
TEST_F(FontFile, LargeAndLongGlyphsLoad) {
    auto set = [](int c, int k) { return (c + k) % 3 == 0; };
    std::string path = temp_path("big.blf");
    // 181 x 181 is 32,761 pixels, four under the limit. The sides 128 and 181 also do not fit a
    // signed byte, so they must be taken as unsigned.
    const std::pair<int, int> sizes[] = {{64, 64}, {65, 1}, {100, 10}, {128, 8}, {181, 181}};
    for (const auto& [w, h] : sizes) {
        write_file(path, expected_file(w, h, set));
        ASSERT_EQ(muralo::load_font(path.c_str()), 1) << w << " x " << h;
        EXPECT_EQ(muralo::font[200][0], w);
        EXPECT_EQ(muralo::font[200][1], h);
        for (int k = 0; k < w * h; k++)
            ASSERT_EQ(muralo::font[200][k + 2], set(200, k) ? 1 : 0) << w << " x " << h << " " << k;
    }
}

TEST_F(FontFile, SaveWithoutFontCreatesNothingAndUnloadTwiceIsHarmless) {
    std::string path = temp_path("nofont.blf");
    // A file left by an earlier run would make the check below fail even if nothing was saved.
    std::filesystem::remove(path);
    muralo::save_font(path.c_str());
    EXPECT_FALSE(std::filesystem::exists(path));

    install_font(3, 2, pattern);
    // Unloading with no font must work, since SetUp, TearDown and install_font all unload without
    // asking whether one is loaded.
    muralo::unload_font();
    muralo::unload_font();
    EXPECT_EQ(muralo::font, nullptr);
    EXPECT_EQ(muralo::xfontsize, 3); // the sizes outlive the font
    EXPECT_EQ(muralo::yfontsize, 2);
}

TEST_F(FontFile, LoadOverALoadedFontReplacesIt) {
    // Neighbouring pixels alternate, and so do neighbouring codes: a 2 x 4 glyph packs to 0x55 for
    // even codes and 0xAA for odd ones.
    auto other = [](int c, int k) { return (c ^ k) & 1; };
    std::string path = temp_path("other.blf");
    write_file(path, expected_file(2, 4, other));
    install_font(6, 6, pattern);
    ASSERT_EQ(muralo::load_font(path.c_str()), 1);
    EXPECT_EQ(muralo::xfontsize, 2);
    EXPECT_EQ(muralo::yfontsize, 4);
    for (int c = 0; c < 256; c++)
        for (int k = 0; k < 8; k++)
            ASSERT_EQ(muralo::font[c][k + 2], other(c, k) ? 1 : 0);
}

// The font the editor ships: 6 x 6, its own resave is identical, every printable character and
// each of the four arrows has a shape of its own.
TEST_F(FontFile, ShippedFontIsCompleteAndDistinct) {
    ASSERT_EQ(muralo::load_font("6X6.BLF"), 1) << "run from the build directory";
    EXPECT_EQ(muralo::xfontsize, 6);
    EXPECT_EQ(muralo::yfontsize, 6);
    std::string path = temp_path("resave.blf");
    muralo::save_font(path.c_str());
    // Equal bytes also mean that the shipped file carries the padding byte save_font writes.
    EXPECT_EQ(read_file(path), read_file("6X6.BLF"));

    std::set<std::vector<uint8_t>> shapes;
    std::vector<int> codes = {24, 25, 26, 27};
    for (int c = 33; c <= 126; c++)
        codes.push_back(c);
    for (int c : codes) {
        // Skips the two size bytes and takes the 36 pixels, so shapes are compared by pixels
        // alone. An insert that finds the same shape already in the set returns false.
        std::vector<uint8_t> shape(muralo::font[c] + 2, muralo::font[c] + 38);
        EXPECT_NE(std::count(shape.begin(), shape.end(), 1), 0) << c;
        EXPECT_TRUE(shapes.insert(shape).second) << "glyph " << c << " repeats another";
    }
    // The space is left out of the codes above because it must be blank, which the check for set
    // pixels would reject.
    for (int k = 0; k < 36; k++)
        EXPECT_EQ(muralo::font[32][k + 2], 0) << "space";
}

} // namespace
