// Frames through the real main loop: the keys and the menu's frame commands, the grid commands
// and the colour tools on every frame, and undo across frames. Each frame is checked by going
// round them all with PgDn and comparing every screen with one built from a model of the frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor/history.h"
#include "expected_screen.h"
#include "support/case_names.h"
#include "support/session.h"

namespace {

using namespace e2e;

struct dot {
    int i, j;
    uint8_t c;
};
using frame = std::vector<dot>;

std::string draw(const frame& f) {
    std::string s;
    for (const dot& d : f)
        s += pick_colour(d.c) + click_cell(d.i, d.j);
    return s;
}

const frame a = {{1, 1, 40}}, b = {{2, 2, 12}}, c = {{3, 3, 90}}; // NOLINT(misc-*)
const std::string next = "key pgdn\n", previous = "key pgup\n", insert = "key insert\n",
                  remove = "key delete\n", undo = "key 26\n", redo = "key 25\n";

frame operator+(frame x, const frame& y) {
    x.insert(x.end(), y.begin(), y.end());
    return x;
}

// The default screen showing frame `shown` of `count` (numbered from 0) with the marker on
// `sel`: its pixels in the picture area and the grid, and the number beside the picture.
screen showing(const frame& f, int shown, int count, uint8_t sel) {
    screen s = screen::startup(sel);
    for (const dot& d : f)
        s.pic(d.i, d.j, d.c);
    if (count > 1)
        s.label(220, 88, "Frame " + std::to_string(shown + 1) + "/" + std::to_string(count), 15,
                true);
    return s;
}

// Runs the script, then goes round every frame with PgDn: each screen, the one the script left
// first, must show the model's frame.
void expect_frames(const std::string& script, const std::vector<frame>& frames, int current,
                   uint8_t sel) {
    const std::string dir = testsupport::temp_dir();
    const int n = static_cast<int>(frames.size());
    std::string round = dump(dir + "/0");
    for (int k = 1; k <= n; ++k)
        round += next + dump(dir + "/" + std::to_string(k));
    ASSERT_EQ(run(script + round), 0) << testsupport::last_failure();
    for (int k = 0; k <= n; ++k) {
        const int shown = (current + k) % n;
        SCOPED_TRACE("frame " + std::to_string(shown + 1) + " of " + std::to_string(n));
        const std::vector<uint8_t> got = dump_screen(dir + "/" + std::to_string(k));
        EXPECT_EQ("", testsupport::differences(
                          got, showing(frames[static_cast<size_t>(shown)], shown, n, sel).px));
    }
}

struct frame_case {
    const char* name;
    std::string script;
    std::vector<frame> frames;
    int current;
    uint8_t sel; // the colour picked last
};

void PrintTo(const frame_case& f, std::ostream* os) {
    *os << f.name;
}

class FrameCommands : public ::testing::TestWithParam<frame_case> {};

TEST_P(FrameCommands, LeaveTheFramesTheModelGives) {
    expect_frames(GetParam().script, GetParam().frames, GetParam().current, GetParam().sel);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FrameCommands,
    ::testing::Values(
        frame_case{"one frame shows no number", draw(a), {a}, 0, 40},
        frame_case{"Insert adds a copy after the current frame and goes to it",
                   draw(a) + insert + draw(b),
                   {a, a + b},
                   1,
                   12},
        frame_case{"Blank Frame adds an empty frame",
                   draw(a) + choose_item("Blank Frame") + draw(b),
                   {a, b},
                   1,
                   12},
        frame_case{"Add Frame is Insert", draw(a) + choose_item("Add Frame"), {a, a}, 1, 40},
        frame_case{"PgDn wraps to the first frame",
                   draw(a) + insert + draw(b) + next + draw(c),
                   {a + c, a + b},
                   0,
                   90},
        frame_case{"PgUp wraps to the last frame",
                   draw(a) + insert + insert + next + previous + draw(b),
                   {a, a, a + b},
                   2,
                   12},
        frame_case{"Next and Previous Frame are PgDn and PgUp",
                   draw(a) + insert + choose_item("Next Frame") + draw(b) +
                       choose_item("Previous Frame") + draw(c),
                   {a + b, a + c},
                   1,
                   90},
        frame_case{"an insert in the middle goes after the current frame",
                   draw(a) + choose_item("Blank Frame") + draw(b) + previous + insert + draw(c),
                   {a, a + c, b},
                   1,
                   90},
        frame_case{"Delete goes to the frame that took the place",
                   draw(a) + insert + draw(b) + insert + draw(c) + previous + remove,
                   {a, a + b + c},
                   1,
                   90},
        frame_case{"deleting the last frame goes to the one before it",
                   draw(a) + insert + draw(b) + remove,
                   {a},
                   0,
                   12},
        frame_case{"Delete Frame never removes the only frame",
                   draw(a) + remove + choose_item("Delete Frame"),
                   {a},
                   0,
                   40},
        frame_case{"Frame Earlier and Frame Later move the current frame",
                   draw(a) + choose_item("Blank Frame") + draw(b) + choose_item("Frame Earlier") +
                       choose_item("Frame Earlier") + choose_item("Blank Frame") + draw(c) +
                       choose_item("Frame Later"),
                   {b, a, c},
                   2,
                   90}),
    testsupport::by_name());

// The colour tools and the grid commands act on every frame alike.
TEST(Frames, ColourToolsAndOptimizeActOnEveryFrame) {
    const frame first = {{2, 2, 40}, {5, 3, 12}}, second = {{7, 6, 40}};
    // Replace 40 by 90, clicked on the second frame, then a crop to the box of both frames:
    // columns 2 to 7, rows 2 to 6, moved to the corner of a 6 x 5 grid.
    const std::string script = draw(first) + choose_item("Blank Frame") + draw(second) +
                               pick_colour(90) + choose_item("Replace") + click_cell(7, 6) +
                               choose_item("Optimize Grid");
    const std::string dir = testsupport::temp_dir();
    ASSERT_EQ(run(script + dump(dir + "/second") + next + dump(dir + "/first")), 0)
        << testsupport::last_failure();
    // scale = min(213 / 6, 184 / 5) = 35
    const grid_view g{6, 5, 35};
    const std::vector<uint8_t> second_shown = dump_screen(dir + "/second");
    const std::vector<uint8_t> first_shown = dump_screen(dir + "/first");
    EXPECT_EQ("", grid_differences(second_shown, g));
    EXPECT_EQ("", grid_differences(first_shown, g));
    EXPECT_EQ(
        "", picture_area_differences(second_shown, testsupport::picture_of(6, 5, [](int i, int j) {
                                         return i == 5 && j == 4 ? 90 : 0;
                                     })));
    EXPECT_EQ("",
              picture_area_differences(first_shown, testsupport::picture_of(6, 5, [](int i, int j) {
                                           return i == 0 && j == 0 ? 90 : i == 3 && j == 1 ? 12 : 0;
                                       })));
}

// Undo takes back an edit on whichever frame it was made, and shows that frame; frame commands
// are changes too.
TEST(Frames, UndoAndRedoGoBackToTheFrameOfTheChange) {
    struct undo_case {
        const char* name;
        std::string script;
        std::vector<frame> frames;
        int current;
        uint8_t sel;
    };
    const std::vector<undo_case> cases = {
        {"an edit undone from another frame",
         draw(a) + insert + next + draw(b) + next + undo,
         {a, a},
         0,
         12},
        {"and done again",
         draw(a) + insert + next + draw(b) + next + undo + next + redo,
         {a + b, a},
         0,
         12},
        {"an insert undone", draw(a) + insert + undo, {a}, 0, 40},
        {"a delete undone shows the frame again",
         draw(a) + choose_item("Blank Frame") + draw(b) + insert + draw(c) + previous + remove +
             undo,
         {a, b, b + c},
         1,
         90},
        {"a move undone",
         draw(a) + choose_item("Blank Frame") + draw(b) + choose_item("Frame Earlier") + undo,
         {a, b},
         1,
         12},
        {"going from frame to frame is no change",
         draw(a) + insert + draw(b) + next + next + previous + undo,
         {a, a},
         1,
         12},
    };
    for (const undo_case& u : cases) {
        SCOPED_TRACE(u.name);
        expect_frames(u.script, u.frames, u.current, u.sel);
    }
}

} // namespace

namespace {

// Undo keeps what a change left alone once: a picture of many frames costs the history the
// frames a change made, not all of them again.
TEST(Frames, TheHistorySharesTheFramesAChangeLeftAlone) {
    // A full 100 x 100 frame (a spill of the whole picture at scale 1): 10,002 bytes kept.
    constexpr std::size_t frame_bytes = 10002;
    const std::string full = choose_item("Resize Grid") + "type 100\nkey enter\ntype 100\n" +
                             "key enter\n" + pick_colour(40) + choose_item("Spill") + click(8, 18);
    std::string copies = full;
    for (int n = 0; n < 7; ++n)
        copies += "key insert\n";
    ASSERT_EQ(run(full), 0) << testsupport::last_failure();
    const std::size_t one_frame = muralo::history_bytes_used();
    ASSERT_EQ(run(copies), 0) << testsupport::last_failure();
    const std::size_t eight_copies = muralo::history_bytes_used();
    // Kept whole, the seven states would hold 2 + 3 + ... + 8 = 35 frames more.
    EXPECT_LT(eight_copies - one_frame, frame_bytes) << "the copies share the one frame";

    ASSERT_EQ(run(copies + pick_colour(12) + choose_item("Pencil") + click(9, 19)), 0)
        << testsupport::last_failure();
    const std::size_t edited = muralo::history_bytes_used() - eight_copies;
    EXPECT_GT(edited, frame_bytes);
    EXPECT_LT(edited, frame_bytes + 2048) << "an edit of one frame keeps that frame alone";
}

} // namespace
