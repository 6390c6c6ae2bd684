// What a desktop user expects beyond the original program: a picture named on the command line
// opens at start, the machine is told the picture's name and whether it is saved (a window's
// title), and Ctrl+S and Ctrl+O save and load as the menu items do.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include <muralo/pc.h>
#include <muralo/png.h>

#include "editor/editor.h"
#include "editor/recovery.h"
#include "expected_screen.h"
#include "support/session.h"

namespace {

using namespace e2e;
using testsupport::read_file;
using testsupport::write_file;
namespace fs = std::filesystem;

const std::string ctrl_o = "key 15\n", ctrl_s = "key 19\n", ctrl_z = "key 26\n";

std::string answer(const std::string& name, const char* key = "enter") {
    return "type " + name + "\nkey " + key + "\n";
}

const std::vector<uint8_t> sprite =
    testsupport::picture_of(6, 5, [](int i, int j) { return 1 + i + 6 * j; });

TEST(OpenAtStart, APictureNamedOnTheCommandLineIsLoadedAsLoadDoes) {
    const std::string dir = testsupport::temp_dir();
    write_file(dir + "/sprite.pic", sprite);
    write_file(dir + "/sprite.png", muralo::picture_to_png(sprite.data(), muralo::palettetype{}));
    for (const std::string& name : {dir + "/sprite.pic", dir + "/sprite.png"}) {
        const auto named = [&name] { muralo::picture_at_start = name.c_str(); };
        const std::vector<uint8_t> shown = session_screen("", named);
        EXPECT_EQ(picture_area_differences(shown, sprite), "") << name;
        EXPECT_EQ(grid_differences(shown, {}), "") << name;
        EXPECT_STREQ(muralo::picname, name.c_str());
        EXPECT_STREQ(pc::document_name(), name.c_str());
        EXPECT_FALSE(pc::document_unsaved()) << name;
        // The history begins with the picture: there is nothing before it to undo.
        EXPECT_EQ(differences(session_screen(ctrl_z, named), shown), "") << name;
    }
}

// Where "Load" says nothing (the user sees the name typed), a name given at start is not left
// unexplained behind an empty picture.
TEST(OpenAtStart, ANameThatCannotBeOpenedSaysSoAndLeavesThePictureNew) {
    const std::string dir = testsupport::temp_dir();
    fs::create_directory(dir + "/folder");
    const std::vector<uint8_t> start = session_screen("");
    for (const std::string& name : {dir + "/none.pic", dir + "/folder"}) {
        session_screen(dump(dir + "/box") + "key enter\n",
                       [&name] { muralo::picture_at_start = name.c_str(); });
        EXPECT_EQ(differences(dump_screen(dir + "/box"),
                              with_message_box(start, "Unable to open file.")),
                  "")
            << name;
        EXPECT_EQ(muralo::picname[0], '\0') << name;
        EXPECT_STREQ(pc::document_name(), "Untitled");
    }
}

// A picture named at start and a picture kept when the editor last ended: the one named wins,
// and the other is offered at the next start without one. Brought back, it has no name and is
// unsaved: no file the user knows holds it.
TEST(OpenAtStart, APictureNamedWinsOverARecoveredOneWhichWaits) {
    const std::string dir = testsupport::temp_dir();
    write_file(dir + "/sprite.pic", sprite);
    const auto offering = [&dir](const char* name) {
        return [&dir, name] {
            setenv("XDG_STATE_HOME", (dir + "/state").c_str(), 1);
            muralo::recovery = muralo::RECOVER_KEEP_AND_OFFER;
            muralo::picture_at_start = name;
        };
    };
    const std::string dot = pick_colour(9) + click_cell(3, 3);
    const std::vector<uint8_t> drawn = session_screen(dot, offering(nullptr));
    ASSERT_EQ(std::distance(fs::directory_iterator(dir + "/state/muralo"), {}), 1);

    const std::string named = dir + "/sprite.pic";
    // Enter would answer "Yes" to an offer: here it reaches the main loop and does nothing.
    const std::vector<uint8_t> opened = session_screen("key enter\n", offering(named.c_str()));
    EXPECT_EQ(picture_area_differences(opened, sprite), "");
    EXPECT_STREQ(pc::document_name(), named.c_str());

    const std::vector<uint8_t> recovered = session_screen("key enter\n", offering(nullptr));
    EXPECT_EQ(differences(recovered, drawn, 220, 95, 319, 199), "");
    EXPECT_STREQ(pc::document_name(), "Untitled");
    EXPECT_TRUE(pc::document_unsaved());
}

// The document the machine is told of, after each way a session can leave it.
TEST(Document, FollowsTheSavesLoadsAndChangesOfThePicture) {
    const std::string dir = testsupport::temp_dir();
    write_file(dir + "/sprite.pic", sprite);
    const std::string dot = pick_colour(9) + click_cell(3, 3);
    const std::string other = pick_colour(4) + click_cell(5, 1);
    const std::string saved = choose_item("Save as...") + answer(dir + "/dot.pic");
    struct documentcase {
        const char* what;
        std::string script;
        std::string name;
        bool unsaved;
    };
    const documentcase cases[] = {
        {"at start", "", "Untitled", false},
        {"drawn on", dot, "Untitled", true},
        {"saved", dot + saved, dir + "/dot.pic", false},
        {"changed after the save", dot + saved + other, dir + "/dot.pic", true},
        {"the change undone", dot + saved + other + ctrl_z, dir + "/dot.pic", false},
        {"named anew but not saved", dot + saved + choose_item("Save as...") +
                                         answer(dir + "/new.pic", "esc"),
         dir + "/new.pic", true},
        {"loaded", dot + choose_item("Load") + answer(dir + "/sprite.pic"), dir + "/sprite.pic",
         false},
        {"new", dot + saved + choose_item("New"), "Untitled", false},
        {"drawn on, then erased", dot + click_cell(3, 3, 8, "right"), "Untitled", false},
    };
    for (const documentcase& c : cases) {
        session_screen(c.script);
        EXPECT_EQ(std::string(pc::document_name()), c.name) << c.what;
        EXPECT_EQ(pc::document_unsaved(), c.unsaved) << c.what;
    }
    // The original program says nothing of its document.
    session_screen(dot, [] { muralo::classic_mode = true; });
    EXPECT_STREQ(pc::document_name(), "");
    EXPECT_FALSE(pc::document_unsaved());
}

TEST(DesktopKeys, CtrlSSavesAndCtrlOLoadsAsTheirMenuItemsDo) {
    const std::string dir = testsupport::temp_dir();
    const std::string dot = pick_colour(9) + click_cell(3, 3);
    // No name yet: Ctrl+S asks for one; then saves under it without asking.
    session_screen(dot + ctrl_s + answer(dir + "/keyed.pic") + pick_colour(4) + click_cell(4, 3) +
                   ctrl_s);
    EXPECT_EQ(read_file(dir + "/keyed.pic"), (std::vector<uint8_t>{2, 1, 9, 4}));
    EXPECT_FALSE(pc::document_unsaved());

    write_file(dir + "/sprite.pic", sprite);
    const std::vector<uint8_t> loaded =
        session_screen(dot + ctrl_o + answer(dir + "/sprite.pic"));
    EXPECT_EQ(picture_area_differences(loaded, sprite), "");
    EXPECT_STREQ(muralo::picname, (dir + "/sprite.pic").c_str());
    // A load is a change like any other: undone, it gives the dot back.
    const std::vector<uint8_t> drawn = session_screen(dot);
    EXPECT_EQ(differences(session_screen(dot + ctrl_o + answer(dir + "/sprite.pic") + ctrl_z),
                          drawn),
              "");

    // With a menu open, the menu goes first and the question is asked over the screen as it
    // was under the menu.
    session_screen(dot + click_title(0) + ctrl_s + dump(dir + "/asked") + "key esc\n");
    const std::vector<uint8_t> asked = dump_screen(dir + "/asked");
    EXPECT_EQ(differences(asked, drawn, 0, 0, 319, 11), "");
    EXPECT_EQ(differences(asked, drawn, 0, 12, 20, 199), "");

    // The original program types nothing with them.
    const auto classic = [] { muralo::classic_mode = true; };
    EXPECT_EQ(differences(session_screen(dot + ctrl_s + ctrl_o, classic),
                          session_screen(dot, classic)),
              "");
}

} // namespace
