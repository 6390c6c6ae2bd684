// The recovery file written on the way out. The picture, as the screen shows it or, while a
// shape's preview or a box covers it, as the last change left it, is compared with the file of
// the last save or load; it goes through the same safe save as "Save", into a folder of the
// user's state.
#include "editor/recovery.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <span>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor/history.h"
#include "editor/safe_save.h"
#include "pc/pc.h"

namespace muralo {

namespace {

struct keepingtype {
    std::vector<uint8_t> kept; // the file of the picture last saved or loaded; empty: none
    bool armed = false;
};

keepingtype keeping;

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

// Every missing folder of the path, private to the user as state folders are.
bool make_folders(const std::string& path) {
    for (std::size_t at = 1; at <= path.size(); ++at) {
        if (at < path.size() && path[at] != '/') continue;
        const std::string part = path.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

// unsaved-YYYY-MM-DD-HHMMSS.pic in local time, with -2, -3 ... when two ends share a second;
// empty, with errno set, when every one of them is taken.
std::string free_name(const std::string& folder) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
    const std::string base = folder + "/unsaved-" + stamp;
    std::string name = base + ".pic";
    struct stat st;
    for (int n = 2; lstat(name.c_str(), &st) == 0; ++n) {
        if (n == 1000) {
            errno = EEXIST;
            return "";
        }
        name = base + "-" + std::to_string(n) + ".pic";
    }
    return name;
}

void say_not_kept(const std::string& where, int error) {
    std::fprintf(stderr, "muralo: the unsaved picture could not be kept in %s: %s\n", where.c_str(),
                 error != 0 ? std::strerror(error) : "the save failed");
}

} // namespace

void start_keeping() {
    keeping.kept.clear();
    keeping.armed = !classic_mode;
    pc::set_last_words([]() { return keep_unsaved_picture() ? 0 : exit_picture_not_kept; });
}

void mark_picture_kept() {
    keeping.kept = picture_file_on_screen();
}

bool keep_unsaved_picture() {
    if (!keeping.armed) return true;
    keeping.armed = false;
    const std::vector<uint8_t> file = picture_file_to_keep();
    if (file.empty() || file == keeping.kept) return true;
    const std::string folder = state_folder();
    if (folder.empty()) {
        say_not_kept("the state folder", ENOENT);
        return false;
    }
    if (!make_folders(folder)) {
        say_not_kept(folder, errno);
        return false;
    }
    const std::string name = free_name(folder);
    if (name.empty()) {
        say_not_kept(folder, errno);
        return false;
    }
    errno = 0;
    if (!safe_save(name.c_str(), std::span<const uint8_t>(file))) {
        say_not_kept(folder, errno);
        return false;
    }
    std::fprintf(stderr, "muralo: the unsaved picture was kept in %s\n", name.c_str());
    return true;
}

bool picture_changed_since_kept() {
    const std::vector<uint8_t> file = picture_file_on_screen();
    return !file.empty() && file != keeping.kept;
}

} // namespace muralo
