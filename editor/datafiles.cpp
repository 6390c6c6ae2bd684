// Where the editor finds its data files ("6X6.BLF", "MURALO.MNU"): the current directory first,
// where the names alone point, then beside the executable, then the data directory of the
// install tree the executable stands in (bin/../share/muralo), then the configured one.
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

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

const char* data_path(const char* name) {
    found_path = name;
    if (is_file(found_path)) return found_path.c_str();
    if (!program_dir.empty() && is_file(program_dir + name)) {
        found_path = program_dir + name;
        return found_path.c_str();
    }
    if (!program_dir.empty() && is_file(program_dir + "../share/muralo/" + name)) {
        found_path = program_dir + "../share/muralo/" + name;
        return found_path.c_str();
    }
    const std::string datadir = MURALO_DATADIR;
    if (!datadir.empty() && is_file(datadir + "/" + name)) {
        found_path = datadir + "/" + name;
        return found_path.c_str();
    }
    found_path = name;
    return found_path.c_str();
}

} // namespace muralo
