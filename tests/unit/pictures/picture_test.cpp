// Picture buffers: get, put, tiled erase, and picture files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <muralo/pictures.h>

#include "../graphics/frame_check.h"
#include "support/files.h"

using namespace muralo;

namespace {

using bytes = frame::buffer;

// A w x h picture whose pixel (i, j) is distinct and a few pixels are 0 (transparent in mode 4).
bytes make_picture(int w, int h) {
    // Values stay distinct while w is at most 16 and 1 + i + 16 * j fits a byte; in a 10 x 10
    // picture the largest is 154, at (9, 9). Zeros fall where i + j is a multiple of 4, (0, 0)
    // among them.
    return frame::picture_of(w, h,
                             [](int i, int j) { return (i + j) % 4 == 0 ? 0 : 1 + i + 16 * j; });
}

using frame::pixel_of;

// Both corners belong to the rectangle, so columns 10 to 12 and rows 20 to 21 make a 3 x 2 picture
// of 2 + 6 = 8 bytes.
TEST(Get, StoresTheRectangleWhicheverCornerComesFirst) {
    frame::fresh_screen();
    frame::fill_pattern();
    const auto px = [](int x, int y) { return vmem[y * 320 + x]; };
    const bytes expected{3,          2,          px(10, 20), px(11, 20),
                         px(12, 20), px(10, 21), px(11, 21), px(12, 21)};
    bytes a(8), b(8);
    get(10, 20, 12, 21, a.data());
    get(12, 21, 10, 20, b.data());
    EXPECT_EQ(a, expected);
    EXPECT_EQ(b, expected);

    // Column -1 is off the screen but still counts in the width; its pixel is stored as 0 instead
    // of the rectangle being cut.
    bytes edge(4);
    get(-1, 0, 0, 0, edge.data());
    EXPECT_EQ(edge, (bytes{2, 1, 0, px(0, 0)}));
    // The same at the far corner: columns 320 and 321 and the whole of row 200 are stored as 0, in
    // 2 + 4 * 3 = 14 bytes.
    bytes corner(2 + 4 * 3);
    get(318, 198, 321, 200, corner.data());
    EXPECT_EQ(corner, (bytes{4, 3, px(318, 198), px(319, 198), 0, 0, px(318, 199), px(319, 199), 0,
                             0, 0, 0, 0, 0}));
    // 256 wide: the header keeps the low 8 bits, every pixel is still stored.
    bytes wide(2 + 256);
    get(0, 5, 255, 5, wide.data());
    // 256 has its low 8 bits 0, so the header alone no longer tells how much was stored; the last
    // pixel is at 2 + 255 = 257.
    EXPECT_EQ(wide[0], 0);
    EXPECT_EQ(wide[1], 1);
    EXPECT_EQ(wide[257], px(255, 5));
}

TEST(Put, DrawsInModesZeroToFiveClippedAtEveryEdge) {
    const bytes pic = make_picture(10, 10);
    // The places cut the picture at one or two edges, leave a single pixel of it at (-9, -9) and
    // (319, 199), or miss the screen entirely, the last one at the limits of int16_t.
    const int16_t places[][2] = {{100, 50}, {-3, 195}, {315, -4}, {-9, -9},       {319, 199},
                                 {320, 0},  {0, 200},  {-10, 0},  {-32768, 32767}};
    for (int8_t mode = 0; mode <= 5; ++mode) {
        for (const auto& at : places) {
            SCOPED_TRACE(testing::Message()
                         << "mode " << int(mode) << " at " << at[0] << ", " << at[1]);
            // The modes combine the picture with what is already on the screen, so each blit needs
            // the pattern afresh, and the snapshot must be taken before it.
            frame::fresh_screen();
            frame::fill_pattern();
            frame::buffer expected = frame::snapshot();
            // The expected frame is worked out pixel by pixel in int, so a position such as 32767
            // + 9 does not wrap back into range.
            for (int j = 0; j < 10; ++j) {
                for (int i = 0; i < 10; ++i) {
                    const int x = at[0] + i, y = at[1] + j;
                    if (!frame::on_screen(x, y)) continue;
                    uint8_t& p = frame::at(expected, x, y);
                    p = frame::apply(p, pixel_of(pic, i, j), mode);
                }
            }
            put(at[0], at[1], pic.data(), mode);
            EXPECT_TRUE(frame::matches(expected));
        }
    }
}

// At (-3, 195) there remain seven columns, the picture's 3 to 9, and five rows, its 0 to 4: screen
// pixel (0, 195) shows picture pixel (3, 0), not (0, 0).
TEST(Put, PastTheLeftAndBottomEdgesShowsTheRestOfThePicture) {
    frame::fresh_screen();
    const bytes pic = make_picture(10, 10);
    put(-3, 195, pic.data(), 0);
    for (int y = 195; y < 200; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(vmem[y * 320 + x], pixel_of(pic, x + 3, y - 195));
}

// Mode 6, which scaleput and rotput draw with, is among those put ignores. The empty pictures
// carry spare bytes with nonzero values, so drawing from them could show.
TEST(Put, DrawsNothingForOtherModesOrAnEmptyPicture) {
    const bytes pic = make_picture(10, 10);
    const bytes empty_w{0, 5, 1, 2, 3}, empty_h{5, 0, 1, 2, 3};
    frame::fresh_screen();
    frame::fill_pattern();
    const frame::buffer before = frame::snapshot();
    for (int8_t mode : {6, 7, -1, 127, -128})
        put(40, 40, pic.data(), mode);
    for (int8_t mode = 0; mode <= 5; ++mode) {
        put(40, 40, empty_w.data(), mode);
        put(40, 40, empty_h.data(), mode);
    }
    EXPECT_TRUE(frame::matches(before));
}

// The first six fields are the arguments of erase; the repainted rectangle is given separately,
// ordered, clamped to the screen and with both corners included.
struct erase_case {
    int16_t x1, y1, x2, y2, xoffset, yoffset;
    int ex1, ey1, ex2, ey2; // the repainted rectangle
};

// Reversed corners are put in order, and a rectangle beyond the right edge is clamped, not
// dropped: x from 400 to 500 becomes the single column 319.
TEST(Erase, RepaintsTheTileThatBelongsAtEachPixel) {
    const bytes tile{3, 2, 11, 12, 13, 21, 22, 23};
    const erase_case cases[] = {
        {0, 0, 319, 199, 0, 0, 0, 0, 319, 199},
        {0, 0, 319, 199, 1, 0, 0, 0, 319, 199},
        {50, 60, 20, 10, 7, 5, 20, 10, 50, 60},
        {400, 10, 500, 20, 0, 0, 319, 10, 319, 20},
        {-40, -40, 5, 5, 0, 0, 0, 0, 5, 5},
        // Sums below zero wrap round to the tile's far end (floor modulo).
        {0, 0, 9, 9, -3, -1, 0, 0, 9, 9},
        {0, 0, 9, 9, -32768, -32768, 0, 0, 9, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "erase(" << c.x1 << ", " << c.y1 << ", " << c.x2 << ", "
                                        << c.y2 << ") offset " << c.xoffset << ", " << c.yoffset);
        frame::fresh_screen();
        frame::fill_pattern();
        frame::buffer expected = frame::snapshot();
        for (int y = c.ey1; y <= c.ey2; ++y) {
            for (int x = c.ex1; x <= c.ex2; ++x) {
                // The sum is cut to 16 bits before the remainder. Adding the tile size and taking
                // the remainder again turns a negative one positive: with offset -32768 at x = 0,
                // -32768 % 3 is -2, which becomes 1, so the tile's second column is shown.
                const int sx = static_cast<int16_t>(x + c.xoffset),
                          sy = static_cast<int16_t>(y + c.yoffset);
                frame::at(expected, x, y) =
                    tile[static_cast<size_t>(2 + 3 * (((sy % 2) + 2) % 2) + ((sx % 3) + 3) % 3)];
            }
        }
        erase(c.x1, c.y1, c.x2, c.y2, c.xoffset, c.yoffset, tile.data());
        EXPECT_TRUE(frame::matches(expected));
    }
}

// The tile is laid out from the screen's origin: (318, 2) is even both ways and shows 1, (319,
// 199) odd both ways and shows 4. An xoffset of 1 moves the tile one column left, so column 0
// shows 2.
TEST(Erase, TwoByTwoTileHasItsFirstPixelAtEvenPlaces) {
    const bytes tile{2, 2, 1, 2, 3, 4};
    frame::fresh_screen();
    erase(0, 0, 319, 199, 0, 0, tile.data());
    EXPECT_EQ(vmem[0], 1);
    EXPECT_EQ(vmem[2 * 320 + 318], 1);
    EXPECT_EQ(vmem[199 * 320 + 319], 4);
    erase(0, 0, 319, 199, 1, 0, tile.data());
    EXPECT_EQ(vmem[0], 2);
    EXPECT_EQ(vmem[1], 1);
}

// A side of 0 has no pixel to repeat and would be a division by zero in the remainder, so the call
// has to leave the frame as it was.
TEST(Erase, AnEmptyTileRepaintsNothing) {
    frame::fresh_screen();
    frame::fill_pattern();
    const frame::buffer before = frame::snapshot();
    const bytes w0{0, 2, 1, 2}, h0{2, 0, 1, 2};
    erase(0, 0, 319, 199, 0, 0, w0.data());
    erase(0, 0, 319, 199, 0, 0, h0.data());
    EXPECT_TRUE(frame::matches(before));
}

// Gives the tests below one mapping from a short name to a temporary path, so that what they write
// with savepic and read back with read is the same file.
class PictureFiles : public testing::Test {
  protected:
    std::string path(const char* name) const { return testsupport::temp_path(name); }
    bytes read(const char* name) const { return testsupport::read_file(path(name)); }
    void write(const char* name, const bytes& b) const { testsupport::write_file(path(name), b); }
};

TEST_F(PictureFiles, LargePictureRoundTrips) {
    bytes pic = make_picture(200, 150);
    savepic(pic.data(), 30002, path("big.pic").c_str());
    const bytes file = read("big.pic");
    // The size, 2 + 200 * 150 = 30002, is asserted so that the test stops before it indexes a file
    // that is too short.
    ASSERT_EQ(file.size(), 30002u);
    EXPECT_EQ(file[0], 200);
    EXPECT_EQ(file[1], 150);
    bytes back(30002, 0xEE);
    loadpic(back.data(), 30002, path("big.pic").c_str());
    EXPECT_EQ(back, pic);
}

// The 5 x 5 picture takes 27 bytes. An arraysize of 10 cuts the file there, while 100 still writes
// 27, since the header's size limits it too.
TEST_F(PictureFiles, ArraysizeCutsWritesAndReads) {
    const bytes pic = make_picture(5, 5);
    savepic(pic.data(), 10, path("cut.pic").c_str());
    EXPECT_EQ(read("cut.pic"), bytes(pic.begin(), pic.begin() + 10));

    savepic(pic.data(), 100, path("whole.pic").c_str());
    EXPECT_EQ(read("whole.pic"), pic);
    // The buffer is filled and nothing beyond it is touched; the header gives the full size.
    bytes small(12, 0xEE);
    loadpic(small.data(), 6, path("whole.pic").c_str());
    bytes expected(pic.begin(), pic.begin() + 6);
    expected.resize(12, 0xEE);
    EXPECT_EQ(small, expected);

    // With room for one byte, the width is stored and the height, though present in the file, is
    // not.
    bytes one(4, 0xEE);
    loadpic(one.data(), 1, path("whole.pic").c_str());
    EXPECT_EQ(one, (bytes{5, 0xEE, 0xEE, 0xEE}));
    // A negative arraysize counts as no bytes at all, not as a huge unsigned length.
    savepic(pic.data(), -5, path("none.pic").c_str());
    EXPECT_TRUE(read("none.pic").empty());
}

// Missing pixels keep what the buffer held, here 0xEE, but a missing header byte is stored as 255:
// the one-byte file {3} loads as 3, 255.
TEST_F(PictureFiles, ShortFilesLeaveTheMissingBytesAlone) {
    struct short_case {
        bytes file, loaded;
    };
    const short_case cases[] = {
        {{2, 2, 7, 8}, {2, 2, 7, 8, 0xEE, 0xEE}},
        {{3}, {3, 255, 0xEE, 0xEE, 0xEE, 0xEE}},
        {{}, {255, 255, 0xEE, 0xEE, 0xEE, 0xEE}},
    };
    for (const auto& c : cases) {
        write("short.pic", c.file);
        bytes buf(6, 0xEE);
        loadpic(buf.data(), 6, path("short.pic").c_str());
        EXPECT_EQ(buf, c.loaded) << c.file.size() << "-byte file";
    }
}

// Neither call reports the failure: a load without a file leaves the buffer as it was, and a save
// into a missing directory creates nothing.
TEST_F(PictureFiles, MissingFilesChangeNothing) {
    bytes buf(6, 0xEE);
    loadpic(buf.data(), 6, path("absent.pic").c_str());
    EXPECT_EQ(buf, bytes(6, 0xEE));
    const bytes pic = make_picture(2, 2);
    savepic(pic.data(), 6, path("no/such/dir.pic").c_str());
    EXPECT_FALSE(std::filesystem::exists(path("no/such/dir.pic")));
}

} // namespace
