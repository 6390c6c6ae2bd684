// Playing a recording: each step at the poll it was recorded at, no sooner than its time.
#include "host/script/player.h"

#include <algorithm>
#include <cstdio>

namespace host_script {

std::size_t player::inputs_end() const {
    std::size_t n = script_.steps.size();
    while (n > 0 && script_.steps[n - 1].poll == at_the_end)
        --n;
    return n;
}

uint64_t player::next_ms() const {
    return at_ < inputs_end() ? script_.steps[at_].ms : 0;
}

uint64_t player::last_ms() const {
    const std::size_t end = inputs_end();
    return end > 0 ? script_.steps[end - 1].ms : 0;
}

bool player::due() const {
    return at_ < inputs_end() && script_.steps[at_].poll <= pc::polls();
}

int player::next_line() const {
    return at_ < script_.steps.size() ? script_.steps[at_].line : script_.last_line;
}

bool player::at_rest() {
    if (!waiting_to_resume()) return true;
    resumed_ = true;
    return pc::put_state(script_.resume.bytes);
}

player::state player::play(const other_steps& other, bool waiting_for_key, uint64_t ms_reached) {
    // The recording ended the program: what it does on its way out is its own. A recording
    // that starts from a kept state plays nothing until the state is back.
    if (ended_program_ || waiting_to_resume()) return state::playing;
    const uint64_t now = pc::polls();
    const std::size_t end = inputs_end();
    bool any = false;
    while (at_ < end && script_.steps[at_].poll <= now) {
        const step& s = script_.steps[at_];
        if (s.ms > ms_reached) return state::waiting;
        ++at_;
        any = true;
        if (s.kind != step_kind::device) {
            other(s);
            continue;
        }
        if (s.input.what == pc::device_input::kind::end) ended_program_ = true;
        pc::replay_input(s.input);
    }
    if (any) idle_polls_ = 0;
    if (at_ < end) return state::playing;
    // As a script's line is seen: the program has gone on until it waits.
    ++idle_polls_;
    return (waiting_for_key && !pc::keys_waiting()) || idle_polls_ >= polls_per_line
               ? state::over
               : state::playing;
}

void player::play_the_end(const other_steps& other) {
    at_ = inputs_end();
    while (at_ < script_.steps.size()) {
        const step& s = script_.steps[at_++];
        if (s.kind == step_kind::device)
            pc::replay_input(s.input);
        else
            other(s);
    }
}

bool screen_matches(const step& s) {
    return screen_crc() == static_cast<uint32_t>(s.a);
}

uint64_t paced_player::reached(clock_type::time_point now) const {
    const double ms = std::chrono::duration<double, std::milli>(now - start_).count() * speed_;
    return ms <= 0 ? 0 : static_cast<uint64_t>(ms);
}

void paced_player::toggle_pause(clock_type::time_point now) {
    if (paused_)
        start_ += now - paused_at_;
    else
        paused_at_ = now;
    paused_ = !paused_;
}

void paced_player::at_rest(clock_type::time_point now) {
    if (!player_.waiting_to_resume()) return;
    if (!player_.at_rest()) {
        std::fprintf(stderr, "muralo: replay %s: the state it starts from does not fit this "
                             "muralo\n", player_.played().name.c_str());
        over_ = true;
        return;
    }
    // The recording's time goes on from the state's.
    started_ = true;
    start_ = now - std::chrono::duration_cast<clock_type::duration>(std::chrono::duration<double, std::milli>(
                       static_cast<double>(player_.played().resume.ms) / speed_));
}

int paced_player::play(clock_type::time_point now, bool waiting_for_key) {
    if (!started_) {
        started_ = true;
        start_ = now;
    }
    if (over_) return over;
    if (paused_) return 50;
    if (player_.waiting_to_resume() && waiting_for_key) {
        std::fprintf(stderr, "muralo: replay %s: the program never came to rest, where the "
                             "recording starts\n", player_.played().name.c_str());
        over_ = true;
        return over;
    }
    const auto other = [this](const step& s) {
        if (s.kind != step_kind::expect_screen || differed_ || screen_matches(s)) return;
        differed_ = true;
        std::fprintf(stderr,
                     "muralo: replay %s:%d: the screen is not the one recorded; the replay "
                     "differs from the session from here\n",
                     player_.played().name.c_str(), s.line);
    };
    const player::state state = player_.play(other, waiting_for_key, reached(now));
    if (state == player::state::over) {
        over_ = true;
        return over;
    }
    if (state == player::state::playing) return go_on;
    const double ms =
        (static_cast<double>(player_.next_ms()) - static_cast<double>(reached(now))) / speed_;
    return std::clamp(static_cast<int>(ms) + 1, 1, 50);
}

} // namespace host_script
