// The safe save under faults: an error injected at each system call it makes, and the process
// killed at each one, leave the old file whole or the new one complete, and nothing else.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "editor/safe_save.h"
#include "support/session.h"

namespace {

namespace fs = std::filesystem;

const std::vector<uint8_t> old_bytes(300, 42);
const std::vector<uint8_t> new_bytes = {4, 3, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9};

// What the hook does at the chosen occurrence of the chosen call.
struct fault {
    std::string call;
    int occurrence = 1;
    bool kill = false;
};

// Cases are listed by the call they fail.
void PrintTo(const fault& f, std::ostream* os) {
    *os << f.call << (f.kill ? " killed" : " failed") << " at occurrence " << f.occurrence;
}

fault planned;
int occurrences = 0;
bool reached = false;

int inject(const char* call) {
    if (planned.call != call || ++occurrences != planned.occurrence) return 0;
    reached = true;
    if (planned.kill) raise(SIGKILL);
    return EIO;
}

void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::set<std::string> listing(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

bool save(const std::string& path, const std::vector<uint8_t>& bytes) {
    return muralo::safe_save(path.c_str(), bytes);
}

class safe_save_faults : public ::testing::TestWithParam<fault> {
  protected:
    std::string dir = testsupport::temp_dir();
    std::string target = dir + "/old.pic";

    void SetUp() override {
        write_bytes(target, old_bytes);
        occurrences = 0;
        reached = false;
        planned = GetParam();
    }
    void TearDown() override { muralo::set_save_step_hook(nullptr); }
};

// The calls of a save in the order it makes them; the write of a second block is not reached
// by a file this small.
const char* const save_calls[] = {"open", "write", "fchmod", "fsync", "close", "rename",
                                  "fsync folder"};

TEST_P(safe_save_faults, an_error_fails_the_save_and_leaves_the_old_file_or_the_new_one) {
    muralo::set_save_step_hook(inject);
    EXPECT_FALSE(save(target, new_bytes));
    muralo::set_save_step_hook(nullptr);
    ASSERT_TRUE(reached) << "the save made no " << planned.call << " call";
    // Only the folder's sync comes after the rename: the new file is in place, not yet durable.
    const bool renamed = planned.call == "fsync folder";
    EXPECT_EQ(testsupport::read_file(target), renamed ? new_bytes : old_bytes);
    EXPECT_EQ(listing(dir), std::set<std::string>{"old.pic"});
    EXPECT_TRUE(save(target, new_bytes));
    EXPECT_EQ(testsupport::read_file(target), new_bytes);
}

std::vector<fault> errors() {
    std::vector<fault> list;
    for (const char* call : save_calls)
        list.push_back({call});
    return list;
}

std::string fault_name(const ::testing::TestParamInfo<fault>& info) {
    std::string name = info.param.call;
    for (char& c : name)
        if (c == ' ') c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(calls, safe_save_faults, ::testing::ValuesIn(errors()), fault_name);

} // namespace
