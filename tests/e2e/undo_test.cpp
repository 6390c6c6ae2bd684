// Undo and redo through the real main loop: every kind of change taken back and done again,
// byte for byte on the screen and in the colour registers, and the history's own rules.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "expected_screen.h"
#include "support/case_names.h"
#include "support/session.h"

namespace {

using namespace e2e;
using testsupport::read_file;
using testsupport::write_file;

const std::string undo = "key 26\n";
const std::string redo = "key 25\n";

std::string answer(const std::string& text) {
    return "type " + text + "\nkey enter\n";
}

// A few pixels in two colours, so that every tool has something to act on.
const std::string base = pick_colour(40) + click_cell(2, 2) + click_cell(3, 2) + click_cell(2, 3) +
                         pick_colour(15) + click_cell(6, 6);

struct change_case {
    const char* name;
    std::string prepare; // tool choice and the like, not itself a change
    std::string change;
};

void PrintTo(const change_case& c, std::ostream* os) {
    *os << c.name;
}

class EachChange : public ::testing::TestWithParam<change_case> {};

TEST_P(EachChange, UndoGivesTheScreenBeforeAndRedoTheScreenAfter) {
    const std::string dir = testsupport::temp_dir();
    write_file(dir + "/small.pic",
               testsupport::picture_of(5, 4, [](int i, int j) { return 1 + i + 5 * j; }));
    write_file(dir + "/big.pic",
               testsupport::picture_of(40, 30, [](int i, int j) { return 100 + i - j; }));
    std::vector<uint8_t> grey;
    for (int n = 0; n < 768; ++n)
        grey.push_back(static_cast<uint8_t>(n / 3 % 64));
    write_file(dir + "/grey.pal", grey);

    std::string change = GetParam().change;
    for (std::size_t at = change.find("DIR"); at != std::string::npos; at = change.find("DIR"))
        change.replace(at, 3, dir);
    const std::string script = (base + GetParam().prepare) + dump(dir + "/before") + change +
                               dump(dir + "/after") + undo + dump(dir + "/undone") + redo +
                               dump(dir + "/redone");
    ASSERT_EQ(run(script), 0) << testsupport::last_failure();

    const std::vector<uint8_t> before = read_file(dir + "/before"),
                               after = read_file(dir + "/after");
    ASSERT_EQ(before.size(), 64000u + 768u);
    ASSERT_NE(before, after) << "the change changed nothing";
    EXPECT_EQ(testsupport::differences(read_file(dir + "/undone"), before), "");
    EXPECT_EQ(read_file(dir + "/undone"), before);
    EXPECT_EQ(testsupport::differences(read_file(dir + "/redone"), after), "");
    EXPECT_EQ(read_file(dir + "/redone"), after);
}

INSTANTIATE_TEST_SUITE_P(History, EachChange,
    ::testing::Values(
        change_case{"pencil_stroke", "",
                    "move " + at_cell(8, 8) + "\ndown\nmove " + at_cell(9, 8) + "\nmove " +
                        at_cell(10, 9) + "\nup\n"},
        change_case{"eraser_stroke", "", click_cell(2, 2, 8, "right")},
        change_case{"paintbrush_stroke", choose_item("Paintbrush"), drag(5, 5, 12, 9)},
        change_case{"airbrush_held", choose_item("Airbrush"),
                    "move " + at_cell(10, 10) + "\ndown\ntick\ntick\ntick\nup\ntick\n"},
        change_case{"spill", choose_item("Spill"), click_cell(12, 12)},
        change_case{"line", choose_item("Line"), drag(1, 1, 14, 9)},
        change_case{"full_box", choose_item("Full Box"), drag(4, 4, 9, 12)},
        change_case{"empty_box", choose_item("Empty Box"), drag(4, 4, 9, 12)},
        change_case{"full_circle", choose_item("Full Circle"), drag(10, 10, 13, 12)},
        change_case{"replace", choose_item("Replace"), click_cell(2, 2)},
        change_case{"highlight", choose_item("Highlight") + "key right\n", click_cell(2, 2)},
        change_case{"envelop", choose_item("Envelop"), click_cell(2, 2)},
        change_case{"new", "", choose_item("New")},
        change_case{"load", "", choose_item("Load") + answer("DIR/small.pic")},
        change_case{"load_that_resized", "",
                    choose_item("Load") + answer("DIR/big.pic") + "key enter\n"},
        change_case{"load_palette", "", choose_item("Load Palette") + answer("DIR/grey.pal")},
        change_case{"resize_grid", "", choose_item("Resize Grid") + answer("10") + answer("8")},
        change_case{"optimize_grid", "", choose_item("Optimize Grid")},
        // The grid's colour and lines are no part of a change: the redraw keeps them.
        change_case{"pencil_on_a_grid_of_colour_11_without_lines",
                    choose_item("Grid Colour") + "key up\nkey up\nkey up\nkey enter\n" +
                        choose_item("Show Grid"),
                    click_cell(8, 8)},
        change_case{"resize_of_a_grid_without_lines", choose_item("Show Grid"),
                    choose_item("Resize Grid") + answer("30") + answer("12")}),
    [](const ::testing::TestParamInfo<change_case>& p) {
        return testsupport::camel_case(p.param.name);
    });

// Several kinds of change, then as many undos: the start-up screen and palette come back, and
// the undos beyond them do nothing. The chosen colour and tool stay as they were last set.
TEST(History, MixedChainUndoneToTheStartUpScreen) {
    const std::string dir = testsupport::temp_dir();
    std::vector<uint8_t> red(768, 0);
    for (int n = 0; n < 256; ++n)
        red[3 * n] = 63;
    write_file(dir + "/red.pal", red);
    std::string script =
        base + choose_item("Line") + drag(0, 0, 20, 15) + choose_item("Resize Grid") +
        answer("30") + answer("25") + choose_item("Spill") + pick_colour(77) + click_cell(1, 20) +
        choose_item("Load Palette") + answer(dir + "/red.pal") + choose_item("Optimize Grid");
    // base holds four strokes; the line, resize, spill, palette and crop make nine in all.
    for (int n = 0; n < 9 + 2; ++n)
        script += undo;
    ASSERT_EQ(run(script), 0) << testsupport::last_failure();
    const std::vector<uint8_t> frame = testsupport::framebuffer_copy();
    const std::vector<uint8_t> dac = testsupport::dac_copy();
    EXPECT_EQ(muralo::xgridsize, 24);
    EXPECT_EQ(muralo::ygridsize, 20);
    EXPECT_EQ(muralo::scale, 8);
    EXPECT_EQ(muralo::drawmode, muralo::SPILL);
    EXPECT_EQ(muralo::colour, 77);

    pc::reset();
    muralo::initscrn(19);
    const std::vector<uint8_t> standard(pc::colour_registers(), pc::colour_registers() + 768);
    EXPECT_EQ(dac, standard);
    EXPECT_EQ(screen::startup(77).differences(frame), "");
}

// An undo while a menu hangs open closes the menu first: no piece of the old screen stays
// under where it hung.
TEST(History, UndoWithAMenuOpenClosesItFirst) {
    const std::string dir = testsupport::temp_dir();
    // The Grid menu hangs over the palette panel; the line runs under it.
    const std::string open_grid_menu = click_title(3);
    const std::string script = base + dump(dir + "/before") +
                               (choose_item("Line") + drag(0, 0, 23, 1) + open_grid_menu) +
                               dump(dir + "/open") + undo + dump(dir + "/undone");
    ASSERT_EQ(run(script), 0) << testsupport::last_failure();
    ASSERT_NE(read_file(dir + "/open"), read_file(dir + "/before"));
    EXPECT_EQ(testsupport::differences(read_file(dir + "/undone"), read_file(dir + "/before")), "");
}

// A new change after an undo drops what could have been redone.
TEST(History, ANewChangeDropsTheRedoSteps) {
    const std::string dir = testsupport::temp_dir();
    const std::string script = (click_cell(1, 1) + click_cell(2, 1) + undo + click_cell(3, 1)) +
                               dump(dir + "/after") + (redo + redo) + dump(dir + "/redo");
    ASSERT_EQ(run(script), 0) << testsupport::last_failure();
    screen want = screen::startup();
    want.pic(1, 1, 15);
    want.pic(3, 1, 15);
    EXPECT_EQ(want.differences(read_file(dir + "/after")), "");
    EXPECT_EQ(read_file(dir + "/redo"), read_file(dir + "/after"));
}

// Ctrl+Z and Ctrl+Y typed in the middle of a stroke wait for the release: the stroke stays one
// change, so the undo takes all of it and the redo gives all of it back.
TEST(History, KeysInTheMiddleOfAStrokeWaitForTheRelease) {
    const std::string dir = testsupport::temp_dir();
    const std::string stroke = settle + "move " + at_cell(1, 1) + "\ndown\nmove " + at_cell(2, 1) +
                               "\n" + undo + "move " + at_cell(3, 1) + "\nup\n";
    const std::string again = settle + "move " + at_cell(1, 3) + "\ndown\nmove " + at_cell(2, 3) +
                              "\n" + redo + "move " + at_cell(3, 3) + "\nup\n";
    ASSERT_EQ(run(click_cell(5, 5) + stroke + dump(dir + "/undone") + undo + again +
                  dump(dir + "/redone")),
              0)
        << testsupport::last_failure();
    screen want = screen::startup();
    want.pic(5, 5, 15);
    EXPECT_EQ(want.differences(read_file(dir + "/undone")), "");
    // The second stroke came after an undo: it drops the redo step, so its Ctrl+Y, run once the
    // stroke is over, has nothing to give back.
    screen redone = screen::startup();
    for (int i = 1; i <= 3; ++i)
        redone.pic(i, 3, 15);
    EXPECT_EQ(redone.differences(read_file(dir + "/redone")), "");
}

// Saving is no change, and it keeps what can be undone.
TEST(History, SavingKeepsTheHistory) {
    const std::string dir = testsupport::temp_dir();
    const std::string script =
        (click_cell(1, 1) + choose_item("Save as...") + answer(dir + "/one.pic") + undo);
    ASSERT_EQ(run(script), 0) << testsupport::last_failure();
    EXPECT_EQ(screen::startup().differences(testsupport::framebuffer_copy()), "");
    EXPECT_EQ(read_file(dir + "/one.pic"), (std::vector<uint8_t>{1, 1, 15}));
}

// With --classic the two keys are dropped as they always were.
TEST(History, ClassicModeDropsTheKeys) {
    const std::string script =
        (click_cell(1, 1) + click_cell(2, 1) + undo + undo + click_cell(4, 1) + undo + redo);
    ASSERT_EQ(run(script, [] { muralo::classic_mode = true; }), 0) << testsupport::last_failure();
    screen want = screen::startup(15, true);
    want.pic(1, 1, 15);
    want.pic(2, 1, 15);
    want.pic(4, 1, 15);
    EXPECT_EQ(want.differences(testsupport::framebuffer_copy()), "");
}

} // namespace
