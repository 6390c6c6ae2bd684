// A replay's files. A session replayed must leave its user's files alone wherever the session
// saved (the files may have changed since, and a recording from someone else may name any
// path): its saves go to a folder of the replay's own, and a picture or palette it saved and
// loads again comes from there. What the session loaded and did not save is read where it is.
#include "editor/replay_files.h"

#include <stdlib.h>

#include <filesystem>
#include <map>
#include <set>

namespace muralo {

namespace {

std::string folder;
std::map<std::string, std::string> placed; // the path as named, made absolute: its copy
std::set<std::string> taken;

std::string key_of(const char* name) {
    std::error_code error;
    const std::filesystem::path p = std::filesystem::absolute(name, error);
    return (error ? std::filesystem::path(name) : p).lexically_normal().string();
}

} // namespace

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
    std::string base = std::filesystem::path(key).filename().string();
    if (base.empty() || base == "." || base == "..") base = "file";
    std::string copy = base;
    for (int n = 2; taken.count(copy) != 0; ++n)
        copy = std::to_string(n) + "-" + base;
    taken.insert(copy);
    return placed[key] = (std::filesystem::path(folder) / copy).string();
}

std::string file_to_read(const char* name) {
    if (folder.empty()) return name;
    const auto found = placed.find(key_of(name));
    return found != placed.end() ? found->second : std::string(name);
}

replay_files::replay_files() {
    std::error_code error;
    std::string dir = (std::filesystem::temp_directory_path(error) / "muralo-replay-XXXXXX").string();
    if (error || mkdtemp(dir.data()) == nullptr) return;
    path_ = dir;
    keep_files_in(path_);
}

replay_files::~replay_files() {
    if (path_.empty()) return;
    keep_files_in("");
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

} // namespace muralo
