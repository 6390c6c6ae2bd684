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

void touch(const fs::path& p) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
}

TEST(DataFiles, CurrentDirectoryThenBesideTheProgramThenTheInstallTree) {
    const fs::path root = testsupport::temp_dir();
    const fs::path exe = root / "prefix" / "bin" / "muralo";
    const fs::path share = root / "prefix" / "share" / "muralo";
    const fs::path cwd = root / "work";
    touch(exe);
    fs::create_directories(cwd);
    const fs::path old = fs::current_path();
    ASSERT_EQ(chdir(cwd.c_str()), 0);
    muralo::set_program_path(exe.c_str());

    EXPECT_STREQ(muralo::data_path("NOWHERE.DAT"), "NOWHERE.DAT") << "not found: the bare name";
    touch(share / "MURALO.MNU");
    EXPECT_EQ(fs::path(muralo::data_path("MURALO.MNU")),
              fs::canonical(exe).parent_path() / ".." / "share" / "muralo" / "MURALO.MNU");
    touch(exe.parent_path() / "MURALO.MNU");
    EXPECT_EQ(fs::path(muralo::data_path("MURALO.MNU")),
              fs::canonical(exe).parent_path() / "MURALO.MNU");
    touch(cwd / "MURALO.MNU");
    EXPECT_STREQ(muralo::data_path("MURALO.MNU"), "MURALO.MNU");

    muralo::set_program_path("");
    ASSERT_EQ(chdir(old.c_str()), 0);
}

} // namespace
