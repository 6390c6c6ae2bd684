// Whole-frame pixel checks shared by the drawing and picture tests: a fresh mode-19 screen,
// a deterministic background, a comparison that names the first pixels that differ, and the
// pixels of picture buffers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/graphics.h"
#include "pc/pc.h"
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

// The write-mode table, as the expected side of the tests sees it.
inline uint8_t apply(uint8_t d, uint8_t s, int mode) {
    switch (mode) {
    case 0:
        return s;
    case 1:
        return static_cast<uint8_t>(d ^ s);
    case 2:
        return static_cast<uint8_t>(d | s);
    case 3:
        return static_cast<uint8_t>(d & s);
    case 4:
        return s != 0 ? s : d;
    case 5:
        return d == 0 ? s : d;
    case 6:
        return static_cast<uint8_t>(d + s);
    default:
        return d;
    }
}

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
