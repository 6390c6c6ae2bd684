// Recording what the machine receives, as a script that replays it exactly (the `recording`
// form of the script format): an `at` line for each poll that brought anything, a line for each
// input of the devices, and an `expect-screen` line for each screen the host showed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <muralo/pc.h>

#include "host/script/script.h"

namespace host_script {

// Where a recording's text goes. append runs on the program's thread inside its service calls
// and must never block it; ending and write_recent may run in a signal handler.
class record_sink {
  public:
    virtual ~record_sink() = default;
    virtual void append(const char* text, std::size_t n) = 0;
    // The program is ending: what is still buffered goes out.
    virtual void ending() {}
    // The recording kept lately into fd (see pc::write_recent_input).
    virtual bool write_recent(int fd) {
        static_cast<void>(fd);
        return false;
    }
    // Whether the sink keeps a state to start from now, ms into the recording, the program at
    // rest; and the state's lines (state_lines), which start the recording kept from here on.
    virtual bool wants_state(uint64_t ms) {
        static_cast<void>(ms);
        return false;
    }
    virtual void append_state(uint64_t ms, const char* text, std::size_t n) {
        static_cast<void>(ms);
        static_cast<void>(text);
        static_cast<void>(n);
    }
};

// Formats what the machine hears into the sink. Times are milliseconds since it was made.
class recording final : public pc::recorder {
  public:
    // header: how the program ran, for its first line.
    recording(record_sink& sink, const recording_header& header);
    void input(uint64_t poll, const pc::device_input& in) override;
    void shown(uint64_t poll) override;
    void ending() override { sink_.ending(); }
    bool write_recent(int fd) override { return sink_.write_recent(fd); }
    void at_rest(uint64_t poll) override;

  private:
    uint64_t now_ms() const;
    void line(uint64_t poll, const char* text, std::size_t n);

    record_sink& sink_;
    uint64_t start_us_;
    bool placed_ = false;
    uint64_t poll_ = 0;
    uint32_t last_screen_ = 0;
    bool have_screen_ = false;
};

// A file written as the recording goes, by a thread of its own (at once where there are no
// threads), so that a slow disk never holds the program up. A write that fails is said once on
// standard error, and the recording stops there. Null with *error when the file cannot be made.
std::unique_ptr<record_sink> record_file(const std::string& path, std::string* error);

// The recent part of a recording, kept in memory for the program's last words to write out
// (pc::write_recent_input): segments that each start with a state of the program at rest,
// taken every state_every_ms; written out, it starts with the oldest segment not older than
// keep_ms, and holds at most capacity bytes after its first line, the oldest segments dropped
// to make room. Lines before the first state are not kept.
std::unique_ptr<record_sink> record_ring(std::size_t capacity, uint64_t keep_ms,
                                         uint64_t state_every_ms);
// Keeps the recent part of everything the machine receives from now on, until stop_recording,
// for the program's last words: the last 10 minutes at most, in at most 4 MiB.
void start_recent_recording(const recording_header& header);

// Records the machine into a file from now on, until stop_recording: true, or false with
// *error ("cannot write FILE: ...").
bool start_recording(const std::string& path, const recording_header& header, std::string* error);
// Stops recording, with everything written out.
void stop_recording();

} // namespace host_script
