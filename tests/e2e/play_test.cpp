// Play and colour cycling through the real main loop on the virtual timer, whose ticks come only
// from the script: the frames in order, each for its ticks at the rate the timer is programmed
// to; the colour registers after so many steps of a range; and everything put back exactly when
// they stop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <muralo/pc.h>

#include "editor/editor.h"
#include "expected_screen.h"
#include "host/script/script_host.h"
#include "support/session.h"

namespace {

using namespace e2e;

std::string ticks(int n) {
    return "tick " + std::to_string(n) + "\n";
}

std::string keys(const std::string& name, int n) {
    std::string s;
    for (int k = 0; k < n; ++k)
        s += "key " + name + "\n";
    return s;
}

// Three frames: a dot of colour 40 at (1, 1), (2, 1) and (3, 1); the third is current.
const std::string three = pick_colour(40) + click_cell(1, 1) + "key insert\n" +
                          click_cell(1, 1, 8, "right") + click_cell(2, 1) + "key insert\n" +
                          click_cell(2, 1, 8, "right") + click_cell(3, 1);

// Runs the script and gives the timer's divisor at each of its snapshots.
std::vector<uint32_t> divisors_at_snapshots(const std::string& script) {
    std::vector<uint32_t> divisors;
    EXPECT_EQ(run(script,
                  [&divisors] {
                      testsupport::on_snapshot(
                          [&divisors] { divisors.push_back(pc::timer_divisor()); });
                  }),
              0)
        << testsupport::last_failure();
    return divisors;
}

std::vector<uint8_t> dot_at(int i) {
    return testsupport::picture_of(24, 20, [i](int x, int y) { return x == i && y == 1 ? 40 : 0; });
}

// Range 1: registers 1 to 4 upwards at 13 steps a second, set in the dialog's boxes.
const std::string range_1_to_4 = choose_item("Colour Cycling") + "key 1\n" +
                                 "type 1\nkey enter\ntype 4\nkey enter\ntype 13\nkey enter\n" +
                                 "key up\nkey enter\n";

// At 8 frames a second, with no frame of its own duration and no colours cycling, the timer runs
// at 24 ticks a second (the least multiple of 8 it gives), 3 ticks a frame.
TEST(Play, ShowsTheFramesInTurnOnTheTimerAndPutsTheScreenBack) {
    const std::string dir = testsupport::temp_dir();
    ASSERT_EQ(run(three + dump(dir + "/before")), 0) << testsupport::last_failure();
    const std::string script = three + choose_item("Play") + dump(dir + "/0") + ticks(2) +
                               dump(dir + "/2") + ticks(1) + dump(dir + "/3") + ticks(3) +
                               dump(dir + "/6") + ticks(3) + dump(dir + "/9");
    // The timer runs at 24 ticks a second while the frames play, at its own rate after.
    EXPECT_EQ(divisors_at_snapshots(script + "snapshot\nkey x\n" + dump(dir + "/after")),
              (std::vector<uint32_t>{1193180 / 24, 65536}));
    const struct {
        const char* dump;
        int dot;
    } shown[] = {{"0", 1}, {"2", 1}, {"3", 2}, {"6", 3}, {"9", 1}};
    for (const auto& s : shown)
        EXPECT_EQ("", picture_area_differences(dump_screen(dir + "/" + s.dump), dot_at(s.dot)))
            << "after " << s.dump << " ticks";
    EXPECT_EQ(testsupport::read_file(dir + "/after"), testsupport::read_file(dir + "/before"));
}

// A frame of its own duration: the timer then runs at 104 ticks a second, and 300 ms is 31
// ticks.
TEST(Play, AFrameKeepsItsOwnDuration) {
    const std::string dir = testsupport::temp_dir();
    const std::string script = three + "key pgdn\n" + choose_item("Frame Time") +
                               "type 300\nkey enter\n" + choose_item("Play") + ticks(30) +
                               dump(dir + "/30") + ticks(1) + dump(dir + "/31") + "key x\n";
    ASSERT_EQ(run(script), 0) << testsupport::last_failure();
    EXPECT_EQ("", picture_area_differences(dump_screen(dir + "/30"), dot_at(1)));
    EXPECT_EQ("", picture_area_differences(dump_screen(dir + "/31"), dot_at(2)));
}

// At 60 frames a second: 60 ticks a second, 1 a frame; with a range of colours cycling, 120 and
// 2. The box counts the mouse's way to the menu item as one step up, so 51 presses take 8 to 60.
TEST(Play, TheRateComesFromTheValueBox) {
    const std::string dir = testsupport::temp_dir();
    const std::string at_60 = three + choose_item("Play Rate") + keys("up", 51) + "key enter\n";
    const std::string script = at_60 + choose_item("Play") + dump(dir + "/0") + ticks(1) +
                               dump(dir + "/1") + ticks(1) + dump(dir + "/2") + "snapshot\nkey x\n";
    EXPECT_EQ(divisors_at_snapshots(script).front(), 1193180u / 60);
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ("", picture_area_differences(dump_screen(dir + "/" + std::to_string(n)),
                                                dot_at(n + 1)))
            << "after " << n << " ticks";
    EXPECT_EQ(divisors_at_snapshots(at_60 + range_1_to_4 + choose_item("Play") +
                                    "snapshot\nkey x\n")
                  .front(),
              1193180u / 120);
}

// The standard colours with registers 1 to 4 turned `steps` places upwards.
std::vector<uint8_t> turned(const std::vector<uint8_t>& standard, int steps) {
    std::vector<uint8_t> out = standard;
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 3; ++c)
            out[static_cast<size_t>(3 * (1 + (k + steps) % 4) + c)] =
                standard[static_cast<size_t>(3 * (1 + k) + c)];
    return out;
}

std::vector<uint8_t> colours_of(const std::string& dump_path) {
    const std::vector<uint8_t> bytes = testsupport::read_file(dump_path);
    return {bytes.begin() + 64000, bytes.end()};
}

TEST(Cycling, PlayTurnsTheRangesAndStoppingPutsTheRegistersBack) {
    const std::string dir = testsupport::temp_dir();
    // 104 ticks a second at 13 steps a second: a step every 8 ticks.
    const std::string script = three + range_1_to_4 + dump(dir + "/standard") +
                               choose_item("Play") + ticks(7) + dump(dir + "/7") + ticks(1) +
                               dump(dir + "/8") + ticks(16) + dump(dir + "/24") + "key x\n" +
                               dump(dir + "/after");
    ASSERT_EQ(run(script), 0) << testsupport::last_failure();
    const std::vector<uint8_t> standard = colours_of(dir + "/standard");
    EXPECT_EQ(colours_of(dir + "/7"), standard);
    EXPECT_EQ(colours_of(dir + "/8"), turned(standard, 1));
    EXPECT_EQ(colours_of(dir + "/24"), turned(standard, 3));
    EXPECT_EQ(colours_of(dir + "/after"), standard);
}

// Space holds the frame and the colours, and the held frame then shows for what was left of its
// 13 ticks: paused 5 ticks into frame 2, it goes on to frame 3 after 8 ticks more, however long
// the pause. Paused, the program reads the keyboard and the mouse only, never the tick count,
// which is what lets the window host sleep until input.
TEST(Play, SpacePausesAndGoesOnWithTheHeldFrameAndColours) {
    const std::string dir = testsupport::temp_dir();
    std::vector<bool> count_read;
    const std::string script = three + range_1_to_4 + choose_item("Play") + ticks(13) +
                               ticks(5) + "key space\n" + ticks(1) + "snapshot\n" +
                               dump(dir + "/held") +
                               ticks(200) + "snapshot\n" + dump(dir + "/still") + "key space\n" +
                               ticks(7) + dump(dir + "/7") + ticks(1) + dump(dir + "/8") +
                               ticks(13) + dump(dir + "/21") + "key space\n" + ticks(40) +
                               dump(dir + "/again") + "key x\n";
    ASSERT_EQ(run(script,
                  [&count_read] {
                      testsupport::on_snapshot(
                          [&count_read] { count_read.push_back(pc::take_tick_count_read()); });
                  }),
              0)
        << testsupport::last_failure();
    // The third snapshot is the one at the script's end.
    ASSERT_GE(count_read.size(), 2u);
    EXPECT_FALSE(count_read[1]) << "the tick count was read during the pause";
    const struct {
        const char* dump;
        int dot;
    } shown[] = {{"held", 2}, {"still", 2}, {"7", 2}, {"8", 3}, {"21", 1}, {"again", 1}};
    for (const auto& s : shown)
        EXPECT_EQ("", picture_area_differences(dump_screen(dir + "/" + s.dump), dot_at(s.dot)))
            << "at " << s.dump;
    // 104 ticks a second at 13 steps a second: a step every 8 ticks, 18 ticks gone at the pause.
    EXPECT_EQ(colours_of(dir + "/held"), colours_of(dir + "/still"));
    EXPECT_NE(colours_of(dir + "/held"), colours_of(dir + "/8"));
}

// A Space held down pauses once: its key's repeats are no new presses, whatever their number.
// At 24 ticks a second, 3 a frame: 4 ticks in, frame 2 has shown for 1 and shows 2 more after.
TEST(Play, AHeldSpacePausesOnce) {
    const std::string dir = testsupport::temp_dir();
    for (const int ms : {1500, 1600, 2000, 2100}) {
        const std::string script = three + choose_item("Play") + ticks(4) + "hold space " +
                                   std::to_string(ms) + "\n" + ticks(30) + dump(dir + "/held") +
                                   "key space\n" + ticks(2) + dump(dir + "/on") + "key x\n";
        ASSERT_EQ(run(script), 0) << testsupport::last_failure();
        EXPECT_EQ("", picture_area_differences(dump_screen(dir + "/held"), dot_at(2))) << ms;
        EXPECT_EQ("", picture_area_differences(dump_screen(dir + "/on"), dot_at(3))) << ms;
    }
}

// Paused, a click or any key but Space ends Play as it does while the frames move.
TEST(Play, AKeyOrAClickEndsAPausedPlay) {
    const std::string dir = testsupport::temp_dir();
    ASSERT_EQ(run(three + dump(dir + "/before")), 0) << testsupport::last_failure();
    for (const std::string& end : {std::string("key esc\n"), std::string("key up\n"), click(300, 150)}) {
        const std::string script = three + choose_item("Play") + ticks(20) + "key space\n" +
                                   ticks(3) + end + dump(dir + "/after");
        ASSERT_EQ(run(script), 0) << testsupport::last_failure();
        EXPECT_EQ(testsupport::read_file(dir + "/after"), testsupport::read_file(dir + "/before"))
            << end;
    }
}

TEST(Cycling, WhileEditingTheColoursFlowAndStopExactly) {
    const std::string dir = testsupport::temp_dir();
    // The timer at its own rate, 18.2 ticks a second: 13 steps a second make 4 steps in 7
    // ticks and 5 in 8. A press stops them meanwhile and they go on afterwards.
    const std::string script = three + range_1_to_4 + dump(dir + "/standard") +
                               choose_item("Cycle Colours") + ticks(7) + dump(dir + "/7") +
                               ticks(1) + dump(dir + "/8") + choose_item("Cycle Colours") +
                               dump(dir + "/off");
    ASSERT_EQ(run(script), 0) << testsupport::last_failure();
    const std::vector<uint8_t> standard = colours_of(dir + "/standard");
    EXPECT_EQ(colours_of(dir + "/7"), turned(standard, 4));
    EXPECT_EQ(colours_of(dir + "/8"), turned(standard, 5));
    EXPECT_EQ(colours_of(dir + "/off"), standard);
}

} // namespace
