// A replay's files. A session replayed must leave its user's files alone wherever the session
// saved (the files may have changed since, and a recording from someone else may name any
// path): its saves go to a folder of the replay's own, and a picture or palette it saved and
// loads again comes from there. What the session loaded and did not save is read where it is.
// Plain POSIX calls, not <filesystem>: in the page, its code would be a few kilobytes more to
// fetch before the first frame.
#include "editor/replay_files.h"

#include <ftw.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <set>
#include <vector>

namespace muralo {

namespace {

std::string folder;
std::map<std::string, std::string> placed; // the path as named, made absolute: its copy
std::set<std::string> taken;

// The path without "." and ".." steps or doubled slashes. As a path ends in a folder (a slash,
// "." or ".."), it ends in a slash, and so names no file.
std::string normal(const std::string& path) {
    std::vector<std::string> steps;
    bool folder_at_end = false;
    for (size_t at = 0; at <= path.size();) {
        size_t end = path.find('/', at);
        if (end == std::string::npos) end = path.size();
        const std::string step = path.substr(at, end - at);
        folder_at_end = step.empty() || step == "." || step == "..";
        if (step == "..") {
            if (!steps.empty() && steps.back() != "..") steps.pop_back();
            else if (path[0] != '/') steps.push_back(step);
        } else if (!step.empty() && step != ".") {
            steps.push_back(step);
        }
        at = end + 1;
    }
    std::string out = path[0] == '/' ? "/" : "";
    for (size_t i = 0; i < steps.size(); ++i)
        out += (i == 0 ? "" : "/") + steps[i];
    if (folder_at_end && !steps.empty()) out += '/';
    return out.empty() ? "." : out;
}

std::string key_of(const char* name) {
    return normal(absolute_path(name));
}

int remove_one(const char* path, const struct stat*, int, struct FTW*) {
    std::remove(path);
    return 0;
}

} // namespace

std::string absolute_path(const char* name) {
    if (name[0] == '/') return name;
    char* here = getcwd(nullptr, 0);
    if (here == nullptr) return name;
    std::string path = here;
    free(here);
    return path + (path.back() == '/' ? "" : "/") + name;
}

void keep_files_in(const std::string& where) {
    folder = where;
    placed.clear();
    taken.clear();
}

std::string file_to_write(const char* name) {
    if (folder.empty()) return name;
    const std::string key = key_of(name);
    if (const auto found = placed.find(key); found != placed.end()) return found->second;
    // The name alone, its extension kept (it says the format); a number before it when
    // another path of the session had the same name.
    std::string base = key.substr(key.rfind('/') + 1);
    if (base.empty() || base == "." || base == "..") base = "file";
    std::string copy = base;
    for (int n = 2; taken.count(copy) != 0; ++n)
        copy = std::to_string(n) + "-" + base;
    taken.insert(copy);
    return placed[key] = folder + (folder.back() == '/' ? "" : "/") + copy;
}

std::string file_to_read(const char* name) {
    if (folder.empty()) return name;
    const auto found = placed.find(key_of(name));
    return found != placed.end() ? found->second : std::string(name);
}

replay_files::replay_files() {
    const char* tmp = getenv("TMPDIR");
    std::string dir = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/muralo-replay-XXXXXX";
    if (mkdtemp(dir.data()) == nullptr) return;
    path_ = dir;
    keep_files_in(path_);
}

replay_files::~replay_files() {
    if (path_.empty()) return;
    keep_files_in("");
    // The deepest first, links as links.
    nftw(path_.c_str(), remove_one, 16, FTW_DEPTH | FTW_PHYS);
}

} // namespace muralo
