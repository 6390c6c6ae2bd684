// The menu file: its grammar and limits, refused files, the real MURALO.MNU, and the menu bar
// drawn from the table with its hit test.
#include <map>
#include <string>
#include <vector>

#include <muralo/menus.h>

#include "editor/editor.h"
#include "editor/frames.h"
#include "menu_support.h"

namespace {

using namespace menutest;

using MenuFile = menu_test;

// Entry 0 of a menu is its title and the items start at 1. The string stops at the first zero
// byte, so this shows the text of an entry but not what may be left behind it.
std::string entry(int n, int m) {
    return reinterpret_cast<const char*>(muralo::menu[n][m]);
}

// Looks at each byte, not just the text, because remains of an older and longer entry behind the
// first zero would be invisible to entry().
bool table_is_clear() {
    for (auto& menu : muralo::menu)
        for (auto& e : menu)
            for (uint8_t b : e)
                if (b != 0) return false;
    return true;
}

TEST_F(MenuFile, GoodFilesFillTheTable) {
    struct goodcase {
        const char* name;
        std::string bytes;
        std::vector<std::vector<std::string>> menus; // title (with its newline), then items
    };
    const std::vector<goodcase> cases = {
        {"plain", "2\nFile\n2\nNew\nExit\nEdit\n0\n", {{"File\n", "New", "Exit"}, {"Edit\n"}}},
        {"CR LF ends read as one newline",
         "2\r\nFile\r\n2\r\nNew\r\nExit\r\nEdit\r\n0\r\n",
         {{"File\n", "New", "Exit"}, {"Edit\n"}}},
        {"18 characters and the newline are kept whole",
         "1\nABCDEFGHIJKLMNOPQR\n1\nabcdefghijklmnopqr\n",
         {{"ABCDEFGHIJKLMNOPQR\n", "abcdefghijklmnopqr"}}},
        {"an empty item line is an empty item", "1\nT\n2\n\nX\n", {{"T\n", "", "X"}}},
        {"counts are read as atoi reads them", "  1 menu\nT\n+1 item\nX\n", {{"T\n", "X"}}},
        {"a count that is no number is 0", "1\nT\nnone\n", {{"T\n"}}},
        {"a CR inside a line is kept", "1\nA\rB\n0\n", {{"A\rB\n"}}},
        {"nothing after the last item is read",
         "1\nT\n1\nX\nthis line is far too long to read\n",
         {{"T\n", "X"}}},
        {"no menus", "0\n", {}},
    };
    for (const goodcase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = write_file("good.mnu", c.bytes);
        int16_t count = 99;
        int16_t lengths[muralo::max_menus] = {9, 9, 9, 9, 9};
        ASSERT_EQ(1, muralo::load_menus(path.c_str(), &count, lengths));
        EXPECT_STREQ("", muralo::menu_error);
        ASSERT_EQ(static_cast<int16_t>(c.menus.size()), count);
        for (int n = 0; n < muralo::max_menus; ++n) {
            const int items = n < count ? static_cast<int>(c.menus[n].size()) - 1 : 0;
            EXPECT_EQ(items, lengths[n]) << "menu " << n;
            for (int m = 0; m <= muralo::max_items; ++m) {
                const std::string want = m <= items && n < count ? c.menus[n][m] : "";
                EXPECT_EQ(want, entry(n, m)) << "menu " << n << " entry " << m;
            }
        }
    }
}

TEST_F(MenuFile, BadFilesAreRefusedNamingFileAndLine) {
    struct badcase {
        const char* name;
        std::string bytes;
        std::string reason; // after "FILE:"
    };
    const std::string full_menu = "T\n16\n" + [] {
        std::string items;
        for (int i = 0; i < 16; ++i)
            items += "item\n";
        return items;
    }();
    const std::vector<badcase> cases = {
        {"too many menus", "6\n", "1: 6 menus, expected 0 to 5"},
        {"a negative count", "-1\n", "1: -1 menus, expected 0 to 5"},
        {"too many items", "1\nT\n17\n", "3: 17 items, expected 0 to 16"},
        {"negative items", "2\nA\n0\nB\n-3\n", "5: -3 items, expected 0 to 16"},
        {"a long item", "1\nT\n1\nabcdefghijklmnopqrs\n", "4: line longer than 18 characters"},
        {"a long title", "1\nABCDEFGHIJKLMNOPQRS\n0\n", "2: line longer than 18 characters"},
        {"a long count line", "1                  \n", "1: line longer than 18 characters"},
        {"a long CR LF line", "1\r\nT\r\n1\r\nabcdefghijklmnopqrs\r\n",
         "4: line longer than 18 characters"},
        {"ends before the items", "2\nFile\n1\nNew\n", "5: file ends early"},
        {"an empty file", "", "1: file ends early"},
        {"the last line read has no newline", "1\nFile\n1\nNew", "4: line has no newline"},
        // An item that starts with a zero byte has no newline to cut by its string length.
        {"a zero byte starts an item", std::string("1\nT\n1\n\0X\n", 9),
         "4: line holds a zero byte"},
        {"a zero byte inside a title", std::string("1\nT\0X\n0\n", 8), "2: line holds a zero byte"},
        // The sixth menu is refused even when the five before it fill the table.
        {"a full table and one more",
         "6\n" + full_menu + full_menu + full_menu + full_menu + full_menu,
         "1: 6 menus, expected 0 to 5"},
    };
    for (const badcase& c : cases) {
        SCOPED_TRACE(c.name);
        // A good load first, so that the refusal has something to clear.
        const std::string good = write_file("good.mnu", "1\nOld\n1\nItem\n");
        int16_t count = 0;
        int16_t lengths[muralo::max_menus] = {};
        ASSERT_EQ(1, muralo::load_menus(good.c_str(), &count, lengths));

        const std::string path = write_file("bad.mnu", c.bytes);
        EXPECT_EQ(0, muralo::load_menus(path.c_str(), &count, lengths));
        EXPECT_EQ(path + ":" + c.reason, muralo::menu_error);
        EXPECT_EQ(0, count);
        for (int16_t l : lengths)
            EXPECT_EQ(0, l);
        EXPECT_TRUE(table_is_clear());
    }

    const std::string missing = testsupport::temp_path("no such file.mnu");
    int16_t count = 7;
    int16_t lengths[muralo::max_menus] = {1, 2, 3, 4, 5};
    EXPECT_EQ(0, muralo::load_menus(missing.c_str(), &count, lengths));
    EXPECT_EQ(missing + ": cannot open", muralo::menu_error);
    EXPECT_EQ(0, count);
    for (int16_t l : lengths)
        EXPECT_EQ(0, l);
}

TEST_F(MenuFile, FullTableLoads) {
    std::string bytes = std::to_string(muralo::max_menus) + "\n";
    for (int n = 0; n < muralo::max_menus; ++n) {
        bytes += "Title" + std::to_string(n) + "\n16\n";
        for (int m = 1; m <= 16; ++m)
            bytes += std::string(18, static_cast<char>('a' + m)) + "\n";
    }
    const std::string path = write_file("full.mnu", bytes);
    int16_t count = 0;
    int16_t lengths[muralo::max_menus] = {};
    ASSERT_EQ(1, muralo::load_menus(path.c_str(), &count, lengths));
    EXPECT_EQ(muralo::max_menus, count);
    for (int n = 0; n < muralo::max_menus; ++n) {
        EXPECT_EQ(16, lengths[n]);
        EXPECT_EQ("Title" + std::to_string(n) + "\n", entry(n, 0));
        EXPECT_EQ(std::string(18, 'q'), entry(n, 16));
    }
}

// The original program's table held four menus: asked for no more, a reader gives the first
// four of a longer file and never reads the rest, however it goes on.
TEST_F(MenuFile, FewerMenusAskedForGivesTheFirstOnes) {
    const std::string path =
        write_file("five.mnu", "5\nA\n1\na\nB\n0\nC\n0\nD\n2\nd\ne\nnot a title of 18 chars\n");
    int16_t count = 0;
    int16_t lengths[muralo::max_menus] = {9, 9, 9, 9, 9};
    ASSERT_EQ(1, muralo::load_menus(path.c_str(), &count, lengths, muralo::classic_menus))
        << muralo::menu_error;
    EXPECT_EQ(4, count);
    EXPECT_EQ((std::vector<int16_t>{1, 0, 0, 2, 0}),
              std::vector<int16_t>(lengths, lengths + muralo::max_menus));
    EXPECT_EQ("D\n", entry(3, 0));
    EXPECT_EQ("e", entry(3, 2));
    EXPECT_EQ("", entry(4, 0));
}

TEST_F(MenuFile, RealMenuFileListsEveryCommandOnce) {
    int16_t count = 0;
    int16_t lengths[muralo::max_menus] = {};
    ASSERT_EQ(1, muralo::load_menus(MURALO_SOURCE_DIR "/data/MURALO.MNU", &count, lengths))
        << muralo::menu_error;
    const std::vector<std::string> labels = {
        "Save as...",    "Save",        "Resize Grid", "Load",        "New",         "Exit",
        "Show Grid",     "Pencil",      "Spill",       "Line",        "Full Circle", "Full Box",
        "Empty Box",     "Airbrush",    "Paintbrush",  "Replace",     "Highlight",   "Envelop",
        "Optimize Grid", "Grid Colour", "Air Speed",   "Load Palette"};
    // The original commands stand in the first four menus, which are all --classic reads; the
    // frame commands in the fifth.
    std::map<std::string, int> seen, frames_seen;
    for (int n = 0; n < count; ++n)
        for (int m = 1; m <= lengths[n]; ++m)
            ++(n < muralo::classic_menus ? seen : frames_seen)[entry(n, m)];
    for (const std::string& label : labels)
        EXPECT_EQ(1, seen[label]) << label;
    EXPECT_EQ(labels.size(), seen.size()) << "an item that is no command";
    for (const muralo::commandtype& command : muralo::frame_commands())
        EXPECT_EQ(1, frames_seen[command.label]) << command.label;
    EXPECT_EQ(muralo::frame_commands().size(), frames_seen.size()) << "an item that is no command";

    // Every menu's box fits the screen.
    muralo::drawmenus(count);
    static uint8_t undermenu[126 * 102 + 2];
    for (int16_t n = 0; n < count; ++n) {
        int16_t x = 0, y = 0, menu_open = n;
        muralo::open_menu(n, lengths, undermenu, &x, &y);
        EXPECT_LE(x + undermenu[0], 320) << "menu " << n;
        EXPECT_LE(y + undermenu[1], 200) << "menu " << n;
        muralo::close_menu(undermenu, x, y, &menu_open);
    }
}

// Two menus whose titles have 4 and 5 letters: 5 and 6 characters with their newlines.
class MenuBar : public menu_test {
  protected:
    void SetUp() override {
        menu_test::SetUp();
        const std::string path = write_file("bar.mnu", "2\nFile\n1\nNew\nTools\n0\n");
        ASSERT_EQ(1, muralo::load_menus(path.c_str(), &count, lengths));
    }
    int16_t count = 0;
    int16_t lengths[muralo::max_menus] = {};
};

TEST_F(MenuBar, BarOfTwoTitles) {
    muralo::textcolour = 65;
    muralo::drawmenus(count);

    screen want;
    // The two titles fill 30 + 36 = 66 columns, 0 to 65. The dark edges below start one pixel in,
    // so the top right and bottom left corners of this frame stay light, unlike those of a
    // drop-down.
    want.fill(0, 0, 65, 11, 22);
    want.fill(0, 0, 65, 0, 26);   // light top
    want.fill(0, 0, 0, 11, 26);   // light left
    want.fill(65, 1, 65, 11, 18); // dark right
    want.fill(1, 11, 65, 11, 18); // dark bottom
    // The separators stand over the frame: light at 1 and 31, dark at 30 and 66.
    want.fill(1, 0, 1, 11, 26);
    // Drawn after the frame because a separator runs through the top and bottom edges: at column
    // 30 even the light top pixel turns dark. The last separator, at 66, stands just outside the
    // frame.
    want.fill(30, 0, 30, 11, 18);
    want.fill(31, 0, 31, 11, 26);
    want.fill(66, 0, 66, 11, 18);
    want.text(3, 3, "File", 65);
    want.text(33, 3, "Tools", 65);
    EXPECT_SCREEN_EQ(want, screen::current());
}

TEST_F(MenuBar, TitleUnderThePoint) {
    struct hit {
        int x, y, want;
    };
    // The hit areas lie two pixels to the right of the title widths: 2 + 30 = 32 is the first
    // column of menu 1 and 32 + 36 = 68 the first one past it. Rows count down to 12, one below
    // the drawn bar, and an x left of the screen still gives menu 0.
    const std::vector<hit> cases = {
        {0, 0, 0},   {31, 5, 0},  {32, 5, 1},   {67, 5, 1},    {68, 5, -1}, {319, 0, -1},
        {10, 12, 0}, {40, 12, 1}, {10, 13, -1}, {40, 199, -1}, {-5, 3, 0},
    };
    for (const hit& h : cases) {
        EXPECT_EQ(h.want,
                  muralo::current_menu(static_cast<int16_t>(h.x), static_cast<int16_t>(h.y), count))
            << "(" << h.x << ", " << h.y << ")";
    }
    // With no menus loaded there is no title to hit, so even points inside the usual bar must give
    // -1.
    for (int x = 0; x < 320; x += 7)
        EXPECT_EQ(-1, muralo::current_menu(x, 3, 0));
}

} // namespace
