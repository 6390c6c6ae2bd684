// The safe save: new bytes reach the disk in a temporary file beside the target before a
// rename puts them in its place, so no moment leaves the file half written.
#include "editor/safe_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace muralo {

namespace {

save_step_hook step_hook = nullptr;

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

// The temporary file stands beside the target, so the rename never crosses file systems; a
// name too long to take the suffix gets a short one in the same folder.
std::string temp_template(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    const std::size_t base = slash == std::string::npos ? target.size() : target.size() - slash - 1;
    if (base + 10 <= NAME_MAX) return target + ".tmpXXXXXX";
    return folder_of(target) + "/.tmpXXXXXX";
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

// The file a name stands for, links followed to the end, also when the last one names a file
// that does not exist yet: a write in place would create that file and keep the link.
std::string follow_links(const char* filename) {
    std::string path = filename;
    // As many links as the kernel itself follows; a longer chain is left to fail with ELOOP.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        char buf[PATH_MAX];
        const ssize_t n = readlink(path.c_str(), buf, sizeof buf - 1);
        if (n <= 0) break;
        std::string next(buf, static_cast<std::size_t>(n));
        const std::size_t slash = path.rfind('/');
        if (next[0] != '/' && slash != std::string::npos) next = path.substr(0, slash + 1) + next;
        path = next;
    }
    return path;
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

// Writes, syncs and closes the temporary file; the descriptor is closed whatever happens.
bool fill_temporary(int fd, std::span<const uint8_t> bytes, mode_t mode) {
    bool ok = write_all(fd, bytes);
    ok = ok && may_call("fchmod") && fchmod(fd, mode) == 0;
    ok = ok && may_call("fsync") && fsync(fd) == 0;
    const bool closed = may_call("close") && close(fd) == 0;
    if (!closed) close(fd);
    return ok && closed;
}

} // namespace

void set_save_step_hook(save_step_hook hook) {
    step_hook = hook;
}

bool safe_save(const char* filename, std::span<const uint8_t> bytes) {
    const std::string target = follow_links(filename);
    struct stat st;
    mode_t mode;
    if (stat(target.c_str(), &st) == 0) {
        // A file the user may not write stays as it is, as it would for a write in place; the
        // rename alone would replace it whenever the folder is writable.
        if (!S_ISREG(st.st_mode) || access(target.c_str(), W_OK) != 0) return false;
        mode = st.st_mode & 07777;
    } else if (errno == ENOENT) {
        mode = new_file_mode();
    } else {
        return false;
    }

    std::string temp = temp_template(target);
    if (!may_call("open")) return false;
    const int fd = mkstemp(temp.data());
    if (fd < 0) return false;
    const bool ok = fill_temporary(fd, bytes, mode) && may_call("rename") &&
                    std::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        unlink(temp.c_str());
        return false;
    }
    return sync_folder_of(target);
}

} // namespace muralo
