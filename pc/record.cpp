// What the machine receives, told to a recorder at the poll it came in, and given again by a
// replay: the one place where the devices' inputs meet the count of the program's polls.
#include <muralo/pc.h>

#include "pc/devices.h"

namespace pc {

namespace {

recorder* the_recorder = nullptr;

} // namespace

uint64_t polls() {
    return state.polls;
}

void set_recorder(recorder* r) {
    the_recorder = r;
}

recorder* current_recorder() {
    return the_recorder;
}

void frame_shown() {
    if (the_recorder) the_recorder->shown(state.polls);
}

bool write_recent_input(int fd) {
    return the_recorder != nullptr && the_recorder->write_recent(fd);
}

void replay_input(const device_input& in) {
    using kind = device_input::kind;
    switch (in.what) {
    case kind::pointer:
        mouse_position(in.x, in.y);
        break;
    case kind::motion:
        mouse_motion(in.x, in.y);
        break;
    case kind::buttons:
        mouse_buttons(in.bits);
        break;
    case kind::key_down:
        if (in.has_character)
            key_down(in.k, in.character);
        else
            key_down(in.k);
        break;
    case kind::key_up:
        key_up(in.k);
        break;
    case kind::word_down:
        key_down(in.scan, in.character);
        break;
    case kind::word_up:
        key_up(in.scan);
        break;
    case kind::locks:
        set_locks(in.bits);
        break;
    case kind::repeat:
        // The keyboard's clock goes to the moment the repeat is due, and no further: a replay
        // gives no clock of its own, so nothing repeats but what the recording says.
        if (state.repeating.make == 0) break;
        if (state.clock_us < state.repeating.due_us) set_time(state.repeating.due_us);
        repeat_held_key();
        break;
    case kind::ticks:
        advance_ticks(in.count);
        break;
    case kind::end:
        end_program(static_cast<int>(in.count));
    }
}

namespace device {

void note_input(const device_input& in) {
    if (the_recorder) the_recorder->input(state.polls, in);
}

void note_key(device_input::kind what, key k) {
    if (!the_recorder) return;
    device_input in;
    in.what = what;
    in.k = k;
    the_recorder->input(state.polls, in);
}

void poll_host() {
    if (host* h = current_host()) {
        ++state.polls;
        h->poll();
    }
}

void wait_for_key() {
    if (host* h = current_host()) {
        ++state.polls;
        h->wait_for_key();
    }
}

} // namespace device

} // namespace pc
