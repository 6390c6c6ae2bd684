// The editor started for real through the script host: its first screen, colour picks on the
// palette panel, the arrow keys and Tab, and Esc.
#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>

#include "editor/editor.h"
#include "editor_screens.h"
#include "pc/pc_test_access.h"
#include "support/session.h"

namespace {

using e2e::at_cell;
using e2e::screen;

TEST(startup, FirstScreenAndEsc) {
    ASSERT_EQ(testsupport::run_session(e2e::paced("wait 10\n")), 0) << testsupport::last_failure();
    const std::vector<uint8_t> got = testsupport::framebuffer_copy();
    const pc::machine_state during = testsupport::state_copy();
    EXPECT_EQ(pc::testing::state().video_mode, 3) << "Esc puts the start mode back";
    EXPECT_EQ(during.video_mode, 19);
    EXPECT_EQ(during.mouse.hide_count, 0) << "the pointer is shown while the loop runs";
    EXPECT_EQ(muralo::scale, 8);
    EXPECT_EQ(muralo::drawmode, muralo::PENCIL);
    EXPECT_EQ(muralo::colour, 15);
    EXPECT_EQ(screen::startup().differences(got), "");
}

TEST(startup, ClickOnThePanelPicksAColour) {
    struct pick {
        int x, y, want;
    };
    const pick cases[] = {
        {220, 5, 0},   {299, 84, 255}, {225, 5, 1},   {224, 9, 0},    {226, 11, 17},
        {300, 50, 15}, {250, 85, 15},  {219, 50, 15}, {250, 190, 15}, // outside: no change
    };
    for (const pick& p : cases) {
        const std::string script =
            "click " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
        ASSERT_EQ(testsupport::run_session(e2e::paced(script)), 0) << testsupport::last_failure();
        EXPECT_EQ(muralo::colour, p.want) << p.x << "," << p.y;
        const std::vector<uint8_t> got = testsupport::framebuffer_copy();
        EXPECT_EQ(screen::startup(static_cast<uint8_t>(p.want)).differences(got), "")
            << p.x << "," << p.y;
    }
}

TEST(startup, DragOverThePanelFollowsThePointer) {
    // Held over the panel the colour follows the pointer in every pass; the grid is untouched.
    ASSERT_EQ(
        testsupport::run_session(e2e::paced("move 222 7\ndown\nmove 232 7\nmove 232 12\nup\n")), 0)
        << testsupport::last_failure();
    EXPECT_EQ(muralo::colour, 18);
    EXPECT_EQ(screen::startup(18).differences(testsupport::framebuffer_copy()), "");
}

TEST(startup, ArrowsMoveTheSelection) {
    struct keys {
        const char* script;
        int want;
    };
    const keys cases[] = {
        {"key right\n", 16},
        {"key left\n", 14},
        {"key up\n", 255},
        {"key down\n", 31},
        {"key right\nkey down\nkey down\n", 48},
        {"key left\nkey left\nkey left\nkey left\nkey left\nkey left\n", 9},
        {"key home\nkey f1\ntype q\n", 15}, // other keys are dropped
    };
    for (const keys& k : cases) {
        ASSERT_EQ(testsupport::run_session(e2e::paced(k.script)), 0) << testsupport::last_failure();
        EXPECT_EQ(muralo::colour, k.want) << k.script;
        EXPECT_EQ(screen::startup(static_cast<uint8_t>(k.want))
                      .differences(testsupport::framebuffer_copy()),
                  "")
            << k.script;
    }
}

TEST(startup, TabPicksThePictureColour) {
    // Paint cell (3, 2) in colour 40 with the pencil, then pick it back from elsewhere.
    const std::string script = "click 230 15\n" // colour 34: column 2, row 2
                               "click " +
                               at_cell(3, 2) +
                               "\n"             // pencil
                               "click 295 50\n" // colour 159
                               "move " +
                               at_cell(3, 2) +
                               "\n"
                               "key tab\n";
    ASSERT_EQ(testsupport::run_session(e2e::paced(script)), 0) << testsupport::last_failure();
    EXPECT_EQ(muralo::colour, 34);
    screen want = screen::startup(34);
    want.pic(3, 2, 34);
    EXPECT_EQ(want.differences(testsupport::framebuffer_copy()), "");
}

TEST(startup, TabOutsideTheGridKeepsTheColour) {
    ASSERT_EQ(testsupport::run_session(e2e::paced("move 250 150\nkey tab\n")), 0)
        << testsupport::last_failure();
    EXPECT_EQ(muralo::colour, 15);
}

TEST(startup, PressInTheGridClosesTheOpenMenuAndDraws) {
    // "click 5 5" opens the first menu; the press on cell (20, 10), clear of it, closes it
    // (the screen beneath comes back) and the pencil paints the cell in the same press.
    ASSERT_EQ(testsupport::run_session(e2e::paced("click 5 5\nclick " + at_cell(20, 10) + "\n")), 0)
        << testsupport::last_failure();
    screen want = screen::startup();
    want.pic(20, 10, 15);
    EXPECT_EQ(want.differences(testsupport::framebuffer_copy()), "");
}

TEST(startup, PressOnTheOpenMenusTitleLeavesItOpen) {
    ASSERT_EQ(testsupport::run_session(e2e::paced("click 5 5\n")), 0)
        << testsupport::last_failure();
    const std::vector<uint8_t> once = testsupport::framebuffer_copy();
    EXPECT_NE(screen::startup().differences(once), "") << "the menu is drawn";
    ASSERT_EQ(testsupport::run_session(e2e::paced("click 5 5\nclick 7 5\n")), 0)
        << testsupport::last_failure();
    EXPECT_TRUE(once == testsupport::framebuffer_copy());
}

TEST(startup, MissingDataFilesEndAtOnceWithoutChangingTheMode) {
    for (const char* missing : {"6X6.BLF", "MURALO.MNU"}) {
        const std::string dir = testsupport::temp_dir();
        // Only the other file is there; the setup runs in the build directory, so the session
        // is moved into the bare directory first.
        const std::string other = std::string(missing) == "6X6.BLF" ? "MURALO.MNU" : "6X6.BLF";
        testsupport::write_file(dir + "/" + other,
                                testsupport::read_file(std::string(MURALO_BUILD_DIR) + "/" + other));
        int status = testsupport::run_session(e2e::paced("wait 10\n"), [&] {
            ASSERT_EQ(chdir(dir.c_str()), 0);
            muralo::set_program_path("");
        });
        muralo::set_program_path("");
        EXPECT_EQ(status, 1) << missing;
        EXPECT_EQ(pc::testing::state().video_mode, 3) << missing;
        for (const auto& entry : pc::testing::int_log())
            EXPECT_NE(entry, 0x1000) << missing << ": int 10h function 00h was called";
    }
}

} // namespace
