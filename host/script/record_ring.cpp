// The recent part of a recording, in memory, for the program's last words. A ring of bytes
// allocated once holds segments of the recording, each starting with a state of the program at
// rest (a `resume` block), so that any of them can start a recording that replays exactly. The
// last words run in a signal handler too: they read only what is published (the segments and
// the end, each stored after the bytes it covers) and write it with plain system calls, while
// the program's thread, which they interrupted, may be half way through an append.
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>

#include "host/script/record.h"

namespace host_script {

namespace {

// Ten minutes with a state every minute, and room to spare for segments dropped for size.
constexpr std::size_t max_segments = 64;

uint64_t monotonic_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<uint64_t>(t.tv_sec) * 1000 + static_cast<uint64_t>(t.tv_nsec) / 1000000;
}

bool write_all(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        const ssize_t m = write(fd, p, n);
        if (m < 0 && errno == EINTR) continue;
        if (m <= 0) return false;
        p += m;
        n -= static_cast<std::size_t>(m);
    }
    return true;
}

class ring_sink final : public record_sink {
  public:
    ring_sink(std::size_t capacity, uint64_t keep_ms, uint64_t state_every_ms)
        : capacity_(capacity), keep_ms_(keep_ms), every_ms_(state_every_ms),
          ring_(new char[capacity]), start_ms_(monotonic_ms()) {}

    void append(const char* text, std::size_t n) override {
        if (count() == 0) {
            // The recording's first line, before any state: said again at the head of the kept
            // part. What came after it until the first state, that state covers.
            if (head_.empty()) head_.assign(text, n);
            return;
        }
        if (broken_) return;
        put(text, n);
        since_state_ += n;
    }

    bool wants_state(uint64_t ms) override {
        return count() == 0 || broken_ || ms >= last_state_ms_ + every_ms_ ||
               since_state_ > capacity_ / 4;
    }

    void append_state(uint64_t ms, const char* text, std::size_t n) override {
        if (n > capacity_ / 2) return; // a state this large leaves no room for a segment
        // A segment that outgrew the ring is lost: the recording starts again here.
        if (broken_) span_.store(pack(first(), 0));
        broken_ = false;
        const uint64_t at = end_.load();
        put(text, n);
        if (broken_) return;
        // Published once its bytes are in: a segment the last words may start from.
        if (count() == max_segments) drop_oldest();
        const std::size_t slot = (first() + count()) % max_segments;
        segments_[slot] = {at, ms};
        span_.store(pack(first(), count() + 1));
        last_state_ms_ = ms;
        since_state_ = 0;
    }

    // Heap-free, lock-free and plain system calls.
    bool write_recent(int fd) override {
        const uint64_t span = span_.load();
        const std::size_t first = span >> 32, count = span & 0xffffffffu;
        if (count == 0 || broken_) return false;
        // The oldest segment that starts within the time kept, or the newest.
        const uint64_t now = monotonic_ms() - start_ms_;
        std::size_t k = 0;
        while (k + 1 < count && segments_[(first + k) % max_segments].ms + keep_ms_ < now)
            ++k;
        const uint64_t from = segments_[(first + k) % max_segments].at, to = end_.load();
        if (!write_all(fd, head_.data(), head_.size())) return false;
        for (uint64_t p = from; p < to;) {
            const std::size_t at = static_cast<std::size_t>(p % capacity_);
            const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(to - p, capacity_ - at));
            if (!write_all(fd, ring_.get() + at, n)) return false;
            p += n;
        }
        return true;
    }

  private:
    struct segment {
        uint64_t at = 0; // where its state starts, in bytes since the ring's start
        uint64_t ms = 0; // the recording's time of the state
    };

    // Copies the bytes in after the end, dropping the oldest segments for room; with one
    // segment left that fills the ring, the recording is broken until the next state.
    void put(const char* text, std::size_t n) {
        const uint64_t end = end_.load();
        while (count() > 0 && end + n - segments_[first()].at > capacity_) {
            if (count() == 1) {
                broken_ = true;
                return;
            }
            drop_oldest();
        }
        const std::size_t at = static_cast<std::size_t>(end % capacity_);
        const std::size_t first = std::min(n, capacity_ - at);
        std::memcpy(ring_.get() + at, text, first);
        std::memcpy(ring_.get(), text + first, n - first);
        end_.store(end + n);
    }

    void drop_oldest() { span_.store(pack((first() + 1) % max_segments, count() - 1)); }

    // The oldest segment's slot and the number of segments, in one word, so that the last
    // words, interrupting between two changes, never see one without the other.
    static uint64_t pack(std::size_t first, std::size_t count) {
        return static_cast<uint64_t>(first) << 32 | count;
    }
    std::size_t first() const { return static_cast<std::size_t>(span_.load() >> 32); }
    std::size_t count() const { return static_cast<std::size_t>(span_.load() & 0xffffffffu); }

    const std::size_t capacity_;
    const uint64_t keep_ms_, every_ms_;
    std::unique_ptr<char[]> ring_;
    const uint64_t start_ms_;
    std::string head_; // set before any segment, unchanged after
    segment segments_[max_segments];
    std::atomic<uint64_t> span_{0};
    std::atomic<uint64_t> end_{0};
    std::atomic<bool> broken_{false};
    uint64_t last_state_ms_ = 0;
    std::size_t since_state_ = 0;
};

} // namespace

std::unique_ptr<record_sink> record_ring(std::size_t capacity, uint64_t keep_ms,
                                         uint64_t state_every_ms) {
    return std::make_unique<ring_sink>(capacity, keep_ms, state_every_ms);
}

} // namespace host_script
