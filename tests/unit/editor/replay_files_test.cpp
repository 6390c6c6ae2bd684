// A replay's saves go to its own folder, one file a path the session named, and what it saved
// it reads back from there; everything else is read where it is named.
#include <gtest/gtest.h>

#include "editor/replay_files.h"

namespace {

TEST(ReplayFiles, SavesGoToTheReplaysFolderOneFileAPath) {
    muralo::keep_files_in("/replay");
    EXPECT_EQ(muralo::file_to_write("art/ship.png"), "/replay/ship.png");
    EXPECT_EQ(muralo::file_to_write("/elsewhere/ship.png"), "/replay/2-ship.png");
    EXPECT_EQ(muralo::file_to_write("art/./ship.png"), "/replay/ship.png") << "the same path";
    EXPECT_EQ(muralo::file_to_write("/home/user/.bashrc"), "/replay/.bashrc");
    EXPECT_EQ(muralo::file_to_write("art/.."), "/replay/file");
    EXPECT_EQ(muralo::file_to_read("art/ship.png"), "/replay/ship.png");
    EXPECT_EQ(muralo::file_to_read("/elsewhere/ship.png"), "/replay/2-ship.png");
    EXPECT_EQ(muralo::file_to_read("art/rock.png"), "art/rock.png") << "never saved: as named";

    muralo::keep_files_in("");
    EXPECT_EQ(muralo::file_to_write("art/ship.png"), "art/ship.png");
    EXPECT_EQ(muralo::file_to_read("art/ship.png"), "art/ship.png");
}

} // namespace
