// A range of colour registers turned round: which colour lands in which register after so many
// steps, upwards and downwards, and the registers outside the range untouched.
#include <gtest/gtest.h>

#include <vector>

#include "editor/cycling.h"

namespace {

using namespace muralo;

palettetype numbered() {
    palettetype p{};
    for (int n = 0; n < 256; ++n)
        p.colour[n] = {static_cast<uint8_t>(n % 64), static_cast<uint8_t>(n / 64), 0};
    return p;
}

// Which of numbered()'s colours each register holds.
std::vector<int> sources(const palettetype& p) {
    std::vector<int> out;
    for (int n = 0; n < 256; ++n)
        out.push_back(p.colour[n].green * 64 + p.colour[n].red);
    return out;
}

TEST(CycleRange, ColoursMoveAlongTheRangeAndWrapRound) {
    struct turn {
        const char* name;
        cycletype range;
        uint32_t steps;
        std::vector<std::pair<int, int>> moved; // register, the colour it holds now
    };
    std::vector<std::pair<int, int>> all_up_one;
    for (int n = 0; n < 256; ++n)
        all_up_one.emplace_back(n, (n + 255) % 256);
    const std::vector<turn> cases = {
        {"one step up", {10, 13, 1, true}, 1, {{10, 13}, {11, 10}, {12, 11}, {13, 12}}},
        {"one step down", {10, 13, 1, false}, 1, {{10, 11}, {11, 12}, {12, 13}, {13, 10}}},
        {"a whole turn and one", {10, 13, 1, true}, 5, {{10, 13}, {11, 10}, {12, 11}, {13, 12}}},
        {"a whole turn", {10, 13, 1, false}, 4, {{10, 10}, {13, 13}}},
        {"a range of one", {7, 7, 1, true}, 3, {{7, 7}}},
        {"every register", {0, 255, 1, true}, 1, all_up_one},
    };
    for (const turn& t : cases) {
        SCOPED_TRACE(t.name);
        const palettetype base = numbered();
        palettetype out = base;
        cycle_range(base, t.range, t.steps, out);
        std::vector<int> want = sources(base);
        for (const auto& [reg, from] : t.moved)
            want[static_cast<size_t>(reg)] = from;
        EXPECT_EQ(sources(out), want);
    }
}

} // namespace
