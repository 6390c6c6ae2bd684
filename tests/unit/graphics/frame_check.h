// Whole-frame pixel checks shared by the drawing and picture tests: a fresh mode-19 screen,
// a deterministic background, a comparison that names the first pixels that differ, and the
// pixels of picture buffers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <muralo/graphics.h>
#include <muralo/pc.h>

#include "support/screen_support.h"

namespace frame {

using buffer = std::vector<uint8_t>;

inline void fresh_screen() {
    testsupport::fresh_mode19();
}

inline buffer snapshot() {
    return buffer(pc::framebuffer(), pc::framebuffer() + 64000);
}

// Every byte value appears, zeros included, so each write mode has something to act on.
inline void fill_pattern() {
    for (int i = 0; i < 64000; ++i)
        muralo::vmem[i] = static_cast<uint8_t>((i * 37 + i / 320) % 256);
}

inline bool on_screen(int x, int y) {
    return x >= 0 && x < 320 && y >= 0 && y < 200;
}

inline uint8_t& at(buffer& b, int x, int y) {
    return b[static_cast<size_t>(y * 320 + x)];
}
inline uint8_t at(const buffer& b, int x, int y) {
    return b[static_cast<size_t>(y * 320 + x)];
}

// The write modes as the expected side of the tests computes them, written as truth tables and
// cases rather than as the library's operators, so that a slip in the library's table is not
// repeated here: for modes 1 to 3 (XOR, OR, AND) the result bit for each pair of destination
// and source bits; copy, skip zero, onto zero and add by their definitions; other codes leave
// the destination. WriteModeModel checks this model against the literal cases below.
inline uint8_t apply(uint8_t d, uint8_t s, int mode) {
    static constexpr bool bit_rule[3][2][2] = {
        {{false, true}, {true, false}},  // XOR: [destination bit][source bit]
        {{false, true}, {true, true}},   // OR
        {{false, false}, {false, true}}, // AND
    };
    switch (mode) {
    case 0:
        return s;
    case 1:
    case 2:
    case 3: {
        uint8_t out = 0;
        for (int b = 0; b < 8; ++b)
            if (bit_rule[mode - 1][(d >> b) & 1][(s >> b) & 1]) out |= static_cast<uint8_t>(1 << b);
        return out;
    }
    case 4:
        return s == 0 ? d : s;
    case 5:
        return d == 0 ? s : d;
    case 6:
        return static_cast<uint8_t>((d + s) % 256);
    default:
        return d;
    }
}

// One byte written in one mode: the destination before, the colour and the byte after.
struct mode_case {
    int8_t mode;
    uint8_t before, colour, after;
};

// The write-mode table worked by hand, with its corner cases (a zero source or destination,
// sums past 255) and codes that write nothing.
inline constexpr mode_case mode_cases[] = {
    {0, 9, 3, 3},   {1, 0x0F, 0x3C, 0x33}, {2, 0x0F, 0x30, 0x3F}, {3, 0x0F, 0x3C, 0x0C},
    {4, 9, 0, 9},   {4, 9, 7, 7},          {5, 3, 8, 3},          {5, 0, 8, 8},
    {6, 1, 255, 0}, {6, 200, 100, 44},     {7, 9, 3, 9},          {-1, 9, 3, 9},
    {127, 9, 3, 9}, {-128, 9, 3, 9},
};

// Real-mode memory on both sides of the frame buffer, which no drawing may touch.
inline testing::AssertionResult guard_zones_clear() {
    const uint8_t* below = pc::linear(0x9000, 0);
    const uint8_t* above = pc::linear(0xA000, 64000);
    for (uint32_t i = 0; i < 0x10000; ++i) {
        if (below[i] != 0) return testing::AssertionFailure() << "written below, at 9000:" << i;
        if (above[i] != 0)
            return testing::AssertionFailure() << "written above, at A000:" << 64000 + i;
    }
    return testing::AssertionSuccess();
}

inline testing::AssertionResult matches(const buffer& expected) {
    const std::string differences = testsupport::differences(pc::framebuffer(), expected.data());
    if (differences.empty()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "pixels differ:\n" << differences;
}

using testsupport::picture_of;

inline uint8_t pixel_of(const buffer& p, int i, int j) {
    return p[static_cast<size_t>(2 + j * p[0] + i)];
}

} // namespace frame
