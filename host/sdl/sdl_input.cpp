// Input from SDL to the virtual PC. Events wait in a queue of our own so that nothing is lost
// between two polls: a button change is held back until the program has polled a few times
// since the previous one, so a quick click shows as held (where it was pressed), then released.
#include <deque>

#include "host/sdl/sdl_internal.h"

namespace host_sdl {

namespace {

// Polls that must pass after a button change before the next queued input is delivered, and
// after the pointer moved before a button change is. The editor's loops make a few service
// calls a pass and read the buttons in every pass.
constexpr int hold_polls = 16;

struct item {
    enum kind_type { motion, button, key_down, key_up, locks } kind;
    bool relative = false; // motion by the device's own count: dx, dy only
    int x = 0, y = 0;      // driver coordinates, clamped to the screen
    int dx = 0, dy = 0;
    uint8_t buttons = 0;
    pc::key key = pc::key::none;
    bool awaiting_text = false;
    bool placed = false;   // a button change's pointer position is given already
    bool has_text = false; // the layout's character for the press came with it
    uint8_t text = 0;      // its first byte (not ASCII: the press types nothing)
    uint8_t lock_bits = 0;
};

struct input_state {
    std::deque<item> queue;
    int polls_since_change = hold_polls;
    int polls_since_move = hold_polls;
    uint8_t buttons = 0;
    bool have_last = false;
    int last_x = 0, last_y = 0; // unclamped driver position of the last pointer event
    bool delivered_down[SDL_NUM_SCANCODES] = {};
    bool swallowed[SDL_NUM_SCANCODES] = {}; // presses the program never sees (Alt+Enter)
    int locks_given = -1;                   // the lock bits last handed to the machine
    bool text_of_repeat = false;            // the next text came with a repeat of the desktop's
    bool quit = false;
    // Relative mode: the program dials with the motion counters, the pointer hidden, so the
    // device's motion counts on past the window's edge; remainders carried between events.
    bool relative = false;
    int rest_x = 0, rest_y = 0;
    bool counters_read = false;    // ever, in this window
    uint32_t counters_read_at = 0; // the host's clock in ms at the last read seen
};

input_state input;

int floor_div(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
int clamp(int v, int lo, int hi) {
    return v < lo ? lo : v > hi ? hi : v;
}

// A pointer event at a window position: the absolute position for the driver and the motion
// since the previous event, in driver units.
item pointer_item(item::kind_type kind, int wx, int wy) {
    const layout& l = current_layout();
    int x = driver_x(wx, l), y = driver_y(wy, l);
    item it{kind};
    if (input.have_last) {
        it.dx = x - input.last_x;
        it.dy = y - input.last_y;
    }
    input.have_last = true;
    input.last_x = x;
    input.last_y = y;
    it.x = clamp(x, 0, 639);
    it.y = clamp(y, 0, 199);
    return it;
}

uint8_t button_bit(uint8_t sdl_button) {
    switch (sdl_button) {
    case SDL_BUTTON_LEFT:
        return 1;
    case SDL_BUTTON_RIGHT:
        return 2;
    case SDL_BUTTON_MIDDLE:
        return 4;
    default:
        return 0;
    }
}

// Motion in relative mode, in driver units: 640 across and 200 down the picture.
item relative_item(int xrel, int yrel) {
    const layout& l = current_layout();
    item it{item::motion};
    it.relative = true;
    input.rest_x += xrel * 640;
    input.rest_y += yrel * 200;
    it.dx = floor_div(input.rest_x, l.image_w);
    it.dy = floor_div(input.rest_y, l.image_h);
    input.rest_x -= it.dx * l.image_w;
    input.rest_y -= it.dy * l.image_h;
    return it;
}

void on_button(const SDL_MouseButtonEvent& b) {
    uint8_t bit = button_bit(b.button);
    if (bit == 0) return;
    item it = input.relative ? item{item::button} : pointer_item(item::button, b.x, b.y);
    it.relative = input.relative;
    input.buttons =
        static_cast<uint8_t>(b.state == SDL_PRESSED ? input.buttons | bit : input.buttons & ~bit);
    it.buttons = input.buttons;
    input.queue.push_back(it);
}

uint8_t lock_bit_of(pc::key key) {
    switch (key) {
    case pc::key::caps_lock:
        return pc::caps_lock_on;
    case pc::key::num_lock:
        return pc::num_lock_on;
    case pc::key::scroll_lock:
        return pc::scroll_lock_on;
    default:
        return 0;
    }
}

// The host's keyboard is the truth for the lock states: where they changed behind the
// machine's back (another window had the keyboard, locks set before the window opened), the
// machine gets them before the next key. A lock key's own press toggles in the machine, as on
// the PC, so what it must have had before is SDL's state with that light turned back.
void follow_locks(const SDL_KeyboardEvent& k, pc::key key) {
    const uint8_t now = lock_bits(k.keysym.mod);
    const uint8_t before = static_cast<uint8_t>(now ^ lock_bit_of(key));
    if (before != input.locks_given) {
        item it{item::locks};
        it.lock_bits = before;
        input.queue.push_back(it);
    }
    input.locks_given = now;
}

void on_key_down(const SDL_KeyboardEvent& k) {
    SDL_Scancode sc = k.keysym.scancode;
    if (sc < 0 || sc >= SDL_NUM_SCANCODES) return;
    if ((sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER) && (k.keysym.mod & KMOD_ALT)) {
        if (!k.repeat) toggle_fullscreen();
        input.swallowed[sc] = true;
        return;
    }
    // The machine's keyboard makes its own repeats, at its own rate; the desktop's go, and so
    // does the text that comes with them.
    input.text_of_repeat = k.repeat != 0;
    if (k.repeat) return;
    pc::key key = pc_key_of(sc);
    if (key == pc::key::none) return;
    follow_locks(k, key);
    item it{item::key_down};
    it.key = key;
    it.awaiting_text = true;
    input.queue.push_back(it);
    input.delivered_down[sc] = true;
}

void on_key_up(const SDL_KeyboardEvent& k) {
    SDL_Scancode sc = k.keysym.scancode;
    if (sc < 0 || sc >= SDL_NUM_SCANCODES) return;
    if (input.swallowed[sc]) {
        input.swallowed[sc] = false;
        return;
    }
    if (!input.delivered_down[sc]) return;
    input.delivered_down[sc] = false;
    item it{item::key_up};
    it.key = pc_key_of(sc);
    input.queue.push_back(it);
}

// The layout's own character for the key just pressed; the machine decides whether the press
// types a character at all.
void on_text(const SDL_TextInputEvent& t) {
    if (input.text_of_repeat) {
        input.text_of_repeat = false;
        return;
    }
    for (auto it = input.queue.rbegin(); it != input.queue.rend(); ++it) {
        if (it->kind != item::key_down || !it->awaiting_text) continue;
        it->has_text = true;
        it->text = static_cast<uint8_t>(t.text[0]);
        it->awaiting_text = false;
        return;
    }
}

void on_window(const SDL_WindowEvent& w) {
    switch (w.event) {
    case SDL_WINDOWEVENT_CLOSE:
        // The close button asks to quit even where SDL is told not to send SDL_QUIT for the
        // last window; where it does, both come in the same read: one request.
        input.quit = true;
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESTORED:
        window_needs_redraw();
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // A key let go while another window has the focus sends no release of its own.
        for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
            if (!input.delivered_down[sc]) continue;
            input.delivered_down[sc] = false;
            item it{item::key_up};
            it.key = pc_key_of(static_cast<SDL_Scancode>(sc));
            input.queue.push_back(it);
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: {
        // The lock keys may have changed while another window had the keyboard.
        item it{item::locks};
        it.lock_bits = lock_bits(static_cast<uint16_t>(SDL_GetModState()));
        input.queue.push_back(it);
        input.locks_given = it.lock_bits;
        break;
    }
    default:
        break;
    }
}

void deliver(const item& it) {
    switch (it.kind) {
    case item::motion:
        if (it.relative)
            pc::mouse_position(pc::mouse_driver_x() + it.dx, pc::mouse_driver_y() + it.dy);
        else
            pc::mouse_position(it.x, it.y);
        if (it.dx != 0 || it.dy != 0) pc::mouse_motion(it.dx, it.dy);
        break;
    case item::button:
        if (!it.relative) pc::mouse_position(it.x, it.y);
        if (it.dx != 0 || it.dy != 0) pc::mouse_motion(it.dx, it.dy);
        pc::mouse_buttons(it.buttons);
        break;
    case item::key_down:
        if (it.has_text)
            pc::key_down(it.key, it.text);
        else
            pc::key_down(it.key);
        break;
    case item::key_up:
        pc::key_up(it.key);
        break;
    case item::locks:
        pc::set_locks(it.lock_bits);
        break;
    }
}

} // namespace

int driver_x(int window_x, const layout& l) {
    return floor_div((window_x - l.left) * 640, l.image_w);
}

int driver_y(int window_y, const layout& l) {
    return floor_div((window_y - l.top) * 200, l.image_h);
}

void handle_event(const SDL_Event& ev) {
    switch (ev.type) {
    case SDL_QUIT:
        input.quit = true;
        break;
    case SDL_MOUSEMOTION:
        if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
        if (input.relative)
            input.queue.push_back(relative_item(ev.motion.xrel, ev.motion.yrel));
        else
            input.queue.push_back(pointer_item(item::motion, ev.motion.x, ev.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (ev.button.which != SDL_TOUCH_MOUSEID) on_button(ev.button);
        break;
    case SDL_KEYDOWN:
        on_key_down(ev.key);
        break;
    case SDL_KEYUP:
        on_key_up(ev.key);
        break;
    case SDL_TEXTINPUT:
        on_text(ev.text);
        break;
    case SDL_WINDOWEVENT:
        on_window(ev.window);
        break;
    default:
        break;
    }
}

bool pump_events() {
    // One pump reads what the display has sent; the events are then taken without pumping
    // again for each (which SDL_PollEvent would do).
    SDL_PumpEvents();
    SDL_Event ev;
    bool any = false;
    while (SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        handle_event(ev);
        any = true;
    }
    note_display_read();
    // A key's text arrives with the key itself; a press with none keeps the table's character.
    for (item& it : input.queue)
        it.awaiting_text = false;
    return any;
}

bool deliver_input() {
    bool any = false;
    if (input.polls_since_change < hold_polls) ++input.polls_since_change;
    if (input.polls_since_move < hold_polls) ++input.polls_since_move;
    while (!input.queue.empty() && input.polls_since_change >= hold_polls) {
        item& next = input.queue.front();
        if (next.kind == item::button) {
            // The pointer goes where the button changed first, and the change waits: a program
            // reads the position and the buttons in separate calls, and would otherwise take a
            // press that came with a move where the pointer was before it.
            if (!next.placed && (next.relative ? next.dx != 0 || next.dy != 0
                                               : next.x != pc::mouse_driver_x() ||
                                                     next.y != pc::mouse_driver_y())) {
                item move = next;
                move.kind = item::motion;
                deliver(move);
                input.polls_since_move = 0;
                any = true;
            }
            next.placed = true;
            next.dx = next.dy = 0;
            if (input.polls_since_move < hold_polls) break;
        }
        const item it = next;
        input.queue.pop_front();
        deliver(it);
        any = true;
        if (it.kind == item::button) input.polls_since_change = 0;
        if (it.kind == item::motion) input.polls_since_move = 0;
    }
    return any;
}

void follow_dial(uint32_t now) {
    constexpr uint32_t dial_linger_ms = 250;
    SDL_Window* w = the_window();
    if (w == nullptr) return;
    if (pc::take_motion_counters_read()) {
        input.counters_read = true;
        input.counters_read_at = now;
    }
    const bool dialling = !pc::mouse_visible() && input.counters_read &&
                          now - input.counters_read_at < dial_linger_ms;
    if (dialling == input.relative) return;
    if (dialling) {
        if (SDL_SetRelativeMouseMode(SDL_TRUE) != 0) return;
        input.relative = true;
        input.rest_x = input.rest_y = 0;
        return;
    }
    SDL_SetRelativeMouseMode(SDL_FALSE);
    input.relative = false;
    // The host pointer goes back to where the program's pointer is; the motion this makes is
    // measured from there, so it moves nothing.
    const layout& l = current_layout();
    const int wx = l.left + (2 * pc::mouse_driver_x() + 1) * l.image_w / (2 * 640);
    const int wy = l.top + (2 * pc::mouse_driver_y() + 1) * l.image_h / (2 * 200);
    SDL_WarpMouseInWindow(w, wx, wy);
    input.have_last = false;
}

bool input_queued() {
    return !input.queue.empty();
}

void clear_input() {
    if (input.relative) SDL_SetRelativeMouseMode(SDL_FALSE);
    input.relative = false;
    input.counters_read = false;
    input.queue.clear();
    input.polls_since_change = hold_polls;
    input.polls_since_move = hold_polls;
    input.buttons = 0;
    input.have_last = false;
    // A key the machine has down would go on repeating, its release never coming.
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
        if (input.delivered_down[sc]) pc::key_up(pc_key_of(static_cast<SDL_Scancode>(sc)));
        input.delivered_down[sc] = false;
    }
    for (bool& s : input.swallowed)
        s = false;
    input.locks_given = -1;
}

bool quit_requested() {
    return input.quit;
}
void clear_quit() {
    input.quit = false;
}

} // namespace host_sdl
