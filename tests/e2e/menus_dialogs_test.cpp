// Whole editor sessions through the menus and dialog boxes: every menu opened and closed over a
// drawn picture, switching menus, a press in the grid that closes a menu and draws, and the
// text entry box and value adjuster driven by the real program.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/editor.h"
#include "editor_screens.h"
#include "input/input.h"
#include "menus/menus.h"
#include "pc/pc.h"
#include "support/session.h"
#include "text/text.h"

namespace {

struct menufile {
    int16_t count = 0;
    int16_t lengths[4] = {};
    int title_x[4] = {}; // where title n's text begins on the bar
};

menufile read_menu_file() {
    menufile f;
    EXPECT_EQ(1, muralo::load_menus(MURALO_BUILD_DIR "/MURALO.MNU", &f.count, f.lengths))
        << muralo::menu_error;
    int x = 3;
    for (int n = 0; n < f.count; ++n) {
        f.title_x[n] = x;
        x += 6 * static_cast<int>(std::strlen(reinterpret_cast<const char*>(muralo::menu[n][0])));
    }
    return f;
}

std::string click(int x, int y) {
    return "click " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

std::string click_title(const menufile& f, int n) {
    return click(f.title_x[n] + 2, 5);
}

// Bottom right: neither bar, grid nor panel, so a press there only closes an open menu.
const std::string click_nowhere = click(310, 190);

// A drawing in the top rows of the grid, where the menus hang, in four colours.
const std::string drawing =
    click(226, 7) + "click " + e2e::at_cell(1, 0) + "\n" + "click " + e2e::at_cell(5, 1) + "\n" +
    click(241, 12) + "click " + e2e::at_cell(10, 2) + "\n" + "click " + e2e::at_cell(15, 0) + "\n" +
    click(271, 37) + "click " + e2e::at_cell(20, 1) + "\n" + "click " + e2e::at_cell(23, 4) + "\n";

class menus_dialogs : public ::testing::Test {
  protected:
    std::string dir = testsupport::temp_dir();
    int dumps = 0;

    // A dump once the program is back in a waiting loop; returns its file.
    std::string dump(std::string* script) {
        const std::string path = dir + "/dump" + std::to_string(dumps++) + ".bin";
        *script += "wait 2000\ndump " + path + "\n";
        return path;
    }
    std::vector<uint8_t> frame(const std::string& path) {
        std::vector<uint8_t> bytes = testsupport::read_file(path);
        EXPECT_EQ(64000u + 768u, bytes.size()) << path;
        bytes.resize(64000);
        return bytes;
    }
    int run(const std::string& script) {
        return testsupport::run_session(e2e::paced(script) + "wait 2000\n");
    }
};

// The screen `before` with menu n opened on it by the menu code itself.
std::vector<uint8_t> with_menu_open(const std::vector<uint8_t>& before, int16_t n) {
    pc::set_host(nullptr);
    pc::reset();
    muralo::initscrn(19);
    EXPECT_EQ(1, muralo::load_font(MURALO_BUILD_DIR "/6X6.BLF"));
    menufile f = read_menu_file();
    std::memcpy(muralo::vmem, before.data(), 64000);
    static uint8_t undermenu[126 * 102 + 2];
    int16_t x = 0, y = 0;
    muralo::open_menu(n, f.lengths, undermenu, &x, &y);
    muralo::unload_font();
    return std::vector<uint8_t>(pc::framebuffer(), pc::framebuffer() + 64000);
}

std::string differences(const std::vector<uint8_t>& want, const std::vector<uint8_t>& got) {
    return testsupport::differences(got, want);
}

TEST_F(menus_dialogs, EveryMenuOpensOverThePictureAndClosesWithoutTrace) {
    const menufile f = read_menu_file();
    ASSERT_EQ(4, f.count);
    std::string script = drawing;
    const std::string before = dump(&script);
    std::vector<std::string> opened, closed;
    for (int n = 0; n < f.count; ++n) {
        script += click_title(f, n);
        opened.push_back(dump(&script));
        script += click_nowhere;
        closed.push_back(dump(&script));
    }
    ASSERT_EQ(0, run(script)) << testsupport::last_failure();

    const std::vector<uint8_t> start = frame(before);
    EXPECT_NE(0, start[(95 + 4) * 320 + 220 + 23]) << "the drawing is in the picture area";
    for (int16_t n = 0; n < f.count; ++n) {
        SCOPED_TRACE(testing::Message() << "menu " << n);
        EXPECT_EQ("", differences(with_menu_open(start, n), frame(opened[n])));
        EXPECT_EQ("", differences(start, frame(closed[n])));
    }
}

TEST_F(menus_dialogs, PressOnAnotherTitleSwitchesMenusAndOnItsOwnKeepsItOpen) {
    const menufile f = read_menu_file();
    std::string script = drawing;
    const std::string before = dump(&script);
    script += click_title(f, 1);
    script += click_title(f, 3);
    const std::string switched = dump(&script);
    script += click_title(f, 3);
    const std::string again = dump(&script);
    script += click_nowhere;
    const std::string closed = dump(&script);
    ASSERT_EQ(0, run(script)) << testsupport::last_failure();

    const std::vector<uint8_t> start = frame(before);
    EXPECT_EQ("", differences(with_menu_open(start, 3), frame(switched)));
    EXPECT_EQ("", differences(frame(switched), frame(again)));
    EXPECT_EQ("", differences(start, frame(closed)));
}

TEST_F(menus_dialogs, PressInTheGridClosesTheMenuAndDrawsInTheSamePress) {
    const menufile f = read_menu_file();
    std::string script = drawing;
    const std::string before = dump(&script);
    script += click_title(f, 0);
    script += "click " + e2e::at_cell(15, 10) + "\n";
    const std::string after = dump(&script);
    ASSERT_EQ(0, run(script)) << testsupport::last_failure();

    // The last colour picked is 106 (panel row 6, column 10) and the tool is the pencil.
    EXPECT_EQ(106, muralo::colour);
    e2e::screen s;
    s.px = frame(before);
    s.pic(15, 10, 106);
    EXPECT_EQ("", s.differences(frame(after)));
}

TEST_F(menus_dialogs, TextEntryEditsTheNameThatSaveAsUses) {
    const menufile f = read_menu_file();
    std::string script = drawing;
    const std::string before = dump(&script);
    // "Save as..." is item 4 of the first menu.
    script += click_title(f, 0) + click(f.title_x[0] + 5, 6 + 3 + 3 * 6 + 2);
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
    const std::vector<uint8_t> shown = frame(typing);
    // The box stands at (61, 82)-(258, 117): light top-left, dark bottom-right.
    EXPECT_EQ(22, shown[82 * 320 + 61]);
    EXPECT_EQ(18, shown[117 * 320 + 258]);
    // End shows the last 30 characters, with the bar caret just after them.
    e2e::screen field;
    field.px = shown;
    const std::string tail = name.substr(name.size() - 30);
    pc::set_host(nullptr);
    pc::reset();
    muralo::initscrn(19);
    ASSERT_EQ(1, muralo::load_font(MURALO_BUILD_DIR "/6X6.BLF"));
    std::memcpy(muralo::vmem, shown.data(), 64000);
    muralo::drawtext(70, 98, tail.c_str(), 15, 0);
    muralo::box(250, 98, 250, 103, 14, 0);
    muralo::unload_font();
    EXPECT_EQ(
        "", field.differences(std::vector<uint8_t>(pc::framebuffer(), pc::framebuffer() + 64000)));
    EXPECT_EQ("", differences(frame(before), frame(after)));
}

TEST_F(menus_dialogs, ValueAdjusterFollowsTheMouseWhileAButtonIsHeld) {
    const menufile f = read_menu_file();
    // "Grid Colour" is item 2 of the last menu.
    const int item_x = f.title_x[3] + 5, item_y = 6 + 3 + 6 + 2;
    std::string script =
        click_title(f, 3) + "move " + std::to_string(item_x) + " " + std::to_string(item_y) + "\n";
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
    auto glyph_cell = [](char c) {
        std::vector<uint8_t> out;
        pc::set_host(nullptr);
        pc::reset();
        muralo::initscrn(19);
        EXPECT_EQ(1, muralo::load_font(MURALO_BUILD_DIR "/6X6.BLF"));
        const char s[2] = {c, 0};
        muralo::drawtext(148, 98, s, 15, 0);
        muralo::unload_font();
        for (int y = 98; y < 104; ++y)
            for (int x = 148; x < 154; ++x)
                out.push_back(pc::framebuffer()[y * 320 + x]);
        return out;
    };
    const std::vector<uint8_t> open_frame = frame(opened), held_frame = frame(held);
    EXPECT_EQ(glyph_cell('8'), number_cell(open_frame, 0));
    EXPECT_EQ(glyph_cell('1'), number_cell(held_frame, 0));
    EXPECT_EQ(glyph_cell('1'), number_cell(held_frame, 1));
    // The grid is drawn again in the colour dialled.
    EXPECT_EQ(11, frame(after)[15 * 320 + 5]);
}

} // namespace
