// A recording played into the machine at the polls it was recorded at: by the script host as
// fast as the program goes, by the window and the page at the recording's own pace (or faster).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>

#include "host/script/script.h"

namespace host_script {

class player {
  public:
    explicit player(script s) : script_(std::move(s)) {}

    enum class state {
        playing, // nothing is due yet: the program goes on
        waiting, // the next input is due at this poll, at a time not yet reached
        over,    // the last input was played, and the program has gone on until it waits
    };
    // The steps that are not the devices' inputs (expect-screen, dump, ...), for the host to
    // do as it does them.
    using other_steps = std::function<void(const step&)>;
    // Plays every step due by the machine's count of polls whose time (milliseconds of the
    // recording) has been reached. waiting_for_key: the program waits for a key, which nothing
    // before the next step can bring.
    state play(const other_steps& other, bool waiting_for_key = false,
               uint64_t ms_reached = std::numeric_limits<uint64_t>::max());
    // The steps kept for the end (`at end`), once.
    void play_the_end(const other_steps& other);
    // The program is at rest: a recording that starts from a kept state puts it back now, the
    // first time (nothing of it plays before). False when that state does not fit the program.
    bool at_rest();
    // The recording starts from a kept state, not yet put back.
    bool waiting_to_resume() const { return script_.resume.given && !resumed_; }
    // The time the next step waits for; the time of the last one.
    uint64_t next_ms() const;
    uint64_t last_ms() const;
    // The next step is due by the machine's count of polls.
    bool due() const;
    // Every input played; the line of the next step otherwise.
    bool inputs_played() const { return at_ >= inputs_end(); }
    int next_line() const;
    const script& played() const { return script_; }

  private:
    std::size_t inputs_end() const;

    script script_;
    std::size_t at_ = 0;
    long idle_polls_ = 0;
    bool ended_program_ = false; // an `end` was played
    bool resumed_ = false;
};

// Whether the screen is the one an expect-screen step names.
bool screen_matches(const step& s);

// A recording shown at its pace by a host with a real clock (the window, the page): each input
// no sooner than its time divided by speed, counted from the program's first poll, with pauses
// left out. A screen that differs from the recording's is said once on standard error and the
// replay goes on, as a film would; lines that write files are left alone, since a recording
// being watched writes nothing.
class paced_player {
  public:
    using clock_type = std::chrono::steady_clock;
    paced_player(script s, double speed) : player_(std::move(s)), speed_(speed) {}

    // Plays what is due at this poll. go_on: the program may go on; over: the recording is
    // over (the host ends the program its own way, with status 0: the program is not the
    // user's); otherwise the milliseconds to sleep (at most 50) before playing again: the next
    // input's time is not reached, or the replay is held.
    static constexpr int go_on = -1, over = -2;
    int play(clock_type::time_point now, bool waiting_for_key);
    // The program is at rest (see player::at_rest): the recording's clock goes on from the kept
    // state's time.
    void at_rest(clock_type::time_point now);
    // Space: held, or going on from where it was held.
    void toggle_pause(clock_type::time_point now);
    // The replay ends here (Esc, the window closed): play says over from now on.
    void end() { over_ = true; }
    bool paused() const { return paused_; }

  private:
    uint64_t reached(clock_type::time_point now) const;

    player player_;
    double speed_;
    bool started_ = false;
    clock_type::time_point start_; // the recording's time 0, moved on by every pause
    bool paused_ = false;
    clock_type::time_point paused_at_;
    bool differed_ = false;
    bool over_ = false; // ended: what the program does on its way out is its own
};

} // namespace host_script
