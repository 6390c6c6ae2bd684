// Whole editor sessions that choose the menu commands from the real menus by pointer presses:
// tools, the grid's size, lines and colour, the airbrush, the highlight direction, palettes and
// starting anew.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "expected_screen.h"
#include "support/case_names.h"
#include "support/session.h"

namespace {

using namespace e2e;
using testsupport::write_file;

// Joins n copies of a script line. The line must bring its own newline, since nothing is put
// between the copies; n of 0 gives an empty string, which adds nothing to a script.
std::string repeat(const std::string& line, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += line;
    return out;
}

// Named by the item's label.
struct tool_case : testsupport::named_case {
    // The value drawmode must hold once the session has ended.
    muralo::drawmodetype mode;
};

class ToolLabel : public ::testing::TestWithParam<tool_case> {};

// The empty session gives the screen to compare with, so the menu that opened and closed twice
// must have put back the pixels it covered.
TEST_P(ToolLabel, SelectsItsToolAndDrawsNothing) {
    const std::vector<uint8_t> start = session_screen("");
    // Another tool first, so that the label has something to change.
    const std::string other = GetParam().mode == muralo::LINE ? "Spill" : "Line";
    // A fresh session starts with PENCIL, as the exit test below expects, so the Pencil case would
    // pass with a dead label if Line were not chosen before it.
    const std::vector<uint8_t> end =
        session_screen(choose_item(other) + choose_item(GetParam().name));
    EXPECT_EQ(muralo::drawmode, GetParam().mode);
    EXPECT_EQ(differences(end, start), "");
}

// The text in the inner braces is also what choose_item looks up, so it must match the menu file
// letter for letter; a label that is not there is reported as a test failure.
INSTANTIATE_TEST_SUITE_P(Menus, ToolLabel,
                         ::testing::Values(tool_case{{"Pencil"}, muralo::PENCIL},
                                           tool_case{{"Spill"}, muralo::SPILL},
                                           tool_case{{"Line"}, muralo::LINE},
                                           tool_case{{"Full Circle"}, muralo::CIRCLE_FULL},
                                           tool_case{{"Full Box"}, muralo::BOX_FULL},
                                           tool_case{{"Empty Box"}, muralo::BOX_EMPTY},
                                           tool_case{{"Airbrush"}, muralo::AIRBRUSH},
                                           tool_case{{"Paintbrush"}, muralo::PAINTBRUSH},
                                           tool_case{{"Replace"}, muralo::REPLACE},
                                           tool_case{{"Envelop"}, muralo::ENVELOP}),
                         testsupport::by_name());

TEST(ExitCommand, EndsTheProgramBeforeTheNextLine) {
    // The presses for Line are still in the script when Exit takes effect. If they were obeyed,
    // drawmode would end as LINE instead of the PENCIL the session started with.
    EXPECT_EQ(testsupport::run_session(choose_item("Exit") + choose_item("Line")), 0)
        << testsupport::last_failure();
    EXPECT_EQ(muralo::done, 1);
    EXPECT_EQ(muralo::drawmode, muralo::PENCIL);
}

// Named by the script line that answers.
struct highlight_case : testsupport::named_case {
    // The code the answer must store: 1 for down, 2 for left, 3 for right. K is 0x4B, the scan
    // code of the left arrow, and M is 0x4D, that of the right arrow, so each letter shares its
    // arrow's number.
    int8_t direction;
};

class HighlightQuestion : public ::testing::TestWithParam<highlight_case> {};

TEST_P(HighlightQuestion, SetsTheToolAndTheDirectionAnswered) {
    const std::string dir = testsupport::temp_dir();
    const std::vector<uint8_t> start = session_screen("");
    // The dump stands before the answer because the box has to be on the screen when it is taken.
    // The case's name is itself the script line that answers, so a new case needs a name the
    // script can run.
    const std::vector<uint8_t> end =
        session_screen(choose_item("Highlight") + dump(dir + "/box") + GetParam().name + "\n");
    // The buttons are labelled with the font's arrows: up, down, left, right.
    EXPECT_EQ(
        differences(dump_screen(dir + "/box"), with_choice_box(start, "Please choose a direction:",
                                                               {"\x18", "\x19", "\x1b", "\x1a"})),
        "");
    EXPECT_EQ(muralo::drawmode, muralo::HIGHLIGHT);
    EXPECT_EQ(muralo::highlight_direction, GetParam().direction);
    EXPECT_EQ(differences(end, start), "");
}

// The arrows and the capital letters with the same codes.
INSTANTIATE_TEST_SUITE_P(Menus, HighlightQuestion,
                         ::testing::Values(highlight_case{{"key left"}, 2},
                                           highlight_case{{"key right"}, 3},
                                           highlight_case{{"key down"}, 1},
                                           highlight_case{{"type K"}, 2},
                                           highlight_case{{"type M"}, 3}),
                         testsupport::by_name());

TEST(ShowGrid, HidesTheLinesThenBringsTheScreenBackByteForByte) {
    const std::string dir = testsupport::temp_dir();
    // Cells (0, 0) and (23, 19) are opposite corners of the 24 x 20 grid, so a slip at either edge
    // of the redraw shows up.
    const std::string drawn = pick_colour(5) + click_cell(0, 0) + click_cell(3, 2) +
                              pick_colour(200) + click_cell(23, 19);
    // Dump a is taken with the lines on and dump b with them off; the final state is read from the
    // framebuffer after the session.
    session_screen(drawn + dump(dir + "/a") + choose_item("Show Grid") + dump(dir + "/b") +
                   choose_item("Show Grid"));
    EXPECT_EQ(muralo::grid_showing, 1);
    const std::vector<uint8_t> before = dump_screen(dir + "/a");
    const std::vector<uint8_t> hidden = dump_screen(dir + "/b");
    // Cell (3, 2) is stored at (220 + 3, 95 + 2) in the picture area. This proves that the clicks
    // painted something, as the comparisons below would also agree on an empty picture.
    EXPECT_EQ(before[97 * 320 + 223], 5);
    // Without lines a cell is filled one pixel further right and down: cell 0 covers columns 6 to
    // 13 instead of 6 to 12, and a frame outside the cells remains.
    EXPECT_EQ(differences(hidden, expected_grid(before, {24, 20, 8, 8, false})), "");
    EXPECT_EQ(differences(testsupport::framebuffer_copy(), before), "");
}

// The value boxes dial with the mouse, and the driver's motion counters are not cleared when a
// box opens: the pointer's travel up to the menu item, more than 10 upwards, is read by the first
// box's first pass as one step up.
TEST(GridColour, RedrawsTheGridInTheColourDialled) {
    const std::vector<uint8_t> start = session_screen("");
    const std::vector<uint8_t> end =
        session_screen(choose_item("Grid Colour") + repeat("key up\n", 3) + "key enter\n");
    // The dial opens at 8, the pointer's travel adds one step and the three keys add three: 8 + 1
    // + 3 = 12.
    EXPECT_EQ(muralo::gridcolour, 12);
    EXPECT_EQ(differences(end, expected_grid(start, {24, 20, 8, 12, true})), "");
}

// The dial has moved off 8 by the time Esc comes, so this shows that the dialled value is dropped.
TEST(GridColour, EscKeepsTheColourAndTheScreen) {
    const std::vector<uint8_t> start = session_screen("");
    const std::vector<uint8_t> end =
        session_screen(choose_item("Grid Colour") + repeat("key up\n", 3) + "key esc\n");
    EXPECT_EQ(muralo::gridcolour, 8);
    EXPECT_EQ(differences(end, start), "");
}

// Both values start at 10. The first box also gets the step from the pointer's travel, so two keys
// give 10 + 1 + 2 = 13; the second box does not, so one key down gives 9. The second session
// starts from 10 again, and Esc in its first box must still lead to the second box.
TEST(AirSpeed, AsksSpeedThenSpreadEvenAfterEsc) {
    session_screen(choose_item("Air Speed") + repeat("key up\n", 2) + "key enter\n" +
                   "key down\nkey enter\n");
    EXPECT_EQ(muralo::airbrush_rate, 13);
    EXPECT_EQ(muralo::airbrush_range, 9);
    session_screen(choose_item("Air Speed") + "key up\nkey esc\n" + "key down\nkey enter\n");
    EXPECT_EQ(muralo::airbrush_rate, 10);
    EXPECT_EQ(muralo::airbrush_range, 9);
}

// Answers both questions in turn. An empty size sends Enter alone, because a type line needs text.
// When the size is refused a message is left open, and the caller has to close it.
std::string resize(const std::string& x, const std::string& y) {
    auto answer = [](const std::string& text) {
        return (text.empty() ? "" : "type " + text + "\n") + "key enter\n";
    };
    return choose_item("Resize Grid") + answer(x) + answer(y);
}

TEST(ResizeGrid, TakesBothSizesAndTheScaleRuleAndKeepsThePictureArea) {
    // Cell (2, 1) lies inside the coming 10 x 12 grid and cell (20, 15) outside it, so both the
    // shown and the hidden part of the picture are checked.
    const std::string pixels =
        pick_colour(5) + click_cell(2, 1) + pick_colour(9) + click_cell(20, 15);
    const std::vector<uint8_t> start = session_screen(pixels);
    // 213 / 10 = 21 and 184 / 12 = 15: the height decides.
    const std::vector<uint8_t> end = session_screen(pixels + resize("10", "12"));
    EXPECT_EQ(muralo::xgridsize, 10);
    EXPECT_EQ(muralo::ygridsize, 12);
    EXPECT_EQ(muralo::scale, 15);
    EXPECT_EQ(differences(end, expected_grid(start, {10, 12, 15, 8, true})), "");
    // The pixel outside the smaller grid stays in the picture area, and a larger grid shows it.
    EXPECT_EQ(end[110 * 320 + 240], 9);
    // For 24 x 20 the rule gives the smaller of 213 / 24 = 8 and 184 / 20 = 9, the scale a session
    // starts with, so the whole screen must match the start.
    const std::vector<uint8_t> back =
        session_screen(pixels + resize("10", "12") + resize("24", "20"));
    EXPECT_EQ(differences(back, start), "");
}

TEST(ResizeGrid, DrawsTheNewGridInColour8AfterGridColour) {
    const std::string dir = testsupport::temp_dir();
    const std::vector<uint8_t> start = session_screen("");
    // 31 keys and the step from the pointer's travel take the colour from 8 to 40. For 30 x 30 the
    // scale is the smaller of 213 / 30 = 7 and 184 / 30 = 6.
    const std::vector<uint8_t> end =
        session_screen(choose_item("Grid Colour") + repeat("key up\n", 31) + "key enter\n" +
                       dump(dir + "/coloured") + resize("30", "30"));
    EXPECT_EQ(differences(dump_screen(dir + "/coloured"), expected_grid(start, {24, 20, 8, 40})),
              "");
    EXPECT_EQ(muralo::gridcolour, 8);
    EXPECT_EQ(muralo::scale, 6);
    EXPECT_EQ(differences(end, expected_grid(start, {30, 30, 6, 8, true})), "");
}

struct bad_size : testsupport::named_case {
    // Sizes are kept as text so that a case can type letters, a minus sign or, with an empty
    // string, nothing at all.
    const char* x;
    const char* y;
};

class ResizeRefused : public ::testing::TestWithParam<bad_size> {};

TEST_P(ResizeRefused, AfterBothQuestionsSaysSoAndChangesNothing) {
    const std::string dir = testsupport::temp_dir();
    const std::vector<uint8_t> start = session_screen("");
    // The dump comes after both answers and before the Enter that closes the message, so it
    // catches the box on an otherwise unchanged screen.
    const std::vector<uint8_t> end =
        session_screen(resize(GetParam().x, GetParam().y) + dump(dir + "/box") + "key enter\n");
    EXPECT_EQ(differences(dump_screen(dir + "/box"),
                          with_message_box(start, "Grid size exceeds range (1-100)")),
              "");
    EXPECT_EQ(differences(end, start), "");
    EXPECT_EQ(muralo::xgridsize, 24);
    EXPECT_EQ(muralo::ygridsize, 20);
    EXPECT_EQ(muralo::scale, 8);
}

// 0 and 101 are the nearest values outside the range at each end. Each case has one bad size
// beside a valid 10, so either one alone must be enough to refuse.
INSTANTIATE_TEST_SUITE_P(Menus, ResizeRefused,
                         ::testing::Values(bad_size{{"width 0"}, "0", "10"},
                                           bad_size{{"width 101"}, "101", "10"},
                                           bad_size{{"height 101"}, "10", "101"},
                                           bad_size{{"width not a number"}, "abc", "10"},
                                           bad_size{{"width empty"}, "", "10"},
                                           bad_size{{"height empty"}, "10", ""},
                                           bad_size{{"width negative"}, "-5", "10"}),
                         testsupport::by_name());

TEST(OptimizeGrid, CropsToTheNonZeroPixelsAndTakesTheLargestScale) {
    const std::string pixels = pick_colour(5) + click_cell(0, 0) + click_cell(4, 2);
    const std::vector<uint8_t> start = session_screen(pixels);
    const std::vector<uint8_t> end = session_screen(pixels + choose_item("Optimize Grid"));
    EXPECT_EQ(muralo::xgridsize, 5);
    EXPECT_EQ(muralo::ygridsize, 3);
    // The smaller of 213 / 5 = 42 and 184 / 3 = 61.
    EXPECT_EQ(muralo::scale, 42);
    // The start screen can serve as the model because the contents already touch the corner, so
    // cropping moves no pixel.
    EXPECT_EQ(differences(end, expected_grid(start, {5, 3, 42, 8, true})), "");
}

TEST(OptimizeGrid, MovesContentsAwayFromTheCornerToIt) {
    const std::string pixels =
        pick_colour(5) + click_cell(3, 4) + pick_colour(9) + click_cell(6, 5) + click_cell(4, 5);
    const std::vector<uint8_t> end = session_screen(pixels + choose_item("Optimize Grid"));
    // The painted cells span columns 3 to 6 and rows 4 to 5, which makes 4 x 2; the scale is then
    // the smaller of 213 / 4 = 53 and 184 / 2 = 92.
    EXPECT_EQ(muralo::xgridsize, 4);
    EXPECT_EQ(muralo::ygridsize, 2);
    EXPECT_EQ(muralo::scale, 53);
    // The box (223, 99)-(226, 100) now starts at the corner, and nothing is left where it was.
    const std::vector<uint8_t> moved = picture_of(
        4, 2, [](int i, int j) { return j == 0 ? (i == 0 ? 5 : 0) : (i == 1 || i == 3 ? 9 : 0); });
    EXPECT_EQ(picture_area_differences(end, moved), "");
    // This check takes its cell colours from the end screen itself, so it relies on the one above
    // to prove that the picture area is right.
    EXPECT_EQ(grid_differences(end, {4, 2, 53, 8, true}), "");
}

// With no pixel other than 0 there is no box to crop to, so size and scale must stay.
TEST(OptimizeGrid, LeavesAnEmptyPictureAlone) {
    const std::vector<uint8_t> start = session_screen("");
    const std::vector<uint8_t> end = session_screen(choose_item("Optimize Grid"));
    EXPECT_EQ(muralo::xgridsize, 24);
    EXPECT_EQ(muralo::ygridsize, 20);
    EXPECT_EQ(differences(end, start), "");
}

TEST(NewCommand, ClearsThePictureAndTheNameAndKeepsSizeAndColour) {
    // The picked colour outlives New, so the screen to compare with comes from a session that
    // picked it too, with nothing painted.
    const std::vector<uint8_t> picked = session_screen(pick_colour(5));
    // After the resize to 10 x 10 a cell is 18 pixels wide, so the click has to be told so; with
    // the default 8 it would land in cell (1, 1).
    const std::vector<uint8_t> end = session_screen(
        pick_colour(5) + click_cell(1, 1) + resize("10", "10") + click_cell(2, 3, 18) +
        choose_item("Save as...") + "type kept\nkey esc\n" + choose_item("New"));
    EXPECT_EQ(muralo::picname[0], '\0');
    EXPECT_EQ(muralo::colour, 5);
    EXPECT_EQ(muralo::scale, 18);
    EXPECT_EQ(differences(end, expected_grid(picked, {10, 10, 18, 8, true})), "");
}

TEST(LoadPalette, SetsTheColourRegistersFromA768ByteFile) {
    const std::string dir = testsupport::temp_dir();
    // Many of these bytes exceed 63, so the check of the low six bits means something: byte 9 is
    // 66 and its register must hold 2.
    std::vector<uint8_t> bytes(768);
    for (int i = 0; i < 768; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    write_file(dir + "/grey.pal", bytes);
    const std::vector<uint8_t> start = session_screen("");
    const std::vector<uint8_t> end =
        session_screen(choose_item("Load Palette") + "type " + dir + "/grey.pal\nkey enter\n");
    const std::vector<uint8_t> dac = testsupport::dac_copy();
    // Stops the test here on a wrong size, because the loop reads up to index 767.
    ASSERT_EQ(dac.size(), 768u);
    for (int i = 0; i < 768; ++i)
        ASSERT_EQ(dac[i], bytes[i] & 63) << "register byte " << i;
    // Three bytes a colour in the order red, green, blue put the green of colour 100 at 3 x 100 +
    // 1 = 301.
    EXPECT_EQ(muralo::palette.colour[100].green, bytes[301]);
    EXPECT_EQ(differences(end, start), "");
}

TEST(LoadPalette, AMissingFileSaysSoAndChangesNoColour) {
    const std::string dir = testsupport::temp_dir();
    const std::vector<uint8_t> start = session_screen("");
    const std::vector<uint8_t> standard = testsupport::dac_copy();
    session_screen(choose_item("Load Palette") + "type " + dir + "/none.pal\nkey enter\n" +
                   dump(dir + "/box") + "key enter\n");
    EXPECT_EQ(
        differences(dump_screen(dir + "/box"), with_message_box(start, "Unable to open file.")),
        "");
    EXPECT_EQ(testsupport::dac_copy(), standard);
}

TEST(LoadPalette, EscReadsNothing) {
    const std::string dir = testsupport::temp_dir();
    // The file exists and is of full size, so unchanged colours are due to Esc and not to a failed
    // read. Had it been loaded, the red of colour 0 would be 60.
    write_file(dir + "/red.pal", std::vector<uint8_t>(768, 60));
    const std::vector<uint8_t> start = session_screen("");
    const std::vector<uint8_t> standard = testsupport::dac_copy();
    const std::vector<uint8_t> end =
        session_screen(choose_item("Load Palette") + "type " + dir + "/red.pal\nkey esc\n");
    EXPECT_EQ(testsupport::dac_copy(), standard);
    EXPECT_EQ(muralo::palette.colour[0].red, 0);
    EXPECT_EQ(differences(end, start), "");
}

} // namespace
