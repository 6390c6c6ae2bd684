// Input from SDL to the virtual PC: each SDL event becomes the pushes of the machine's input
// queue (pc.h), which keeps the order and the pacing that a polling program needs. Here: the
// window's coordinates in the driver's units, the relative mode of a dial, the key's text, the
// lock states, and the keys the desktop keeps.
#include "host/sdl/sdl_internal.h"

namespace host_sdl {

namespace {

int floor_div(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

void push_key_waiting(input_state& in, bool has_text, uint8_t text) {
    if (!in.key_waiting) return;
    in.key_waiting = false;
    if (has_text)
        pc::push_key_down(in.now_us, in.waiting_key, text);
    else
        pc::push_key_down(in.now_us, in.waiting_key);
}

// The pointer at a window position, in the driver's units.
void push_position(input_state& in, window_state& w, int wx, int wy) {
    const layout& l = current_layout(w);
    pc::push_mouse_position(in.now_us, driver_x(wx, l), driver_y(wy, l));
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
void push_relative(input_state& in, window_state& w, int xrel, int yrel) {
    const layout& l = current_layout(w);
    in.rest_x += xrel * pc::driver_width;
    in.rest_y += yrel * pc::driver_height;
    const int dx = floor_div(in.rest_x, l.image_w);
    const int dy = floor_div(in.rest_y, l.image_h);
    in.rest_x -= dx * l.image_w;
    in.rest_y -= dy * l.image_h;
    pc::push_mouse_motion(in.now_us, dx, dy);
}

void on_button(input_state& in, window_state& w, const SDL_MouseButtonEvent& b) {
    uint8_t bit = button_bit(b.button);
    if (bit == 0) return;
    if (!in.relative) push_position(in, w, b.x, b.y);
    in.buttons =
        static_cast<uint8_t>(b.state == SDL_PRESSED ? in.buttons | bit : in.buttons & ~bit);
    pc::push_mouse_buttons(in.now_us, in.buttons);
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
void follow_locks(input_state& in, const SDL_KeyboardEvent& k, pc::key key) {
    const uint8_t now = lock_bits(k.keysym.mod);
    const uint8_t before = static_cast<uint8_t>(now ^ lock_bit_of(key));
    if (before != in.locks_given) pc::push_locks(in.now_us, before);
    in.locks_given = now;
}

void on_key_down(input_state& in, window_state& w, const SDL_KeyboardEvent& k) {
    SDL_Scancode sc = k.keysym.scancode;
    if (sc < 0 || sc >= SDL_NUM_SCANCODES) return;
    if ((sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER) && (k.keysym.mod & KMOD_ALT)) {
        if (!k.repeat) toggle_fullscreen(w);
        in.swallowed[sc] = true;
        return;
    }
    // The machine's keyboard makes its own repeats, at its own rate; the desktop's go, and so
    // does the text that comes with them.
    in.text_of_repeat = k.repeat != 0;
    if (k.repeat) return;
    pc::key key = pc_key_of(sc);
    if (key == pc::key::none) return;
    follow_locks(in, k, key);
    in.key_waiting = true;
    in.waiting_key = key;
    in.delivered_down[sc] = true;
}

void on_key_up(input_state& in, const SDL_KeyboardEvent& k) {
    SDL_Scancode sc = k.keysym.scancode;
    if (sc < 0 || sc >= SDL_NUM_SCANCODES) return;
    if (in.swallowed[sc]) {
        in.swallowed[sc] = false;
        return;
    }
    if (!in.delivered_down[sc]) return;
    in.delivered_down[sc] = false;
    pc::push_key_up(in.now_us, pc_key_of(sc));
}

// The layout's own character for the key just pressed (its first byte: one outside ASCII types
// nothing); the machine decides whether the press types a character at all.
void on_text(input_state& in, const SDL_TextInputEvent& t) {
    if (in.text_of_repeat) {
        in.text_of_repeat = false;
        return;
    }
    push_key_waiting(in, true, static_cast<uint8_t>(t.text[0]));
}

void on_window(input_state& in, window_state& w, const SDL_WindowEvent& ev) {
    switch (ev.event) {
    case SDL_WINDOWEVENT_CLOSE:
        // The close button asks to quit even where SDL is told not to send SDL_QUIT for the
        // last window; where it does, both come in the same read: one request.
        in.quit = true;
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESTORED:
        window_needs_redraw(w);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // A key let go while another window has the focus sends no release of its own.
        for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
            if (!in.delivered_down[sc]) continue;
            in.delivered_down[sc] = false;
            pc::push_key_up(in.now_us, pc_key_of(static_cast<SDL_Scancode>(sc)));
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        // The lock keys may have changed while another window had the keyboard.
        in.locks_given = lock_bits(static_cast<uint16_t>(SDL_GetModState()));
        pc::push_locks(in.now_us, static_cast<uint8_t>(in.locks_given));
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
void replay_control(input_state& in, window_state& w, replay_state& r, const SDL_Event& ev) {
    if (ev.type == SDL_QUIT) {
        in.quit = true;
    } else if (ev.type == SDL_WINDOWEVENT) {
        if (ev.window.event == SDL_WINDOWEVENT_CLOSE) in.quit = true;
        if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            ev.window.event == SDL_WINDOWEVENT_EXPOSED ||
            ev.window.event == SDL_WINDOWEVENT_RESTORED)
            window_needs_redraw(w);
    } else if (ev.type == SDL_KEYDOWN && ev.key.repeat == 0) {
        const SDL_Scancode sc = ev.key.keysym.scancode;
        if ((sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER) &&
            (ev.key.keysym.mod & KMOD_ALT))
            toggle_fullscreen(w);
        else if (sc == SDL_SCANCODE_SPACE)
            toggle_replay_pause(r, std::chrono::steady_clock::now());
        else if (sc == SDL_SCANCODE_ESCAPE)
            in.quit = true;
    }
}

} // namespace

void handle_event(input_state& in, window_state& w, replay_state& r, const SDL_Event& ev,
                  uint64_t now_us) {
    if (replaying(r)) {
        replay_control(in, w, r, ev);
        return;
    }
    in.now_us = now_us;
    if (ev.type != SDL_TEXTINPUT) push_key_waiting(in, false, 0);
    switch (ev.type) {
    case SDL_QUIT:
        in.quit = true;
        break;
    case SDL_MOUSEMOTION:
        if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
        if (in.relative)
            push_relative(in, w, ev.motion.xrel, ev.motion.yrel);
        else
            push_position(in, w, ev.motion.x, ev.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (ev.button.which != SDL_TOUCH_MOUSEID) on_button(in, w, ev.button);
        break;
    case SDL_KEYDOWN:
        on_key_down(in, w, ev.key);
        break;
    case SDL_KEYUP:
        on_key_up(in, ev.key);
        break;
    case SDL_TEXTINPUT:
        on_text(in, ev.text);
        break;
    case SDL_WINDOWEVENT:
        on_window(in, w, ev.window);
        break;
    default:
        break;
    }
}

void end_of_events(input_state& in) {
    // A key's text arrives with the key itself; a press with none keeps the table's character.
    push_key_waiting(in, false, 0);
}

bool pump_events(input_state& in, window_state& w, replay_state& r, uint64_t now_us) {
    // One pump reads what the display has sent; the events are then taken without pumping
    // again for each (which SDL_PollEvent would do).
    SDL_PumpEvents();
    SDL_Event ev;
    bool any = false;
    while (SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        handle_event(in, w, r, ev, now_us);
        any = true;
    }
    end_of_events(in);
    note_display_read(w.traffic);
    return any;
}

void follow_dial(input_state& in, window_state& w, uint32_t now) {
    constexpr uint32_t dial_linger_ms = 250;
    if (!window_is_open(w)) return;
    if (pc::take_motion_counters_read()) {
        in.counters_read = true;
        in.counters_read_at = now;
    }
    const bool dialling =
        !pc::mouse_visible() && in.counters_read && now - in.counters_read_at < dial_linger_ms;
    if (dialling == in.relative) return;
    if (dialling) {
        if (SDL_SetRelativeMouseMode(SDL_TRUE) != 0) return;
        in.relative = true;
        in.rest_x = in.rest_y = 0;
        return;
    }
    SDL_SetRelativeMouseMode(SDL_FALSE);
    in.relative = false;
    // The host pointer goes back to where the program's pointer is. The machine measures the
    // motion this makes from there once the dial moved the pointer (and from where the host
    // pointer was before the dial, the same place, if it did not): it moves nothing.
    const layout& l = current_layout(w);
    const int wx = l.left + (2 * pc::mouse_driver_x() + 1) * l.image_w / (2 * pc::driver_width);
    const int wy = l.top + (2 * pc::mouse_driver_y() + 1) * l.image_h / (2 * pc::driver_height);
    SDL_WarpMouseInWindow(w.window, wx, wy);
}

void clear_input(input_state& in, const replay_state& r) {
    if (in.relative) SDL_SetRelativeMouseMode(SDL_FALSE);
    const bool quit = in.quit;
    in = input_state{};
    in.quit = quit;
    // A replay's machine gets the recording's input alone.
    if (!replaying(r)) pc::clear_input();
}

} // namespace host_sdl
