// Scratch files for the tests: folders made with mkdtemp and removed at exit.
#include "support/files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include <gtest/gtest.h>

namespace testsupport {

namespace {

// Folders come from mkdtemp and their paths collect in made_dirs, which an exit handler walks to
// delete them. temp_path builds on temp_dir, keeping one folder per test name so that repeated
// calls within a test meet the same files. Byte writes go through write_text, where a failed write
// is reported.
std::vector<std::string> made_dirs;

void remove_temp_dirs() {
    std::error_code ignored;
    for (const std::string& d : made_dirs)
        std::filesystem::remove_all(d, ignored);
}

} // namespace

std::string temp_dir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "muralo-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    // Registered once, by the first folder, so a program that makes none has no handler.
    if (made_dirs.empty()) std::atexit(remove_temp_dirs);
    made_dirs.push_back(pattern);
    return pattern;
}

std::string temp_path(const std::string& name) {
    static std::map<std::string, std::string> folders;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Outside a running test the key is empty, so such callers share one folder.
    const std::string key =
        test ? std::string(test->test_suite_name()) + "." + test->name() : std::string();
    auto found = folders.find(key);
    if (found == folders.end()) found = folders.emplace(key, temp_dir()).first;
    return found->second + "/" + name;
}

std::vector<uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    write_text(path, std::string(bytes.begin(), bytes.end()));
}

void write_text(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a late write error still shows in good() below.
    out.close();
    EXPECT_TRUE(out.good()) << "cannot write " << path;
}

void fill_up(const std::string& path) {
    std::FILE* filler = std::fopen(path.c_str(), "wb");
    ASSERT_NE(filler, nullptr) << "cannot write " << path;
    const std::vector<char> block(512, 1);
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() &&
           std::fflush(filler) == 0) {
    }
    std::fclose(filler);
}

} // namespace testsupport
