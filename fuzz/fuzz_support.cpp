// Shared by the fuzz harnesses: scratch files, data files, the machine and the key host.
#include "fuzz/fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <muralo/graphics.h>

#include "host/script/script_host.h"

namespace fuzz {

namespace {

// Enough polls for any box to draw itself and read a key; far fewer than a hang would make.
constexpr long polls_before_giving_up = 100000;

// Kept in a plain array: the exit handler that removes the folder may run after the destructors
// of static objects.
char scratch_path[4096];

void remove_scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(scratch_path, ignored);
}

} // namespace

const std::string& scratch_dir() {
    static const std::string dir = [] {
        // Memory-backed where there is such a folder: every input is written once.
        const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : nullptr;
        if (base == nullptr) base = std::getenv("TMPDIR");
        std::string pattern = std::string(base ? base : "/tmp") + "/muralo-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        std::snprintf(scratch_path, sizeof scratch_path, "%s", pattern.c_str());
        std::atexit(remove_scratch);
        return pattern;
    }();
    return dir;
}

const std::string& input_file_name() {
    static const std::string path = scratch_dir() + "/input";
    return path;
}

const char* input_file(const uint8_t* data, std::size_t size) {
    const std::string& path = input_file_name();
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size))) {
        std::perror(path.c_str());
        std::abort();
    }
    close(fd);
    return path.c_str();
}

std::string data_file(const char* name) {
    const char* dir = std::getenv("MURALO_FUZZ_DATA");
    return std::string(dir != nullptr ? dir : MURALO_FUZZ_DATA_DIR) + "/" + name;
}

void fresh_screen() {
    pc::reset();
    muralo::initscrn(19);
}

const muralo::palettetype& standard_colours() {
    static const muralo::palettetype standard = [] {
        fresh_screen();
        muralo::palettetype p;
        p.read();
        return p;
    }();
    return standard;
}

int16_t param16(const uint8_t* params, std::size_t count, std::size_t at) {
    return static_cast<int16_t>(param8(params, count, at) | param8(params, count, at + 1) << 8);
}

uint8_t param8(const uint8_t* params, std::size_t count, std::size_t at) {
    return at < count ? params[at] : 0;
}

void key_host::type(const std::string& text) {
    for (char c : text) {
        host_script::key_stroke k{};
        if (!host_script::key_from_character(c, &k)) std::abort();
        press(k.scan, k.ascii);
    }
}

void key_host::press(uint8_t scan, uint8_t ascii) {
    queue_.push_back({scan, ascii});
}

void key_host::clear() {
    queue_.clear();
    idle_ = 0;
}

void key_host::poll() {
    if (pc::keys_waiting()) return;
    if (!queue_.empty()) {
        pc::key_down(queue_.front().scan, queue_.front().ascii);
        pc::key_up(queue_.front().scan);
        queue_.pop_front();
        idle_ = 0;
        return;
    }
    if (++idle_ > polls_before_giving_up) {
        std::fputs("a box is waiting for a key the harness did not plan\n", stderr);
        std::abort();
    }
}

} // namespace fuzz
