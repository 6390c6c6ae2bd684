// Input from SDL to the virtual PC. Events wait in a queue of our own so that nothing is lost
// between two polls: a button change is held back until the program has polled a few times
// since the previous one, so a quick click shows as held (where it was pressed), then released.
#include <deque>

#include "host/sdl/sdl_internal.h"

namespace host_sdl {

namespace {

// Polls that must pass after a button change before the next queued input is delivered. The
// editor's loops make a few service calls a pass and read the buttons in every pass.
constexpr int hold_polls = 16;

struct item {
    enum kind_type { motion, button, key_down, key_up } kind;
    int x = 0, y = 0; // driver coordinates, clamped to the screen
    int dx = 0, dy = 0;
    uint8_t buttons = 0;
    uint8_t scan = 0, ascii = 0;
    bool awaiting_text = false;
    bool dropped = false;
};

struct input_state {
    std::deque<item> queue;
    int polls_since_change = hold_polls;
    uint8_t buttons = 0;
    bool have_last = false;
    int last_x = 0, last_y = 0; // unclamped driver position of the last pointer event
    bool delivered_down[SDL_NUM_SCANCODES] = {};
    bool swallowed[SDL_NUM_SCANCODES] = {}; // presses the program never sees (Alt+Enter)
    bool insert_on = false;
    bool quit = false;
};

input_state in;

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
    if (in.have_last) {
        it.dx = x - in.last_x;
        it.dy = y - in.last_y;
    }
    in.have_last = true;
    in.last_x = x;
    in.last_y = y;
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

void on_button(const SDL_MouseButtonEvent& b) {
    uint8_t bit = button_bit(b.button);
    if (bit == 0) return;
    item it = pointer_item(item::button, b.x, b.y);
    in.buttons =
        static_cast<uint8_t>(b.state == SDL_PRESSED ? in.buttons | bit : in.buttons & ~bit);
    it.buttons = in.buttons;
    in.queue.push_back(it);
}

void on_key_down(const SDL_KeyboardEvent& k) {
    SDL_Scancode sc = k.keysym.scancode;
    if (sc < 0 || sc >= SDL_NUM_SCANCODES) return;
    if ((sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER) && (k.keysym.mod & KMOD_ALT)) {
        if (!k.repeat) toggle_fullscreen();
        in.swallowed[sc] = true;
        return;
    }
    if (sc == SDL_SCANCODE_INSERT && !k.repeat) in.insert_on = !in.insert_on;
    pc::state.shift_flags = bios_shift_flags(k.keysym.mod, in.insert_on);
    pc_key key;
    if (!translate_key(sc, k.keysym.mod, key)) return;
    item it{item::key_down};
    it.scan = key.scan;
    it.ascii = key.ascii;
    it.awaiting_text = key.text;
    in.queue.push_back(it);
    in.delivered_down[sc] = true;
}

void on_key_up(const SDL_KeyboardEvent& k) {
    SDL_Scancode sc = k.keysym.scancode;
    if (sc < 0 || sc >= SDL_NUM_SCANCODES) return;
    pc::state.shift_flags = bios_shift_flags(k.keysym.mod, in.insert_on);
    if (in.swallowed[sc]) {
        in.swallowed[sc] = false;
        return;
    }
    if (!in.delivered_down[sc]) return;
    in.delivered_down[sc] = false;
    item it{item::key_up};
    it.scan = make_code(sc);
    in.queue.push_back(it);
}

// The layout's own character for the key just pressed. Characters outside ASCII have no
// place in the BIOS's byte, so such a press is dropped rather than typed as something else.
void on_text(const SDL_TextInputEvent& t) {
    for (auto it = in.queue.rbegin(); it != in.queue.rend(); ++it) {
        if (it->kind != item::key_down || !it->awaiting_text) continue;
        auto c = static_cast<unsigned char>(t.text[0]);
        if (c >= 32 && c < 127)
            it->ascii = c;
        else
            it->dropped = true;
        it->awaiting_text = false;
        return;
    }
}

void on_window(const SDL_WindowEvent& w) {
    switch (w.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESTORED:
        window_needs_redraw();
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // A key let go while another window has the focus sends no release of its own.
        for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
            if (!in.delivered_down[sc]) continue;
            in.delivered_down[sc] = false;
            item it{item::key_up};
            it.scan = make_code(static_cast<SDL_Scancode>(sc));
            in.queue.push_back(it);
        }
        break;
    default:
        break;
    }
}

void deliver(const item& it) {
    switch (it.kind) {
    case item::motion:
        pc::mouse_position(it.x, it.y);
        if (it.dx != 0 || it.dy != 0) pc::mouse_motion(it.dx, it.dy);
        break;
    case item::button:
        pc::mouse_position(it.x, it.y);
        if (it.dx != 0 || it.dy != 0) pc::mouse_motion(it.dx, it.dy);
        pc::mouse_buttons(it.buttons);
        break;
    case item::key_down:
        if (!it.dropped) pc::key_down(it.scan, it.ascii);
        break;
    case item::key_up:
        pc::key_up(it.scan);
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
        in.quit = true;
        break;
    case SDL_MOUSEMOTION:
        if (ev.motion.which != SDL_TOUCH_MOUSEID)
            in.queue.push_back(pointer_item(item::motion, ev.motion.x, ev.motion.y));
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

void pump_events() {
    SDL_Event ev;
    while (SDL_PollEvent(&ev))
        handle_event(ev);
    // A key's text arrives with the key itself; a press with none keeps the table's character.
    for (item& it : in.queue)
        it.awaiting_text = false;
}

bool deliver_input() {
    bool any = false;
    if (in.polls_since_change < hold_polls) ++in.polls_since_change;
    while (!in.queue.empty() && in.polls_since_change >= hold_polls) {
        item it = in.queue.front();
        in.queue.pop_front();
        deliver(it);
        any = true;
        if (it.kind == item::button) in.polls_since_change = 0;
    }
    return any;
}

bool input_queued() {
    return !in.queue.empty();
}

void clear_input() {
    in.queue.clear();
    in.polls_since_change = hold_polls;
    in.buttons = 0;
    in.have_last = false;
    for (bool& d : in.delivered_down)
        d = false;
    for (bool& s : in.swallowed)
        s = false;
}

bool quit_requested() {
    return in.quit;
}
void clear_quit() {
    in.quit = false;
}

} // namespace host_sdl
