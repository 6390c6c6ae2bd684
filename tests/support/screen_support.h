// Screen helpers shared by the unit and end-to-end tests: a fresh mode-19 machine (with the
// editor's font or the editor's globals where a test needs them), a model of the 320 x 200
// frame buffer that tests draw expected pixels into, a whole-frame comparison, and picture
// buffers built from a rule.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <muralo/graphics.h>
#include <muralo/pc.h>
#include <muralo/text.h>

#include "editor/editor.h"
#include "editor/editor_test_access.h"
#include "support/font_art.h"

namespace testsupport {

inline void fresh_mode19() {
    pc::set_host(nullptr);
    pc::reset();
    muralo::initscrn(19);
}

// Mode 19 with every editor global at its starting value.
inline void fresh_editor() {
    fresh_mode19();
    muralo::test_access::reset_editor_state();
}

// The driver counts x in units of half a pixel in mode 19.
inline void point_at(int x, int y) {
    pc::mouse_position(2 * x, y);
}

// Every pixel inside the rectangle where got and want differ, as "(x,y) got G want W", the first
// few only; empty when they agree.
inline std::string differences(const uint8_t* got, const uint8_t* want, int x1 = 0, int y1 = 0,
                               int x2 = 319, int y2 = 199) {
    std::string out;
    int count = 0;
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            const int i = y * 320 + x;
            if (got[i] == want[i]) continue;
            if (++count <= 12)
                out += "(" + std::to_string(x) + "," + std::to_string(y) + ") got " +
                       std::to_string(got[i]) + " want " + std::to_string(want[i]) + "\n";
        }
    }
    if (count > 12) out += "... " + std::to_string(count) + " pixels differ\n";
    return out;
}

inline std::string differences(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want,
                               int x1 = 0, int y1 = 0, int x2 = 319, int y2 = 199) {
    if (got.size() < 64000) return "short frame buffer: " + std::to_string(got.size());
    if (want.size() < 64000) return "short expected frame: " + std::to_string(want.size());
    return differences(got.data(), want.data(), x1, y1, x2, y2);
}

// An expected frame buffer, drawn pixel by pixel.
struct screen {
    std::vector<uint8_t> px = std::vector<uint8_t>(64000, 0);

    uint8_t& at(int x, int y) { return px[static_cast<size_t>(y * 320 + x)]; }
    uint8_t at(int x, int y) const { return px[static_cast<size_t>(y * 320 + x)]; }

    static screen current() {
        screen s;
        std::memcpy(s.px.data(), pc::framebuffer(), 64000);
        return s;
    }
    // A background that none of the toolkit's colours could be mistaken for, shifting by
    // xstep per column and ystep per row.
    static screen pattern(int xstep, int ystep) {
        screen s;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                s.at(x, y) = static_cast<uint8_t>(40 + (x * xstep + y * ystep) % 200);
        return s;
    }
    void show() const { std::memcpy(muralo::vmem, px.data(), 64000); }

    // Off-screen pixels are dropped.
    void set(int x, int y, uint8_t c) {
        if (x >= 0 && x < 320 && y >= 0 && y < 200) at(x, y) = c;
    }
    // Both corners included, in any order.
    void fill(int x1, int y1, int x2, int y2, uint8_t c) {
        if (x1 > x2) std::swap(x1, x2);
        if (y1 > y2) std::swap(y1, y2);
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                set(x, y, c);
    }
    void outline(int x1, int y1, int x2, int y2, uint8_t c) {
        fill(x1, y1, x2, y1, c);
        fill(x1, y2, x2, y2, c);
        fill(x1, y1, x1, y2, c);
        fill(x2, y1, x2, y2, c);
    }
    void xor_fill(int x1, int y1, int x2, int y2, uint8_t c) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                at(x, y) ^= c;
    }
    // Glyphs of the loaded font one cell apart, up to a newline; opaque cells paint their clear
    // pixels 0, others leave them.
    void text(int x, int y, const std::string& s, uint8_t colour, bool opaque = false) {
        for (unsigned char c : s) {
            if (c == '\n') break;
            const uint8_t* g = muralo::font[c];
            for (int j = 0; j < g[1]; ++j)
                for (int i = 0; i < g[0]; ++i) {
                    if (g[2 + j * g[0] + i])
                        at(x + i, y + j) = colour;
                    else if (opaque)
                        at(x + i, y + j) = 0;
                }
            x += muralo::xfontsize;
        }
    }
    // Text in the editor's 6 x 6 font as its source art draws it, one cell every 6 pixels, up
    // to a newline; opaque cells paint their clear pixels 0, others leave them.
    void label(int x, int y, const std::string& s, uint8_t colour, bool opaque = false) {
        for (unsigned char c : s) {
            if (c == '\n') break;
            const art_glyph& g = font_art(c);
            for (int j = 0; j < 6; ++j)
                for (int i = 0; i < 6; ++i) {
                    if (g[static_cast<size_t>(j * 6 + i)])
                        set(x + i, y + j, colour);
                    else if (opaque)
                        set(x + i, y + j, 0);
                }
            x += 6;
        }
    }
    // Light top and left edges, dark bottom and right ones, face 20, the two odd corners kept.
    void raised(int x1, int y1, int x2, int y2) {
        fill(x1, y1, x2 - 1, y1, 22);
        fill(x1, y1, x1, y2 - 1, 22);
        fill(x1 + 1, y2, x2, y2, 18);
        fill(x2, y1 + 1, x2, y2, 18);
        fill(x1 + 1, y1 + 1, x2 - 1, y2 - 1, 20);
    }
    // Dark above and left, light below and right, around the black inside (a, b)-(c, d).
    void sunken(int a, int b, int c, int d) {
        fill(a - 1, b - 1, c, b - 1, 18);
        fill(a - 1, b - 1, a - 1, d, 18);
        fill(a, d + 1, c + 1, d + 1, 22);
        fill(c + 1, b, c + 1, d + 1, 22);
        fill(a, b, c, d, 0);
    }
};

// Whole screens, so that a failure names the pixels that differ.
#define EXPECT_SCREEN_EQ(want, got) EXPECT_EQ("", testsupport::differences((got).px, (want).px))

// A picture buffer (and the bytes of a picture file): its width and height, then pixel(i, j)
// row by row.
template <typename F> std::vector<uint8_t> picture_of(int w, int h, F pixel) {
    std::vector<uint8_t> p{static_cast<uint8_t>(w), static_cast<uint8_t>(h)};
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            p.push_back(static_cast<uint8_t>(pixel(i, j)));
    return p;
}

// Mode 19, a clear screen and the editor's font from the build directory.
class font_screen_test : public ::testing::Test {
  protected:
    void SetUp() override {
        fresh_mode19();
        ASSERT_EQ(1, muralo::load_font(MURALO_BUILD_DIR "/6X6.BLF"));
    }
    void TearDown() override {
        pc::set_host(nullptr);
        muralo::unload_font();
    }
};

} // namespace testsupport
