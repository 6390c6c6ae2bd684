// The safe save under faults: an error injected at each system call it makes, and the process
// killed at each one, leave the old file whole or the new one complete, and nothing else. Then
// what a save keeps (owner, ACL, attributes), and what it leaves alone beside the file.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <muralo/pictures.h>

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
    int error = EIO;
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
    return planned.error;
}

std::set<std::string> listing(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

// Every save here writes raw pictures, and says so.
bool save(const std::string& path, const std::vector<uint8_t>& bytes) {
    return muralo::safe_save(path.c_str(), bytes, muralo::whole_picture_file);
}

// Runs one save with `planned` injected.
bool save_with(const fault& f, const std::string& path, const std::vector<uint8_t>& bytes) {
    planned = f;
    occurrences = 0;
    reached = false;
    muralo::test_access::set_save_step_hook(inject);
    const bool saved = save(path, bytes);
    muralo::test_access::set_save_step_hook(nullptr);
    return saved;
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
const char* const save_calls[] = {"open",   "flock", "write",  "fchown", "listxattr",
                                  "fchmod", "fsync", "rename", "close",  "fsync folder"};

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
    void TearDown() override { muralo::test_access::set_save_step_hook(nullptr); }
};

// Runs the save as an unprivileged user in a child process (root may write any folder).
// Returns 1 when it succeeded, 0 when it failed, -1 when privileges cannot be dropped.
int save_as_nobody(const std::string& path, const std::vector<uint8_t>& bytes) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
            setresuid(65534, 65534, 65534) != 0)
            _exit(99);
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

// The hook sends a save to the write in place by refusing it a temporary.
int refuse_temporary(const char* call) {
    return std::strcmp(call, "open") == 0 ? EACCES : 0;
}

// A write in place does not truncate first: it ends at exactly the new bytes, shorter or longer.
TEST_F(SafeSaveCases, AWriteInPlaceEndsAtTheNewBytes) {
    const std::string target = dir + "/old.pic";
    testsupport::write_file(target, old_bytes);
    muralo::test_access::set_save_step_hook(refuse_temporary);
    for (const std::vector<uint8_t>& bytes :
         {new_bytes, std::vector<uint8_t>(1000, 7), new_bytes}) {
        EXPECT_TRUE(save(target, bytes));
        EXPECT_EQ(testsupport::read_file(target), bytes);
    }
    EXPECT_EQ(listing(dir), std::set<std::string>{"old.pic"});
}

// A write in place takes the room for the new bytes before it overwrites any old one, so a full
// disk fails the save with the old file whole.
TEST_F(SafeSaveCases, AWriteInPlaceOntoAFullDiskLeavesTheOldFileWhole) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to mount a small file system";
    const std::string folder = dir + "/full";
    fs::create_directory(folder);
    if (mount("muralo-test", folder.c_str(), "tmpfs", 0, "size=16k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs: " << std::strerror(errno);
    const std::string target = folder + "/old.pic";
    testsupport::write_file(target, old_bytes);
    testsupport::fill_up(folder + "/filler");
    muralo::test_access::set_save_step_hook(refuse_temporary);
    const bool saved = save(target, std::vector<uint8_t>(20000, 7));
    muralo::test_access::set_save_step_hook(nullptr);
    const std::vector<uint8_t> kept = testsupport::read_file(target);
    umount2(folder.c_str(), MNT_DETACH);
    EXPECT_FALSE(saved);
    EXPECT_EQ(kept, old_bytes);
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
    const std::vector<uint8_t> whole = {1, 1, 3};
    testsupport::write_file(temp, whole);
    const int held = open(temp.c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    EXPECT_FALSE(save(target, new_bytes));
    close(held);
    EXPECT_EQ(testsupport::read_file(target), old_bytes);
    EXPECT_EQ(testsupport::read_file(temp), whole);
    // Once nobody holds it, it is a leftover.
    EXPECT_TRUE(save(target, new_bytes));
    EXPECT_EQ(listing(dir), std::set<std::string>{"old.pic"});
}

// NFS without a lock manager refuses every lock (ENOLCK). A save goes on without one and leaves
// no temporary, and so does the next; a leftover it cannot lock to judge is left alone.
int flocks_refused = 0;

TEST_F(SafeSaveCases, WithoutLocksSavesGoOnAndLeaveNoTemporary) {
    const std::vector<uint8_t> leftover_bytes = {1, 1, 3};
    for (const bool leftover : {false, true}) {
        const std::string folder = dir + (leftover ? "/leftover" : "/clean");
        fs::create_directory(folder);
        const std::string target = folder + "/old.pic";
        testsupport::write_file(target, old_bytes);
        std::set<std::string> expected{"old.pic"};
        if (leftover) {
            testsupport::write_file(target + ".muralo-save", leftover_bytes);
            expected.insert("old.pic.muralo-save");
        }
        flocks_refused = 0;
        muralo::test_access::set_save_step_hook([](const char* call) {
            if (std::strncmp(call, "flock", 5) != 0) return 0;
            ++flocks_refused;
            return ENOLCK;
        });
        for (const std::vector<uint8_t>& bytes : {new_bytes, std::vector<uint8_t>{1, 1, 77}}) {
            EXPECT_TRUE(save(target, bytes)) << folder;
            EXPECT_EQ(testsupport::read_file(target), bytes) << folder;
            EXPECT_EQ(listing(folder), expected) << folder;
        }
        muralo::test_access::set_save_step_hook(nullptr);
        EXPECT_GE(flocks_refused, 2) << folder;
        if (leftover) {
            EXPECT_EQ(testsupport::read_file(target + ".muralo-save"), leftover_bytes);
        }
    }
}

// Files at the temporary's name that no save of the program left: each stays as it was, and
// the save goes to another name and leaves nothing of its own.
struct occupant_case {
    const char* name;
    std::function<void(const std::string& at, const std::string& folder)> make;
    bool needs_root = false;
};

void PrintTo(const occupant_case& c, std::ostream* os) {
    *os << c.name;
}

class SafeSaveOccupants : public ::testing::TestWithParam<occupant_case> {
  protected:
    std::string dir = testsupport::temp_dir();
};

// Each name's type, and the bytes of a regular file (followed through links).
using folder_snapshot = std::map<std::string, std::pair<fs::file_type, std::vector<uint8_t>>>;

folder_snapshot snapshot(const std::string& dir) {
    folder_snapshot files;
    for (const std::string& name : listing(dir)) {
        const std::string path = dir + "/" + name;
        files[name] = {fs::symlink_status(path).type(), fs::is_regular_file(path)
                                                            ? testsupport::read_file(path)
                                                            : std::vector<uint8_t>{}};
    }
    return files;
}

TEST_P(SafeSaveOccupants, AreLeftAloneAndTheSaveGoesToAnotherName) {
    const occupant_case& c = GetParam();
    if (c.needs_root && geteuid() != 0) GTEST_SKIP() << "only root may make another user's file";
    const std::string target = dir + "/old.pic";
    testsupport::write_file(target, old_bytes);
    c.make(target + ".muralo-save", dir);
    folder_snapshot expected = snapshot(dir);
    expected["old.pic"] = {fs::file_type::regular, new_bytes};
    EXPECT_TRUE(save(target, new_bytes));
    EXPECT_EQ(snapshot(dir), expected);
}

void write_whole(const std::string& at) {
    testsupport::write_file(at, {1, 1, 3});
}

const occupant_case occupants[] = {
    {"a picture cut short",
     [](const std::string& at, const std::string&) {
         testsupport::write_file(at, {4, 4, 1, 2});
     }},
    {"a file of another format",
     [](const std::string& at, const std::string&) { testsupport::write_text(at, "notes\n"); }},
    {"another users picture",
     [](const std::string& at, const std::string&) {
         write_whole(at);
         ASSERT_EQ(chown(at.c_str(), 65534, 65534), 0);
     },
     true},
    {"a second name of a picture",
     [](const std::string& at, const std::string& folder) {
         write_whole(folder + "/keep.pic");
         ASSERT_EQ(link((folder + "/keep.pic").c_str(), at.c_str()), 0);
     }},
    {"a link to a picture",
     [](const std::string& at, const std::string& folder) {
         write_whole(folder + "/keep.pic");
         fs::create_symlink("keep.pic", at);
     }},
    {"a folder", [](const std::string& at, const std::string&) { fs::create_directory(at); }},
};

INSTANTIATE_TEST_SUITE_P(NotOurs, SafeSaveOccupants, ::testing::ValuesIn(occupants),
                         testsupport::by_name{});

TEST_F(SafeSaveCases, WhenEveryTemporaryNameIsTakenTheSaveFails) {
    const std::string target = dir + "/old.pic";
    testsupport::write_file(target, old_bytes);
    testsupport::write_text(target + ".muralo-save", "notes\n");
    for (int n = 2; n <= 8; ++n)
        testsupport::write_text(target + ".muralo-save-" + std::to_string(n), "notes\n");
    const auto before = snapshot(dir);
    EXPECT_FALSE(save(target, new_bytes));
    EXPECT_EQ(snapshot(dir), before);
}

// A name so long that its temporary's, cut to fit, is the name itself: the file is never taken
// for a leftover of the save's own.
TEST_F(SafeSaveCases, ANameWhoseTemporaryWouldBeItselfIsNeverTakenForOne) {
    const std::string name = std::string(NAME_MAX - 12, 'a') + ".muralo-save";
    const std::string target = dir + "/" + name;
    const std::vector<uint8_t> whole = {2, 2, 1, 1, 1, 1};
    testsupport::write_file(target, whole);
    EXPECT_FALSE(save_with({"write"}, target, new_bytes));
    EXPECT_EQ(testsupport::read_file(target), whole);
    EXPECT_TRUE(save(target, new_bytes));
    EXPECT_EQ(testsupport::read_file(target), new_bytes);
    EXPECT_EQ(listing(dir), std::set<std::string>{name});
}

bool shell(const std::string& command) {
    return std::system((command + " 2>/dev/null").c_str()) == 0;
}

std::optional<std::string> attribute(const std::string& path, const char* name) {
    char value[4096];
    const ssize_t n = lgetxattr(path.c_str(), name, value, sizeof value);
    if (n < 0) return std::nullopt;
    return std::string(value, static_cast<std::size_t>(n));
}

const char* const acl = "system.posix_acl_access";
const char* const no_acls =
    "setfacl or setfattr is missing, or the file system keeps no ACLs or user attributes";

// A deny entry (daemon may not read what everyone else may) and a note: losing either would
// change who may read the file, or what the user kept with it.
TEST_F(SafeSaveCases, AReplacedFileKeepsItsAclAndExtendedAttributes) {
    const std::string target = dir + "/old.pic";
    testsupport::write_file(target, old_bytes);
    ASSERT_EQ(chmod(target.c_str(), 0644), 0);
    if (!shell("setfacl -m u:nobody:rw-,u:daemon:--- '" + target + "'") ||
        !shell("setfattr -n user.note -v 'drawn by hand' '" + target + "'"))
        GTEST_SKIP() << no_acls;
    const auto entries = attribute(target, acl);
    ASSERT_TRUE(entries.has_value());
    struct stat before, after;
    ASSERT_EQ(stat(target.c_str(), &before), 0);
    EXPECT_TRUE(save(target, new_bytes));
    EXPECT_EQ(attribute(target, acl), entries);
    EXPECT_EQ(attribute(target, "user.note"), std::optional<std::string>("drawn by hand"));
    ASSERT_EQ(stat(target.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(testsupport::read_file(target), new_bytes);
    EXPECT_EQ(listing(dir), std::set<std::string>{"old.pic"});
}

// The temporary is born with the folder's default ACL; a file that had no ACL must not come out
// of the save with one (here it would let nobody read it).
TEST_F(SafeSaveCases, AFolderDefaultAclIsNotGivenToAFileThatHadNone) {
    const std::string target = dir + "/old.pic";
    testsupport::write_file(target, old_bytes);
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    if (!shell("setfacl -d -m u:nobody:rwx '" + dir + "'")) GTEST_SKIP() << no_acls;
    ASSERT_FALSE(attribute(target, acl).has_value());
    EXPECT_TRUE(save(target, new_bytes));
    EXPECT_FALSE(attribute(target, acl).has_value());
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(testsupport::read_file(target), new_bytes);
}

// What an unprivileged saver cannot give a new file (another owner; an attribute of a file it
// may write but not read) is kept by writing the file in place.
TEST_F(SafeSaveCases, AFileTheSaverCannotRecreateIsWrittenInPlaceKeepingItAll) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to make files for an unprivileged user";
    struct in_place_case {
        const char* name;
        std::function<bool(const std::string&)> make; // false: the file system cannot
        std::function<void(const std::string&)> check;
    };
    const in_place_case cases[] = {
        {"another owner's file",
         [](const std::string& at) {
             return chown(at.c_str(), 0, 65534) == 0 && chmod(at.c_str(), 0666) == 0;
         },
         [](const std::string& at) {
             struct stat st;
             ASSERT_EQ(stat(at.c_str(), &st), 0);
             EXPECT_EQ(st.st_uid, 0u);
             EXPECT_EQ(st.st_gid, 65534u);
         }},
        {"an attribute the saver may not read",
         [](const std::string& at) {
             return shell("setfattr -n user.note -v kept '" + at + "'") &&
                    chown(at.c_str(), 65534, 65534) == 0 && chmod(at.c_str(), 0200) == 0;
         },
         [](const std::string& at) {
             EXPECT_EQ(attribute(at, "user.note"), std::optional<std::string>("kept"));
         }},
    };
    ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
    for (const in_place_case& c : cases) {
        const std::string target = dir + "/old.pic";
        testsupport::write_file(target, old_bytes);
        if (!c.make(target)) GTEST_SKIP() << no_acls;
        const int saved = save_as_nobody(target, new_bytes);
        if (saved < 0) GTEST_SKIP() << "no unprivileged user to save as";
        EXPECT_EQ(saved, 1) << c.name;
        EXPECT_EQ(testsupport::read_file(target), new_bytes) << c.name;
        c.check(target);
        EXPECT_EQ(listing(dir), std::set<std::string>{"old.pic"}) << c.name;
        fs::remove(target);
    }
}

} // namespace
