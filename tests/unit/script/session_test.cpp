// The end-to-end session support: the real editor run with a script in this process.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "editor/editor.h"
#include "pc/pc_test_access.h"
#include "support/session.h"

namespace {

// Runs the editor in this process from a script given as text and checks the status that comes
// back. What the script left on the screen is read from copies, because the live machine is back
// in text mode by then. A failed script must come back as a status and a message, and a setup
// callback can prepare files and globals before the start.
TEST(Session, KeepsTheScreenAsTheScriptLeftIt) {
    ASSERT_EQ(testsupport::run_session("click 267 7\nclick 16 26\n"), 0);
    EXPECT_EQ(pc::testing::state().video_mode, 3) << "the editor gave the text mode back";
    EXPECT_EQ(testsupport::state_copy().video_mode, 19);
    EXPECT_EQ(testsupport::state_copy().mouse.hide_count, 0) << "the pointer showed";

    std::vector<uint8_t> frame = testsupport::framebuffer_copy();
    ASSERT_EQ(frame.size(), pc::framebuffer_size);
    EXPECT_EQ(frame[96 * 320 + 221], 9);
    std::vector<uint8_t> dac = testsupport::dac_copy();
    ASSERT_EQ(dac.size(), 768u);
    // The palette holds three bytes a colour, so colour 9 starts at byte 27 and this is its third
    // component.
    EXPECT_EQ(dac[9 * 3 + 2], 63);
}

TEST(Session, ScriptFailuresEndTheSessionNotTheTestProgram) {
    EXPECT_EQ(testsupport::run_session("expect-pixel 220 95 99\n"), 3);
    EXPECT_EQ(testsupport::last_failure(),
              "muralo: script session:1: pixel (220, 95) is 0, expected 99");

    // A line with a bad value gives 2, while an expectation that does not hold gives 3.
    EXPECT_EQ(testsupport::run_session("move 400 0\n"), 2);
    EXPECT_EQ(testsupport::last_failure(), "session:1: bad x '400' (0 to 319)");

    EXPECT_EQ(testsupport::run_session("snapshot\n"), 0) << "a session after a failed one";
    EXPECT_TRUE(testsupport::last_failure().empty());
}

TEST(Session, SetupRunsInTheBuildDirectoryBeforeTheEditor) {
    std::string dir = testsupport::temp_dir();
    std::string cwd;
    int status = testsupport::run_session("tick\n", [&] {
        char buf[4096];
        cwd = getcwd(buf, sizeof buf) ? buf : "";
        std::ofstream(dir + "/fixture.bin") << "xy";
        muralo::colour = 42;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(cwd, MURALO_BUILD_DIR);
    EXPECT_EQ(testsupport::read_file(dir + "/fixture.bin"), (std::vector<uint8_t>{'x', 'y'}));
    // The marker outlines the colour set before the start: colour 42's cell, 15 at its corner.
    std::vector<uint8_t> frame = testsupport::framebuffer_copy();
    // 42 is 2 * 16 + 10: row 2, column 10. At 5 pixels a cell from (220, 5), its corner is (270,
    // 15).
    EXPECT_EQ(frame[(5 + 5 * 2) * 320 + 220 + 5 * 10], 15);
}

} // namespace
