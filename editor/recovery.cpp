// The recovery file written on the way out, and the offer of it at the next start. The picture
// (the whole picture area at the grid's size, every frame of it side by side as a sheet when
// there are several, with the colour registers, as the screen shows it
// or, while a shape's preview or a box covers it, as the last change left it) is compared with
// the file of the last save or load and kept as an indexed PNG in a folder of the user's state.
// Keeping may run from a signal handler, so it takes no heap, no stdio and no lock: everything
// it needs is worked out at start-up, and the file goes through plain system calls.
#include "editor/recovery.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <muralo/dialogs.h>
#include <muralo/helpers.h>
#include <muralo/input.h>
#include <muralo/pc.h>
#include <muralo/png.h>

#include "editor/editor.h"
#include "editor/history.h"
#include "editor/sheet.h"

namespace muralo {

recoverytype recovery = RECOVER_KEEP_AND_OFFER;

namespace {

constexpr char file_prefix[] = "unsaved-";
// The recording kept beside a picture: its name with this in place of ".png".
constexpr char recording_extension[] = ".rec";
// Recovered pictures beyond the newest kept_at_most, or older than kept_days, are removed at
// start, oldest first.
constexpr std::size_t kept_at_most = 20;
constexpr long kept_days = 30;
// The name of the newest picture already offered, so a picture is offered once.
constexpr char offered_file[] = ".offered";

struct keepingtype {
    std::vector<uint8_t> kept; // the file of the picture last saved or loaded; empty: none
    uint32_t times_kept = 0;   // how often a picture was saved or loaded since the program began
    volatile sig_atomic_t armed = 0;
    char folder[PATH_MAX] = {}; // empty: no home to keep it in
    long utc_offset = 0;        // local time's offset, seconds east of UTC
    std::string recovered;      // the recovered picture on screen, removed by a save
};

keepingtype keeping;

// What keeping works in, made once rather than on a stack that a signal may find short.
keptpicture kept_picture;
uint8_t kept_file[max_kept_file];
uint8_t kept_chunk[max_frames_chunk];
uint8_t arena_bytes[png_arena_bytes];

// ---- Start-up: everything keeping needs, worked out while the heap may be used -------------

// The XDG base directory rule: an unset, empty or relative XDG_STATE_HOME means
// $HOME/.local/state. Empty when there is no home to be found.
std::string state_folder() {
    const char* xdg = std::getenv("XDG_STATE_HOME");
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/muralo";
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        const passwd* pw = getpwuid(getuid());
        home = pw != nullptr ? pw->pw_dir : nullptr;
    }
    if (home == nullptr || home[0] == '\0') return "";
    return std::string(home) + "/.local/state/muralo";
}

void take_utc_offset() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    keeping.utc_offset = local.tm_gmtoff;
}

// ---- Heap-free pieces of keeping ---------------------------------------------------------

void append(char* out, std::size_t capacity, const char* text) {
    const std::size_t at = std::strlen(out);
    std::size_t n = std::strlen(text);
    if (n > capacity - 1 - at) n = capacity - 1 - at;
    std::memcpy(out + at, text, n);
    out[at + n] = '\0';
}

void append_number(char* out, std::size_t capacity, long value, int digits) {
    char text[24];
    int n = 0;
    do {
        text[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while ((value > 0 || n < digits) && n < 20);
    char forward[24];
    for (int i = 0; i < n; ++i)
        forward[i] = text[n - 1 - i];
    forward[n] = '\0';
    append(out, capacity, forward);
}

// The message of an errno without the locale, which a signal handler may not touch.
const char* error_text(int error) {
#ifdef __GLIBC__
    const char* text = strerrordesc_np(error);
    return text != nullptr ? text : "unknown error";
#else
    return std::strerror(error);
#endif
}

void say(const char* line) {
    std::size_t n = std::strlen(line);
    while (n > 0) {
        const ssize_t written = ::write(STDERR_FILENO, line, n);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        line += written;
        n -= static_cast<std::size_t>(written);
    }
}

bool say_not_kept(const char* where, const char* reason) {
    char line[PATH_MAX + 160] = "muralo: the unsaved picture could not be kept in ";
    append(line, sizeof line, where);
    append(line, sizeof line, ": ");
    append(line, sizeof line, reason);
    append(line, sizeof line, "\n");
    say(line);
    return false;
}

// unsaved-YYYY-MM-DD-HHMMSS in local time, from days since 1970 by the civil calendar.
void stamp_name(char* out, std::size_t capacity) {
    const long local = static_cast<long>(std::time(nullptr)) + keeping.utc_offset;
    long days = local / 86400;
    long seconds = local % 86400;
    if (seconds < 0) {
        seconds += 86400;
        --days;
    }
    const long z = days + 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const long day = doy - (153 * mp + 2) / 5 + 1;
    const long month = mp < 10 ? mp + 3 : mp - 9;
    const long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    out[0] = '\0';
    append(out, capacity, file_prefix);
    append_number(out, capacity, year, 4);
    append(out, capacity, "-");
    append_number(out, capacity, month, 2);
    append(out, capacity, "-");
    append_number(out, capacity, day, 2);
    append(out, capacity, "-");
    append_number(out, capacity, seconds / 3600, 2);
    append_number(out, capacity, seconds / 60 % 60, 2);
    append_number(out, capacity, seconds % 60, 2);
}

// Every missing folder of the path, private to the user as state folders are.
bool make_folders(const char* path) {
    char part[PATH_MAX];
    const std::size_t size = std::strlen(path);
    for (std::size_t at = 1; at <= size; ++at) {
        if (at < size && path[at] != '/') continue;
        std::memcpy(part, path, at);
        part[at] = '\0';
        if (mkdir(part, 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// The folder, opened for the files in it, if it is the user's alone: a folder that others may
// write, or a link someone else owns, could let them swap the picture for another file.
int open_own_folder(const char* folder) {
    struct stat st;
    if (lstat(folder, &st) != 0) return -1;
    if (S_ISLNK(st.st_mode) && st.st_uid != getuid() && st.st_uid != 0) {
        say_not_kept(folder, "it is a link owned by someone else");
        errno = 0;
        return -1;
    }
    const int dir = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return -1;
    if (fstat(dir, &st) != 0 || st.st_uid != getuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        close(dir);
        say_not_kept(folder, "others may write in that folder");
        errno = 0;
        return -1;
    }
    return dir;
}

// Where the file system has no hard links (FAT, the browser's): the name is claimed by
// creating it, which also never takes one that exists, and the temporary is renamed over the
// empty file that holds the claim.
bool claim_and_rename(int dir, const char* temporary, const char* name) {
    const int fd = openat(dir, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    close(fd);
    if (renameat(dir, temporary, dir, name) == 0) return true;
    const int error = errno;
    unlinkat(dir, name, 0);
    errno = error;
    return false;
}

// A temporary of this process's own in dir, .unsaved-PID then `suffix`, its name in temporary
// (64 bytes): one left by an earlier process of the same number is taken over.
int open_temporary(int dir, const char* suffix, char* temporary) {
    temporary[0] = '\0';
    append(temporary, 64, ".unsaved-");
    append_number(temporary, 64, static_cast<long>(getpid()), 1);
    append(temporary, 64, suffix);
    constexpr int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = openat(dir, temporary, flags, 0600);
    if (fd < 0 && errno == EEXIST && unlinkat(dir, temporary, 0) == 0)
        fd = openat(dir, temporary, flags, 0600);
    return fd;
}

// The picture goes to a temporary of this process's own, reaches the disk, and is linked
// under the first free name: a link never replaces a file, so editors ending together each
// get a name of their own.
bool write_recovery_file(int dir, char* name, std::size_t capacity) {
    char temporary[64];
    const int fd = open_temporary(dir, ".tmp", temporary);
    if (fd < 0) return false;
    png_arena arena{arena_bytes, sizeof arena_bytes, 0};
    // Several frames make a sheet, with the chunk that gives them back when it is loaded.
    const std::size_t chunk =
        kept_picture.frames > 1
            ? write_frames_chunk(kept_picture.frames, kept_picture.width, kept_picture.height,
                                 kept_picture.durations, kept_picture.animation, kept_chunk)
            : 0;
    const bool written =
        indexed_png_to_fd(fd, kept_picture.pixels,
                          static_cast<uint32_t>(kept_picture.width) *
                              static_cast<uint32_t>(kept_picture.frames),
                          static_cast<uint32_t>(kept_picture.height), kept_picture.colours, arena,
                          chunk > 0 ? kept_chunk : nullptr, chunk) &&
        fsync(fd) == 0;
    const int write_error = errno;
    if (close(fd) != 0 || !written) {
        unlinkat(dir, temporary, 0);
        errno = written ? EIO : (write_error != 0 ? write_error : EIO);
        return false;
    }
    char stamp[48];
    stamp_name(stamp, sizeof stamp);
    bool linked = false;
    for (int n = 1; n < 1000 && !linked; ++n) {
        name[0] = '\0';
        append(name, capacity, stamp);
        if (n > 1) {
            append(name, capacity, "-");
            append_number(name, capacity, n, 1);
        }
        append(name, capacity, ".png");
        linked = linkat(dir, temporary, dir, name, 0) == 0;
        if (!linked && (errno == EPERM || errno == EMLINK || errno == ENOSYS || errno == EOPNOTSUPP))
            linked = claim_and_rename(dir, temporary, name);
        if (!linked && errno != EEXIST) break;
    }
    const int link_error = errno;
    unlinkat(dir, temporary, 0);
    if (!linked) {
        errno = link_error;
        return false;
    }
    fsync(dir);
    return true;
}

// The session's last minutes beside the picture, when the machine kept them: NAME.rec for
// NAME.png, written to a temporary and linked as the picture is, so that a recording under
// that name is whole. A recording that cannot be written costs the picture nothing. True when
// it was kept.
bool keep_recording(int dir, const char* picture, char* name, std::size_t capacity) {
    char temporary[64];
    const int fd = open_temporary(dir, ".rec.tmp", temporary);
    if (fd < 0) return false;
    const bool written = pc::write_recent_input(fd) && fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    name[0] = '\0';
    append(name, capacity, picture);
    const std::size_t n = std::strlen(name);
    if (n > 4) name[n - 4] = '\0';
    append(name, capacity, recording_extension);
    const bool linked = written && closed && linkat(dir, temporary, dir, name, 0) == 0;
    unlinkat(dir, temporary, 0);
    if (linked) fsync(dir);
    return linked;
}

bool keep_now() {
    if (!picture_to_keep(kept_picture)) return true;
    const std::size_t size = picture_file_of(kept_picture, kept_file);
    if (size == 0) return true;
    if (size == keeping.kept.size() && std::memcmp(kept_file, keeping.kept.data(), size) == 0)
        return true;
    if (keeping.folder[0] == '\0') return say_not_kept("the state folder", error_text(ENOENT));
    errno = 0;
    if (!make_folders(keeping.folder)) return say_not_kept(keeping.folder, error_text(errno));
    const int dir = open_own_folder(keeping.folder);
    if (dir < 0) return errno == 0 ? false : say_not_kept(keeping.folder, error_text(errno));
    char name[80], recording[80];
    const bool kept = write_recovery_file(dir, name, sizeof name);
    const int error = errno;
    // Said nowhere: the line below is the one that names what was kept, and the recording
    // has the picture's name.
    if (kept) keep_recording(dir, name, recording, sizeof recording);
    close(dir);
    if (!kept) return say_not_kept(keeping.folder, error_text(error));
    char line[PATH_MAX + 160] = "muralo: the unsaved picture was kept in ";
    append(line, sizeof line, keeping.folder);
    append(line, sizeof line, "/");
    append(line, sizeof line, name);
    append(line, sizeof line, "\n");
    say(line);
    return true;
}

// ---- The pictures kept before: pruned and offered at start ----------------------------------

struct recoveredtype {
    std::string name;
    std::time_t modified;
};

// The recovered pictures in the folder, newest first.
std::vector<recoveredtype> recovered_pictures(const std::string& folder) {
    std::vector<recoveredtype> found;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return found;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.rfind(file_prefix, 0) != 0) continue;
        if (!has_extension(name.c_str(), "png") && !has_extension(name.c_str(), "pic")) continue;
        struct stat st;
        if (fstatat(dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode))
            continue;
        found.push_back({name, st.st_mtime});
    }
    closedir(dir);
    std::sort(found.begin(), found.end(), [](const recoveredtype& a, const recoveredtype& b) {
        return a.modified != b.modified ? a.modified > b.modified : a.name > b.name;
    });
    return found;
}

// The recording kept beside a recovered picture, by the picture's path.
std::string recording_of(const std::string& picture) {
    return picture.substr(0, picture.size() - 4) + recording_extension;
}

void prune(const std::string& folder, std::vector<recoveredtype>& found) {
    const std::time_t too_old = std::time(nullptr) - kept_days * 86400;
    while (!found.empty() && (found.size() > kept_at_most || found.back().modified < too_old)) {
        const std::string path = folder + "/" + found.back().name;
        unlink(path.c_str());
        unlink(recording_of(path).c_str());
        found.pop_back();
    }
}

std::string read_offered(const std::string& folder) {
    std::string name;
    if (std::FILE* in = std::fopen((folder + "/" + offered_file).c_str(), "rb")) {
        char line[256] = {};
        if (std::fgets(line, sizeof line, in) != nullptr) name = line;
        std::fclose(in);
    }
    return name;
}

void write_offered(const std::string& folder, const std::string& name) {
    const int fd = open((folder + "/" + offered_file).c_str(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    [[maybe_unused]] const ssize_t n = ::write(fd, name.data(), name.size());
    close(fd);
}

// The recovered picture back as it was: the grid takes its size first, so "Load" asks nothing.
void load_recovered(const std::string& path) {
    std::vector<uint8_t> bytes;
    palettetype current;
    current.read();
    sheettype sheet;
    std::FILE* in = open_regular_file(path.c_str());
    const bool read = in != nullptr && read_rest(in, std::size_t{64} << 20, bytes) &&
                      png_to_sheet(bytes.data(), bytes.size(), current, sheet) == PNG_READ;
    if (in != nullptr) std::fclose(in);
    if (!read || sheet.width > max_grid_side || sheet.height > max_grid_side) {
        choose("Picture file is damaged.", 1, "Okay", 13);
        return;
    }
    set_grid_size(sheet.width, sheet.height);
    load_picture_file(path.c_str());
    keeping.recovered = path;
}

} // namespace

void start_keeping() {
    keeping.kept.clear();
    keeping.recovered.clear();
    keeping.armed = !classic_mode && recovery != RECOVER_OFF;
    const std::string folder = state_folder();
    std::snprintf(keeping.folder, sizeof keeping.folder, "%s",
                  folder.size() < sizeof keeping.folder ? folder.c_str() : "");
    take_utc_offset();
    pc::set_last_words([]() { return keep_unsaved_picture() ? 0 : exit_picture_not_kept; });
}

void mark_picture_kept() {
    ++keeping.times_kept;
    keeping.kept = picture_file_on_screen();
    take_utc_offset();
}

void mark_picture_saved() {
    mark_picture_kept();
    if (keeping.recovered.empty()) return;
    unlink(keeping.recovered.c_str());
    unlink(recording_of(keeping.recovered).c_str());
    keeping.recovered.clear();
}

bool keep_unsaved_picture() {
    if (!keeping.armed) return true;
    keeping.armed = 0;
    // A quit signal that comes while the file is written waits until it is whole.
    sigset_t quit, before;
    sigemptyset(&quit);
    for (const int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT})
        sigaddset(&quit, sig);
    pthread_sigmask(SIG_BLOCK, &quit, &before);
    const int saved_errno = errno;
    const bool kept = keep_now();
    errno = saved_errno;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return kept;
}

void offer_recovered_picture() {
    if (classic_mode || recovery == RECOVER_OFF || keeping.folder[0] == '\0') return;
    const std::string folder = keeping.folder;
    std::vector<recoveredtype> found = recovered_pictures(folder);
    // Old pictures go whoever offers the rest (a host may offer them in its own way).
    prune(folder, found);
    if (recovery != RECOVER_KEEP_AND_OFFER) return;
    const auto newest = std::find_if(found.begin(), found.end(), [](const recoveredtype& r) {
        return has_extension(r.name.c_str(), "png");
    });
    if (newest == found.end() || newest->name == read_offered(folder)) return;
    write_offered(folder, newest->name);
    showmouse(0);
    if (choose("A picture was kept when muralo last ended. Load it?", 2, "Yes", 13, "No", 27) ==
        0) {
        begin_action(false);
        load_recovered(folder + "/" + newest->name);
        end_action();
    }
    showmouse(1);
}

uint32_t pictures_kept() {
    return keeping.times_kept;
}

bool picture_changed_since_kept() {
    const std::vector<uint8_t> file = picture_file_on_screen();
    return !file.empty() && file != keeping.kept;
}

} // namespace muralo
