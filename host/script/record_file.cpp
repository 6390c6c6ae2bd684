// A recording's file, written as the recording goes. The program's thread copies each line into
// a ring and goes on; a thread of the file's own writes it out, each byte at its own place in the
// file, so that the program's last words can write the rest from the same ring at once, even in
// a signal handler, whatever the writer is doing. Where there are no threads (the browser, whose
// files are in memory) the lines are written as they come.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#include "host/script/record.h"

namespace host_script {

namespace {

// Lines not yet written: room for minutes of the busiest recording, so only a disk that stopped
// (a full one that fails no write, a network file system gone) fills it.
constexpr std::size_t ring_bytes = std::size_t{8} << 20;

class ring_file final : public record_sink {
  public:
    ring_file(int fd, std::string path) : fd_(fd), path_(std::move(path)), ring_(new char[ring_bytes]) {
#ifndef __EMSCRIPTEN__
        // The writer takes no signal: the program's handlers run on the program's thread.
        sigset_t all, before;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &before);
        writer_ = std::thread([this] { write_as_it_comes(); });
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
#endif
    }
    ~ring_file() override {
        closing_.store(true);
        wake();
        if (writer_.joinable()) writer_.join();
        if (!stopped_ && error_.load() == 0) write_span(written_.load(), produced_.load());
        close(fd_);
    }
    ring_file(const ring_file&) = delete;
    ring_file& operator=(const ring_file&) = delete;

    void append(const char* text, std::size_t n) override {
        if (stopped_) return;
        if (const int e = error_.load()) {
            stop(std::strerror(e));
            return;
        }
        const uint64_t p = produced_.load(std::memory_order_relaxed);
        if (p + n - written_.load(std::memory_order_acquire) > ring_bytes) {
            stop("the disk does not keep up");
            return;
        }
        const std::size_t at = static_cast<std::size_t>(p % ring_bytes);
        const std::size_t first = std::min(n, ring_bytes - at);
        std::memcpy(ring_.get() + at, text, first);
        std::memcpy(ring_.get(), text + first, n - first);
        produced_.store(p + n, std::memory_order_release);
#ifdef __EMSCRIPTEN__
        if (!write_span(p, p + n)) error_.store(errno != 0 ? errno : EIO);
        written_.store(p + n);
#else
        wake();
#endif
    }

    // Heap-free, lock-free and plain system calls: the writer may be writing the same bytes
    // to the same places meanwhile, which does no harm.
    void ending() override {
        if (stopped_ || error_.load() != 0) return;
        write_span(written_.load(), produced_.load());
    }

  private:
    void wake() {
#ifndef __EMSCRIPTEN__
        signal_.fetch_add(1);
        signal_.notify_one();
#endif
    }

    void write_as_it_comes() {
        uint64_t w = 0;
        for (;;) {
            const uint32_t s = signal_.load();
            const uint64_t p = produced_.load(std::memory_order_acquire);
            if (p == w) {
                if (closing_.load()) return;
                signal_.wait(s);
                continue;
            }
            if (!write_span(w, p)) {
                error_.store(errno != 0 ? errno : EIO);
                return;
            }
            w = p;
            written_.store(p, std::memory_order_release);
        }
    }

    // Bytes from..to of the recording, at their places in the file.
    bool write_span(uint64_t from, uint64_t to) {
        while (from < to) {
            const std::size_t at = static_cast<std::size_t>(from % ring_bytes);
            const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(to - from, ring_bytes - at));
            const ssize_t m = pwrite(fd_, ring_.get() + at, n, static_cast<off_t>(from));
            if (m < 0 && errno == EINTR) continue;
            if (m <= 0) return false;
            from += static_cast<uint64_t>(m);
        }
        return true;
    }

    void stop(const char* why) {
        stopped_ = true;
        std::fprintf(stderr, "muralo: the recording %s stopped here: %s\n", path_.c_str(), why);
    }

    int fd_;
    std::string path_;
    std::unique_ptr<char[]> ring_;
    std::atomic<uint64_t> produced_{0}, written_{0};
    std::atomic<uint32_t> signal_{0};
    std::atomic<bool> closing_{false};
    std::atomic<int> error_{0};
    bool stopped_ = false; // the program's thread said so; nothing more is recorded
    std::thread writer_;
};

} // namespace

std::unique_ptr<record_sink> record_file(const std::string& path, std::string* error) {
    // Not blocking on a pipe with no reader: a recording is a regular file, as a script is.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    struct stat st;
    std::string why;
    if (fd < 0)
        why = std::strerror(errno);
    else if (fstat(fd, &st) != 0)
        why = std::strerror(errno);
    else if (!S_ISREG(st.st_mode))
        why = "not a regular file";
    else if (ftruncate(fd, 0) != 0)
        why = std::strerror(errno);
    if (!why.empty()) {
        if (fd >= 0) close(fd);
        if (error) *error = "cannot record into " + path + ": " + why;
        return nullptr;
    }
    return std::make_unique<ring_file>(fd, path);
}

} // namespace host_script
