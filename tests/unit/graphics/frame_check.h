// Whole-frame pixel checks shared by the drawing and picture tests: a fresh mode-19 screen,
// a deterministic background, and a comparison that names the first pixels that differ.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <vector>

#include "graphics/graphics.h"
#include "pc/pc.h"

namespace frame {

using buffer = std::vector<uint8_t>;

inline void fresh_screen() {
    pc::set_host(nullptr);
    pc::reset();
    muralo::initscrn(19);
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
    const uint8_t* fb = pc::framebuffer();
    int differences = 0;
    std::ostringstream out;
    for (int i = 0; i < 64000; ++i) {
        if (fb[i] == expected[static_cast<size_t>(i)]) continue;
        if (++differences <= 8)
            out << " (" << i % 320 << ", " << i / 320 << ") is " << int(fb[i]) << " not "
                << int(expected[static_cast<size_t>(i)]) << ";";
    }
    if (differences == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << differences << " pixels differ:" << out.str();
}

} // namespace frame
