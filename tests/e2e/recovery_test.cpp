// The picture kept on quitting: which ends of a session leave a recovery file, what it holds,
// where it goes, and what standard error says.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <muralo/png.h>

#include "editor/editor.h"
#include "editor/recovery.h"
#include "session_script.h"
#include "support/case_names.h"
#include "support/files.h"
#include "support/session.h"

namespace {

using namespace e2e;
using testsupport::read_file;
using testsupport::write_file;

std::string answer(const std::string& text) {
    return "type " + text + "\nkey enter\n";
}

// Colour 15 at (1, 1) and colour 40 at (3, 2): as a file, 3 x 2 pixels.
const std::string drawn = click_cell(1, 1) + pick_colour(40) + click_cell(3, 2);
const std::vector<uint8_t> drawn_file{3, 2, 15, 0, 0, 0, 0, 40};

struct cell {
    int x, y;
    uint8_t colour;
};
const std::vector<cell> drawn_cells{{1, 1, 15}, {3, 2, 40}};

// The recovery file is a PNG of the whole grid (24 x 20 at start) holding `cells` and 0
// elsewhere, with the colour registers as the session left them, and is the user's alone.
void expect_kept(const std::string& path, const std::vector<cell>& cells, int width = 24,
                 int height = 20) {
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0) << path;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << path;
    const std::vector<uint8_t> bytes = read_file(path);
    muralo::palettetype none{};
    muralo::png_picture png;
    ASSERT_EQ(muralo::png_to_picture(bytes.data(), bytes.size(), none, png), muralo::PNG_READ)
        << path;
    ASSERT_EQ(png.picture[0], width);
    ASSERT_EQ(png.picture[1], height);
    std::vector<uint8_t> expected(std::size_t(width * height), 0);
    for (const cell& c : cells)
        expected[std::size_t(c.y * width + c.x)] = c.colour;
    EXPECT_EQ(std::vector<uint8_t>(png.picture.begin() + 2, png.picture.end()), expected);
    const std::vector<uint8_t> dac = testsupport::dac_copy();
    for (int n = 0; n < 256; ++n) {
        const muralo::colourtype& c = png.colours.colour[n];
        EXPECT_EQ((std::vector<int>{c.red, c.green, c.blue}),
                  (std::vector<int>{dac[3 * n], dac[3 * n + 1], dac[3 * n + 2]}))
            << "colour " << n;
    }
}

std::vector<std::string> files_in(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        names.push_back(entry.path().string());
    return names;
}

struct session_result {
    int status;
    std::string said; // the lines of standard error about the unsaved picture
};

std::string unsaved_lines(const std::string& text) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(at, end - at);
        if (line.find("unsaved picture") != std::string::npos) out += line;
        at = end;
    }
    return out;
}

session_result run(const std::string& script, const std::string& state_home, bool classic = false) {
    ::testing::internal::CaptureStderr();
    const int status = testsupport::run_session(script + settle, [&] {
        setenv("XDG_STATE_HOME", state_home.c_str(), 1);
        muralo::classic_mode = classic;
    });
    return {status, unsaved_lines(::testing::internal::GetCapturedStderr())};
}

struct quit_case {
    const char* name;
    std::string script; // {DIR} stands for a folder of the test's own
    bool kept;          // a recovery file of drawn_file is written
    bool classic;
};

void PrintTo(const quit_case& c, std::ostream* os) {
    *os << c.name;
}

class Quitting : public ::testing::TestWithParam<quit_case> {};

TEST_P(Quitting, KeepsAChangedPictureOnly) {
    const std::string dir = testsupport::temp_dir();
    write_file(dir + "/drawn.pic", drawn_file);
    std::string script = GetParam().script;
    for (std::size_t at = script.find("{DIR}"); at != std::string::npos; at = script.find("{DIR}"))
        script.replace(at, 5, dir);
    const session_result r = run(script, dir + "/state", GetParam().classic);
    ASSERT_EQ(r.status, 0) << testsupport::last_failure();

    const std::vector<std::string> kept = files_in(dir + "/state/muralo");
    if (!GetParam().kept) {
        EXPECT_TRUE(kept.empty()) << kept.front();
        EXPECT_EQ(r.said, "");
        return;
    }
    ASSERT_EQ(kept.size(), 1u);
    const std::string name = std::filesystem::path(kept[0]).filename().string();
    // unsaved-YYYY-MM-DD-HHMMSS.png, in local time
    EXPECT_EQ(name.rfind("unsaved-", 0), 0u) << name;
    EXPECT_EQ(name.size(), std::string("unsaved-2026-01-01-000000.png").size()) << name;
    expect_kept(kept[0], drawn_cells);
    EXPECT_EQ(r.said, "muralo: the unsaved picture was kept in " + kept[0] + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Recovery, Quitting,
    ::testing::Values(
        quit_case{"changed_esc", drawn, true, false},
        quit_case{"changed_exit", drawn + choose_item("Exit"), true, false},
        // Half of it saved, then the rest drawn: the whole picture is kept.
        quit_case{"changed_after_a_save",
                  click_cell(1, 1) + choose_item("Save as...") + answer("{DIR}/a.pic") +
                      pick_colour(40) + click_cell(3, 2),
                  true, false},
        quit_case{"never_drawn", "", false, false},
        quit_case{"saved", drawn + choose_item("Save as...") + answer("{DIR}/b.pic"), false, false},
        quit_case{"saved_then_exit",
                  drawn + choose_item("Save as...") + answer("{DIR}/b.pic") + choose_item("Exit"),
                  false, false},
        quit_case{"loaded", choose_item("Load") + answer("{DIR}/drawn.pic"), false, false},
        // Drawn and saved, then changed and changed back: the same picture as saved.
        quit_case{"changed_back_to_the_saved_one",
                  drawn + choose_item("Save as...") + answer("{DIR}/b.pic") + click_cell(5, 5) +
                      "key 26\n",
                  false, false},
        quit_case{"drawn_then_undone", drawn + "key 26\nkey 26\n", false, false},
        quit_case{"drawn_then_new", drawn + choose_item("New"), false, false},
        quit_case{"classic", drawn, false, true}),
    [](const ::testing::TestParamInfo<quit_case>& p) {
        return testsupport::camel_case(p.param.name);
    });

// A program that never reads the Esc at the end (a press held on the grid) is ended by its host
// from inside a poll, past the editor's shutdown; the picture is kept all the same: what the
// screen shows while a tool paints straight into the picture, the last change while a shape's
// preview lies over it.
struct held_case {
    const char* name;
    std::string held;
    std::vector<cell> cells;
};

void PrintTo(const held_case& c, std::ostream* os) {
    *os << c.name;
}

class EndedByTheHost : public ::testing::TestWithParam<held_case> {};

TEST_P(EndedByTheHost, KeepsThePicture) {
    const std::string dir = testsupport::temp_dir();
    ::testing::internal::CaptureStderr();
    const int status = testsupport::run_session(click_cell(1, 1) + GetParam().held,
                                                [&] { setenv("XDG_STATE_HOME", dir.c_str(), 1); });
    const std::string said = unsaved_lines(::testing::internal::GetCapturedStderr());
    EXPECT_EQ(status, 3) << "the script host gave up waiting";
    const std::vector<std::string> kept = files_in(dir + "/muralo");
    ASSERT_EQ(kept.size(), 1u) << said;
    expect_kept(kept[0], GetParam().cells);
    EXPECT_EQ(said, "muralo: the unsaved picture was kept in " + kept[0] + "\n");
}

INSTANTIATE_TEST_SUITE_P(Recovery, EndedByTheHost,
                         ::testing::Values(held_case{"pencil_held",
                                                     settle + "move " + at_cell(2, 1) + "\ndown\n",
                                                     {{1, 1, 15}, {2, 1, 15}}},
                                           held_case{"line_preview_held",
                                                     choose_item("Line") + settle + "move " +
                                                         at_cell(3, 3) + "\ndown\nmove " +
                                                         at_cell(9, 6) + "\n",
                                                     {{1, 1, 15}}}),
                         [](const ::testing::TestParamInfo<held_case>& p) {
                             return testsupport::camel_case(p.param.name);
                         });

// The file is where the XDG rule puts it: a relative XDG_STATE_HOME counts as unset.
TEST(Recovery, RelativeStateHomeMeansTheOneUnderHome) {
    const std::string dir = testsupport::temp_dir();
    const std::string home = getenv("HOME") != nullptr ? getenv("HOME") : "";
    ::testing::internal::CaptureStderr();
    const int status = testsupport::run_session(drawn + settle, [&] {
        setenv("XDG_STATE_HOME", "state", 1);
        setenv("HOME", dir.c_str(), 1);
    });
    const std::string said = ::testing::internal::GetCapturedStderr();
    setenv("HOME", home.c_str(), 1);
    ASSERT_EQ(status, 0) << testsupport::last_failure();
    const std::vector<std::string> kept = files_in(dir + "/.local/state/muralo");
    ASSERT_EQ(kept.size(), 1u) << said;
    expect_kept(kept[0], drawn_cells);
}

// A state folder that cannot be made: standard error says so, and the exit status tells that the
// picture is lost. A regular file where a folder should be stops even a user who may write anywhere.
TEST(Recovery, UnwritableStateFolderIsReportedInMessageAndStatus) {
    const std::string dir = testsupport::temp_dir();
    write_file(dir + "/not-a-folder", {1});
    const session_result r = run(drawn, dir + "/not-a-folder");
    EXPECT_EQ(r.status, muralo::exit_picture_not_kept) << testsupport::last_failure();
    EXPECT_EQ(r.said, "muralo: the unsaved picture could not be kept in " + dir +
                          "/not-a-folder/muralo: Not a directory\n");
}

// A file already under this second's name (an end a moment ago) is left alone: the picture
// gets a name of its own. The names of the next seconds are taken too, so a slow run still meets
// a taken name.
TEST(Recovery, ATakenNameIsNeverOverwritten) {
    const std::string dir = testsupport::temp_dir();
    std::filesystem::create_directories(dir + "/muralo");
    std::vector<std::string> taken;
    const std::time_t now = std::time(nullptr);
    for (int s = 0; s < 3; ++s) {
        const std::time_t t = now + s;
        std::tm local{};
        localtime_r(&t, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
        taken.push_back(dir + "/muralo/unsaved-" + stamp + ".png");
        write_file(taken.back(), {9});
    }
    ASSERT_EQ(run(drawn, dir).status, 0) << testsupport::last_failure();
    const std::vector<std::string> kept = files_in(dir + "/muralo");
    ASSERT_EQ(kept.size(), 4u);
    for (const std::string& name : kept) {
        const bool old = std::find(taken.begin(), taken.end(), name) != taken.end();
        if (old)
            EXPECT_EQ(read_file(name), std::vector<uint8_t>{9}) << name;
        else
            expect_kept(name, drawn_cells);
    }
}

} // namespace
