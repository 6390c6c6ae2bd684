// Whole editor sessions through the menus and dialog boxes: every menu opened and closed over a
// drawn picture, switching menus, a press in the grid that closes a menu and draws, and the
// text entry box (a key held in it repeating) and value adjuster driven by the real program.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/editor.h"
#include "expected_screen.h"
#include "support/session.h"

namespace {

using namespace e2e;

// Bottom right: neither bar, grid nor panel, so a press there only closes an open menu.
const std::string click_nowhere = click(310, 190);

// A drawing in the top rows of the grid, where the menus hang, in four colours.
const std::string drawing = click(226, 7) + click_cell(1, 0) + click_cell(5, 1) + click(241, 12) +
                            click_cell(10, 2) + click_cell(15, 0) + click(271, 37) +
                            click_cell(20, 1) + click_cell(23, 4);

class MenusDialogs : public ::testing::Test {
  protected:
    std::string dir = testsupport::temp_dir();
    int dumps = 0;

    // A dump once the program is back in a waiting loop; returns its file.
    std::string dump(std::string* script) {
        const std::string path = dir + "/dump" + std::to_string(dumps++) + ".bin";
        *script += e2e::dump(path);
        return path;
    }
};

// The screen `before` with menu n open on it.
std::vector<uint8_t> with_menu_open(const std::vector<uint8_t>& before, int n) {
    screen s(before);
    s.open_menu(n);
    return s.px;
}

std::string differences(const std::vector<uint8_t>& want, const std::vector<uint8_t>& got) {
    return testsupport::differences(got, want);
}

TEST_F(MenusDialogs, EveryMenuOpensOverThePictureAndClosesWithoutTrace) {
    const int count = static_cast<int>(menu_file().size());
    ASSERT_EQ(5, count);
    std::string script = drawing;
    const std::string before = dump(&script);
    std::vector<std::string> opened, closed;
    for (int n = 0; n < count; ++n) {
        script += click_title(n);
        opened.push_back(dump(&script));
        script += click_nowhere;
        closed.push_back(dump(&script));
    }
    ASSERT_EQ(0, run(script)) << testsupport::last_failure();

    const std::vector<uint8_t> start = dump_screen(before);
    EXPECT_NE(0, start[(95 + 4) * 320 + 220 + 23]) << "the drawing is in the picture area";
    for (int n = 0; n < count; ++n) {
        SCOPED_TRACE(testing::Message() << "menu " << n);
        EXPECT_EQ("", differences(with_menu_open(start, n), dump_screen(opened[n])));
        EXPECT_EQ("", differences(start, dump_screen(closed[n])));
    }
}

TEST_F(MenusDialogs, PressOnAnotherTitleSwitchesMenusAndOnItsOwnKeepsItOpen) {
    std::string script = drawing;
    const std::string before = dump(&script);
    script += click_title(1);
    script += click_title(3);
    const std::string switched = dump(&script);
    script += click_title(3);
    const std::string again = dump(&script);
    script += click_nowhere;
    const std::string closed = dump(&script);
    ASSERT_EQ(0, run(script)) << testsupport::last_failure();

    const std::vector<uint8_t> start = dump_screen(before);
    EXPECT_EQ("", differences(with_menu_open(start, 3), dump_screen(switched)));
    EXPECT_EQ("", differences(dump_screen(switched), dump_screen(again)));
    EXPECT_EQ("", differences(start, dump_screen(closed)));
}

TEST_F(MenusDialogs, PressInTheGridClosesTheMenuAndDrawsInTheSamePress) {
    std::string script = drawing;
    const std::string before = dump(&script);
    script += click_title(0);
    script += click_cell(15, 10);
    const std::string after = dump(&script);
    ASSERT_EQ(0, run(script)) << testsupport::last_failure();

    // The last colour picked is 106 (panel row 6, column 10) and the tool is the pencil.
    EXPECT_EQ(106, muralo::colour);
    screen s(dump_screen(before));
    s.pic(15, 10, 106);
    EXPECT_EQ("", s.differences(dump_screen(after)));
}

TEST_F(MenusDialogs, TextEntryEditsTheNameThatSaveAsUses) {
    std::string script = drawing;
    const std::string before = dump(&script);
    // "Save as..." is item 4 of the first menu.
    script += click_title(0) + click_item(0, 4);
    // A name longer than the field: it scrolls; then Home, End, Left and Backspace edit it.
    const std::string name = dir + "/a-rather-long-picture-name.pic";
    script += "type " + dir + "/a-rather-long-picturXe-name.pic\n";
    for (int i = 0; i < 10; ++i)
        script += "key left\n";
    script += "key backspace\nkey home\nkey end\n";
    const std::string typing = dump(&script);
    script += "key enter\n";
    const std::string after = dump(&script);
    ASSERT_EQ(0, run(script)) << testsupport::last_failure();

    EXPECT_TRUE(std::filesystem::exists(name)) << name;
    EXPECT_STREQ(name.c_str(), muralo::picname);
    const std::vector<uint8_t> shown = dump_screen(typing);
    // The box stands at (61, 82)-(258, 117): light top-left, dark bottom-right.
    EXPECT_EQ(22, shown[82 * 320 + 61]);
    EXPECT_EQ(18, shown[117 * 320 + 258]);
    // End shows the last 30 characters from (70, 98), with the bar caret just after them.
    screen field(shown);
    field.label(70, 98, name.substr(name.size() - 30), 15, true);
    field.fill(250, 98, 250, 103, 14);
    EXPECT_EQ("", field.differences(shown));
    EXPECT_EQ("", differences(dump_screen(before), dump_screen(after)));
}

TEST_F(MenusDialogs, AKeyHeldInTheTextEntryRepeatsAtTheKeyboardsRate) {
    std::string script = click_cell(1, 1) + click_title(0) + click_item(0, 4);
    script += "type " + dir + "/\n";
    script += "hold x 1000\n";
    script += "type .pic\nkey enter\n";
    ASSERT_EQ(0, run(script)) << testsupport::last_failure();
    // The keyboard as it comes on: the press, then a repeat 500 ms later and every 22/240 s
    // after that while the key is down.
    int typed = 1;
    for (double ms = 500; ms <= 1000; ms += 1000.0 * 22 / 240)
        ++typed;
    const std::string name = dir + "/" + std::string(static_cast<size_t>(typed), 'x') + ".pic";
    EXPECT_STREQ(name.c_str(), muralo::picname);
    EXPECT_TRUE(std::filesystem::exists(name)) << name;
}

TEST_F(MenusDialogs, ValueAdjusterFollowsTheMouseWhileAButtonIsHeld) {
    // "Grid Colour" is item 2 of the last menu.
    const int item_x = title_x(3) + 5, item_y = 6 + 3 + 6 + 2;
    std::string script =
        click_title(3) + "move " + std::to_string(item_x) + " " + std::to_string(item_y) + "\n";
    // The driver's counters hold all the travel from the start position (320, 100) in driver
    // units; taken back here, the box's first read finds no motion.
    script += "motion " + std::to_string(320 - 2 * item_x) + " " + std::to_string(100 - item_y) +
              "\ndown\nup\n";
    const std::string opened = dump(&script);
    script += "down\nmotion 11 0\nwait 200\nmotion 0 -11\nwait 200\nmotion 11 0\n";
    const std::string held = dump(&script);
    script += "up\n";
    const std::string after = dump(&script);
    ASSERT_EQ(0, run(script)) << testsupport::last_failure();

    EXPECT_EQ(11, muralo::gridcolour);
    // The number sits at (148, 98) in the well: "8" when the box opened, "11" while held.
    auto number_cell = [](const std::vector<uint8_t>& px, int cell) {
        std::vector<uint8_t> out;
        for (int y = 98; y < 104; ++y)
            for (int x = 148 + 6 * cell; x < 154 + 6 * cell; ++x)
                out.push_back(px[y * 320 + x]);
        return out;
    };
    auto glyph_cell = [&](char c) {
        screen s;
        s.label(148, 98, std::string(1, c), 15, true);
        return number_cell(s.px, 0);
    };
    const std::vector<uint8_t> open_frame = dump_screen(opened), held_frame = dump_screen(held);
    EXPECT_EQ(glyph_cell('8'), number_cell(open_frame, 0));
    EXPECT_EQ(glyph_cell('1'), number_cell(held_frame, 0));
    EXPECT_EQ(glyph_cell('1'), number_cell(held_frame, 1));
    // The grid is drawn again in the colour dialled.
    EXPECT_EQ(11, dump_screen(after)[15 * 320 + 5]);
}

} // namespace
