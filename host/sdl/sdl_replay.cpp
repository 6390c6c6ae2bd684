// The window's replay of a recording (host/script/player.h): the program waits inside its poll
// until each input's time comes, the window showing what it drew meanwhile.
#include <memory>

#include "host/script/player.h"
#include "host/sdl/sdl_internal.h"

namespace host_sdl {

namespace {

std::unique_ptr<host_script::paced_player> replay;
bool ended = false; // what the program does on its way out, after that, is its own

} // namespace

void start_replay(host_script::script s, double speed) {
    replay = std::make_unique<host_script::paced_player>(std::move(s), speed);
    ended = false;
}

bool replaying() {
    return replay != nullptr;
}

void toggle_replay_pause(std::chrono::steady_clock::time_point now) {
    if (replay) replay->toggle_pause(now);
}

void replay_at_rest(std::chrono::steady_clock::time_point now) {
    replay->at_rest(now);
}

void end_replay() {
    ended = true;
    replay->end();
    pc::end_program(0);
}

int play_replay(std::chrono::steady_clock::time_point now, bool waiting_for_key) {
    if (ended) return host_script::paced_player::go_on;
    const int ms = replay->play(now, waiting_for_key);
    if (ms == host_script::paced_player::over) end_replay();
    return ms;
}

} // namespace host_sdl
