// Undo and redo through the real main loop: every kind of change taken back and done again,
// byte for byte on the screen and in the colour registers, and the history's own rules.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "command_script.h"
#include "editor/editor.h"
#include "editor_screens.h"
#include "support/session.h"

namespace {

using e2e::at_cell;

const std::string undo = "key 26\n";
const std::string redo = "key 25\n";

std::string drag(int i1, int j1, int i2, int j2) {
    return "move " + at_cell(i1, j1) + "\ndown\nmove " + at_cell(i2, j2) + "\nup\n";
}

std::string cell_click(int i, int j) {
    return "click " + at_cell(i, j) + "\n";
}

std::string pick(int c) {
    return "click " + std::to_string(222 + 5 * (c % 16)) + " " + std::to_string(7 + 5 * (c / 16)) +
           "\n";
}

std::string menu(const char* label) {
    return e2e::choose_item(label);
}

std::string answer(const std::string& text) {
    return "type " + text + "\nkey enter\n";
}

// A few pixels in two colours, so that every tool has something to act on.
const std::string base = pick(40) + cell_click(2, 2) + cell_click(3, 2) + cell_click(2, 3) +
                         pick(15) + cell_click(6, 6);

// A dump of the screen and the colour registers once the program is back in its loop.
std::string dump(const std::string& path) {
    return cmdtest::settle + "dump " + path + "\n";
}

std::vector<uint8_t> file(const std::string& path) {
    return testsupport::read_file(path);
}

struct change_case {
    const char* name;
    std::string prepare; // tool choice and the like, not itself a change
    std::string change;
};

void PrintTo(const change_case& c, std::ostream* os) {
    *os << c.name;
}

class each_change : public ::testing::TestWithParam<change_case> {};

TEST_P(each_change, undo_gives_the_screen_before_and_redo_the_screen_after) {
    const std::string dir = testsupport::temp_dir();
    cmdtest::write_file(dir + "/small.pic", testsupport::picture_of(
                                                 5, 4, [](int i, int j) { return 1 + i + 5 * j; }));
    cmdtest::write_file(dir + "/big.pic", testsupport::picture_of(
                                               40, 30, [](int i, int j) { return 100 + i - j; }));
    std::vector<uint8_t> grey;
    for (int n = 0; n < 768; ++n)
        grey.push_back(static_cast<uint8_t>(n / 3 % 64));
    cmdtest::write_file(dir + "/grey.pal", grey);

    std::string change = GetParam().change;
    for (std::size_t at = change.find("DIR"); at != std::string::npos; at = change.find("DIR"))
        change.replace(at, 3, dir);
    const std::string script = e2e::paced(base + GetParam().prepare) + dump(dir + "/before") +
                               e2e::paced(change) + dump(dir + "/after") + e2e::paced(undo) +
                               dump(dir + "/undone") + e2e::paced(redo) + dump(dir + "/redone");
    ASSERT_EQ(testsupport::run_session(script), 0) << testsupport::last_failure();

    const std::vector<uint8_t> before = file(dir + "/before"), after = file(dir + "/after");
    ASSERT_EQ(before.size(), 64000u + 768u);
    ASSERT_NE(before, after) << "the change changed nothing";
    EXPECT_EQ(testsupport::differences(file(dir + "/undone"), before), "");
    EXPECT_EQ(file(dir + "/undone"), before);
    EXPECT_EQ(testsupport::differences(file(dir + "/redone"), after), "");
    EXPECT_EQ(file(dir + "/redone"), after);
}

INSTANTIATE_TEST_SUITE_P(
    history, each_change,
    ::testing::Values(
        change_case{"pencil_stroke", "",
                    "move " + at_cell(8, 8) + "\ndown\nmove " + at_cell(9, 8) + "\nmove " +
                        at_cell(10, 9) + "\nup\n"},
        change_case{"eraser_stroke", "", "click " + at_cell(2, 2) + " right\n"},
        change_case{"paintbrush_stroke", menu("Paintbrush"), drag(5, 5, 12, 9)},
        change_case{"airbrush_held", menu("Airbrush"),
                    "move " + at_cell(10, 10) + "\ndown\ntick\ntick\ntick\nup\ntick\n"},
        change_case{"spill", menu("Spill"), cell_click(12, 12)},
        change_case{"line", menu("Line"), drag(1, 1, 14, 9)},
        change_case{"full_box", menu("Full Box"), drag(4, 4, 9, 12)},
        change_case{"empty_box", menu("Empty Box"), drag(4, 4, 9, 12)},
        change_case{"full_circle", menu("Full Circle"), drag(10, 10, 13, 12)},
        change_case{"replace", menu("Replace"), cell_click(2, 2)},
        change_case{"highlight", menu("Highlight") + "key right\n", cell_click(2, 2)},
        change_case{"envelop", menu("Envelop"), cell_click(2, 2)},
        change_case{"new", "", menu("New")},
        change_case{"load", "", menu("Load") + answer("DIR/small.pic")},
        change_case{"load_that_resized", "", menu("Load") + answer("DIR/big.pic") + "key enter\n"},
        change_case{"load_palette", "", menu("Load Palette") + answer("DIR/grey.pal")},
        change_case{"resize_grid", "", menu("Resize Grid") + answer("10") + answer("8")},
        change_case{"optimize_grid", "", menu("Optimize Grid")}),
    [](const ::testing::TestParamInfo<change_case>& p) { return p.param.name; });

// Several kinds of change, then as many undos: the start-up screen and palette come back, and
// the undos beyond them do nothing. The chosen colour and tool stay as they were last set.
TEST(history, mixed_chain_undone_to_the_start_up_screen) {
    const std::string dir = testsupport::temp_dir();
    std::vector<uint8_t> red(768, 0);
    for (int n = 0; n < 256; ++n)
        red[3 * n] = 63;
    cmdtest::write_file(dir + "/red.pal", red);
    std::string script = e2e::paced(base + menu("Line") + drag(0, 0, 20, 15) + menu("Resize Grid") +
                                    answer("30") + answer("25") + menu("Spill") + pick(77) +
                                    cell_click(1, 20) + menu("Load Palette") +
                                    answer(dir + "/red.pal") + menu("Optimize Grid"));
    // base holds four strokes; the line, resize, spill, palette and crop make nine in all.
    for (int n = 0; n < 9 + 2; ++n)
        script += e2e::paced(undo);
    ASSERT_EQ(testsupport::run_session(script + cmdtest::settle), 0)
        << testsupport::last_failure();
    const std::vector<uint8_t> screen = testsupport::framebuffer_copy();
    const std::vector<uint8_t> dac = testsupport::dac_copy();
    EXPECT_EQ(muralo::xgridsize, 24);
    EXPECT_EQ(muralo::ygridsize, 20);
    EXPECT_EQ(muralo::scale, 8);
    EXPECT_EQ(muralo::drawmode, muralo::SPILL);
    EXPECT_EQ(muralo::colour, 77);

    pc::reset();
    muralo::initscrn(19);
    const std::vector<uint8_t> standard(&pc::state.dac[0][0], &pc::state.dac[0][0] + 768);
    EXPECT_EQ(dac, standard);
    EXPECT_EQ(e2e::screen::startup(77).differences(screen), "");
}

// An undo while a menu hangs open closes the menu first: no piece of the old screen stays
// under where it hung.
TEST(history, undo_with_a_menu_open_closes_it_first) {
    const std::string dir = testsupport::temp_dir();
    // The Grid menu hangs over the palette panel; the line runs under it.
    std::string open_grid_menu = menu("Optimize Grid");
    open_grid_menu = open_grid_menu.substr(0, open_grid_menu.find('\n') + 1);
    const std::string script = e2e::paced(base) + dump(dir + "/before") +
                               e2e::paced(menu("Line") + drag(0, 0, 23, 1) + open_grid_menu) +
                               dump(dir + "/open") + e2e::paced(undo) + dump(dir + "/undone");
    ASSERT_EQ(testsupport::run_session(script), 0) << testsupport::last_failure();
    ASSERT_NE(file(dir + "/open"), file(dir + "/before"));
    EXPECT_EQ(testsupport::differences(file(dir + "/undone"), file(dir + "/before")), "");
}

// A new change after an undo drops what could have been redone.
TEST(history, a_new_change_drops_the_redo_steps) {
    const std::string dir = testsupport::temp_dir();
    const std::string script = e2e::paced(cell_click(1, 1) + cell_click(2, 1) + undo +
                                          cell_click(3, 1)) +
                               dump(dir + "/after") + e2e::paced(redo + redo) + dump(dir + "/redo");
    ASSERT_EQ(testsupport::run_session(script), 0) << testsupport::last_failure();
    e2e::screen want = e2e::screen::startup();
    want.pic(1, 1, 15);
    want.pic(3, 1, 15);
    EXPECT_EQ(want.differences(file(dir + "/after")), "");
    EXPECT_EQ(file(dir + "/redo"), file(dir + "/after"));
}

// Saving is no change, and it keeps what can be undone.
TEST(history, saving_keeps_the_history) {
    const std::string dir = testsupport::temp_dir();
    const std::string script =
        e2e::paced(cell_click(1, 1) + menu("Save as...") + answer(dir + "/one.pic") + undo);
    ASSERT_EQ(testsupport::run_session(script + cmdtest::settle), 0)
        << testsupport::last_failure();
    EXPECT_EQ(e2e::screen::startup().differences(testsupport::framebuffer_copy()), "");
    EXPECT_EQ(file(dir + "/one.pic"), (std::vector<uint8_t>{1, 1, 15}));
}

// With --classic the two keys are dropped as they always were.
TEST(history, classic_mode_drops_the_keys) {
    const std::string script = e2e::paced(cell_click(1, 1) + cell_click(2, 1) + undo + undo +
                                          cell_click(4, 1) + undo + redo);
    ASSERT_EQ(testsupport::run_session(script + cmdtest::settle,
                                       [] { muralo::classic_mode = true; }),
              0)
        << testsupport::last_failure();
    e2e::screen want = e2e::screen::startup();
    want.pic(1, 1, 15);
    want.pic(2, 1, 15);
    want.pic(4, 1, 15);
    EXPECT_EQ(want.differences(testsupport::framebuffer_copy()), "");
}

} // namespace
