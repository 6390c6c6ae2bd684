// Drop-down menus: the box of a menu, what it saves and puts back, and its hit tests.
#include <string>
#include <vector>

#include <muralo/input.h>
#include <muralo/menus.h>

#include "editor/editor.h"
#include "menu_support.h"

namespace {

using namespace menutest;

// A drop-down's box: face 22, light top and left edges, dark bottom and right ones.
void box(screen& s, int x1, int y1, int x2, int y2) {
    // The order of the fills settles the corners. The dark edges come last, so the top right and
    // bottom left corners end up 18, and only the top left one stays light.
    s.fill(x1, y1, x2, y2, 22);
    s.fill(x1, y1, x1, y2, 28);
    s.fill(x1, y1, x2, y1, 28);
    s.fill(x2, y1, x2, y2, 18);
    s.fill(x1, y2, x2, y2, 18);
}

// `before` with menu 0's box open on it, its right edge at column `right`.
screen with_menu_0(const screen& before, int right) {
    screen want = before;
    box(want, 3, 6, right, 29);
    want.text(6, 9, "Open", 65);
    want.text(6, 15, "Something1", 65);
    want.text(6, 21, "SaveAll", 65);
    return want;
}

// Menu 0 has items of 4, 10 and 7 characters; menu 1, after a title of 5 with its newline, none.
class Dropdown : public menu_test {
  protected:
    void SetUp() override {
        menu_test::SetUp();
        const std::string path =
            write_file("drop.mnu", "2\nFile\n3\nOpen\nSomething1\nSaveAll\nTools\n0\n");
        ASSERT_EQ(1, muralo::load_menus(path.c_str(), &count, lengths));
        muralo::textcolour = 65;
    }
    int16_t count = 0;
    int16_t lengths[muralo::max_menus] = {};
    uint8_t undermenu[126 * 102 + 2] = {};
};

TEST_F(Dropdown, OpenDrawsTheBoxAndCloseRestoresEveryPixel) {
    const screen before = background();
    before.show();
    muralo::showmouse(1);

    muralo::showmouse(0);
    int16_t x = -1, y = -1;
    muralo::open_menu(0, lengths, undermenu, &x, &y);
    EXPECT_EQ(3, x);
    EXPECT_EQ(6, y);
    EXPECT_EQ(66, undermenu[0]);
    EXPECT_EQ(24, undermenu[1]);

    EXPECT_SCREEN_EQ(with_menu_0(before, 68), screen::current());
    muralo::showmouse(1);

    int16_t menu_open = 0;
    muralo::close_menu(undermenu, x, y, &menu_open);
    EXPECT_EQ(-1, menu_open);
    EXPECT_SCREEN_EQ(before, screen::current());
    EXPECT_TRUE(pc::mouse_visible());
}

// Item 2 a toggle that is on, item 3 one that is off: the box is two glyphs wider (a blank, then
// the ticks' column) and the tick stands only beside item 2. A load forgets the toggles.
TEST_F(Dropdown, TogglesWidenTheBoxAndATickShowsBesideEachThatIsOn) {
    const screen before = background();
    before.show();
    muralo::menu_toggles[0][2] = muralo::toggle_on;
    muralo::menu_toggles[0][3] = muralo::toggle_off;
    int16_t x = -1, y = -1;
    muralo::open_menu(0, lengths, undermenu, &x, &y);
    EXPECT_EQ(78, undermenu[0]);
    EXPECT_EQ(24, undermenu[1]);
    screen want = with_menu_0(before, 80);
    want.text(6 + 11 * 6, 15, "\xfb", 65);
    EXPECT_SCREEN_EQ(want, screen::current());

    const std::string path = write_file("again.mnu", "1\nFile\n3\nOpen\nSomething1\nSaveAll\n");
    ASSERT_EQ(1, muralo::load_menus(path.c_str(), &count, lengths));
    before.show();
    muralo::open_menu(0, lengths, undermenu, &x, &y);
    EXPECT_EQ(66, undermenu[0]);
}

TEST_F(Dropdown, MenuWithoutItemsIsAnEmptyFrameUnderItsTitle) {
    const screen before = background();
    before.show();
    int16_t x = -1, y = -1;
    muralo::open_menu(1, lengths, undermenu, &x, &y);
    EXPECT_EQ(33, x);
    EXPECT_EQ(6, y);
    screen want = before;
    // With no items, only the 6 pixels of frame remain each way: 33 to 38 and 6 to 11.
    box(want, 33, 6, 38, 11);
    EXPECT_SCREEN_EQ(want, screen::current());
    for (int row = 0; row < 20; ++row)
        EXPECT_EQ(0, muralo::current_option(row, 6, 0));

    int16_t menu_open = 1;
    muralo::close_menu(undermenu, x, y, &menu_open);
    EXPECT_SCREEN_EQ(before, screen::current());
}

TEST_F(Dropdown, ItemUnderARow) {
    struct rows {
        int first, last, item;
    };
    // Item n covers six rows from 9 + 6 * (n - 1), so row 20 gives (20 - 9) / 6 + 1 = 2. Row 8
    // needs a test of its own, because integer division would truncate (8 - 9) / 6 to 0 and report
    // item 1. The frame rows and everything below the box give 0.
    const std::vector<rows> cases = {
        {0, 8, 0}, {9, 14, 1}, {15, 20, 2}, {21, 26, 3}, {27, 29, 0}, {30, 199, 0},
    };
    for (const rows& r : cases)
        for (int row = r.first; row <= r.last; ++row)
            EXPECT_EQ(r.item, muralo::current_option(row, 6, 3)) << "row " << row;
}

TEST_F(Dropdown, PointInsideTheOpenBox) {
    struct point {
        int x, y, want;
    };
    // Both edges belong to the box: x runs from 3 to 3 + 66 - 1 = 68 and y from 6 to 6 + 24 - 1 =
    // 29. The refused points lie one pixel past each side, plus one with negative coordinates.
    const std::vector<point> cases = {
        {3, 6, 1},  {68, 29, 1}, {68, 6, 1}, {3, 29, 1},  {40, 20, 1},
        {2, 10, 0}, {69, 10, 0}, {10, 5, 0}, {10, 30, 0}, {-1, -1, 0},
    };
    for (const point& p : cases)
        EXPECT_EQ(p.want, muralo::on_open_menu(p.x, p.y, 3, 6, 66, 24))
            << "(" << p.x << ", " << p.y << ")";
}

} // namespace
