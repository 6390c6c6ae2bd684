// Input from SDL to the virtual PC: each SDL event becomes the pushes of the machine's input
// queue (pc.h), which keeps the order and the pacing that a polling program needs. Here: the
// window's coordinates in the driver's units, the relative mode of a dial, the key's text, the
// lock states, and the keys the desktop keeps.
#include "host/sdl/sdl_internal.h"

namespace host_sdl {

namespace {

struct input_state {
    uint64_t now_us = 0; // the time of the events being read
    // A key's text comes in an event of its own after the key's: the press waits for it until
    // any other event comes, or the read ends.
    bool key_waiting = false;
    pc::key waiting_key = pc::key::none;
    uint8_t buttons = 0;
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

void push_key_waiting(bool has_text, uint8_t text) {
    if (!input.key_waiting) return;
    input.key_waiting = false;
    if (has_text)
        pc::push_key_down(input.now_us, input.waiting_key, text);
    else
        pc::push_key_down(input.now_us, input.waiting_key);
}

// The pointer at a window position, in the driver's units.
void push_position(int wx, int wy) {
    const layout& l = current_layout();
    pc::push_mouse_position(input.now_us, driver_x(wx, l), driver_y(wy, l));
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
void push_relative(int xrel, int yrel) {
    const layout& l = current_layout();
    input.rest_x += xrel * pc::driver_width;
    input.rest_y += yrel * pc::driver_height;
    const int dx = floor_div(input.rest_x, l.image_w);
    const int dy = floor_div(input.rest_y, l.image_h);
    input.rest_x -= dx * l.image_w;
    input.rest_y -= dy * l.image_h;
    pc::push_mouse_motion(input.now_us, dx, dy);
}

void on_button(const SDL_MouseButtonEvent& b) {
    uint8_t bit = button_bit(b.button);
    if (bit == 0) return;
    if (!input.relative) push_position(b.x, b.y);
    input.buttons =
        static_cast<uint8_t>(b.state == SDL_PRESSED ? input.buttons | bit : input.buttons & ~bit);
    pc::push_mouse_buttons(input.now_us, input.buttons);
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
    if (before != input.locks_given) pc::push_locks(input.now_us, before);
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
    input.key_waiting = true;
    input.waiting_key = key;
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
    pc::push_key_up(input.now_us, pc_key_of(sc));
}

// The layout's own character for the key just pressed (its first byte: one outside ASCII types
// nothing); the machine decides whether the press types a character at all.
void on_text(const SDL_TextInputEvent& t) {
    if (input.text_of_repeat) {
        input.text_of_repeat = false;
        return;
    }
    push_key_waiting(true, static_cast<uint8_t>(t.text[0]));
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
            pc::push_key_up(input.now_us, pc_key_of(static_cast<SDL_Scancode>(sc)));
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        // The lock keys may have changed while another window had the keyboard.
        input.locks_given = lock_bits(static_cast<uint16_t>(SDL_GetModState()));
        pc::push_locks(input.now_us, static_cast<uint8_t>(input.locks_given));
        break;
    default:
        break;
    }
}

} // namespace

int driver_x(int window_x, const layout& l) {
    return floor_div((window_x - l.left) * pc::driver_width, l.image_w);
}

int driver_y(int window_y, const layout& l) {
    return floor_div((window_y - l.top) * pc::driver_height, l.image_h);
}

namespace {

// While the window replays a recording the user's input goes nowhere near the program: Space
// holds the replay, Esc or closing the window ends it, Alt+Enter still toggles full screen.
void replay_control(const SDL_Event& ev) {
    if (ev.type == SDL_QUIT) {
        input.quit = true;
    } else if (ev.type == SDL_WINDOWEVENT) {
        if (ev.window.event == SDL_WINDOWEVENT_CLOSE) input.quit = true;
        if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            ev.window.event == SDL_WINDOWEVENT_EXPOSED ||
            ev.window.event == SDL_WINDOWEVENT_RESTORED)
            window_needs_redraw();
    } else if (ev.type == SDL_KEYDOWN && ev.key.repeat == 0) {
        const SDL_Scancode sc = ev.key.keysym.scancode;
        if ((sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER) &&
            (ev.key.keysym.mod & KMOD_ALT))
            toggle_fullscreen();
        else if (sc == SDL_SCANCODE_SPACE)
            toggle_replay_pause(std::chrono::steady_clock::now());
        else if (sc == SDL_SCANCODE_ESCAPE)
            input.quit = true;
    }
}

} // namespace

void handle_event(const SDL_Event& ev, uint64_t now_us) {
    if (replaying()) {
        replay_control(ev);
        return;
    }
    input.now_us = now_us;
    if (ev.type != SDL_TEXTINPUT) push_key_waiting(false, 0);
    switch (ev.type) {
    case SDL_QUIT:
        input.quit = true;
        break;
    case SDL_MOUSEMOTION:
        if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
        if (input.relative)
            push_relative(ev.motion.xrel, ev.motion.yrel);
        else
            push_position(ev.motion.x, ev.motion.y);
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

void end_of_events() {
    // A key's text arrives with the key itself; a press with none keeps the table's character.
    push_key_waiting(false, 0);
}

bool pump_events(uint64_t now_us) {
    // One pump reads what the display has sent; the events are then taken without pumping
    // again for each (which SDL_PollEvent would do).
    SDL_PumpEvents();
    SDL_Event ev;
    bool any = false;
    while (SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        handle_event(ev, now_us);
        any = true;
    }
    end_of_events();
    note_display_read();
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
    // The host pointer goes back to where the program's pointer is. The machine measures the
    // motion this makes from there once the dial moved the pointer (and from where the host
    // pointer was before the dial, the same place, if it did not): it moves nothing.
    const layout& l = current_layout();
    const int wx = l.left + (2 * pc::mouse_driver_x() + 1) * l.image_w / (2 * pc::driver_width);
    const int wy = l.top + (2 * pc::mouse_driver_y() + 1) * l.image_h / (2 * pc::driver_height);
    SDL_WarpMouseInWindow(w, wx, wy);
}

void clear_input() {
    if (input.relative) SDL_SetRelativeMouseMode(SDL_FALSE);
    const bool quit = input.quit;
    input = input_state{};
    input.quit = quit;
    // A replay's machine gets the recording's input alone.
    if (!replaying()) pc::clear_input();
}

bool quit_requested() {
    return input.quit;
}
void clear_quit() {
    input.quit = false;
}

} // namespace host_sdl
