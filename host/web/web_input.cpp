// Input from the page to the virtual PC. The page's listeners queue events (a call into the
// program from a listener would land in the middle of its loop); each poll takes them and
// pushes them onto the machine's input queue, which paces them for the program.
#include <emscripten.h>

#include <muralo/pc.h>

#include "host/web/web_internal.h"

namespace host_web {

namespace {

// What page.js queues: a kind and three numbers.
enum kind : int32_t { motion = 1, buttons = 2, key_down = 3, key_up = 4 };
struct event {
    int32_t kind = 0;
    int32_t a = 0, b = 0, c = 0; // pointer: x, y in driver units, buttons; key: id, char, locks
};

EM_JS(int, web_next_event, (event * out), { return muraloPage.nextEvent(out); });
EM_JS(int, web_events_waiting, (), { return muraloPage.eventsWaiting(); });

void push(keyboard_state& keyboard, const event& e, uint64_t us) {
    switch (e.kind) {
    case motion:
        pc::push_mouse_position(us, e.a, e.b);
        break;
    case buttons:
        // A touch comes down where the pointer never was: its position goes first.
        pc::push_mouse_position(us, e.a, e.b);
        pc::push_mouse_buttons(us, static_cast<uint8_t>(e.c & 7));
        break;
    case key_down:
    case key_up:
        push_key(keyboard, us, e.kind == key_down, e.a, e.b, e.c);
        break;
    default:
        break;
    }
}

} // namespace

bool deliver_input(keyboard_state& keyboard, uint64_t us) {
    event e;
    while (web_next_event(&e) != 0)
        push(keyboard, e, us);
    return pc::deliver_input(us);
}

replay_control take_replay_controls() {
    replay_control c;
    event e;
    while (web_next_event(&e) != 0) {
        if (e.kind != key_down) continue;
        if (e.a == static_cast<int32_t>(pc::key::space)) c.toggle_pause = !c.toggle_pause;
        if (e.a == static_cast<int32_t>(pc::key::esc)) c.end = true;
    }
    return c;
}

bool input_queued() {
    return web_events_waiting() != 0 || pc::input_queued();
}

} // namespace host_web
