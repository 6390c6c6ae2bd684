// Where the editor finds its data files ("6X6.BLF", "MURALO.MNU"): the current directory first,
// where the names alone point, then beside the executable, then the data directory of the
// install tree the executable stands in (bin/../share/muralo), then the configured one; and the
// line that says which file could not be used and where it was looked for.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "editor/editor.h"

#ifndef MURALO_DATADIR
#define MURALO_DATADIR ""
#endif

namespace muralo {

namespace {

std::string program_dir;
std::string found_path;

bool is_file(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string directory_of(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return path.substr(0, slash + 1);
}

} // namespace

void set_program_path(const char* argv0) {
    program_dir.clear();
    if (argv0 == nullptr || argv0[0] == '\0') return;
    std::string exe;
    if (std::strchr(argv0, '/') != nullptr) {
        // Through a link, the data stands beside the real file.
        if (char* real = realpath(argv0, nullptr)) {
            exe = real;
            std::free(real);
        }
    }
    if (exe.empty()) {
        // A bare name was found through PATH; the kernel knows the real file.
        char buf[4096];
        const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
        if (n > 0) exe.assign(buf, static_cast<size_t>(n));
    }
    program_dir = directory_of(exe.empty() ? std::string(argv0) : exe);
}

namespace {

// The places a data file is looked for, in order; the first is the current directory.
std::vector<std::string> data_places() {
    std::vector<std::string> places{""};
    if (!program_dir.empty()) {
        places.push_back(program_dir);
        places.push_back(program_dir + "../share/muralo/");
    }
    const std::string datadir = MURALO_DATADIR;
    if (!datadir.empty()) places.push_back(datadir + "/");
    return places;
}

// A path as the user would type it: a bare name is in the current directory.
std::string shown(const std::string& path) {
    return path.find('/') == std::string::npos ? "./" + path : path;
}

} // namespace

const char* data_path(const char* name) {
    for (const std::string& place : data_places()) {
        found_path = place + name;
        if (is_file(found_path)) return found_path.c_str();
    }
    found_path = name;
    return found_path.c_str();
}

std::string data_file_error(const char* kind, const char* name, const char* path,
                            const char* reason) {
    if (!is_file(path)) {
        std::string places;
        for (const std::string& place : data_places())
            places += (places.empty() ? "" : ", ") + (place.empty() ? std::string("./") : place);
        return std::string("cannot find the ") + kind + " file \"" + name + "\" (looked in " +
               places + ")";
    }
    std::string why = reason;
    if (std::FILE* f = std::fopen(path, "rb")) {
        std::fclose(f);
    } else {
        why = std::strerror(errno);
    }
    return std::string("cannot load the ") + kind + " file \"" + shown(path) + "\": " + why;
}

} // namespace muralo
