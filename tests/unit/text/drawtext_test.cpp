// Drawing glyphs and strings into the frame buffer: write modes, clipping, the pen's control codes.
#include <gtest/gtest.h>

#include <cstring>

#include <muralo/graphics.h>
#include <muralo/pc.h>

#include "font_fixture.h"

using namespace fonttest;

namespace {

constexpr int W = 320;
constexpr int H = 200;
using frame = std::vector<uint8_t>;

frame screen() {
    return frame(muralo::vmem, muralo::vmem + W * H);
}

// A background with every byte value, zeros included, so that each mode shows its effect.
frame background() {
    frame f(W * H);
    for (int i = 0; i < W * H; i++)
        f[static_cast<size_t>(i)] = static_cast<uint8_t>((i * 7 + i / W) % 256);
    return f;
}

void show(const frame& f) {
    std::memcpy(muralo::vmem, f.data(), f.size());
}

class Text : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::reset();
        muralo::initscrn(19);
        install_font(6, 6, pattern);
    }
    void TearDown() override { muralo::unload_font(); }
};

// The glyph of code c as set pixels stamped onto f at (x, y) in colour, clipped to the screen.
void stamp(frame& f, int c, int x, int y, uint8_t colour) {
    for (int row = 0; row < 6; row++)
        for (int col = 0; col < 6; col++)
            if (pattern(c, row * 6 + col) && x + col >= 0 && x + col < W && y + row >= 0 &&
                y + row < H)
                f[static_cast<size_t>((y + row) * W + x + col)] = colour;
}

TEST_F(Text, PutfontModesReduceModuloSevenWithTheSignOfMode) {
    const uint8_t colour = 0x5A;
    using rule = uint8_t (*)(uint8_t p, bool set, uint8_t v);
    struct modecase {
        int8_t mode;
        rule expect;
    };
    rule copy = [](uint8_t, bool set, uint8_t v) -> uint8_t { return set ? v : 0; };
    rule xorr = [](uint8_t p, bool set, uint8_t v) -> uint8_t { return set ? p ^ v : p; };
    rule orr = [](uint8_t p, bool set, uint8_t v) -> uint8_t { return set ? p | v : p; };
    rule andr = [](uint8_t p, bool set, uint8_t v) -> uint8_t { return set ? p & v : 0; };
    rule skip = [](uint8_t p, bool set, uint8_t v) -> uint8_t { return set ? v : p; };
    rule onto = [](uint8_t p, bool set, uint8_t v) -> uint8_t { return set && p == 0 ? v : p; };
    rule add = [](uint8_t p, bool set, uint8_t v) -> uint8_t {
        return set ? static_cast<uint8_t>(p + v) : p;
    };
    rule none = [](uint8_t p, bool, uint8_t) -> uint8_t { return p; };
    std::vector<modecase> cases = {{0, copy},  {1, xorr},  {2, orr},   {3, andr},  {4, skip},
                                   {5, onto},  {6, add},   {7, copy},  {13, add},  {14, copy},
                                   {-1, none}, {-6, none}, {-7, copy}, {-8, none}, {127, xorr}};
    // A glyph over a stretch of background that holds zeros (x = 0 of row 0 is 0).
    for (const modecase& m : cases) {
        frame before = background();
        show(before);
        int c = 77, x = 0, y = 0;
        muralo::putfont(static_cast<int16_t>(x), static_cast<int16_t>(y), muralo::font[c], colour,
                        m.mode);
        frame expected = before;
        for (int k = 0; k < 36; k++) {
            size_t at = static_cast<size_t>((y + k / 6) * W + x + k % 6);
            expected[at] = m.expect(before[at], pattern(c, k), colour);
        }
        ASSERT_EQ(screen(), expected) << "mode " << int(m.mode);
    }
}

TEST_F(Text, SkipZeroModeWritesSetPixelsEvenInColourZero) {
    frame before = background();
    show(before);
    muralo::putfont(100, 50, muralo::font[65], 0, 4);
    frame expected = before;
    stamp(expected, 65, 100, 50, 0);
    EXPECT_EQ(screen(), expected);
}

TEST_F(Text, PutfontClipsEachPixelAndKeepsTheGlyphsOwnPixels) {
    struct placement {
        int x, y;
    };
    // Above, below, left of and right of the screen, a corner, and wholly off it.
    std::vector<placement> cases = {{10, -2},   {10, 197}, {-3, 40},  {317, 40},
                                    {317, 197}, {-4, -5},  {400, 10}, {10, -6}};
    for (const placement& p : cases) {
        frame before = background();
        show(before);
        muralo::putfont(static_cast<int16_t>(p.x), static_cast<int16_t>(p.y), muralo::font[90], 200,
                        4);
        frame expected = before;
        stamp(expected, 90, p.x, p.y, 200);
        ASSERT_EQ(screen(), expected) << p.x << "," << p.y;
    }
}

TEST_F(Text, DrawtextMovesThePenByTheFontSizeAndObeysControlCodes) {
    struct glyphat {
        int c, x, y;
    };
    struct textcase {
        const char* text;
        std::vector<glyphat> glyphs;
    };
    std::vector<textcase> cases = {
        {"AB", {{'A', 10, 20}, {'B', 16, 20}}},
        {"A\rB", {{'A', 10, 20}, {'B', 10, 26}}},
        {"A\nB", {{'A', 10, 20}, {'B', 16, 26}}},
        {"\tA", {{'A', 34, 20}}},
        {"A\bB", {{'A', 10, 20}, {'B', 10, 20}}},
        {"A\vB", {{'A', 10, 20}, {'B', 16, 44}}},
        {"A\r\n\rB", {{'A', 10, 20}, {'B', 10, 38}}},
        {"\b\bA", {{'A', -2, 20}}},
        {"AB\n", {{'A', 10, 20}, {'B', 16, 20}}},
        {"\r\t\b", {}},
        {"", {}},
        // Every other code is a glyph: form feed, the codes below 8, and 128..255.
        {"\x0c\x01\x80\xff\x0e",
         {{12, 10, 20}, {1, 16, 20}, {128, 22, 20}, {255, 28, 20}, {14, 34, 20}}},
    };
    for (const textcase& t : cases) {
        frame before = background();
        show(before);
        muralo::drawtext(10, 20, t.text, 15, 4);
        frame expected = before;
        for (const glyphat& g : t.glyphs)
            stamp(expected, g.c, g.x, g.y, 15);
        ASSERT_EQ(screen(), expected) << testing::PrintToString(std::string(t.text));
    }
}

TEST_F(Text, DrawtextInCopyModePaintsWholeCellsAndFollowsTheFontSize) {
    // A 4 x 3 font: the pen steps by 4 across and 3 down.
    auto set = [](int c, int k) { return (c + k) % 2 == 0; };
    install_font(4, 3, set);
    frame before = background();
    show(before);
    muralo::drawtext(50, 60, "ab\rc", 9, 0);
    frame expected = before;
    struct glyphat {
        int c, x, y;
    };
    for (glyphat g : {glyphat{'a', 50, 60}, glyphat{'b', 54, 60}, glyphat{'c', 50, 63}})
        for (int k = 0; k < 12; k++)
            expected[static_cast<size_t>((g.y + k / 4) * W + g.x + k % 4)] = set(g.c, k) ? 9 : 0;
    EXPECT_EQ(screen(), expected);
}

// A glyph with no pixels draws nothing wherever it stands, the far ends of the 16-bit range
// included. The glyph sits in a buffer with plenty of set pixels after it, so a walk past its
// end would show on the screen rather than only under a memory checker.
TEST_F(Text, PutfontOfAnEmptyGlyphDrawsNothingAtTheEndsOfTheRange) {
    struct place {
        uint8_t w, h;
        int16_t x, y;
    };
    const place places[] = {{0, 6, -32768, 0},     {6, 0, 0, -32768},     {0, 0, -32768, -32768},
                            {0, 6, 32767, 0},      {6, 0, 0, 32767},      {0, 200, -32768, 0},
                            {250, 0, -32768, -32768}};
    frame before = background();
    for (const place& p : places) {
        std::vector<uint8_t> glyph(2 + 65536 * 2, 1);
        glyph[0] = p.w;
        glyph[1] = p.h;
        show(before);
        muralo::putfont(p.x, p.y, glyph.data(), 9, 0);
        EXPECT_EQ(screen(), before) << int(p.w) << " x " << int(p.h) << " at " << p.x << ", " << p.y;
    }
}

TEST_F(Text, DrawtextWithoutAFontDrawsNothing) {
    muralo::unload_font();
    frame before = background();
    show(before);
    muralo::drawtext(0, 0, "A", 15, 0);
    EXPECT_EQ(screen(), before);
}

} // namespace
