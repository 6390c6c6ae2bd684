// Blits with positions, factors, angles and offsets far outside their ranges: they end, read
// only their pictures and write only the frame buffer.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include <muralo/pictures.h>

#include "../graphics/frame_check.h"

using namespace muralo;

namespace {

using bytes = std::vector<uint8_t>;

// The two int16_t limits, values on both sides of the left edge at 0, and the last column 319 next
// to the first one past it, 320. The same list serves for rows, so 319 and above also lie below
// the 200 rows.
const int16_t extremes[] = {-32768, -500, -1, 0, 160, 319, 320, 500, 32767};

// 255 x 255 is the largest size two header bytes can state: 2 + 65025 = 65027 bytes. Pixels run
// from 1 to 251 and are never 0, so a mode that skips zeros leaves none out.
bytes big_picture() {
    bytes p{255, 255};
    for (int i = 0; i < 255 * 255; ++i)
        p.push_back(static_cast<uint8_t>(i % 251 + 1));
    return p;
}

// Swapping a and b in the calls gives reversed rectangles as well as ordered ones. The guard zones
// are looked at once, after all the blits.
TEST(BadInput, PlainBlitsStayInside) {
    const bytes pic = big_picture();
    frame::fresh_screen();
    for (int16_t a : extremes) {
        for (int16_t b : extremes) {
            put(a, b, pic.data(), 0);
            put(b, a, pic.data(), 1);
            erase(a, b, b, a, a, b, pic.data());
            erase(a, a, b, b, -32768, 32767, pic.data());
        }
    }
    EXPECT_TRUE(frame::guard_zones_clear());
}

// The factors run from the smallest denormal to 1e30 and include negative ones, the angles up to
// the largest float, so products may fall far outside 16 bits.
TEST(BadInput, ScaledAndTurnedBlitsStayInside) {
    const bytes pic = big_picture();
    const float factors[] = {
        1e-30f, 0.001f, 0.3f, 1, 7, 1e30f, -1, -1e-30f, std::numeric_limits<float>::denorm_min()};
    const float angles[] = {0, 0.7f, 1.5707964f, -3, 1e9f, std::numeric_limits<float>::max()};
    frame::fresh_screen();
    for (int16_t a : extremes) {
        for (float f : factors) {
            scaleput(a, a, f, f, pic.data(), 0);
            scaleput(a, 0, f, 1, pic.data(), 6);
            for (float ang : angles) {
                rotput(a, a, a, a, ang, f, pic.data(), 0);
                rotput(160, 100, a, 0, ang, f, pic.data(), 6);
                roterase(a, a, 319, 199, a, a, ang, f, pic.data());
                int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                // The four results are not compared; the call has to cope with the same arguments
                // and return.
                calcrotarea(a, a, a, a, ang, f, pic.data(), &x1, &y1, &x2, &y2);
            }
        }
    }
    EXPECT_TRUE(frame::guard_zones_clear());
}

TEST(BadInput, LoadpicNeverWritesPastArraysize) {
    const std::string path = testing::TempDir() + "muralo_bad_input.pic";
    const bytes pic = big_picture();
    // The cut to 32767 bytes still leaves the file as long as the largest size loaded below, so no
    // load comes up short.
    savepic(pic.data(), 32767, path.c_str());
    for (int16_t size : {int16_t(-32768), int16_t(-1), int16_t(0), int16_t(1), int16_t(2),
                         int16_t(3), int16_t(100), int16_t(32767)}) {
        // Exactly the capacity given, so a sanitizer build sees any byte beyond it.
        bytes buf(static_cast<size_t>(size > 0 ? size : 0));
        loadpic(buf.data(), size, path.c_str());
        // Sizes 1 and below skip the checks, since the second header byte needs room for two; for
        // size 100 the last byte is pic[99], which is pixel 97 and holds 98.
        if (size >= 2) {
            EXPECT_EQ(buf[0], 255);
            EXPECT_EQ(buf[size - 1], pic[static_cast<size_t>(size - 1)]);
        }
    }
    std::remove(path.c_str());
}

} // namespace
