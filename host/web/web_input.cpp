// Input from the page to the virtual PC. The page's listeners queue events; each poll takes
// them in order. A button change is delivered and then nothing more for a few polls, so a click
// whose press and release came between two polls is still seen held, then released.
#include <emscripten.h>

#include <muralo/pc.h>

#include "host/web/web_internal.h"

namespace host_web {

namespace {

// Polls that must pass after a button change before the next queued input is delivered. The
// editor's loops make a few service calls a pass and read the buttons in every pass.
constexpr int hold_polls = 16;

// What page.js queues: a kind and three numbers.
enum kind : int32_t { motion = 1, buttons = 2, key_down = 3, key_up = 4 };
struct event {
    int32_t kind = 0;
    int32_t a = 0, b = 0, c = 0; // pointer: x, y in driver units, buttons; key: id, char, locks
};

struct input_state {
    int polls_since_change = hold_polls;
    bool have_last = false;
    int last_x = 0, last_y = 0; // unclamped driver position of the last pointer event
};

input_state input;

int clamp(int v, int lo, int hi) {
    return v < lo ? lo : v > hi ? hi : v;
}

EM_JS(int, web_next_event, (event * out), { return muraloPage.nextEvent(out); });
EM_JS(int, web_events_waiting, (), { return muraloPage.eventsWaiting(); });

void pointer_to(const event& e) {
    if (input.have_last && (e.a != input.last_x || e.b != input.last_y))
        pc::mouse_motion(e.a - input.last_x, e.b - input.last_y);
    input.have_last = true;
    input.last_x = e.a;
    input.last_y = e.b;
    pc::mouse_position(clamp(e.a, 0, 639), clamp(e.b, 0, 199));
}

void deliver(const event& e) {
    switch (e.kind) {
    case motion:
        pointer_to(e);
        break;
    case buttons:
        pointer_to(e);
        pc::mouse_buttons(static_cast<uint8_t>(e.c & 7));
        break;
    case key_down:
    case key_up:
        deliver_key(e.kind == key_down, e.a, e.b, e.c);
        break;
    default:
        break;
    }
}

} // namespace

bool deliver_input() {
    bool any = false;
    if (input.polls_since_change < hold_polls) ++input.polls_since_change;
    event e;
    while (input.polls_since_change >= hold_polls && web_next_event(&e) != 0) {
        deliver(e);
        any = true;
        if (e.kind == buttons) input.polls_since_change = 0;
    }
    return any;
}

bool input_queued() {
    return web_events_waiting() != 0;
}

void clear_input() {
    input = input_state{};
}

} // namespace host_web
