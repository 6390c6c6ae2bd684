// A kept picture at the next start: offered once in a choice box, loaded as it was (grid size,
// position, colours) on "Yes", removed by a save of it, kept on "No"; old ones pruned; editors
// ending together each keep their own; a folder others could tamper with is refused.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <muralo/png.h>

#include "editor/editor.h"
#include "editor/recovery.h"
#include "editor/sheet.h"
#include "session_script.h"
#include "support/files.h"
#include "support/session.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;

std::string answer(const std::string& text) {
    return "type " + text + "\nkey enter\n";
}

std::vector<std::string> kept_in(const std::string& state_home) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(state_home + "/muralo", ec))
        if (entry.path().filename().string().rfind("unsaved-", 0) == 0)
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// What a session ended with: the picture area's rows (the whole area, so a shift shows) and
// the colour registers.
struct ending {
    int status;
    std::vector<uint8_t> area;
    std::vector<uint8_t> dac;
    std::string said;
};

ending run(const std::string& script, const std::string& state_home,
           muralo::recoverytype mode = muralo::RECOVER_KEEP_AND_OFFER) {
    ::testing::internal::CaptureStderr();
    const int status = testsupport::run_session(script + settle, [&] {
        setenv("XDG_STATE_HOME", state_home.c_str(), 1);
        muralo::recovery = mode;
    });
    ending e{status, {}, testsupport::dac_copy(), ::testing::internal::GetCapturedStderr()};
    const std::vector<uint8_t> screen = testsupport::framebuffer_copy();
    for (int y = 95; y < 200; ++y)
        e.area.insert(e.area.end(), screen.begin() + y * 320 + 220, screen.begin() + y * 320 + 320);
    return e;
}

// A palette of its own (so the colours must come back from the file, not the standard ones)
// and a picture whose top row and left column are empty (so a crop would shift it).
std::string drawn_with_palette(const std::string& dir) {
    std::vector<uint8_t> pal(768);
    for (std::size_t i = 0; i < pal.size(); ++i)
        pal[i] = static_cast<uint8_t>((i * 7 + 3) % 64);
    testsupport::write_file(dir + "/own.pal", pal);
    return choose_item("Load Palette") + answer(dir + "/own.pal") + click_cell(3, 4) +
           pick_colour(40) + click_cell(5, 6);
}

TEST(RecoveryOffer, YesBringsThePictureBackExactlyAndOnce) {
    const std::string dir = testsupport::temp_dir();
    const ending first = run(drawn_with_palette(dir), dir + "/state");
    ASSERT_EQ(first.status, 0) << testsupport::last_failure();
    ASSERT_EQ(kept_in(dir + "/state").size(), 1u) << first.said;

    // Enter answers "Yes"; Esc then ends the program with nothing changed since the load.
    const ending second = run("key enter\n", dir + "/state");
    ASSERT_EQ(second.status, 0) << testsupport::last_failure();
    EXPECT_EQ(second.area, first.area);
    EXPECT_EQ(second.dac, first.dac);
    EXPECT_EQ(kept_in(dir + "/state").size(), 1u) << "the recovered picture stays until saved";
    EXPECT_EQ(second.said.find("unsaved picture"), std::string::npos) << second.said;

    // Offered once only: the next start goes straight to the editor, and undo has nothing.
    const ending third = run("", dir + "/state");
    EXPECT_EQ(std::count(third.area.begin(), third.area.end(), 0), int(third.area.size()));

}

// Every frame is kept, as a sheet whose frames chunk gives them back with their durations, and
// "Yes" brings back each frame as it was.
TEST(RecoveryOffer, EveryFrameIsKeptAndComesBack) {
    const std::string dir = testsupport::temp_dir();
    const std::string frames = click_cell(1, 1) + "key insert\n" + pick_colour(40) +
                               click_cell(2, 2) + choose_item("Frame Time") + answer("250") +
                               choose_item("Blank Frame") + click_cell(3, 3);
    const ending first = run(frames + "key pgup\n", dir + "/state");
    ASSERT_EQ(first.status, 0) << testsupport::last_failure();
    const std::vector<std::string> kept = kept_in(dir + "/state");
    ASSERT_EQ(kept.size(), 1u) << first.said;

    const std::vector<uint8_t> bytes = testsupport::read_file(dir + "/state/muralo/" + kept[0]);
    muralo::sheettype sheet;
    ASSERT_EQ(muralo::png_to_sheet(bytes.data(), bytes.size(), muralo::palettetype{}, sheet),
              muralo::PNG_READ);
    ASSERT_EQ(sheet.frames.size(), 3u);
    EXPECT_EQ(sheet.width, 24);
    EXPECT_EQ(sheet.height, 20);
    EXPECT_EQ(sheet.durations, (std::vector<int16_t>{0, 250, 0}));
    const auto only = [](std::vector<std::pair<int, int>> cells, const std::vector<uint8_t>& f,
                         std::vector<uint8_t> colours) {
        std::vector<uint8_t> want(24 * 20, 0);
        for (std::size_t k = 0; k < cells.size(); ++k)
            want[std::size_t(cells[k].second * 24 + cells[k].first)] = colours[k];
        return f == want;
    };
    EXPECT_TRUE(only({{1, 1}}, sheet.frames[0], {15}));
    EXPECT_TRUE(only({{1, 1}, {2, 2}}, sheet.frames[1], {15, 40}));
    EXPECT_TRUE(only({{3, 3}}, sheet.frames[2], {40}));

    // Back on "Yes": the first frame shown, the others a PgDn away.
    const ending second = run("key enter\nkey pgdn\nkey pgdn\n", dir + "/state");
    ASSERT_EQ(second.status, 0) << testsupport::last_failure();
    const ending third_frame = run(frames, dir + "/other");
    EXPECT_EQ(second.area, third_frame.area);
}

TEST(RecoveryOffer, YesThenSaveRemovesTheRecoveredFileAndNoKeepsIt) {
    const std::string dir = testsupport::temp_dir();
    for (const bool yes : {false, true}) {
        const std::string state = dir + (yes ? "/yes" : "/no");
        run(drawn_with_palette(dir), state);
        ASSERT_EQ(kept_in(state).size(), 1u);
        const ending e = run(yes ? "key enter\n" + choose_item("Save as...") + answer(dir + "/c.pic")
                                 : "key esc\n",
                             state);
        ASSERT_EQ(e.status, 0) << testsupport::last_failure();
        EXPECT_EQ(kept_in(state).size(), yes ? 0u : 1u);
    }
}

TEST(RecoveryOffer, UndoAfterYesGoesBackToTheEmptyStart) {
    const std::string dir = testsupport::temp_dir();
    run(drawn_with_palette(dir), dir + "/state");
    const ending e = run("key enter\nkey 26\n", dir + "/state");
    EXPECT_EQ(std::count(e.area.begin(), e.area.end(), 0), int(e.area.size()));
}

TEST(RecoveryOffer, NothingOfferedOutsideTheOfferingMode) {
    const std::string dir = testsupport::temp_dir();
    run(drawn_with_palette(dir), dir + "/state");
    for (const muralo::recoverytype mode : {muralo::RECOVER_KEEP, muralo::RECOVER_OFF}) {
        // Enter would have answered "Yes": instead it reaches the main loop and does nothing.
        const ending e = run("key enter\n", dir + "/state", mode);
        EXPECT_EQ(std::count(e.area.begin(), e.area.end(), 0), int(e.area.size()));
    }
    // RECOVER_OFF keeps nothing either.
    const std::string off = dir + "/off";
    run(click_cell(1, 1), off, muralo::RECOVER_OFF);
    EXPECT_FALSE(fs::exists(off + "/muralo"));
}

// Beyond the newest 20, or older than 30 days, recovered pictures go at start, oldest first;
// files of other names stay.
TEST(RecoveryOffer, OldPicturesArePruned) {
  for (const muralo::recoverytype mode : {muralo::RECOVER_KEEP_AND_OFFER, muralo::RECOVER_KEEP}) {
    const std::string dir = testsupport::temp_dir();
    const std::string folder = dir + "/state/muralo";
    fs::create_directories(folder);
    fs::permissions(dir + "/state", fs::perms::owner_all, fs::perm_options::replace);
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
    const time_t now = time(nullptr);
    std::vector<std::string> expected;
    for (int n = 0; n < 25; ++n) {
        const std::string name = "unsaved-2020-01-01-0000" + std::to_string(10 + n) + ".png";
        testsupport::write_file(folder + "/" + name, {1});
        // Two a day back from now; the four oldest are also past 30 days.
        const time_t when = now - (24 - n) * 43200 - (n < 4 ? 20 * 86400 : 0);
        const utimbuf times{when, when};
        utime((folder + "/" + name).c_str(), &times);
        if (n >= 5) expected.push_back(name);
    }
    testsupport::write_file(folder + "/notes.txt", {1});
    run("key esc\n", dir + "/state", mode);
    EXPECT_EQ(kept_in(dir + "/state"), expected);
    EXPECT_TRUE(fs::exists(folder + "/notes.txt"));
  }
}

// Editors that end in the same second (a logout) each keep their own picture: none is lost and
// none overwrites another.
TEST(RecoveryOffer, EditorsEndingTogetherEachKeepTheirOwn) {
    constexpr int editors = 8, rounds = 5;
    for (int round = 0; round < rounds; ++round) {
        const std::string dir = testsupport::temp_dir();
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        std::vector<pid_t> children;
        for (int n = 0; n < editors; ++n) {
            const pid_t pid = fork();
            if (pid == 0) {
                close(go[1]);
                char byte;
                [[maybe_unused]] const ssize_t r = read(go[0], &byte, 1);
                // The editors' screens are no part of the frame dumps: they would all write
                // the one dump of this test at once.
                unsetenv("MURALO_DUMP_FRAMES");
                // Each draws its own cell, so each file tells whose it is.
                const int status = testsupport::run_session(
                    click_cell(n, 0) + settle, [&] { setenv("XDG_STATE_HOME", dir.c_str(), 1); });
                _exit(status);
            }
            children.push_back(pid);
        }
        close(go[0]);
        close(go[1]);
        for (const pid_t pid : children) {
            int status = 0;
            waitpid(pid, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        std::set<int> owners;
        for (const std::string& name : kept_in(dir)) {
            const std::vector<uint8_t> bytes = testsupport::read_file(dir + "/muralo/" + name);
            muralo::palettetype none{};
            muralo::png_picture png;
            ASSERT_EQ(muralo::png_to_picture(bytes.data(), bytes.size(), none, png),
                      muralo::PNG_READ);
            for (int x = 0; x < editors; ++x)
                if (png.picture[2 + x] == 15) owners.insert(x);
        }
        EXPECT_EQ(owners.size(), std::size_t(editors)) << "round " << round;
        EXPECT_EQ(kept_in(dir).size(), std::size_t(editors)) << "round " << round;
    }
}

// The file is the user's alone whatever the umask; a folder that others may write, or a link
// to it that another user owns, is refused, and the exit status says the picture is lost.
TEST(RecoveryOffer, TheFileIsPrivateAndTheFolderMustBe) {
    const std::string dir = testsupport::temp_dir();
    const mode_t before = umask(0);
    run(click_cell(1, 1), dir + "/open-umask");
    umask(before);
    const std::vector<std::string> kept = kept_in(dir + "/open-umask");
    ASSERT_EQ(kept.size(), 1u);
    struct stat st {};
    stat((dir + "/open-umask/muralo/" + kept[0]).c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const std::string shared = dir + "/shared";
    fs::create_directories(shared + "/muralo");
    chmod((shared + "/muralo").c_str(), 0777);
    const ending e = run(click_cell(1, 1), shared, muralo::RECOVER_KEEP);
    EXPECT_EQ(e.status, muralo::exit_picture_not_kept);
    EXPECT_NE(e.said.find("could not be kept in " + shared + "/muralo: others may write"),
              std::string::npos)
        << e.said;
    EXPECT_TRUE(kept_in(shared).empty());

    if (geteuid() != 0) GTEST_SKIP() << "a link owned by another user needs root to make";
    const std::string linked = dir + "/linked";
    fs::create_directories(linked);
    fs::create_directories(dir + "/target");
    chmod((dir + "/target").c_str(), 0700);
    fs::create_directory_symlink(dir + "/target", linked + "/muralo");
    ASSERT_EQ(lchown((linked + "/muralo").c_str(), 65534, 65534), 0);
    const ending l = run(click_cell(1, 1), linked, muralo::RECOVER_KEEP);
    EXPECT_EQ(l.status, muralo::exit_picture_not_kept);
    EXPECT_NE(l.said.find("a link owned by someone else"), std::string::npos) << l.said;
    EXPECT_TRUE(fs::is_empty(dir + "/target"));
}

} // namespace
