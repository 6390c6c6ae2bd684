// Onion skin through the real main loop: every grid cell compared with a model of the grid built
// here from the frames: the cell's own colour where the current frame has one, else colour 0
// with a dot of the previous frame's colour in its middle (beside one of the next frame's when
// that is shown too). The picture area always shows the frame exactly.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "editor/editor.h"
#include "expected_screen.h"
#include "support/session.h"

namespace {

using namespace e2e;

using cellmap = std::map<std::pair<int, int>, uint8_t>; // (i, j) -> colour; absent: 0

uint8_t at(const cellmap& f, int i, int j) {
    const auto it = f.find({i, j});
    return it == f.end() ? 0 : it->second;
}

std::string draw(const cellmap& f, int scale = 8) {
    std::string s;
    for (const auto& [cell, c] : f)
        s += pick_colour(c) + click_cell(cell.first, cell.second, scale);
    return s;
}

struct view {
    int xsize = 24, ysize = 20, scale = 8;
};

// The grid of `frames[current]` with the dots of its neighbours, on the default grid lines.
std::vector<uint8_t> model(std::vector<uint8_t> screen_now, const std::vector<cellmap>& frames,
                           int current, bool next_too, const view& v) {
    const int n = static_cast<int>(frames.size());
    const cellmap& f = frames[static_cast<size_t>(current)];
    const cellmap& previous = frames[static_cast<size_t>((current + n - 1) % n)];
    const cellmap* next =
        next_too && n > 2 ? &frames[static_cast<size_t>((current + 1) % n)] : nullptr;
    screen s(screen_now);
    const int side = v.scale - 1; // the square between the lines
    const bool two = next_too && side >= 5;
    for (int i = 0; i < v.xsize; ++i) {
        for (int j = 0; j < v.ysize; ++j) {
            const int x0 = gridx + i * v.scale + 1, y0 = gridy + j * v.scale + 1;
            s.fill(x0, y0, x0 + side - 1, y0 + side - 1, at(f, i, j));
            if (at(f, i, j) != 0 || side < 3) continue;
            // One dot: a third of the square, in its middle. Two: a quarter each, their
            // middles a third and two thirds across.
            const int d = std::max(1, two ? side / 4 : side / 3);
            const int y = y0 + (side - d) / 2;
            const int left = two ? x0 + side / 3 - d / 2 : x0 + (side - d) / 2;
            if (at(previous, i, j) != 0)
                s.fill(left, y, left + d - 1, y + d - 1, at(previous, i, j));
            if (next != nullptr && at(*next, i, j) != 0) {
                const int right = x0 + 2 * side / 3 - d / 2;
                s.fill(right, y, right + d - 1, y + d - 1, at(*next, i, j));
            }
        }
    }
    return s.px;
}

// Three frames: a dot walking right along row 2 with a fixed one at (5, 5) in the second.
const cellmap first = {{{2, 2}, 40}}, second = {{{3, 2}, 40}, {{5, 5}, 12}},
              third = {{{4, 2}, 90}, {{2, 2}, 33}};
const std::string three = draw(first) + "key insert\n" + click_cell(2, 2, 8, "right") +
                          draw(second) + "key insert\n" + click_cell(3, 2, 8, "right") +
                          click_cell(5, 5, 8, "right") + draw(third);
// With the copies erased, the frames as the model holds them.
const std::vector<cellmap> frames = {first, second, third};

struct onion_case {
    const char* name;
    std::string script; // after the three frames are drawn, the third current
    int current;
    bool next_too;
};

TEST(OnionSkin, CellsShowTheNeighboursAsDotsAndThePictureStaysExact) {
    const std::vector<onion_case> cases = {
        {"the previous frame", choose_item("Onion Skin"), 2, false},
        {"and the next one, wrapping to the first",
         choose_item("Onion Skin") + choose_item("Onion Next"), 2, true},
        {"the first frame's previous is the last", choose_item("Onion Skin") + "key pgdn\n", 0,
         false},
        {"the middle frame with both",
         choose_item("Onion Next") + choose_item("Onion Skin") + "key pgup\n", 1, true},
    };
    for (const onion_case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(run(three + c.script), 0) << testsupport::last_failure();
        const std::vector<uint8_t> got = testsupport::framebuffer_copy();
        EXPECT_EQ("", differences(got, model(got, frames, c.current, c.next_too, view{}), 0, 12,
                                  218, 199));
        const cellmap& f = frames[static_cast<size_t>(c.current)];
        EXPECT_EQ("",
                  picture_area_differences(got, testsupport::picture_of(24, 20, [&](int i, int j) {
                                               return at(f, i, j);
                                           })));
    }
}

TEST(OnionSkin, AnErasedCellShowsItsDotAndTurningItOffLeavesThePlainGrid) {
    // Erasing (4, 2) on the third frame uncovers nothing; erasing (2, 2) uncovers the first
    // frame's 40 under the 33.
    ASSERT_EQ(run(three + choose_item("Onion Skin") + click_cell(2, 2, 8, "right")), 0)
        << testsupport::last_failure();
    std::vector<cellmap> erased = frames;
    erased[2].erase({2, 2});
    const std::vector<uint8_t> got = testsupport::framebuffer_copy();
    EXPECT_EQ("", differences(got, model(got, erased, 2, false, view{}), 0, 12, 218, 199));

    ASSERT_EQ(run(three + choose_item("Onion Skin") + choose_item("Onion Skin")), 0)
        << testsupport::last_failure();
    EXPECT_EQ("", grid_differences(testsupport::framebuffer_copy(), grid_view{}));
}

// Cells of 1 or 2 pixels have no room for a dot that leaves any colour 0 round it: none shows.
TEST(OnionSkin, CellsTooSmallForADotShowNone) {
    const std::string big =
        choose_item("Resize Grid") + "type 100\nkey enter\ntype 100\nkey enter\n";
    // At scale 1 cell (3, 3) is the pixel (8, 18).
    ASSERT_EQ(run(big + pick_colour(40) + click(8, 18) + "key insert\n" + click(8, 18, "right") +
                  choose_item("Onion Skin")),
              0)
        << testsupport::last_failure();
    EXPECT_EQ("", grid_differences(testsupport::framebuffer_copy(), grid_view{100, 100, 1}));
}

} // namespace
