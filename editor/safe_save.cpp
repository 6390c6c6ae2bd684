// The safe save: new bytes reach the disk in a temporary file beside the target before a
// rename puts them in its place, so no moment leaves the file half written.
#include "editor/safe_save.h"
#include "editor/editor_test_access.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace muralo {

namespace {

test_access::save_step_hook step_hook = nullptr;

// The kernel's own limit on the links it follows while resolving one name.
constexpr int max_links = 40;

// A temporary is the target's name with this suffix (cut short to fit a long name), so the user
// can tell what it is, and the next save of the same name finds one a killed save left. A name
// taken by a file that is not such a leftover is left to it, and the next of a few numbered
// names ("-2", "-3" ...) is tried under the same rules.
constexpr std::string_view temp_suffix = ".muralo-save";
constexpr int temp_name_count = 8;

// A leftover is read back whole to tell whether it holds a whole file; nothing this program
// writes comes near this size, so a larger file is none of its own.
constexpr off_t max_leftover = off_t{64} << 20;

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
std::string temp_name(const std::string& target, int n) {
    std::string suffix(temp_suffix);
    if (n > 0) suffix += "-" + std::to_string(n + 1);
    const std::size_t slash = target.rfind('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t room = NAME_MAX - suffix.size();
    return target.substr(0, start + std::min(target.size() - start, room)) + suffix;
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

// NFS without a lock manager, and some network file systems, have no locks at all.
bool no_locks(int error) {
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS;
}

// What a save of this target takes for a temporary of its own that a killed save left.
struct leftover_rule {
    whole_file_check is_whole;
    bool root;
    uid_t target_owner; // root's temporary is given to the target's owner before the rename
};

// Whether an unlocked regular file at a temporary's name is a leftover of this program's: one
// link, the saving user's (or, when root saves, the target owner's), and empty (killed before
// it wrote) or holding a whole file of the format being saved.
bool is_leftover(int fd, const struct stat& st, const leftover_rule& rule) {
    if (st.st_nlink != 1) return false;
    if (st.st_uid != geteuid() && !(rule.root && st.st_uid == rule.target_owner)) return false;
    if (st.st_size == 0) return true;
    if (rule.is_whole == nullptr || st.st_size > max_leftover) return false;
    std::vector<uint8_t> bytes(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return rule.is_whole(bytes);
}

enum occupant : int8_t {
    OCCUPANT_GONE,    // removed (a leftover), or gone by itself: the name may be tried again
    OCCUPANT_IN_USE,  // a save running now holds it
    OCCUPANT_NOT_OURS // anything else: left alone
};

// A save holds a lock on its temporary from creation to rename, so a temporary nobody holds
// was left by a save that was killed. One that is held belongs to a save running now, in this
// program or another: this save fails rather than disturb it. Where there are no locks, a
// running save's temporary cannot be told from a killed one's, and none is removed.
occupant judge_occupant(const std::string& name, const leftover_rule& rule) {
    const int fd = open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? OCCUPANT_GONE : OCCUPANT_NOT_OURS;
    occupant result = OCCUPANT_NOT_OURS;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const bool locked = may_call("flock stale") && flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (!locked && errno == EWOULDBLOCK) {
            result = OCCUPANT_IN_USE;
        } else if (locked && !same_file(fd, name)) {
            result = OCCUPANT_GONE;
        } else if (locked && is_leftover(fd, st, rule) && may_call("unlink stale") &&
                   unlink(name.c_str()) == 0) {
            result = OCCUPANT_GONE;
        }
    }
    close(fd);
    return result;
}

struct temporary {
    int fd = -1;
    std::string name;
};

// Locks a temporary just made. Without locks the save goes on: O_EXCL made the name this
// save's, and no save removes a temporary it cannot lock. A lock another process holds is a
// save judging the new file for a leftover, which then removes it; on any other failure the
// file, still this save's, goes.
bool hold(int fd, const std::string& name, temporary& temp) {
    const int error = may_call("flock") && flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
    // Between the open and the lock another save may have taken the file for a leftover and
    // removed it: then the name is no longer this file's.
    const bool ours = same_file(fd, name);
    if (ours && (error == 0 || no_locks(error))) {
        temp = {fd, name};
        return true;
    }
    if (error != 0 && error != EWOULDBLOCK && ours) unlink(name.c_str());
    close(fd);
    errno = error == 0 || error == EWOULDBLOCK ? EBUSY : error;
    return false;
}

// The open temporary, or false with errno set (EBUSY: another save holds one; EEXIST: every
// name is taken).
bool create_temporary(const std::string& target, const leftover_rule& rule, temporary& temp) {
    for (int n = 0; n < temp_name_count; ++n) {
        const std::string name = temp_name(target, n);
        // A long name cut to make room for the suffix may come out as the target's own.
        if (name == target) continue;
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (!may_call("open")) return false;
            const int fd =
                open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd >= 0) return hold(fd, name, temp);
            if (errno != EEXIST) return false;
            const occupant o = judge_occupant(name, rule);
            if (o == OCCUPANT_IN_USE) {
                errno = EBUSY;
                return false;
            }
            if (o == OCCUPANT_NOT_OURS) break;
        }
    }
    errno = EEXIST;
    return false;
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

enum attributes_kept : int8_t {
    ATTRIBUTES_KEPT,
    ATTRIBUTES_IMPOSSIBLE, // not by this user or on this file system: the file is written in place
    ATTRIBUTES_FAILED      // an error of the disk: the save fails
};

// Refusals that come of the user's rights or of what the file system offers, which a write in
// place does not meet; any other error is the disk's.
attributes_kept refused(int error) {
    const bool impossible = error == EPERM || error == EACCES || error == ENOTSUP || error == E2BIG;
    return impossible ? ATTRIBUTES_IMPOSSIBLE : ATTRIBUTES_FAILED;
}

// The old file's extended attributes are read through its name, the temporary's through its
// descriptor. With `name` null, the list of names; else that attribute's value.
struct attribute_read {
    const char* path;
    int fd;
    const char* name;

    ssize_t operator()(char* buf, std::size_t size) const {
        if (name == nullptr)
            return path != nullptr ? llistxattr(path, buf, size) : flistxattr(fd, buf, size);
        return path != nullptr ? lgetxattr(path, name, buf, size) : fgetxattr(fd, name, buf, size);
    }
};

// A list or a value, whose size may change between asking for it and reading it. False, with
// errno ENODATA, for an attribute the file does not have.
bool read_sized(const attribute_read& read, std::string& out) {
    for (int tries = 0; tries < 4; ++tries) {
        const ssize_t size = read(nullptr, 0);
        if (size < 0) return false;
        out.resize(static_cast<std::size_t>(size));
        const ssize_t n = read(out.data(), out.size());
        if (n >= 0) {
            out.resize(static_cast<std::size_t>(n));
            return true;
        }
        if (errno != ERANGE) return false;
    }
    return false;
}

// The names of a file's extended attributes; none on a file system without them.
bool attribute_names(attribute_read list, std::vector<std::string>& names) {
    std::string text;
    if (!may_call("listxattr") || !read_sized(list, text)) return errno == ENOTSUP;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\0', at);
        names.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return true;
}

// Makes the temporary's extended attributes, its ACL (system.posix_acl_access) among them,
// exactly the old file's. Those it was born with from the folder's default ACL and the old
// file lacks go too, since they would give access that the old file did not.
attributes_kept copy_extended_attributes(const std::string& target, int fd) {
    std::vector<std::string> old_names, temp_names;
    if (!attribute_names({target.c_str(), -1, nullptr}, old_names) ||
        !attribute_names({nullptr, fd, nullptr}, temp_names))
        return refused(errno);
    for (const std::string& name : temp_names) {
        if (std::find(old_names.begin(), old_names.end(), name) != old_names.end()) continue;
        if (!may_call("removexattr") || fremovexattr(fd, name.c_str()) != 0) return refused(errno);
    }
    for (const std::string& name : old_names) {
        std::string value, present;
        if (!may_call("getxattr") || !read_sized({target.c_str(), -1, name.c_str()}, value)) {
            if (errno == ENODATA) continue; // removed since it was listed
            return refused(errno);
        }
        if (read_sized({nullptr, fd, name.c_str()}, present) && present == value) continue;
        if (!may_call("setxattr") ||
            fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0)
            return refused(errno);
    }
    return ATTRIBUTES_KEPT;
}

// The replacement gets the old file's owner and group (which only root may give away), its
// extended attributes, then its mode: a change of owner clears the set-id bits, and the mode
// set last leaves the ACL's mask as the old file had it. A file that would change hands, or
// lose an attribute, is written in place instead: either would give someone access they did not
// have.
attributes_kept give_old_attributes(int fd, const std::string& target, const struct stat& old) {
    if (!may_call("fchown") || fchown(fd, old.st_uid, old.st_gid) != 0) return refused(errno);
    const attributes_kept kept = copy_extended_attributes(target, fd);
    if (kept != ATTRIBUTES_KEPT) return kept;
    return may_call("fchmod") && fchmod(fd, old.st_mode & 07777) == 0 ? ATTRIBUTES_KEPT
                                                                      : ATTRIBUTES_FAILED;
}

// A new file takes the mode any program's new file would have.
attributes_kept give_new_attributes(int fd) {
    return may_call("fchmod") && fchmod(fd, new_file_mode()) == 0 ? ATTRIBUTES_KEPT
                                                                  : ATTRIBUTES_FAILED;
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

// Room for the new bytes is taken before the first old byte is overwritten, so a full disk or
// an exhausted quota fails the save with the old file whole. A file system that cannot reserve
// space takes the bytes as they come.
bool reserve_room(int fd, std::size_t size) {
    if (size == 0) return true;
    if (!may_call("fallocate")) return false;
    if (fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0) return true;
    return errno == ENOTSUP || errno == ENOSYS;
}

// For a file the user may write in a folder they may not, and for one whose owner, group, ACL
// or attributes a new file could not be given: the file is rewritten where it is, which keeps
// all of them. This cannot be atomic: a failure of the disk or a kill part way through the
// writing leaves it part new.
bool write_in_place(const std::string& target, std::span<const uint8_t> bytes) {
    if (!may_call("open in place")) return false;
    const int fd = open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = reserve_room(fd, bytes.size()) && write_all(fd, bytes) &&
                    may_call("ftruncate") && ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 &&
                    may_call("fsync") && fsync(fd) == 0;
    return close_checked(fd) && ok;
}

} // namespace

void test_access::set_save_step_hook(save_step_hook hook) {
    step_hook = hook;
}

bool safe_save(const char* filename, std::span<const uint8_t> bytes, whole_file_check is_whole) {
    const std::string target = follow_links(filename);
    if (target.empty()) return false;
    struct stat st;
    const bool exists = stat(target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) return false;
    // A file the user may not write stays as it is, as it would for a write in place; the
    // rename alone would replace it whenever the folder is writable.
    if (exists && (!S_ISREG(st.st_mode) || access(target.c_str(), W_OK) != 0)) return false;

    const leftover_rule rule{is_whole, geteuid() == 0, exists ? st.st_uid : geteuid()};
    temporary temp;
    if (!create_temporary(target, rule, temp)) {
        if (exists && (errno == EACCES || errno == EPERM)) return write_in_place(target, bytes);
        return false;
    }
    // The lock on the temporary lasts until it is renamed, so the descriptor closes last.
    attributes_kept kept = ATTRIBUTES_FAILED;
    if (write_all(temp.fd, bytes))
        kept = exists ? give_old_attributes(temp.fd, target, st) : give_new_attributes(temp.fd);
    bool ok = kept == ATTRIBUTES_KEPT && may_call("fsync") && fsync(temp.fd) == 0 &&
              may_call("rename") && rename(temp.name.c_str(), target.c_str()) == 0;
    if (!ok) unlink(temp.name.c_str());
    ok = close_checked(temp.fd) && ok;
    if (kept == ATTRIBUTES_IMPOSSIBLE) return write_in_place(target, bytes);
    if (!ok) return false;
    return sync_folder_of(target);
}

} // namespace muralo
