// Whole editor sessions that load and save picture files through the menus: the crop, the byte
// layout, the resize offer, damaged and missing files, and saves that cannot complete.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor/frames.h"
#include "expected_screen.h"
#include "support/case_names.h"
#include "support/session.h"

namespace {

using namespace e2e;
using testsupport::write_file;
namespace fs = std::filesystem;

std::string answer(const std::string& name, const char* key = "enter") {
    return (name.empty() ? "" : "type " + name + "\n") + "key " + key + "\n";
}

std::string save_as(const std::string& name) {
    return choose_item("Save as...") + answer(name);
}
std::string load(const std::string& name) {
    return choose_item("Load") + answer(name);
}

std::set<std::string> listing(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

// Two pixels: colour 5 at (223, 97) and colour 9 at (226, 99).
const std::string two_pixels =
    pick_colour(5) + click_cell(3, 2) + pick_colour(9) + click_cell(6, 4);
const std::vector<uint8_t> two_pixels_file = {4, 3, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9};

class PictureFiles : public ::testing::Test {
  protected:
    std::string dir = testsupport::temp_dir();
};

TEST_F(PictureFiles, SaveAsCropsToTheNonZeroPixelsAndLoadPutsThemAtTheCorner) {
    const std::vector<uint8_t> drawn = session_screen(two_pixels + save_as(dir + "/two.pic"));
    EXPECT_EQ(testsupport::read_file(dir + "/two.pic"), two_pixels_file);
    EXPECT_STREQ(muralo::picname, (dir + "/two.pic").c_str());

    const std::vector<uint8_t> loaded = session_screen(load(dir + "/two.pic"));
    EXPECT_EQ(picture_area_differences(loaded, two_pixels_file), "");
    EXPECT_EQ(grid_differences(loaded, {}), "");
    EXPECT_STREQ(muralo::picname, (dir + "/two.pic").c_str());
    // The load redraws the whole screen: bar and palette panel as at start (colour 15 marked).
    const std::vector<uint8_t> start = session_screen("");
    EXPECT_EQ(differences(loaded, start, 0, 0, 319, 11), "");
    EXPECT_EQ(differences(loaded, start, 219, 0, 319, 94), "");
}

TEST_F(PictureFiles, SaveAsWithAnEmptyNameSavesNothingAndEmptiesTheName) {
    const std::set<std::string> build_files = listing(MURALO_BUILD_DIR);
    session_screen(two_pixels + choose_item("Save as...") + answer("typed", "esc") +
                   choose_item("Save as...") + answer(""));
    EXPECT_EQ(muralo::picname[0], '\0');
    EXPECT_EQ(listing(MURALO_BUILD_DIR), build_files);
}

TEST_F(PictureFiles, EscKeepsTheTypedNameForALaterSave) {
    const std::string name = dir + "/later.pic";
    session_screen(two_pixels + choose_item("Save as...") + answer(name, "esc"));
    EXPECT_FALSE(fs::exists(name));
    EXPECT_STREQ(muralo::picname, name.c_str());
    // "Save" with a name asks nothing.
    session_screen(two_pixels + choose_item("Save as...") + answer(name, "esc") +
                   choose_item("Save"));
    EXPECT_EQ(testsupport::read_file(name), two_pixels_file);
}

TEST_F(PictureFiles, SaveWithoutANameAsksForOne) {
    const std::string name = dir + "/asked.pic";
    session_screen(two_pixels + choose_item("Save") + answer(name, "esc"));
    EXPECT_FALSE(fs::exists(name));
    EXPECT_STREQ(muralo::picname, name.c_str());
    session_screen(two_pixels + choose_item("Save") + answer(name));
    EXPECT_EQ(testsupport::read_file(name), two_pixels_file);
    EXPECT_STREQ(muralo::picname, name.c_str());
}

TEST_F(PictureFiles, AnEmptyPictureIsNotSavedAndTheUserIsTold) {
    const std::string name = dir + "/old.pic";
    write_file(name, two_pixels_file);
    const std::vector<uint8_t> start = session_screen("");
    session_screen(save_as(name) + dump(dir + "/box") + "key enter\n");
    EXPECT_EQ(differences(dump_screen(dir + "/box"),
                          with_message_box(start, "Picture is empty: nothing saved.")),
              "");
    EXPECT_EQ(testsupport::read_file(name), two_pixels_file);
    EXPECT_EQ(listing(dir), (std::set<std::string>{"old.pic", "box"}));
}

TEST_F(PictureFiles, ASaveOverAnOldFileReplacesItAndKeepsItsPermissions) {
    const std::string name = dir + "/old.pic";
    write_file(name, std::vector<uint8_t>(300, 7));
    ASSERT_EQ(chmod(name.c_str(), 0640), 0);
    session_screen(two_pixels + save_as(name));
    EXPECT_EQ(testsupport::read_file(name), two_pixels_file);
    EXPECT_EQ(fs::status(name).permissions(), fs::perms(0640));
    EXPECT_EQ(listing(dir), std::set<std::string>{"old.pic"});
}

// The link survives: the file it names is replaced, or created when there is none yet, as a
// write in place would.
TEST_F(PictureFiles, ASaveThroughALinkWritesTheFileItNames) {
    for (const bool exists : {true, false}) {
        const std::string folder = dir + (exists ? "/old" : "/new");
        fs::create_directories(folder + "/sprites");
        if (exists) write_file(folder + "/sprites/real.pic", std::vector<uint8_t>(30, 7));
        fs::create_symlink("sprites/real.pic", folder + "/link.pic");
        session_screen(two_pixels + save_as(folder + "/link.pic"));
        EXPECT_TRUE(fs::is_symlink(folder + "/link.pic")) << folder;
        EXPECT_EQ(testsupport::read_file(folder + "/sprites/real.pic"), two_pixels_file) << folder;
        EXPECT_EQ(listing(folder), (std::set<std::string>{"sprites", "link.pic"})) << folder;
        EXPECT_EQ(listing(folder + "/sprites"), std::set<std::string>{"real.pic"}) << folder;
    }
}

TEST_F(PictureFiles, ALongNameIsKeptWhole) {
    // Well past the 256 characters of the old name buffer, with a last part too long to take a
    // temporary suffix.
    const std::string folder = dir + "/" + std::string(200, 'a') + "/" + std::string(200, 'b');
    fs::create_directories(folder);
    const std::string name = folder + "/" + std::string(250, 'c');
    session_screen(two_pixels + save_as(name));
    EXPECT_EQ(testsupport::read_file(name), two_pixels_file);
    EXPECT_EQ(listing(folder), std::set<std::string>{std::string(250, 'c')});
    EXPECT_EQ(std::string(muralo::picname), name);
}

struct resize_answer : testsupport::named_case {
    int width, height;
    const char* key;
    grid_view grid; // the grid after the load
};

class LoadLarger : public PictureFiles, public ::testing::WithParamInterface<resize_answer> {};

TEST_P(LoadLarger, AsksToResizeAndPutsTheWholePicture) {
    const resize_answer& p = GetParam();
    const std::vector<uint8_t> file =
        picture_of(p.width, p.height, [](int i, int j) { return 1 + (i * 7 + j * 3) % 200; });
    write_file(dir + "/big.pic", file);
    const std::vector<uint8_t> end = session_screen(load(dir + "/big.pic") + "key " + p.key + "\n");
    EXPECT_EQ(muralo::xgridsize, p.grid.xsize);
    EXPECT_EQ(muralo::ygridsize, p.grid.ysize);
    EXPECT_EQ(muralo::scale, p.grid.scale);
    EXPECT_EQ(picture_area_differences(end, file), "");
    EXPECT_EQ(grid_differences(end, p.grid), "");
}

// 30 x 10: "Yes" gives scale min(213 / 30, 184 / 10) = 7; "No" keeps 24 x 20, showing the first
// 24 columns. 10 x 30 is taller than the grid only.
INSTANTIATE_TEST_SUITE_P(
    Answers, LoadLarger,
    ::testing::Values(resize_answer{{"wider, yes"}, 30, 10, "enter", {30, 10, 7}},
                      resize_answer{{"wider, no"}, 30, 10, "esc", {24, 20, 8}},
                      resize_answer{{"taller, yes"}, 10, 30, "enter", {10, 30, 6}},
                      resize_answer{{"largest, yes"}, 100, 100, "enter", {100, 100, 1}}),
    testsupport::by_name());

TEST_F(PictureFiles, ASmallerPictureLoadsWithoutAQuestion) {
    const std::vector<uint8_t> file = picture_of(10, 10, [](int i, int j) { return i + j * 10; });
    write_file(dir + "/small.pic", file);
    // Something drawn first: the load clears the whole picture area.
    const std::vector<uint8_t> end = session_screen(two_pixels + load(dir + "/small.pic"));
    EXPECT_EQ(muralo::xgridsize, 24);
    EXPECT_EQ(picture_area_differences(end, file), "");
    EXPECT_EQ(grid_differences(end, {}), "");
}

// Under --classic, the way the original did it: "Yes" says the size is out of range, keeps the
// grid and puts the whole picture, of which the grid shows a part.
class LoadOutOfRange : public PictureFiles, public ::testing::WithParamInterface<int> {};

TEST_P(LoadOutOfRange, ClassicSaysSoOnYesKeepsTheGridAndPutsThePicture) {
    const int width = GetParam();
    const std::vector<uint8_t> file = picture_of(width, 5, [](int i, int) { return 1 + i; });
    write_file(dir + "/wide.pic", file);
    const auto classic = [] { muralo::classic_mode = true; };
    const std::vector<uint8_t> start = session_screen("", classic);
    const std::vector<uint8_t> end = session_screen(
        load(dir + "/wide.pic") + "key enter\n" + dump(dir + "/box") + "key enter\n", classic);
    EXPECT_EQ(differences(dump_screen(dir + "/box"),
                          with_message_box(start, "Picture size exceeds range (1-100)")),
              "");
    EXPECT_EQ(muralo::xgridsize, 24);
    EXPECT_EQ(muralo::ygridsize, 20);
    EXPECT_EQ(picture_area_differences(end, file), "");
    EXPECT_EQ(grid_differences(end, {}), "");
}

// Sizes are unsigned bytes: 200 is as far out of range as 120.
INSTANTIATE_TEST_SUITE_P(Widths, LoadOutOfRange, ::testing::Values(120, 200),
                         [](const ::testing::TestParamInfo<int>& width) {
                             return "Width" + std::to_string(width.param);
                         });

// A picture the grid can never hold is announced with its size before any of it is lost: its
// top-left part as large as the grid goes, the grid fitted to it, the picture cut into frames,
// or nothing at all.
TEST_F(PictureFiles, APictureOverTheGridsLimitIsCroppedOnlyWhenTheUserSaysSo) {
    struct oversize {
        int width, height;
        const char* title;
        const char* crop;
    };
    const oversize cases[] = {
        {120, 5, "Picture of 120 x 5 exceeds the grid.", "Crop to 100 x 5"},
        {30, 255, "Picture of 30 x 255 exceeds the grid.", "Crop to 30 x 100"},
    };
    for (const oversize& c : cases) {
        const std::vector<uint8_t> file =
            picture_of(c.width, c.height, [](int i, int j) { return 1 + (i + 3 * j) % 250; });
        write_file(dir + "/big.pic", file);
        const std::vector<uint8_t> before = session_screen(two_pixels);
        const std::vector<uint8_t> cancelled = session_screen(
            two_pixels + load(dir + "/big.pic") + dump(dir + "/box") + "key esc\n");
        EXPECT_EQ(differences(dump_screen(dir + "/box"),
                              with_choice_box(before, c.title, {c.crop, "Cut into frames", "Cancel"})),
                  "")
            << c.title;
        EXPECT_EQ(differences(cancelled, before), "") << c.title;
        EXPECT_EQ(muralo::picname[0], '\0') << c.title;

        const std::vector<uint8_t> cropped =
            session_screen(two_pixels + load(dir + "/big.pic") + "key enter\n");
        const int w = std::min(c.width, 100), h = std::min(c.height, 100);
        std::vector<uint8_t> part = picture_of(w, h, [](int i, int j) { return 1 + (i + 3 * j) % 250; });
        EXPECT_EQ(muralo::xgridsize, w) << c.title;
        EXPECT_EQ(muralo::ygridsize, h) << c.title;
        // Nothing of the picture beyond the part is drawn, in the picture area or below it.
        EXPECT_EQ(picture_area_differences(cropped, part), "") << c.title;
        EXPECT_EQ(grid_differences(cropped, {w, h, std::min(213 / w, 184 / h)}), "") << c.title;
        // The part is the picture: saved back, it is what was shown.
        session_screen(load(dir + "/big.pic") + "key enter\n" + save_as(dir + "/part.pic"));
        EXPECT_EQ(testsupport::read_file(dir + "/part.pic"), part) << c.title;
    }

    // 120 x 5 cut into frames of 30 x 5: four, the first one shown, after the question a
    // frame wider than the grid asks.
    const auto pixel = [](int i, int j) { return 1 + (i + 3 * j) % 250; };
    write_file(dir + "/strip.pic", picture_of(120, 5, pixel));
    const std::vector<uint8_t> cut =
        session_screen(load(dir + "/strip.pic") + "key f\n" +
                       "type 30\nkey enter\ntype 5\nkey enter\nkey enter\n");
    EXPECT_EQ(muralo::xgridsize, 30);
    EXPECT_EQ(muralo::frame_count(), 4);
    EXPECT_EQ(picture_area_differences(cut, picture_of(30, 5, pixel)), "");
    EXPECT_STREQ(muralo::picname, (dir + "/strip.pic").c_str());
}

// The original took the typed name as the picture's even when nothing was loaded, so that the
// next "Save" wrote the picture over a file it never read; --classic still does. Otherwise
// the picture keeps its name until a load shows another picture.
TEST_F(PictureFiles, ANameThatLoadsNothingIsNotThePicturesName) {
    write_file(dir + "/small.pic", picture_of(3, 3, [](int, int) { return 4; }));
    int writer = -1;
    const std::string fifo = dir + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    // Held open both ways, the pipe neither blocks an open nor runs dry: an editor that read it
    // would load the 1 x 1 picture waiting in it.
    writer = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    const uint8_t one_pixel[] = {1, 1, 7};
    ASSERT_EQ(write(writer, one_pixel, sizeof one_pixel), 3);
    struct attempt {
        const char* what;
        std::string load, name;
    };
    // /dev/zero would read as a 0 x 0 picture and clear the screen.
    const attempt attempts[] = {
        {"missing", load(dir + "/none.pic"), dir + "/none.pic"},
        {"cancelled", choose_item("Load") + answer(dir + "/small.pic", "esc"), dir + "/small.pic"},
        {"pipe", load(fifo), fifo},
        {"device", load("/dev/zero"), "/dev/zero"},
    };
    const auto classic = [] { muralo::classic_mode = true; };
    const std::vector<uint8_t> classic_before = session_screen(two_pixels, classic);
    const std::vector<uint8_t> before = session_screen(two_pixels);
    for (const attempt& a : attempts) {
        const std::vector<uint8_t> end = session_screen(two_pixels + a.load, classic);
        EXPECT_EQ(differences(end, classic_before), "") << a.what;
        EXPECT_EQ(std::string(muralo::picname), a.name) << a.what;

        // The next "Save" asks, as for a new picture.
        const std::string saved = dir + "/asked.pic";
        session_screen(two_pixels + a.load + dump(dir + "/after") + choose_item("Save") +
                       answer(saved));
        EXPECT_EQ(differences(dump_screen(dir + "/after"), before), "") << a.what;
        EXPECT_EQ(testsupport::read_file(saved), two_pixels_file) << a.what;
        EXPECT_STREQ(muralo::picname, saved.c_str()) << a.what;
        fs::remove(saved);
    }
    close(writer);
    EXPECT_FALSE(fs::exists(dir + "/none.pic"));
    EXPECT_EQ(testsupport::read_file(dir + "/small.pic").size(), 11u);
}

struct damage : testsupport::named_case {
    std::vector<uint8_t> bytes;
};

class DamagedFile : public PictureFiles, public ::testing::WithParamInterface<damage> {};

TEST_P(DamagedFile, IsRefusedAndNothingOnScreenChanges) {
    write_file(dir + "/bad.pic", GetParam().bytes);
    const std::vector<uint8_t> before = session_screen(two_pixels);
    const std::vector<uint8_t> end =
        session_screen(two_pixels + load(dir + "/bad.pic") + dump(dir + "/box") + "key enter\n");
    EXPECT_EQ(differences(dump_screen(dir + "/box"),
                          with_message_box(before, "Picture file is damaged.")),
              "");
    EXPECT_EQ(differences(end, before), "");
    EXPECT_EQ(muralo::xgridsize, 24);
}

// A 30 x 30 header with 248 pixels would otherwise have asked to resize the grid.
INSTANTIATE_TEST_SUITE_P(Files, DamagedFile,
                         ::testing::Values(damage{{"empty"}, {}}, damage{{"width alone"}, {5}},
                                           damage{{"header alone"}, {2, 2}},
                                           damage{{"one pixel short"}, {3, 2, 1, 2, 3, 4, 5}},
                                           damage{{"larger than the grid and short"},
                                                  std::vector<uint8_t>(250, 30)}),
                         testsupport::by_name());

TEST_F(PictureFiles, ALoadKeepsTheGridColourUnlessItResizesTheGrid) {
    write_file(dir + "/small.pic", picture_of(10, 10, [](int, int) { return 3; }));
    write_file(dir + "/wide.pic", picture_of(30, 10, [](int, int) { return 3; }));
    // One step up from the pointer's travel to the menu (the value box reads it), four by keys.
    const std::string colour =
        choose_item("Grid Colour") + "key up\nkey up\nkey up\nkey up\n" + "key enter\n";
    const std::vector<uint8_t> kept = session_screen(colour + load(dir + "/small.pic"));
    EXPECT_EQ(muralo::gridcolour, 13);
    EXPECT_EQ(grid_differences(kept, {24, 20, 8, 13}), "");
    const std::vector<uint8_t> reset =
        session_screen(colour + load(dir + "/wide.pic") + "key enter\n");
    EXPECT_EQ(muralo::gridcolour, 8);
    EXPECT_EQ(grid_differences(reset, {30, 10, 7, 8}), "");
}

// ---- Saves that cannot complete: the old file stays byte for byte, no temporary is left, and
// the user sees the message over the screen as it was.

class FailedSave : public PictureFiles {
  protected:
    std::string dumps;
    const std::vector<uint8_t> old_bytes = std::vector<uint8_t>(50, 42);

    void SetUp() override {
        dumps = dir + "/dumps";
        fs::create_directory(dumps);
    }
    std::string script(const std::string& target) const {
        return two_pixels + dump(dumps + "/under") + save_as(target) + dump(dumps + "/box") +
               "key enter\n" + settle;
    }
    void expect_told() const {
        EXPECT_EQ(
            differences(dump_screen(dumps + "/box"),
                        with_message_box(dump_screen(dumps + "/under"), "Unable to save file.")),
            "");
    }
};

// The folder is open to everyone, so only the file's own permissions protect it.
TEST_F(FailedSave, OntoAFileTheUserMayNotWrite) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write any file: failed_save_as_root saves it as another user";
    const std::string folder = dir + "/shared";
    fs::create_directory(folder);
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    write_file(folder + "/old.pic", old_bytes);
    ASSERT_EQ(chmod((folder + "/old.pic").c_str(), 0444), 0);
    EXPECT_EQ(testsupport::run_session(script(folder + "/old.pic")), 0)
        << testsupport::last_failure();
    expect_told();
    EXPECT_EQ(testsupport::read_file(folder + "/old.pic"), old_bytes);
    EXPECT_EQ(listing(folder), std::set<std::string>{"old.pic"});
}

struct target : testsupport::named_case {
    const char* path; // in the test's folder
};

class FailedSaveOnto : public FailedSave, public ::testing::WithParamInterface<target> {};

TEST_P(FailedSaveOnto, ATargetThatIsNotARegularFile) {
    fs::create_directory(dir + "/folder");
    write_file(dir + "/folder/old.pic", old_bytes);
    fs::create_directory_symlink("folder", dir + "/link");
    ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0644), 0);
    fs::create_symlink("fifo", dir + "/fifo-link");
    fs::create_symlink("/dev/null", dir + "/device-link");
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string sock_path = dir + "/socket";
    ASSERT_LT(sock_path.size(), sizeof addr.sun_path);
    std::strcpy(addr.sun_path, sock_path.c_str());
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    const std::set<std::string> before = listing(dir);
    EXPECT_EQ(testsupport::run_session(script(dir + "/" + GetParam().path)), 0)
        << testsupport::last_failure();
    close(sock);
    expect_told();
    EXPECT_TRUE(fs::is_directory(dir + "/folder"));
    EXPECT_TRUE(fs::is_symlink(dir + "/link"));
    EXPECT_EQ(testsupport::read_file(dir + "/folder/old.pic"), old_bytes);
    EXPECT_EQ(listing(dir + "/folder"), std::set<std::string>{"old.pic"});
    EXPECT_EQ(fs::status(dir + "/fifo").type(), fs::file_type::fifo);
    EXPECT_EQ(fs::status(dir + "/socket").type(), fs::file_type::socket);
    EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character);
    EXPECT_EQ(listing(dir), before);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, FailedSaveOnto,
    ::testing::Values(target{{"folder"}, "folder"}, target{{"link to a folder"}, "link"},
                      target{{"folder with a slash"}, "folder/"}, target{{"fifo"}, "fifo"},
                      target{{"link to a fifo"}, "fifo-link"}, target{{"socket"}, "socket"},
                      target{{"link to a device"}, "device-link"},
                      target{{"missing folder"}, "missing/old.pic"}),
    testsupport::by_name());

// ---- Saves that need root: a read-only bind mount, a small full tmpfs, and a file that only
// root may write, saved by an unprivileged user. These run when the tests run as root (as CI
// runs them) and are skipped, saying so, otherwise.

class FailedSaveAsRoot : public FailedSave {
  protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "needs root: mounts file systems and switches user";
        FailedSave::SetUp();
    }
};

// Runs the session as the unprivileged user 65534 in a child process; -1 when the privileges
// cannot be dropped.
int session_as_nobody(const std::string& script, const std::string& dir) {
    if (chmod(dir.c_str(), 0755) != 0) return -1;
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) _exit(99);
        const int status = testsupport::run_session(script) == 0 ? 0 : 1;
        // The child ends with _exit, past the clean-up of what it made: the state folder the
        // session gave the editor.
        std::error_code ignored;
        if (const char* state = std::getenv("XDG_STATE_HOME")) fs::remove_all(state, ignored);
        _exit(status);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status) == 99 ? -1 : WEXITSTATUS(status);
}

// A writable file in a folder that may not be written is saved in place (the unit tests of the
// safe save show that); a read-only file system refuses both ways.
TEST_F(FailedSaveAsRoot, OntoAReadOnlyBindMount) {
    const std::string folder = dir + "/locked";
    fs::create_directory(folder);
    write_file(folder + "/old.pic", old_bytes);
    if (mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "cannot bind-mount a folder: " << std::strerror(errno);
    const bool read_only =
        mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    if (read_only) {
        EXPECT_EQ(testsupport::run_session(script(folder + "/old.pic")), 0)
            << testsupport::last_failure();
    }
    umount2(folder.c_str(), MNT_DETACH);
    ASSERT_TRUE(read_only) << "cannot make the bind mount read-only: " << std::strerror(errno);
    expect_told();
    EXPECT_EQ(testsupport::read_file(folder + "/old.pic"), old_bytes);
    EXPECT_EQ(listing(folder), std::set<std::string>{"old.pic"});
}

// Root may write any file: the user who may not is an unprivileged one.
TEST_F(FailedSaveAsRoot, OntoAFileOnlyRootMayWriteSavedByAnotherUser) {
    const std::string folder = dir + "/shared";
    fs::create_directory(folder);
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    write_file(folder + "/old.pic", old_bytes);
    ASSERT_EQ(chmod((folder + "/old.pic").c_str(), 0444), 0);
    ASSERT_EQ(chmod(dumps.c_str(), 0777), 0);
    const int status = session_as_nobody(script(folder + "/old.pic"), dir);
    if (status < 0) GTEST_SKIP() << "cannot switch to the unprivileged user 65534";
    EXPECT_EQ(status, 0);
    expect_told();
    EXPECT_EQ(testsupport::read_file(folder + "/old.pic"), old_bytes);
    EXPECT_EQ(listing(folder), std::set<std::string>{"old.pic"});
}

TEST_F(FailedSaveAsRoot, OntoAFullTmpfs) {
    const std::string folder = dir + "/full";
    fs::create_directory(folder);
    if (mount("muralo-test", folder.c_str(), "tmpfs", 0, "size=16k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs: " << std::strerror(errno);
    write_file(folder + "/old.pic", old_bytes);
    testsupport::fill_up(folder + "/filler");
    EXPECT_EQ(testsupport::run_session(script(folder + "/old.pic")), 0)
        << testsupport::last_failure();
    const std::vector<uint8_t> kept = testsupport::read_file(folder + "/old.pic");
    const std::set<std::string> names = listing(folder);
    umount2(folder.c_str(), MNT_DETACH);
    expect_told();
    EXPECT_EQ(kept, old_bytes);
    EXPECT_EQ(names, (std::set<std::string>{"old.pic", "filler"}));
}

} // namespace
