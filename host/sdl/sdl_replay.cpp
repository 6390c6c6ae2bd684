// The window's replay of a recording (host/script/player.h): the program waits inside its poll
// until each input's time comes, the window showing what it drew meanwhile.
#include "host/sdl/sdl_internal.h"

namespace host_sdl {

void toggle_replay_pause(replay_state& r, std::chrono::steady_clock::time_point now) {
    if (r.player) r.player->toggle_pause(now);
}

void replay_at_rest(replay_state& r, std::chrono::steady_clock::time_point now) {
    r.player->at_rest(now);
}

void end_replay(replay_state& r) {
    r.ended = true;
    r.player->end();
    pc::end_program(0);
}

int play_replay(replay_state& r, std::chrono::steady_clock::time_point now, bool waiting_for_key) {
    if (r.ended) return host_script::paced_player::go_on;
    const int ms = r.player->play(now, waiting_for_key);
    if (ms == host_script::paced_player::over) end_replay(r);
    return ms;
}

} // namespace host_sdl
