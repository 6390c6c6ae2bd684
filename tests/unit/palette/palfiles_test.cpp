// Palette files of other programs: recognition, round trips that keep 6-bit values, the dialects
// the readers take, and the errors that name the file and line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <muralo/palette_files.h>
#include <muralo/palettes.h>

namespace {

using muralo::palette_format;
using muralo::palettetype;

// Copies the whole string, zero bytes included, which the binary files below depend on.
std::vector<uint8_t> bytes_of(const std::string& text) {
    return {text.begin(), text.end()};
}

// Every 6-bit value in every component somewhere.
palettetype all_values() {
    palettetype p{};
    // The three components follow different sequences, so exchanged components are noticed. Green
    // still meets all 64 values, because its step of 5 has no factor in common with 64.
    for (int n = 0; n < 256; ++n)
        p.colour[n] = {static_cast<uint8_t>(n % 64), static_cast<uint8_t>((n * 5 + 1) % 64),
                       static_cast<uint8_t>(63 - n % 64)};
    return p;
}

// Four neighbouring entries share each grey, from 0 to 63, so a format that merged equal colours
// would lose entries in the round trip.
palettetype grey_ramp() {
    palettetype p{};
    for (int n = 0; n < 256; ++n)
        p.colour[n] = {static_cast<uint8_t>(n / 4), static_cast<uint8_t>(n / 4),
                       static_cast<uint8_t>(n / 4)};
    return p;
}

// Compares the raw bytes of both structures, which takes in all 256 entries at once.
bool same(const palettetype& a, const palettetype& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

struct read_result {
    bool ok;
    palettetype colours;
    int32_t count;
    std::string error;
};

// Recognises the format from the name and the content, then reads over a copy of before. Entries
// that a short or refused file does not set can thus be told from those it does.
read_result read(const std::string& name, const std::vector<uint8_t>& bytes,
                 const palettetype& before = grey_ramp()) {
    // -1 is no possible number of colours, so a count that was never set stands out.
    read_result r{false, before, -1, ""};
    const palette_format format = muralo::palette_format_of(name.c_str(), bytes, true);
    r.ok = muralo::read_palette(format, bytes, name.c_str(), r.colours, r.count, r.error);
    return r;
}

TEST(PaletteFiles, EveryFormatKeepsSixBitValuesThroughARoundTrip) {
    struct formatcase {
        palette_format format;
        const char* name;
    };
    // The raw and the JASC file share the name p.pal, so the first line has to tell them apart.
    // The capitals in p.ACT check that the case of the extension does not matter.
    const formatcase formats[] = {{muralo::PALETTE_RAW, "p.pal"},
                                  {muralo::PALETTE_GPL, "p.gpl"},
                                  {muralo::PALETTE_JASC, "p.pal"},
                                  {muralo::PALETTE_ACT, "p.ACT"},
                                  {muralo::PALETTE_PNG, "p.png"}};
    for (const palettetype& colours : {all_values(), grey_ramp(), palettetype{}}) {
        for (const formatcase& f : formats) {
            const std::vector<uint8_t> file = muralo::write_palette(f.format, colours, "p");
            ASSERT_FALSE(file.empty());
            EXPECT_EQ(muralo::palette_format_of(f.name, file, true), f.format) << f.name;
            // Reading starts from all_values, so for the other two palettes an entry the reader
            // left out would keep a wrong colour.
            const read_result r = read(f.name, file, all_values());
            EXPECT_TRUE(r.ok) << r.error;
            EXPECT_EQ(r.count, 256);
            EXPECT_TRUE(same(r.colours, colours)) << f.name;
        }
    }
}

TEST(PaletteFiles, WritersMakeTheFilesOtherProgramsExpect) {
    palettetype p{};
    // Colours only at the two ends fix both the first and the last line of each file. The values
    // 63, 32 and 1 must widen to 255, 130 and 4 in the 8-bit formats; simply multiplying by four
    // would give 252 and 128 for the first two.
    p.colour[0] = {63, 32, 1};
    p.colour[255] = {1, 2, 3};
    const std::vector<uint8_t> gpl = muralo::write_palette(muralo::PALETTE_GPL, p, "sprites");
    const std::string gpl_text(gpl.begin(), gpl.end());
    EXPECT_TRUE(gpl_text.starts_with("GIMP Palette\nName: sprites\nColumns: 16\n#\n"
                                     "255 130   4\tIndex 0\n  0   0   0\tIndex 1\n"))
        << gpl_text.substr(0, 80);
    EXPECT_TRUE(gpl_text.ends_with("\n  4   8  12\tIndex 255\n"));

    const std::vector<uint8_t> jasc = muralo::write_palette(muralo::PALETTE_JASC, p, "");
    const std::string jasc_text(jasc.begin(), jasc.end());
    EXPECT_TRUE(jasc_text.starts_with("JASC-PAL\r\n0100\r\n256\r\n255 130 4\r\n0 0 0\r\n"));
    EXPECT_TRUE(jasc_text.ends_with("\r\n4 8 12\r\n"));

    // Written without the optional four bytes of count and transparent index, so the file ends
    // with the last colour.
    const std::vector<uint8_t> act = muralo::write_palette(muralo::PALETTE_ACT, p, "");
    ASSERT_EQ(act.size(), 768u);
    EXPECT_EQ(std::vector<uint8_t>(act.end() - 3, act.end()), (std::vector<uint8_t>{4, 8, 12}));
    // The raw format is the one that keeps the 6-bit values, so 63, 32 and 1 appear unchanged.
    const std::vector<uint8_t> raw = muralo::write_palette(muralo::PALETTE_RAW, p, "");
    ASSERT_EQ(raw.size(), 768u);
    EXPECT_EQ(std::vector<uint8_t>(raw.begin(), raw.begin() + 3),
              (std::vector<uint8_t>{63, 32, 1}));
}

TEST(PaletteFiles, FormatsAreKnownByTheirFirstLineOrTheirName) {
    struct namecase {
        const char* name;
        const char* start;
        bool with_png;
        palette_format format;
    };
    // A known first line wins over the name, which is why a.act with a JASC line is a JASC file. A
    // byte-order mark before that line and blanks after it are ignored, but the line has to match
    // in full: "GIMP Palettes" does not count. Otherwise only the last extension decides, so
    // a.act.pal and a bare act are raw, as is a.png while PNG is not allowed.
    const namecase cases[] = {
        {"a.txt", "GIMP Palette\n", false, muralo::PALETTE_GPL},
        {"a.pal", "GIMP Palette  \r\n", false, muralo::PALETTE_GPL},
        {"a.act", "\xEF\xBB\xBFJASC-PAL\r\n", false, muralo::PALETTE_JASC},
        {"a.ACT", "GIMP-ish", false, muralo::PALETTE_ACT},
        {"a.act.pal", "", false, muralo::PALETTE_RAW},
        {"act", "", false, muralo::PALETTE_RAW},
        {"a.png", "", false, muralo::PALETTE_RAW},
        {"a.pNg", "", true, muralo::PALETTE_PNG},
        {"a.pal", "GIMP Palettes\n", false, muralo::PALETTE_RAW},
    };
    for (const namecase& c : cases)
        EXPECT_EQ(muralo::palette_format_of(c.name, bytes_of(c.start), c.with_png), c.format)
            << c.name << " " << c.start;
}

TEST(PaletteFiles, ReadersTakeTheDialectsMetInPractice) {
    // CR LF, tabs, unnamed colours, comments and header lines anywhere, a byte-order mark.
    const read_result gpl = read("dialect.gpl", bytes_of("\xEF\xBB\xBFGIMP Palette\r\n"
                                                         "Name: mixed\r\nColumns: 4\r\n"
                                                         "# a comment\r\n\r\n"
                                                         "255\t0\t0\tRed\r\n"
                                                         "  0 130   0\r\n"
                                                         "\t4  8 252   two words\n"));
    ASSERT_TRUE(gpl.ok) << gpl.error;
    EXPECT_EQ(gpl.count, 3);
    // grey_ramp is what read() starts from, so this also demands that the 253 entries the file
    // does not mention stay as they were.
    palettetype want = grey_ramp();
    want.colour[0] = {63, 0, 0};
    want.colour[1] = {0, 32, 0};
    // Going down to six bits means rounding to the nearest value. 252 * 63 / 255 = 62.26 gives 62,
    // where dropping two bits would give 63, and 4 * 63 / 255 = 0.99 gives 1, where truncation
    // would give 0.
    want.colour[2] = {1, 2, 62};
    EXPECT_TRUE(same(gpl.colours, want));

    // Fewer than 256 colours, an alpha value, blanks at the ends, LF only, blank lines after.
    const read_result jasc =
        read("short.pal", bytes_of("JASC-PAL\n0100\n2\n255 0 0 255\n 0 130 0 \n\n"));
    ASSERT_TRUE(jasc.ok) << jasc.error;
    EXPECT_EQ(jasc.count, 2);
    want = grey_ramp();
    want.colour[0] = {63, 0, 0};
    want.colour[1] = {0, 32, 0};
    EXPECT_TRUE(same(jasc.colours, want));

    // An Adobe table with its count: only the counted colours are taken.
    std::vector<uint8_t> act(772, 255);
    // The count is stored with its high byte first: 0 * 256 + 2 = 2. Read the other way round it
    // would be 512, more than a palette holds. The last two bytes stay 255 and must not disturb
    // the reading.
    act[768] = 0;
    act[769] = 2;
    const read_result counted = read("two.act", act);
    ASSERT_TRUE(counted.ok) << counted.error;
    EXPECT_EQ(counted.count, 2);
    want = grey_ramp();
    // The file is white throughout, so a reader that ignored the count would turn the entries from
    // 2 on white as well.
    want.colour[0] = want.colour[1] = {63, 63, 63};
    EXPECT_TRUE(same(counted.colours, want));
}

// Named colour lists (GIMP's own hold 336 and 448) load their first 256 colours and say how
// many they list; a bad line past the 256th still makes the file malformed.
TEST(PaletteFiles, LongerPalettesSetTheirFirst256Colours) {
    struct longcase {
        const char* name;
        std::string head, line_end;
        int listed;
    };
    const longcase cases[] = {{"named.gpl", "GIMP Palette\nName: named\n", "\tcolour\n", 448},
                              {"long.pal", "JASC-PAL\r\n0100\r\n300\r\n", "\r\n", 300}};
    for (const longcase& c : cases) {
        std::string text = c.head;
        palettetype want{};
        for (int n = 0; n < c.listed; ++n) {
            const int v = (n * 7) % 64;
            text += std::to_string(muralo::to_8bit(static_cast<uint8_t>(v))) + " 0 " +
                    std::to_string(n % 2 == 0 ? 255 : 0) + c.line_end;
            if (n < 256) want.colour[n] = {static_cast<uint8_t>(v), 0, static_cast<uint8_t>(n % 2 == 0 ? 63 : 0)};
        }
        const read_result r = read(c.name, bytes_of(text));
        ASSERT_TRUE(r.ok) << c.name << ": " << r.error;
        EXPECT_EQ(r.count, c.listed) << c.name;
        EXPECT_TRUE(same(r.colours, want)) << c.name;

        const read_result bad = read(c.name, bytes_of(text + "1 2 x" + c.line_end));
        EXPECT_FALSE(bad.ok) << c.name;
        EXPECT_TRUE(same(bad.colours, grey_ramp())) << c.name;
    }
}

TEST(PaletteFiles, MalformedFilesAreRefusedNamingTheFileAndLine) {
    struct badcase {
        const char* name;
        std::string text;
        const char* error;
    };
    const badcase cases[] = {
        {"a.gpl", "GIMP Palette\n1 2 3\n4 five 6\n",
         "a.gpl:3: expected a colour: red, green and blue from 0 to 255, then a name"},
        {"a.gpl", "GIMP Palette\n1 2 256\n",
         "a.gpl:2: expected a colour: red, green and blue from 0 to 255, then a name"},
        {"a.gpl", "GIMP Palette\n1 2\n",
         "a.gpl:2: expected a colour: red, green and blue from 0 to 255, then a name"},
        {"a.gpl", "GIMP Palette\n1 2 3x\n",
         "a.gpl:2: expected a colour: red, green and blue from 0 to 255, then a name"},
        {"a.gpl", "GIMP Palette\r\nName: none\r\n", "a.gpl: no colours in the palette"},
        {"j.pal", "JASC-PAL\n0200\n1\n1 2 3\n", "j.pal:2: expected the version 0100"},
        {"j.pal", "JASC-PAL\n0100\n0\n", "j.pal:3: expected the number of colours, 1 to 65535"},
        {"j.pal", "JASC-PAL\n0100\n65536\n",
         "j.pal:3: expected the number of colours, 1 to 65535"},
        {"j.pal", "JASC-PAL\n0100", "j.pal:2: expected the number of colours, 1 to 65535"},
        {"j.pal", "JASC-PAL\r\n0100\r\n3\r\n1 2 3\r\n4 5 6\r\n",
         "j.pal:6: the file ends after 2 of 3 colours"},
        {"j.pal", "JASC-PAL\n0100\n1\n1 2 3 4 5\n",
         "j.pal:4: expected a colour: red, green and blue from 0 to 255"},
        {"j.pal", "JASC-PAL\n0100\n1\n1 2 3\n4 5 6\n",
         "j.pal:5: more colours than the 1 announced"},
        {"a.act", std::string(767, 'x'),
         "a.act: an Adobe colour table is 768 or 772 bytes, not 767"},
        {"a.act", std::string(768, 'x') + std::string("\x01\x01\0\0", 4),
         "a.act: a colour count of 257, not 1 to 256"},
        {"r.pal", std::string(700, 'x'), "r.pal: a palette file is 768 bytes, this one 700"},
        {"p.png", "\x89PNG\r\n\x1a\n", "p.png: damaged or not a PNG"},
    };
    for (const badcase& c : cases) {
        const read_result r = read(c.name, bytes_of(c.text));
        EXPECT_FALSE(r.ok) << c.error;
        EXPECT_EQ(r.error, c.error);
        EXPECT_TRUE(same(r.colours, grey_ramp())) << c.error;
    }
}

} // namespace
