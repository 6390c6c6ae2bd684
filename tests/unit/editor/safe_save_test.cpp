// The safe save under faults: an error injected at each system call it makes, and the process
// killed at each one, leave the old file whole or the new one complete, and nothing else.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "editor/editor_test_access.h"
#include "editor/safe_save.h"
#include "support/case_names.h"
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
    *os << f.call;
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

std::set<std::string> listing(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

bool save(const std::string& path, const std::vector<uint8_t>& bytes) {
    return muralo::safe_save(path.c_str(), bytes);
}

class SafeSaveFaults : public ::testing::TestWithParam<fault> {
  protected:
    std::string dir = testsupport::temp_dir();
    std::string target = dir + "/old.pic";

    void SetUp() override {
        testsupport::write_file(target, old_bytes);
        occurrences = 0;
        reached = false;
        planned = GetParam();
    }
    void TearDown() override { muralo::test_access::set_save_step_hook(nullptr); }
};

// The calls of a save over an old file, in the order it makes them. The temporary is closed
// after the rename, which needs it held.
const char* const save_calls[] = {"open",  "write",  "fchown", "fchmod",
                                  "fsync", "rename", "close",  "fsync folder"};

bool after_rename(const std::string& call) {
    return call == "close" || call == "fsync folder";
}

TEST_P(SafeSaveFaults, AnErrorFailsTheSaveAndLeavesTheOldFileOrTheNewOne) {
    muralo::test_access::set_save_step_hook(inject);
    EXPECT_FALSE(save(target, new_bytes));
    muralo::test_access::set_save_step_hook(nullptr);
    ASSERT_TRUE(reached) << "the save made no " << planned.call << " call";
    // After the rename the new file is in place, but the save cannot vouch for it.
    EXPECT_EQ(testsupport::read_file(target), after_rename(planned.call) ? new_bytes : old_bytes);
    EXPECT_EQ(listing(dir), std::set<std::string>{"old.pic"});
    EXPECT_TRUE(save(target, new_bytes));
    EXPECT_EQ(testsupport::read_file(target), new_bytes);
}

// A kill at any call leaves the old file or the new one, perhaps with a temporary of a name
// that says what it is; the next save removes that and leaves the folder as it should be.
TEST_P(SafeSaveFaults, AKillLeavesTheOldFileOrTheNewOneAndTheNextSaveCleansUp) {
    planned.kill = true;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        muralo::test_access::set_save_step_hook(inject);
        save(target, new_bytes);
        _exit(reached ? 1 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the save made no " << planned.call << " call";
    EXPECT_EQ(testsupport::read_file(target), after_rename(planned.call) ? new_bytes : old_bytes);
    const std::set<std::string> left = listing(dir);
    EXPECT_TRUE(left == std::set<std::string>{"old.pic"} ||
                left == (std::set<std::string>{"old.pic", "old.pic.muralo-save"}))
        << ::testing::PrintToString(left);
    const std::vector<uint8_t> newer = {1, 1, 77};
    EXPECT_TRUE(save(target, newer));
    EXPECT_EQ(testsupport::read_file(target), newer);
    EXPECT_EQ(listing(dir), std::set<std::string>{"old.pic"});
}

std::vector<fault> errors() {
    std::vector<fault> list;
    for (const char* call : save_calls)
        list.push_back({call});
    return list;
}

std::string fault_name(const ::testing::TestParamInfo<fault>& info) {
    return testsupport::camel_case(info.param.call);
}

INSTANTIATE_TEST_SUITE_P(Calls, SafeSaveFaults, ::testing::ValuesIn(errors()), fault_name);

class SafeSaveCases : public ::testing::Test {
  protected:
    std::string dir = testsupport::temp_dir();
};

// Runs the save as an unprivileged user in a child process (root may write any folder).
// Returns 1 when it succeeded, 0 when it failed, -1 when privileges cannot be dropped.
int save_as_nobody(const std::string& path, const std::vector<uint8_t>& bytes) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) _exit(99);
        _exit(save(path, bytes) ? 1 : 0);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status) == 99 ? -1 : WEXITSTATUS(status);
}

// No temporary can be made beside the file, so it is written where it is.
TEST_F(SafeSaveCases, AWritableFileInAFolderThatIsNotIsWrittenInPlace) {
    const std::string folder = dir + "/locked";
    fs::create_directory(folder);
    const std::string target = folder + "/old.pic";
    testsupport::write_file(target, old_bytes);
    ASSERT_EQ(chmod(target.c_str(), 0666), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    int saved;
    if (geteuid() == 0) {
        ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
        saved = save_as_nobody(target, new_bytes);
        if (saved < 0) GTEST_SKIP() << "no unprivileged user to save as";
    } else {
        saved = save(target, new_bytes) ? 1 : 0;
    }
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(testsupport::read_file(target), new_bytes);
    EXPECT_EQ(listing(folder), std::set<std::string>{"old.pic"});
}

TEST_F(SafeSaveCases, AReplacedFileKeepsItsOwnerGroupAndMode) {
    if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another owner";
    const std::string target = dir + "/theirs.pic";
    testsupport::write_file(target, old_bytes);
    ASSERT_EQ(chown(target.c_str(), 65534, 65533), 0);
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    EXPECT_TRUE(save(target, new_bytes));
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65533u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(testsupport::read_file(target), new_bytes);
}

// A chain of 40 links is followed to its file as the kernel follows it; one more link is a name
// the kernel refuses, and the save refuses it too, replacing no link.
TEST_F(SafeSaveCases, AChainOfLinksIsFollowedAsFarAsTheKernelFollowsIt) {
    for (const int links : {40, 41}) {
        const std::string folder = dir + "/chain" + std::to_string(links);
        fs::create_directory(folder);
        testsupport::write_file(folder + "/real.pic", old_bytes);
        std::string next = "real.pic";
        for (int i = 1; i <= links; ++i) {
            const std::string name = "link" + std::to_string(i);
            fs::create_symlink(next, folder + "/" + name);
            next = name;
        }
        const bool accepted = links == 40;
        EXPECT_EQ(save(folder + "/" + next, new_bytes), accepted) << links;
        EXPECT_EQ(testsupport::read_file(folder + "/real.pic"), accepted ? new_bytes : old_bytes);
        for (int i = 1; i <= links; ++i)
            EXPECT_TRUE(fs::is_symlink(folder + "/link" + std::to_string(i))) << links << " " << i;
        EXPECT_EQ(listing(folder).size(), static_cast<std::size_t>(links + 1));
    }
}

// A temporary that another save holds is that save's: this one fails and leaves it alone.
TEST_F(SafeSaveCases, ATemporaryInUseByAnotherSaveIsLeftAlone) {
    const std::string target = dir + "/old.pic";
    testsupport::write_file(target, old_bytes);
    const std::string temp = target + ".muralo-save";
    testsupport::write_file(temp, {1, 2, 3});
    const int held = open(temp.c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    EXPECT_FALSE(save(target, new_bytes));
    close(held);
    EXPECT_EQ(testsupport::read_file(target), old_bytes);
    EXPECT_EQ(testsupport::read_file(temp), (std::vector<uint8_t>{1, 2, 3}));
    // Once nobody holds it, it is stale.
    EXPECT_TRUE(save(target, new_bytes));
    EXPECT_EQ(listing(dir), std::set<std::string>{"old.pic"});
}

} // namespace
