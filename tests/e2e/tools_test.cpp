// Every tool through the real main loop and the script host, the tool chosen by setting
// drawmode before the session starts.
#include <cmath>
#include <gtest/gtest.h>

#include "editor/editor.h"
#include "expected_screen.h"
#include "pc/pc_test_access.h"
#include "support/session.h"

namespace {

using namespace e2e;
using namespace muralo;

// The session with the tool set before it starts.
int run(const std::string& script, drawmodetype mode, const std::function<void()>& more = {}) {
    return e2e::run(script, [&] {
        drawmode = mode;
        if (more) more();
    });
}

// The pointer is free on the whole screen: the driver's ranges of mode 19.
void expect_pointer_free(const pc::machine_state& s) {
    EXPECT_EQ(s.mouse.min_x, 0);
    EXPECT_EQ(s.mouse.max_x, 638);
    EXPECT_EQ(s.mouse.min_y, 0);
    EXPECT_EQ(s.mouse.max_y, 199);
}

TEST(Tools, PencilLeftAndRightButtons) {
    const std::string script = click_cell(1, 1) + click_cell(2, 1) + click_cell(2, 1, 8, "right");
    ASSERT_EQ(run(script, PENCIL), 0) << testsupport::last_failure();
    screen want = screen::startup();
    want.pic(1, 1, 15);
    EXPECT_EQ(want.differences(testsupport::framebuffer_copy()), "");
}

TEST(Tools, PencilSweepPaintsEveryCellEntered) {
    // Across five cells of row 5, with moves inside cells on the way.
    std::string script = "move " + at_cell(0, 5) + "\ndown\n";
    for (int i = 0; i < 5; ++i)
        script += "move " + std::to_string(6 + 8 * i) + " 58\nmove " + std::to_string(11 + 8 * i) +
                  " 60\n";
    script += "up\n";
    ASSERT_EQ(run(script, PENCIL), 0) << testsupport::last_failure();
    screen want = screen::startup();
    for (int i = 0; i < 5; ++i)
        want.pic(i, 5, 15);
    EXPECT_EQ(want.differences(testsupport::framebuffer_copy()), "");
}

TEST(Tools, PaintbrushJoinsCellsInOneSample) {
    const std::string script = "move " + at_cell(2, 2) + "\ndown\nmove " + at_cell(5, 3) + "\nup\n";
    ASSERT_EQ(run(script, PAINTBRUSH), 0) << testsupport::last_failure();
    screen want = screen::startup();
    want.pic(2, 2, 15);
    want.pic(3, 2, 15);
    want.pic(4, 3, 15);
    want.pic(5, 3, 15);
    EXPECT_EQ(want.differences(testsupport::framebuffer_copy()), "");
    expect_pointer_free(testsupport::state_copy());
}

TEST(Tools, PaintbrushWithoutMovingPaintsNothing) {
    ASSERT_EQ(run(click_cell(2, 2), PAINTBRUSH), 0) << testsupport::last_failure();
    EXPECT_EQ(screen::startup().differences(testsupport::framebuffer_copy()), "");
}

TEST(Tools, PaintbrushIsConfinedToTheGrid) {
    // Dragged far right and down, the pointer stops on the grid's last cell.
    const std::string script = "move " + at_cell(20, 17) + "\ndown\nmove 319 199\nup\n";
    ASSERT_EQ(run(script, PAINTBRUSH), 0) << testsupport::last_failure();
    screen want = screen::startup();
    // The line (240, 112) to (243, 114): x major, the error term from 1 up by 2 a step.
    want.pic(20, 17, 15);
    want.pic(21, 18, 15);
    want.pic(22, 18, 15);
    want.pic(23, 19, 15);
    EXPECT_EQ(want.differences(testsupport::framebuffer_copy()), "");
}

TEST(Tools, AirbrushWithRangeOneSpraysOnTheCell) {
    const std::string script = "move " + at_cell(4, 4) + "\ndown\ntick\ntick\nmove " +
                               at_cell(6, 4) + "\ntick\nup\ntick\n";
    ASSERT_EQ(run(script, AIRBRUSH, [] { airbrush_range = 1; }), 0) << testsupport::last_failure();
    screen want = screen::startup();
    want.pic(4, 4, 15);
    want.pic(6, 4, 15);
    EXPECT_EQ(want.differences(testsupport::framebuffer_copy()), "");
}

TEST(Tools, SpillFillsTheFourConnectedPatchInsideThePicture) {
    // A wall down column 10 drawn with the line tool, then a spill left of it in colour 40.
    const std::string script = "move " + at_cell(10, 0) + "\ndown\nmove " + at_cell(10, 19) +
                               "\nup\n" + choose_item("Spill") + pick_colour(40) + click_cell(2, 2);
    ASSERT_EQ(run(script, LINE), 0) << testsupport::last_failure();
    EXPECT_EQ(drawmode, SPILL);
    screen want = screen::startup(40);
    for (int j = 0; j < 20; ++j) {
        want.pic(10, j, 15);
        for (int i = 0; i < 10; ++i)
            want.pic(i, j, 40);
    }
    EXPECT_EQ(want.differences(testsupport::framebuffer_copy()), "");
}

TEST(Tools, SpillOverTheWholePictureAndBackWithTheRightButton) {
    ASSERT_EQ(run(click_cell(7, 7), SPILL), 0) << testsupport::last_failure();
    screen want = screen::startup();
    for (int j = 0; j < 20; ++j)
        for (int i = 0; i < 24; ++i)
            want.pic(i, j, 15);
    EXPECT_EQ(want.differences(testsupport::framebuffer_copy()), "");

    ASSERT_EQ(run(click_cell(7, 7) + click_cell(0, 0, 8, "right"), SPILL), 0)
        << testsupport::last_failure();
    EXPECT_EQ(screen::startup().differences(testsupport::framebuffer_copy()), "");
}

TEST(Tools, LineLeavesOnlyTheFinalLine) {
    const std::string dir = testsupport::temp_dir();
    const std::string script = "move " + at_cell(2, 3) + "\ndown\nmove " + at_cell(4, 3) +
                               "\nmove " + at_cell(3, 8) + "\nmove " + at_cell(6, 4) + "\ndump " +
                               dir + "/mid\nup\n";
    ASSERT_EQ(run(script, LINE), 0) << testsupport::last_failure();
    // The line from (222, 98) to (226, 99): x major, the error term reaching 4 on the second
    // step. The preview's way over (224, 98) and down to row 8 has gone.
    const int cells[5][2] = {{2, 3}, {3, 3}, {4, 4}, {5, 4}, {6, 4}};
    screen want = screen::startup();
    for (const auto& c : cells)
        want.pic(c[0], c[1], 15);
    EXPECT_EQ(want.differences(testsupport::framebuffer_copy()), "");
    // Mid-drag the preview is the same line in XOR over colour 0, and the grid shows it.
    EXPECT_EQ(want.differences(dump_screen(dir + "/mid")), "");
    expect_pointer_free(testsupport::state_copy());
}

TEST(Tools, LineIsConfinedToTheGridAndFreeAfter) {
    // Dragged to the bottom-right corner of the screen, the line ends on the last cell; the
    // click on the panel afterwards reaches it.
    const std::string script =
        "move " + at_cell(20, 19) + "\ndown\nmove 319 199\nup\n" + click(220, 5);
    ASSERT_EQ(run(script, LINE), 0) << testsupport::last_failure();
    screen want = screen::startup(0);
    for (int i = 20; i <= 23; ++i)
        want.pic(i, 19, 15);
    EXPECT_EQ(want.differences(testsupport::framebuffer_copy()), "");
    EXPECT_EQ(colour, 0);
    expect_pointer_free(testsupport::state_copy());
}

TEST(Tools, FullBoxAnyCornerOrder) {
    const std::string script = "move " + at_cell(5, 5) + "\ndown\nmove " + at_cell(7, 8) +
                               "\nmove " + at_cell(2, 1) + "\nup\n";
    ASSERT_EQ(run(script, BOX_FULL), 0) << testsupport::last_failure();
    screen want = screen::startup();
    for (int j = 1; j <= 5; ++j)
        for (int i = 2; i <= 5; ++i)
            want.pic(i, j, 15);
    EXPECT_EQ(want.differences(testsupport::framebuffer_copy()), "");
}

TEST(Tools, RightButtonErasesWithAColourOnePreview) {
    // A full box of colour 15 first, then a right-button box inside it.
    const std::string dir = testsupport::temp_dir();
    const std::string script = "move " + at_cell(1, 1) + "\ndown\nmove " + at_cell(8, 6) +
                               "\nup\nmove " + at_cell(3, 2) + "\ndown right\nmove " +
                               at_cell(5, 4) + "\ndump " + dir + "/mid\nup right\n";
    ASSERT_EQ(run(script, BOX_FULL), 0) << testsupport::last_failure();
    screen mid = screen::startup();
    screen want = screen::startup();
    for (int j = 1; j <= 6; ++j)
        for (int i = 1; i <= 8; ++i) {
            const bool inner = i >= 3 && i <= 5 && j >= 2 && j <= 4;
            mid.pic(i, j, inner ? 15 ^ 1 : 15);
            want.pic(i, j, inner ? 0 : 15);
        }
    EXPECT_EQ(mid.differences(dump_screen(dir + "/mid")), "");
    EXPECT_EQ(want.differences(testsupport::framebuffer_copy()), "");
}

TEST(Tools, EmptyBoxPreviewKeepsOnlyTheStartCorner) {
    const std::string dir = testsupport::temp_dir();
    const std::string script =
        "move " + at_cell(2, 2) + "\ndown\nmove " + at_cell(6, 5) + "\ndump " + dir + "/mid\nup\n";
    ASSERT_EQ(run(script, BOX_EMPTY), 0) << testsupport::last_failure();

    // Mid-drag: the four edges as separate XOR runs, each corner toggled twice, the start
    // corner once more by the start mark.
    screen mid = screen::startup();
    for (int i = 3; i <= 5; ++i) {
        mid.pic(i, 2, 15);
        mid.pic(i, 5, 15);
    }
    for (int j = 3; j <= 4; ++j) {
        mid.pic(2, j, 15);
        mid.pic(6, j, 15);
    }
    mid.pic(2, 2, 15);
    EXPECT_EQ(mid.differences(dump_screen(dir + "/mid")), "");

    screen want = screen::startup();
    for (int i = 2; i <= 6; ++i) {
        want.pic(i, 2, 15);
        want.pic(i, 5, 15);
    }
    for (int j = 2; j <= 5; ++j) {
        want.pic(2, j, 15);
        want.pic(6, j, 15);
    }
    EXPECT_EQ(want.differences(testsupport::framebuffer_copy()), "");
}

TEST(Tools, CircleClippedToThePictureAndShownInTheGridOnlyAfter) {
    const std::string dir = testsupport::temp_dir();
    const std::string script =
        "move " + at_cell(0, 0) + "\ndown\nmove " + at_cell(3, 4) + "\ndump " + dir + "/mid\nup\n";
    ASSERT_EQ(run(script, CIRCLE_FULL), 0) << testsupport::last_failure();
    // Radius hypot(3, 4) = 5 around (220, 95): the column k >= 1 pixels right of the centre
    // reaches floor(sqrt(25 - (k - 1)^2)) rows down, the centre column 5.
    screen picture_only = screen::startup();
    screen want = screen::startup();
    for (int k = 0; k <= 5; ++k) {
        const int h = k == 0 ? 5 : static_cast<int>(std::sqrt(25.0 - (k - 1) * (k - 1)));
        for (int j = 0; j <= h; ++j) {
            want.pic(k, j, 15);
            picture_only.set(220 + k, 95 + j, 15);
        }
    }
    EXPECT_EQ(want.differences(testsupport::framebuffer_copy()), "");
    // Mid-drag the XOR preview shows in the picture area only. The five columns left of the
    // picture land on its first column, each over its own height, so column 220 keeps only
    // the rows toggled an odd number of times.
    for (int j = 0; j <= 5; ++j) {
        int toggles = 1;
        for (int k = 1; k <= 5; ++k)
            if (j <= static_cast<int>(std::sqrt(25.0 - (k - 1) * (k - 1)))) ++toggles;
        picture_only.set(220, 95 + j, toggles % 2 ? 15 : 0);
    }
    EXPECT_EQ(picture_only.differences(dump_screen(dir + "/mid")), "");
}

TEST(Tools, CircleClickFillsTheThreeByThreeSquare) {
    ASSERT_EQ(run(click_cell(10, 10) + click_cell(23, 0), CIRCLE_FULL), 0)
        << testsupport::last_failure();
    screen want = screen::startup();
    for (int j = 9; j <= 11; ++j)
        for (int i = 9; i <= 11; ++i)
            want.pic(i, j, 15);
    for (int j = 0; j <= 1; ++j)
        for (int i = 22; i <= 23; ++i)
            want.pic(i, j, 15);
    EXPECT_EQ(want.differences(testsupport::framebuffer_copy()), "");
}

// The recolouring tools, each after the pencil has drawn its picture, chosen from the menus.
TEST(Tools, ReplaceThroughTheLoop) {
    const std::string script = click_cell(1, 1) + click_cell(2, 1) + click_cell(5, 5) +
                               pick_colour(40) + choose_item("Replace") + click_cell(2, 1);
    ASSERT_EQ(run(script, PENCIL), 0) << testsupport::last_failure();
    screen want = screen::startup(40);
    want.pic(1, 1, 40);
    want.pic(2, 1, 40);
    want.pic(5, 5, 40);
    EXPECT_EQ(want.differences(testsupport::framebuffer_copy()), "");
}

TEST(Tools, EnvelopSpreadsInScanOrderWithTheSampleColour) {
    const std::string script =
        pick_colour(3) + click_cell(5, 5) + choose_item("Envelop") + click_cell(5, 5);
    ASSERT_EQ(run(script, PENCIL), 0) << testsupport::last_failure();
    // Each painted pixel is itself a sample pixel when the scan reaches it: the row above fills
    // from the pixel's column rightwards, every row below from one column left of it.
    screen want = screen::startup(3);
    for (int i = 5; i < 24; ++i)
        want.pic(i, 4, 3);
    for (int j = 5; j < 20; ++j)
        for (int i = 4; i < 24; ++i)
            want.pic(i, j, 3);
    EXPECT_EQ(want.differences(testsupport::framebuffer_copy()), "");
}

TEST(Tools, EnvelopOutlinesInAnotherColour) {
    const std::string script = pick_colour(3) + click_cell(5, 5) + pick_colour(7) +
                               choose_item("Envelop") + click_cell(5, 5);
    ASSERT_EQ(run(script, PENCIL), 0) << testsupport::last_failure();
    screen want = screen::startup(7);
    want.pic(5, 5, 3);
    want.pic(4, 5, 7);
    want.pic(5, 4, 7);
    want.pic(5, 6, 7);
    want.pic(6, 5, 7);
    EXPECT_EQ(want.differences(testsupport::framebuffer_copy()), "");
}

TEST(Tools, HighlightThroughTheLoop) {
    // A bar of colour 3 across cells (2, 4) to (6, 4); "Highlight" answered with the up arrow.
    std::string script = pick_colour(3) + "move " + at_cell(2, 4) + "\ndown\n";
    for (int i = 3; i <= 6; ++i)
        script += "move " + at_cell(i, 4) + "\n";
    script += "up\n" + pick_colour(7) + choose_item("Highlight") + "key up\n" + click_cell(4, 4);
    ASSERT_EQ(run(script, PENCIL), 0) << testsupport::last_failure();
    EXPECT_EQ(highlight_direction, 0);
    screen want = screen::startup(7);
    for (int i = 2; i <= 6; ++i) {
        want.pic(i, 4, 3);
        want.pic(i, 3, 7);
    }
    EXPECT_EQ(want.differences(testsupport::framebuffer_copy()), "");
}

} // namespace
