// Where the data files are found: the current directory, beside the executable, then the
// install tree's share/muralo.
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "editor/editor.h"
#include "support/session.h"

namespace {

namespace fs = std::filesystem;

// Missing parent folders are made first, so a test can name a file in a tree that does not exist
// yet; the temporary stream closes at the end of its statement, so the file is complete on return.
void touch(const fs::path& p) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
}

// A program at ROOT/prefix/bin/muralo run from ROOT/work, which is the current directory for
// the test's length.
class DataFiles : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path root = testsupport::temp_dir();
        exe = root / "prefix" / "bin" / "muralo";
        cwd = root / "work";
        touch(exe);
        fs::create_directories(cwd);
        // Saved before chdir, because TearDown needs it to go back.
        old = fs::current_path();
        ASSERT_EQ(chdir(cwd.c_str()), 0);
        muralo::set_program_path(exe.c_str());
        // canonical fails on a missing path, so this has to follow touch(exe). It also resolves
        // symbolic links in the temporary folder's path.
        bin = fs::canonical(exe).parent_path().string() + "/";
    }
    void TearDown() override {
        // Reset first: a failed ASSERT_EQ returns at once and would leave this program path set
        // for later tests.
        muralo::set_program_path("");
        ASSERT_EQ(chdir(old.c_str()), 0);
    }
    fs::path exe, cwd, old;
    std::string bin; // the program's folder as the look-up names it
};

TEST_F(DataFiles, CurrentDirectoryThenBesideTheProgramThenTheInstallTree) {
    EXPECT_STREQ(muralo::data_path("NOWHERE.DAT"), "NOWHERE.DAT") << "not found: the bare name";
    touch(exe.parent_path().parent_path() / "share" / "muralo" / "MURALO.MNU");
    // Compared as paths, so a doubled slash makes no difference, but the ".." is not folded away
    // and must be present.
    EXPECT_EQ(fs::path(muralo::data_path("MURALO.MNU")),
              fs::path(bin) / ".." / "share" / "muralo" / "MURALO.MNU");
    // Copies are added from the last place searched to the first and none is removed, so each
    // look-up shows the nearer place winning.
    touch(exe.parent_path() / "MURALO.MNU");
    EXPECT_EQ(fs::path(muralo::data_path("MURALO.MNU")), fs::path(bin) / "MURALO.MNU");
    touch(cwd / "MURALO.MNU");
    EXPECT_STREQ(muralo::data_path("MURALO.MNU"), "MURALO.MNU");
}

TEST_F(DataFiles, TheStartUpMessageNamesThePathTriedOrEveryPlaceLookedIn) {
    const std::string nowhere = muralo::data_path("6X6.BLF");
    const std::string lost = muralo::data_file_error("font", "6X6.BLF", nowhere.c_str(), "bad");
    // rfind with position 0 yields 0 only when the message starts with this text; whatever follows
    // the last folder is left open.
    EXPECT_EQ(lost.rfind("cannot find the font file \"6X6.BLF\" (looked in ./, " + bin + ", " +
                             bin + "../share/muralo/",
                         0),
              0u)
        << lost;

    touch(cwd / "6X6.BLF");
    const std::string here = muralo::data_path("6X6.BLF");
    // The path passed is the same bare name as in the not-found case, but now the file exists, so
    // the message shows it with "./" and gives the reason.
    EXPECT_EQ(muralo::data_file_error("font", "6X6.BLF", here.c_str(), "not a complete font file"),
              "cannot load the font file \"./6X6.BLF\": not a complete font file");
    touch(exe.parent_path() / "MURALO.MNU");
    const std::string beside = muralo::data_path("MURALO.MNU");
    EXPECT_EQ(muralo::data_file_error("menu", "MURALO.MNU", beside.c_str(), "line 2: too long"),
              "cannot load the menu file \"" + bin + "MURALO.MNU\": line 2: too long");
}

} // namespace
