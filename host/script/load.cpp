// Reading a script file: a regular file of bounded size, read whole, then parsed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/script/script.h"

namespace host_script {

namespace {

// The longest script file read: far past any script written by hand or recorded, far below
// what would strain memory.
constexpr std::size_t max_script_bytes = std::size_t{8} << 20;

// The whole script, read from a regular file of at most max_script_bytes: a folder would run as
// an empty script, a pipe with no writer would block, and a device such as /dev/zero never ends.
// Returns why the file was refused, or an empty text.
std::string read_script_file(const std::string& path, std::string* text) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::string("cannot read it: ") + std::strerror(errno);
    const std::string too_large =
        "larger than the " + std::to_string(max_script_bytes >> 20) + " MiB a script may hold";
    struct stat st;
    std::string reason;
    if (fstat(fd, &st) != 0) {
        reason = std::string("cannot read it: ") + std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        reason = "not a regular file";
    } else if (static_cast<uint64_t>(st.st_size) > max_script_bytes) {
        reason = too_large;
    } else {
        // Read to the end, but never more than one byte past the bound, so a file that grew
        // since fstat is caught too.
        char buf[65536];
        while (text->size() <= max_script_bytes) {
            const std::size_t room = std::min(sizeof buf, max_script_bytes + 1 - text->size());
            const ssize_t n = read(fd, buf, room);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) reason = std::string("cannot read it: ") + std::strerror(errno);
            if (n <= 0) break;
            text->append(buf, static_cast<std::size_t>(n));
        }
        if (text->size() > max_script_bytes) reason = too_large;
    }
    close(fd);
    return reason;
}

} // namespace

bool load_script(const std::string& path, script* out, std::string* error) {
    std::string text;
    const std::string reason = read_script_file(path, &text);
    if (!reason.empty()) {
        if (error) *error = "script " + path + ": " + reason;
        return false;
    }
    std::string message;
    if (parse_script(text, path, out, &message)) return true;
    if (error) *error = message;
    return false;
}

bool read_recording_header(const std::string& path, recording_header* header) {
    std::string text;
    if (!read_script_file(path, &text).empty()) return false;
    std::size_t at = 0;
    for (std::string line; next_line(text, &at, &line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::size_t word_at = 0;
        std::string first;
        if (!next_word(line, &word_at, &first) || first[0] == '#') continue;
        std::string error;
        return first == "recording" && parse_header_line(line, header, &error);
    }
    return false;
}

} // namespace host_script
