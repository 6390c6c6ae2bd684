// The editor started for real through the script host: its first screen, colour picks on the
// palette panel, the arrow keys and Tab, and Esc.
#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>

#include "editor/editor.h"
#include "expected_screen.h"
#include "pc/pc_test_access.h"
#include "support/session.h"

namespace {

using namespace e2e;

TEST(Startup, FirstScreenAndEsc) {
    ASSERT_EQ(run(""), 0) << testsupport::last_failure();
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

TEST(Startup, ClickOnThePanelPicksAColour) {
    struct pick {
        int x, y, want;
    };
    const pick cases[] = {
        {220, 5, 0},   {299, 84, 255}, {225, 5, 1},   {224, 9, 0},    {226, 11, 17},
        {300, 50, 15}, {250, 85, 15},  {219, 50, 15}, {250, 190, 15}, // outside: no change
    };
    for (const pick& p : cases) {
        ASSERT_EQ(run(click(p.x, p.y)), 0) << testsupport::last_failure();
        EXPECT_EQ(muralo::colour, p.want) << p.x << "," << p.y;
        const std::vector<uint8_t> got = testsupport::framebuffer_copy();
        EXPECT_EQ(screen::startup(static_cast<uint8_t>(p.want)).differences(got), "")
            << p.x << "," << p.y;
    }
}

TEST(Startup, DragOverThePanelFollowsThePointer) {
    // Held over the panel the colour follows the pointer in every pass; the grid is untouched.
    ASSERT_EQ(run("move 222 7\ndown\nmove 232 7\nmove 232 12\nup\n"), 0)
        << testsupport::last_failure();
    EXPECT_EQ(muralo::colour, 18);
    EXPECT_EQ(screen::startup(18).differences(testsupport::framebuffer_copy()), "");
}

TEST(Startup, ArrowsMoveTheSelection) {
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
        ASSERT_EQ(run(k.script), 0) << testsupport::last_failure();
        EXPECT_EQ(muralo::colour, k.want) << k.script;
        EXPECT_EQ(screen::startup(static_cast<uint8_t>(k.want))
                      .differences(testsupport::framebuffer_copy()),
                  "")
            << k.script;
    }
}

TEST(Startup, TabPicksThePictureColour) {
    // Paint cell (3, 2) in colour 40 with the pencil, then pick it back from elsewhere.
    const std::string script = click(230, 15) +   // colour 34: column 2, row 2
                               click_cell(3, 2) + // pencil
                               click(295, 50) +   // colour 159
                               "move " + at_cell(3, 2) + "\nkey tab\n";
    ASSERT_EQ(run(script), 0) << testsupport::last_failure();
    EXPECT_EQ(muralo::colour, 34);
    screen want = screen::startup(34);
    want.pic(3, 2, 34);
    EXPECT_EQ(want.differences(testsupport::framebuffer_copy()), "");
}

TEST(Startup, TabOutsideTheGridKeepsTheColour) {
    ASSERT_EQ(run("move 250 150\nkey tab\n"), 0) << testsupport::last_failure();
    EXPECT_EQ(muralo::colour, 15);
}

TEST(Startup, PressInTheGridClosesTheOpenMenuAndDraws) {
    // "click 5 5" opens the first menu; the press on cell (20, 10), clear of it, closes it
    // (the screen beneath comes back) and the pencil paints the cell in the same press.
    ASSERT_EQ(run(click(5, 5) + click_cell(20, 10)), 0) << testsupport::last_failure();
    screen want = screen::startup();
    want.pic(20, 10, 15);
    EXPECT_EQ(want.differences(testsupport::framebuffer_copy()), "");
}

TEST(Startup, PressOnTheOpenMenusTitleLeavesItOpen) {
    ASSERT_EQ(run(click(5, 5)), 0) << testsupport::last_failure();
    const std::vector<uint8_t> once = testsupport::framebuffer_copy();
    EXPECT_NE(screen::startup().differences(once), "") << "the menu is drawn";
    ASSERT_EQ(run(click(5, 5) + click(7, 5)), 0) << testsupport::last_failure();
    EXPECT_TRUE(once == testsupport::framebuffer_copy());
}

TEST(Startup, MissingDataFilesEndAtOnceWithoutChangingTheMode) {
    for (const char* missing : {"6X6.BLF", "MURALO.MNU"}) {
        const std::string dir = testsupport::temp_dir();
        // Only the other file is there; the setup runs in the build directory, so the session
        // is moved into the bare directory first.
        const std::string other = std::string(missing) == "6X6.BLF" ? "MURALO.MNU" : "6X6.BLF";
        testsupport::write_file(
            dir + "/" + other, testsupport::read_file(std::string(MURALO_BUILD_DIR) + "/" + other));
        int status = run("", [&] {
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
