// The safe save: new bytes reach the disk in a temporary file beside the target before a
// rename puts them in its place, so no moment leaves the file half written.
#include "editor/safe_save.h"
#include "editor/editor_test_access.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>
#include <string_view>

namespace muralo {

namespace {

test_access::save_step_hook step_hook = nullptr;

// The kernel's own limit on the links it follows while resolving one name.
constexpr int max_links = 40;

// A temporary is the target's name with this suffix (cut short to fit a long name), so the user
// can tell what it is, and the next save of the same name finds one a killed save left.
constexpr std::string_view temp_suffix = ".muralo-save";

// True when the call may go ahead; false, with errno set, when a test fails it.
bool may_call(const char* call) {
    if (step_hook == nullptr) return true;
    const int error = step_hook(call);
    if (error == 0) return true;
    errno = error;
    return false;
}

mode_t new_file_mode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

std::string folder_of(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : target.substr(0, slash);
}

// Beside the target, so the rename never crosses file systems.
std::string temp_name(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t room = NAME_MAX - temp_suffix.size();
    return target.substr(0, start + std::min(target.size() - start, room)) +
           std::string(temp_suffix);
}

// The file a name stands for, links followed to the end, also when the last one names a file
// that does not exist yet: a write in place would create that file and keep the link. Empty for
// a name the kernel would refuse to resolve (ELOOP).
std::string follow_links(const char* filename) {
    struct stat st;
    if (stat(filename, &st) != 0 && errno == ELOOP) return {};
    std::string path = filename;
    for (int hops = 0; hops <= max_links; ++hops) {
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        if (hops == max_links) break;
        char buf[PATH_MAX];
        const ssize_t n = readlink(path.c_str(), buf, sizeof buf - 1);
        if (n <= 0) return {};
        std::string next(buf, static_cast<std::size_t>(n));
        const std::size_t slash = path.rfind('/');
        if (next[0] != '/' && slash != std::string::npos) next = path.substr(0, slash + 1) + next;
        path = next;
    }
    errno = ELOOP;
    return {};
}

bool same_file(int fd, const std::string& path) {
    struct stat held, named;
    return fstat(fd, &held) == 0 && lstat(path.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// A save holds a lock on its temporary from creation to rename, so a temporary nobody holds
// was left by a save that was killed, and may go. One that is held belongs to a save running
// now, in this program or another: this save fails rather than disturb it.
bool remove_stale(const std::string& temp) {
    const int fd = open(temp.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
              same_file(fd, temp) && may_call("unlink stale") && unlink(temp.c_str()) == 0;
    close(fd);
    return ok;
}

// The open, locked temporary, or -1 with errno set.
int create_temporary(const std::string& temp) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!may_call("open")) return -1;
        const int fd =
            open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno != EEXIST || attempt > 0 || !remove_stale(temp)) return -1;
            continue;
        }
        // Between the open and the lock another save may have taken the file for stale and
        // removed it: then the name is no longer this file's.
        if (flock(fd, LOCK_EX | LOCK_NB) == 0 && same_file(fd, temp)) return fd;
        close(fd);
        errno = EBUSY;
        return -1;
    }
    return -1;
}

bool write_all(int fd, std::span<const uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        if (!may_call("write")) return false;
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Closes the descriptor whatever happens; false when the close reports an error.
bool close_checked(int fd) {
    if (may_call("close")) return close(fd) == 0;
    close(fd);
    return false;
}

// The replacement keeps the old file's owner and group, which only root may give away; for
// anyone else a file shared through its group becomes the saver's own, as it would in any
// editor that saves by rename. Then the mode (a change of owner clears the set-id bits).
bool set_owner_and_mode(int fd, const struct stat* old, mode_t mode) {
    if (old != nullptr) {
        const bool kept = may_call("fchown") && fchown(fd, old->st_uid, old->st_gid) == 0;
        if (!kept && (errno != EPERM || geteuid() == 0)) return false;
    }
    return may_call("fchmod") && fchmod(fd, mode) == 0;
}

// The rename is on disk once the folder is. A folder that cannot be opened for reading (one the
// user may write but not list) cannot be synced and is taken on trust; a sync that fails is an
// error of the disk and fails the save.
bool sync_folder_of(const std::string& target) {
    const int fd = open(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return true;
    const bool ok = may_call("fsync folder") && fsync(fd) == 0;
    close(fd);
    return ok;
}

// For a file the user may write in a folder they may not: no temporary can stand beside it, so
// the file is rewritten where it is. This cannot be atomic: a failure or a kill part way leaves
// it short.
bool write_in_place(const std::string& target, std::span<const uint8_t> bytes) {
    if (!may_call("open in place")) return false;
    const int fd = open(target.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = write_all(fd, bytes) && may_call("fsync") && fsync(fd) == 0;
    return close_checked(fd) && ok;
}

} // namespace

void test_access::set_save_step_hook(save_step_hook hook) {
    step_hook = hook;
}

bool safe_save(const char* filename, std::span<const uint8_t> bytes) {
    const std::string target = follow_links(filename);
    if (target.empty()) return false;
    struct stat st;
    const bool exists = stat(target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) return false;
    // A file the user may not write stays as it is, as it would for a write in place; the
    // rename alone would replace it whenever the folder is writable.
    if (exists && (!S_ISREG(st.st_mode) || access(target.c_str(), W_OK) != 0)) return false;
    const mode_t mode = exists ? st.st_mode & 07777 : new_file_mode();

    const std::string temp = temp_name(target);
    const int fd = create_temporary(temp);
    if (fd < 0) {
        if (exists && (errno == EACCES || errno == EPERM)) return write_in_place(target, bytes);
        return false;
    }
    // The lock on the temporary lasts until it is renamed, so the descriptor closes last.
    bool ok = write_all(fd, bytes) && set_owner_and_mode(fd, exists ? &st : nullptr, mode) &&
              may_call("fsync") && fsync(fd) == 0 && may_call("rename") &&
              rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) unlink(temp.c_str());
    ok = close_checked(fd) && ok;
    if (!ok) return false;
    return sync_folder_of(target);
}

} // namespace muralo
