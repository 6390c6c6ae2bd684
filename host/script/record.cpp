// The recording's lines, from what the machine tells its recorder: one `at` line before the
// first input of each poll, a line for each input, and the CRC of each new screen shown.
#include "host/script/record.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>

#include "host/script/script.h"
#include "host/script/script_host.h"

namespace host_script {

namespace {

uint64_t now_us() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

// The line of an input, without its newline; its length.
int format_input(const pc::device_input& in, char* out, std::size_t size) {
    using kind = pc::device_input::kind;
    switch (in.what) {
    case kind::pointer:
        return std::snprintf(out, size, "pointer %d %d", static_cast<int>(in.x),
                             static_cast<int>(in.y));
    case kind::motion:
        return std::snprintf(out, size, "motion %d %d", static_cast<int>(in.x),
                             static_cast<int>(in.y));
    case kind::buttons:
        return std::snprintf(out, size, "buttons %u", unsigned{in.bits});
    case kind::key_down:
        if (in.has_character)
            return std::snprintf(out, size, "key-down %s %u", place_name(in.k),
                                 unsigned{in.character});
        return std::snprintf(out, size, "key-down %s", place_name(in.k));
    case kind::key_up:
        return std::snprintf(out, size, "key-up %s", place_name(in.k));
    case kind::word_down:
        return std::snprintf(out, size, "word-down %u %u", unsigned{in.scan},
                             unsigned{in.character});
    case kind::word_up:
        return std::snprintf(out, size, "word-up %u", unsigned{in.scan});
    case kind::locks:
        return std::snprintf(out, size, "locks %u", unsigned{in.bits});
    case kind::repeat:
        return std::snprintf(out, size, "repeat");
    case kind::ticks:
        return std::snprintf(out, size, "tick %" PRIu32, in.count);
    case kind::end:
        return std::snprintf(out, size, "end %" PRIu32, in.count);
    }
    return 0;
}

} // namespace

recording::recording(record_sink& sink, const recording_header& header)
    : sink_(sink), start_us_(now_us()) {
    const std::string head = "# muralo recording: muralo --script FILE replays it exactly, "
                             "muralo --replay FILE at its pace\n" +
                             header_line(header) + "\n";
    sink_.append(head.data(), head.size());
}

uint64_t recording::now_ms() const {
    return (now_us() - start_us_) / 1000;
}

void recording::at_rest(uint64_t poll) {
    const uint64_t ms = now_ms();
    if (!sink_.wants_state(ms)) return;
    const std::string text = state_lines(pc::take_state(), poll, ms);
    if (text.empty()) return;
    sink_.append_state(ms, text.data(), text.size());
    // The recording may start here: its next line says where it is.
    placed_ = false;
}

void recording::line(uint64_t poll, const char* text, std::size_t n) {
    char place[64];
    if (!placed_ || poll != poll_) {
        placed_ = true;
        poll_ = poll;
        const int m = std::snprintf(place, sizeof place, "at %" PRIu64 " %" PRIu64 "\n", poll,
                                    now_ms());
        sink_.append(place, static_cast<std::size_t>(m));
    }
    sink_.append(text, n);
}

void recording::input(uint64_t poll, const pc::device_input& in) {
    char text[64];
    const int n = format_input(in, text, sizeof text - 1);
    if (n <= 0) return;
    text[n] = '\n';
    line(poll, text, static_cast<std::size_t>(n) + 1);
}

void recording::shown(uint64_t poll) {
    const uint32_t crc = screen_crc();
    // A screen shown again as it was (the pointer moved over it) is no new screen.
    if (have_screen_ && crc == last_screen_) return;
    have_screen_ = true;
    last_screen_ = crc;
    char text[32];
    const int n = std::snprintf(text, sizeof text, "expect-screen %08" PRIx32 "\n", crc);
    line(poll, text, static_cast<std::size_t>(n));
}

namespace {

// The recording is the program's run's, not a host's: it starts before the host is made and
// ends after it is gone, its ring is written by the program's last words, and the page's Stop
// reaches it through an exported C function that is given no pointer of anyone's.
std::unique_ptr<record_sink> the_sink;
std::unique_ptr<recording> the_recording;

} // namespace

bool start_recording(const std::string& path, const recording_header& header, std::string* error) {
    stop_recording();
    the_sink = record_file(path, error);
    if (!the_sink) return false;
    the_recording = std::make_unique<recording>(*the_sink, header);
    pc::set_recorder(the_recording.get());
    return true;
}

void start_recent_recording(const recording_header& header) {
    stop_recording();
    constexpr std::size_t kept_bytes = std::size_t{4} << 20;
    constexpr uint64_t kept_ms = 10 * 60 * 1000, state_every_ms = 60 * 1000;
    the_sink = record_ring(kept_bytes, kept_ms, state_every_ms);
    the_recording = std::make_unique<recording>(*the_sink, header);
    pc::set_recorder(the_recording.get());
}

void stop_recording() {
    if (pc::current_recorder() == the_recording.get()) pc::set_recorder(nullptr);
    the_recording.reset();
    the_sink.reset();
}

} // namespace host_script
