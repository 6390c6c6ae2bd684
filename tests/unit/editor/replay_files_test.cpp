// A replay's saves go to its own folder, one file a path the session named, and what it saved
// it reads back from there; everything else is read where it is named.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "editor/replay_files.h"
#include "support/files.h"

namespace {

TEST(ReplayFiles, SavesGoToTheReplaysFolderOneFileAPath) {
    muralo::keep_files_in("/replay");
    EXPECT_EQ(muralo::file_to_write("art/ship.png"), "/replay/ship.png");
    EXPECT_EQ(muralo::file_to_write("/elsewhere/ship.png"), "/replay/2-ship.png");
    EXPECT_EQ(muralo::file_to_write("art/./ship.png"), "/replay/ship.png") << "the same path";
    EXPECT_EQ(muralo::file_to_write("art//sky/../ship.png"), "/replay/ship.png") << "the same path";
    EXPECT_EQ(muralo::file_to_write("/elsewhere/../../elsewhere/ship.png"), "/replay/2-ship.png")
        << "no step above the root";
    EXPECT_EQ(muralo::file_to_write("/home/user/.bashrc"), "/replay/.bashrc");
    EXPECT_EQ(muralo::file_to_write("art/.."), "/replay/file");
    EXPECT_EQ(muralo::file_to_read("art/ship.png"), "/replay/ship.png");
    EXPECT_EQ(muralo::file_to_read("/elsewhere/ship.png"), "/replay/2-ship.png");
    EXPECT_EQ(muralo::file_to_read("art/rock.png"), "art/rock.png") << "never saved: as named";

    muralo::keep_files_in("");
    EXPECT_EQ(muralo::file_to_write("art/ship.png"), "art/ship.png");
    EXPECT_EQ(muralo::file_to_read("art/ship.png"), "art/ship.png");
}

// The replay's folder is made under $TMPDIR and goes with all it holds, a folder and a link
// inside included; what a link inside points to stays.
TEST(ReplayFiles, TheReplaysFolderGoesWithAllItHolds) {
    const std::string tmp = testsupport::temp_dir();
    const char* before = getenv("TMPDIR");
    const std::string kept_tmpdir = before != nullptr ? before : "";
    setenv("TMPDIR", tmp.c_str(), 1);
    const std::string outside = testsupport::temp_dir() + "/keep.pic";
    testsupport::write_text(outside, "kept");
    std::string made;
    {
        muralo::replay_files files;
        ASSERT_TRUE(files.made());
        made = muralo::file_to_write("ship.png");
        EXPECT_EQ(made.rfind(tmp + "/muralo-replay-", 0), 0u) << made;
        testsupport::write_text(made, "saved");
        const std::string folder = made.substr(0, made.rfind('/'));
        ASSERT_EQ(mkdir((folder + "/deeper").c_str(), 0755), 0);
        testsupport::write_text(folder + "/deeper/more.pic", "more");
        ASSERT_EQ(symlink(outside.c_str(), (folder + "/link").c_str()), 0);
    }
    if (before != nullptr) setenv("TMPDIR", kept_tmpdir.c_str(), 1);
    else unsetenv("TMPDIR");
    struct stat st;
    EXPECT_NE(stat(made.substr(0, made.rfind('/')).c_str(), &st), 0) << "the folder is gone";
    EXPECT_EQ(testsupport::read_file(outside).size(), 4u) << "a link's target stays";
    EXPECT_EQ(muralo::file_to_write("ship.png"), "ship.png") << "files are where they are named again";
}

} // namespace
