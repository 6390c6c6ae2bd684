// Colours and palettes: scaling, palette files, the colour-register ports and set_colour.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include <muralo/palettes.h>
#include <muralo/pc.h>

#include "pc/pc_test_access.h"
#include "support/files.h"

namespace {

using muralo::colourtype;
using muralo::palettetype;

using testsupport::temp_path;
using testsupport::write_file;

// A vector of the components lets GoogleTest compare a colour in one step and print all three
// values when it differs.
std::vector<uint8_t> rgb(const colourtype& c) {
    return {c.red, c.green, c.blue};
}

// i * 13 alone would repeat after 256 bytes. Adding i / 256 shifts each later block by one, so
// bytes 0, 256 and 512 are 0, 1 and 2 and a block read from the wrong offset is noticed.
std::vector<uint8_t> file_bytes(size_t n) {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; i++)
        bytes[i] = static_cast<uint8_t>(i * 13 + i / 256);
    return bytes;
}

// Red rises while green falls, so no two entries are equal and a swap of entries or of components
// shows.
palettetype ramp() {
    palettetype p;
    for (int n = 0; n < 256; n++)
        p.colour[n] = {static_cast<uint8_t>(n), static_cast<uint8_t>(255 - n), 7};
    return p;
}

TEST(Colour, ScalingTruncatesAndCapsAtSixtyThree) {
    struct scalecase {
        colourtype in;
        float ratio;
        colourtype out;
    };
    // The sign of the ratio is dropped, and a ratio of 1 still caps 200 at 63. The 0.7f case pins
    // the precision: 0.7f is slightly below 0.7, so 10 * 0.7f is 6.9999999 and truncates to 6,
    // whereas a product rounded to float first would be 7. For 1e30f the cap must come before the
    // conversion to an integer, which is undefined for a value that large.
    std::vector<scalecase> cases = {
        {{40, 20, 10}, 1.5f, {60, 30, 15}},  {{40, 20, 10}, 2.0f, {63, 40, 20}},
        {{40, 20, 10}, -2.0f, {63, 40, 20}}, {{40, 20, 10}, 0.0f, {0, 0, 0}},
        {{10, 20, 63}, 0.7f, {6, 13, 44}},   {{63, 63, 63}, 5.0f, {63, 63, 63}},
        {{200, 0, 0}, 1.0f, {63, 0, 0}},     {{255, 1, 2}, 0.1f, {25, 0, 0}},
        {{9, 9, 9}, 1e30f, {63, 63, 63}},    {{9, 9, 9}, -0.5f, {4, 4, 4}},
    };
    for (const scalecase& s : cases) {
        colourtype c = s.in;
        colourtype product = c * s.ratio;
        EXPECT_EQ(rgb(c), rgb(s.in)) << s.ratio; // operator* leaves its operand alone
        EXPECT_EQ(rgb(product), rgb(s.out)) << s.ratio;
        c *= s.ratio;
        EXPECT_EQ(rgb(c), rgb(s.out)) << s.ratio;
    }
}

TEST(Palette, ScalingActsOnEveryEntry) {
    palettetype a = ramp();
    palettetype half = a * 0.5f;
    for (int n = 0; n < 256; n++) {
        ASSERT_EQ(rgb(a.colour[n]), rgb(ramp().colour[n])) << n;
        // Integer division truncates as the scaling does. For n = 100 red is 50, and green is 155
        // / 2 = 77, capped at 63; blue is always 7 * 0.5 = 3.5, cut to 3.
        int r = n / 2 < 63 ? n / 2 : 63, g = (255 - n) / 2 < 63 ? (255 - n) / 2 : 63;
        ASSERT_EQ(rgb(half.colour[n]), (std::vector<uint8_t>{uint8_t(r), uint8_t(g), 3})) << n;
    }
    a *= 0.5f;
    for (int n = 0; n < 256; n++)
        ASSERT_EQ(rgb(a.colour[n]), rgb(half.colour[n])) << n;
}

TEST(Palette, LoadTakesTheFirst768BytesInFileOrderAndApplySendsThem) {
    pc::reset();
    std::vector<uint8_t> bytes = file_bytes(800); // bytes past 768 are ignored
    std::string path = temp_path("good.pal");
    write_file(path, bytes);
    palettetype p = ramp();
    ASSERT_EQ(p.load(path.c_str()), 1);
    for (size_t n = 0; n < 256; n++)
        ASSERT_EQ(rgb(p.colour[n]),
                  (std::vector<uint8_t>(bytes.begin() + 3 * n, bytes.begin() + 3 * n + 3)));

    p.apply();
    // One write to port 0x3C8 selects register 0, then 768 component bytes go to 0x3C9, where the
    // VGA moves on to the next register by itself after every third byte.
    ASSERT_EQ(pc::testing::port_log().size(), 769u);
    EXPECT_EQ(pc::testing::port_log()[0].port, 0x3C8);
    EXPECT_EQ(pc::testing::port_log()[0].value, 0);
    for (size_t i = 0; i < 768; i++) {
        ASSERT_EQ(pc::testing::port_log()[i + 1].port, 0x3C9) << i;
        // The bytes are sent as they stand in the file. Byte 5 is 5 * 13 = 65, and it is the
        // register that cuts it to 65 & 63 = 1.
        ASSERT_EQ(pc::testing::port_log()[i + 1].value, bytes[i]) << i;
    }
    for (int n = 0; n < 256; n++) // the registers keep the low six bits
        for (int k = 0; k < 3; k++)
            ASSERT_EQ(pc::testing::state().dac[n][k], bytes[size_t(3 * n + k)] & 63);

    // Read back through the read-index port, from register 0 whatever index was used before.
    pc::inportb(0x3C9);
    // Filled with other colours beforehand, so that entries read() failed to set would not match.
    palettetype back = ramp();
    back.read();
    for (int n = 0; n < 256; n++)
        ASSERT_EQ(rgb(back.colour[n]), (std::vector<uint8_t>{pc::testing::state().dac[n][0],
                                                             pc::testing::state().dac[n][1],
                                                             pc::testing::state().dac[n][2]}));
}

TEST(Palette, ShortOrMissingFilesAreRefusedAndChangeNothing) {
    std::string path = temp_path("short.pal");
    // 767 is the size that matters most: one byte short, it must not leave a palette that is
    // filled almost to the end.
    for (size_t size : {size_t{0}, size_t{1}, size_t{767}}) {
        write_file(path, file_bytes(size));
        palettetype p = ramp();
        EXPECT_EQ(p.load(path.c_str()), 0) << size;
        for (int n = 0; n < 256; n++)
            ASSERT_EQ(rgb(p.colour[n]), rgb(ramp().colour[n])) << size;
    }
    palettetype p = ramp();
    EXPECT_EQ(p.load(temp_path("no such palette").c_str()), 0);
    EXPECT_EQ(rgb(p.colour[9]), rgb(ramp().colour[9]));
}

// A pipe with no writer would block a plain open for good, and a device never ends; a folder
// holds no palette. Each is refused at once with the palette unchanged.
TEST(Palette, NamesThatAreNoRegularFileAreRefusedWithoutWaiting) {
    const std::string fifo = temp_path("palette.fifo");
    // mkfifo fails when the name exists, so a pipe left by an interrupted run has to go first.
    std::filesystem::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& name : {fifo, std::string("/dev/zero"), temp_path("")}) {
        palettetype p = ramp();
        EXPECT_EQ(p.load(name.c_str()), 0) << name;
        for (int n = 0; n < 256; n++)
            ASSERT_EQ(rgb(p.colour[n]), rgb(ramp().colour[n])) << name;
    }
    std::filesystem::remove(fifo);
}

TEST(Palette, SetColourReducesEachComponentModuloSixtyFour) {
    struct setcase {
        int16_t c;
        int8_t r, g, b;
        uint8_t er, eg, eb;
    };
    // The result is the low six bits of each component, also for negative ones: 70 gives 6, -1
    // gives 63 and -63 gives 1. The % operator of C++ would not do, as it yields -1 for -1.
    for (setcase s : {setcase{5, 70, 64, -1, 6, 0, 63}, setcase{0, 63, -64, -63, 63, 0, 1},
                      setcase{255, 127, -128, 0, 63, 0, 0}}) {
        pc::reset();
        muralo::set_colour(s.c, s.r, s.g, s.b);
        // The colour must go through a single BIOS call with function 0x1010. The reset in each
        // pass is what lets the log be compared as a whole.
        EXPECT_EQ(pc::testing::int_log(), std::vector<uint16_t>{0x1010});
        auto& reg = pc::testing::state().dac[s.c];
        EXPECT_EQ((std::vector<uint8_t>{reg[0], reg[1], reg[2]}),
                  (std::vector<uint8_t>{s.er, s.eg, s.eb}))
            << s.c;
    }
}

} // namespace
