// The SDL host: the virtual PC in a real window. It keeps the BIOS tick count and the
// keyboard's clock running from a monotonic clock, hands input to the machine, shows a frame
// when something visible changed, and sleeps when the program polls with nothing new: until
// the next look at the screen while it may still be changing, until the next tick while the
// program reads the tick count, until the next repeat while a key is held, else until input
// comes, so an idle editor costs nothing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include <unistd.h>

#include "host/sdl/sdl_internal.h"
#include "host/sdl/startup_probe.h"

namespace host_sdl {

namespace {

using clock_type = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr auto frame_interval = std::chrono::microseconds(16667); // at most 60 frames a second
constexpr auto check_interval = std::chrono::milliseconds(2);     // comparing the screen costs
constexpr auto quit_grace = std::chrono::seconds(1);
// A program at work polls now and then between its steps; a program waiting polls in a tight
// loop. Only this many polls in a row with nothing new, counted afresh after each look that
// found the screen unchanged, mark it as waiting.
constexpr int idle_polls_before_nap = 50;
// Between two naps, how often the host reads what the display has sent.
constexpr auto pump_interval = std::chrono::milliseconds(1);

struct host_state {
    std::string program;
    options opts;
    bool sdl_up = false;
    clock_type::time_point last_present, last_check;
    // Input or a tick reached the program, or it drew: keep looking at the screen each frame
    // until a look finds nothing new.
    bool watch = true;
    bool settling = false; // a change seen, not yet shown
    clock_type::time_point settling_since;
    int idle_polls = 0;
    clock_type::time_point last_pump;
    bool input_since_nap = false;
    bool woke = true; // a nap ended: read the display at once
    bool quitting = false;
    clock_type::time_point quit_deadline;
};

// The machine's clock (the tick count's and the keyboard's) in microseconds.
uint64_t machine_time(clock_type::time_point now) {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count());
}

// SDL_VIDEODRIVER as the user set it, or null.
const char* user_driver() {
    const char* d = std::getenv("SDL_VIDEODRIVER");
    return d != nullptr && d[0] != '\0' ? d : nullptr;
}

void refuse_no_display() {
    std::fprintf(stderr, "muralo: cannot open a window: no display (is DISPLAY set?); "
                         "muralo --script FILE runs without one\n");
}

// While SDL opens the display, Xlib's input method reads the whole compose table of the
// locale (some 6 000 lines for C.UTF-8, a third of SDL_Init's time) and of the user's
// ~/.XCompose. Composed characters never reach the program: a PC keyboard gives one byte a key.
// So the table it reads is empty; the user's setting is back once SDL is up, for any program
// started from this one.
class empty_compose_table {
  public:
    empty_compose_table() {
        if (const char* v = std::getenv(variable)) saved = v;
        setenv(variable, "/dev/null", 1);
    }
    ~empty_compose_table() {
        if (saved)
            setenv(variable, saved->c_str(), 1);
        else
            unsetenv(variable);
    }
    empty_compose_table(const empty_compose_table&) = delete;
    empty_compose_table& operator=(const empty_compose_table&) = delete;

  private:
    static constexpr const char* variable = "XCOMPOSEFILE";
    std::optional<std::string> saved;
};

// Wayland's library, asked to connect where no compositor can be (no WAYLAND_DISPLAY, no
// socket in XDG_RUNTIME_DIR, or no XDG_RUNTIME_DIR at all), writes a line of its own on
// standard error before SDL goes on to its next driver. Unless the user names the drivers, SDL
// then tries only the displays there can be: X11 and the console's.
bool wayland_may_connect() {
    const char* w = std::getenv("WAYLAND_DISPLAY");
    if (w != nullptr && w[0] != '\0') return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime != nullptr && runtime[0] == '/' &&
           access((std::string(runtime) + "/wayland-0").c_str(), F_OK) == 0;
}

bool start_sdl_video() {
    const empty_compose_table no_compose;
    if (user_driver() == nullptr && !wayland_may_connect())
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm");
    x11_catch_errors();
    const bool started = SDL_Init(SDL_INIT_VIDEO) == 0;
    x11_catch_errors();
    return started;
}

// Ends the program outright, its last words said first: the machine unwinds it and puts the
// text mode back, which closes the window. The status is theirs.
[[noreturn]] void end_now() {
    pc::end_program(pc::say_last_words());
}

class sdl_host final : public pc::host {
  public:
    sdl_host(const char* program, const options& opts,
             std::unique_ptr<host_script::paced_player> replay = nullptr) {
        replay_.player = std::move(replay);
        state_.program = program;
        state_.opts = opts;
        pc::run_timer(machine_time(clock_type::now()));
        catch_quit_signals();
    }
    ~sdl_host() override {
        end_if_signalled_during_last_words();
        shut_sdl();
    }

    void poll() override {
        end_if_signalled_during_last_words();
        if (replaying(replay_)) {
            replay_poll(false);
            return;
        }
        auto now = clock_type::now();
        if (service(now)) {
            state_.idle_polls = 0;
            return;
        }
        // While quitting the program is on its way out: every poll until then goes straight on.
        if (!window_is_open(window_) || state_.quitting ||
            ++state_.idle_polls < idle_polls_before_nap)
            return;
        nap(now);
    }

    void wait_for_key() override {
        end_if_signalled_during_last_words();
        if (replaying(replay_)) {
            replay_poll(true);
            return;
        }
        if (!window_is_open(window_)) {
            pc::run_timer(machine_time(clock_type::now()));
            std::this_thread::sleep_for(milliseconds(10));
            return;
        }
        while (!pc::keys_waiting() && window_is_open(window_)) {
            auto now = clock_type::now();
            if (service(now) || pc::keys_waiting() || state_.quitting) continue;
            nap(now);
        }
    }

    void video_mode_changed(uint8_t mode) override {
        end_if_signalled_during_last_words();
        if (mode == 19) {
            if (window_is_open(window_))
                window_needs_redraw(window_);
            else
                open_screen();
        } else if (state_.sdl_up) {
            shut_sdl();
        }
        if (replaying(replay_)) replay_poll(false);
    }

    void at_rest() override {
        if (replaying(replay_)) replay_at_rest(replay_, clock_type::now());
    }

  private:
    // In order: the pointer let go from relative mode while its window is still there, then the
    // window, the speaker, and SDL itself. Meanwhile an X error (a request the server carries out
    // late, after the window has gone) cannot end the program in place of the status it ends
    // with.
    void shut_sdl() {
        x11_closing(true);
        clear_input(input_, replay_);
        close_window(window_);
        speaker_.close();
        input_.quit = false;
        if (state_.sdl_up) SDL_Quit();
        x11_closing(false);
        state_.sdl_up = false;
        state_.quitting = false;
    }
    void open_screen() {
        if (!state_.sdl_up) {
            // Software all the way: a window surface with no renderer, hence no OpenGL.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
            SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
            SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
            // The host catches the signals to quit itself, SIGHUP with SIGTERM and SIGINT.
            SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
            if (!start_sdl_video()) {
                if (user_driver() == nullptr)
                    refuse_no_display();
                else
                    std::fprintf(stderr, "muralo: cannot start the display: %s\n", SDL_GetError());
                pc::end_program(1);
            }
            state_.sdl_up = true;
            // Without a display SDL falls back on drivers that show nothing: the program would run
            // unseen until killed. Those drivers only when the user asks for them by name.
            const char* driver = SDL_GetCurrentVideoDriver();
            if (driver != nullptr && user_driver() == nullptr &&
                (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
                shut_sdl();
                refuse_no_display();
                pc::end_program(1);
            }
            probe::startup_mark("SDL_Init");
        }
        if (!open_window(window_, state_.program.c_str(), state_.opts)) {
            shut_sdl();
            pc::end_program(1);
        }
        probe::startup_mark("window");
        clear_input(input_, replay_);
        auto now = clock_type::now();
        state_.last_present = now - frame_interval;
        // The first frame shown is the program's first screen, not the black of the mode switch:
        // the first look waits for the program to draw (it naps, or a check's time passes).
        state_.last_check = now;
        state_.watch = true;
    }
    // Closing the window or a signal to quit ends the program as Esc does; a second request, or a
    // program that is still running a second later (a box without an Esc button), ends it
    // outright (end_now).
    // Returns true when it typed the Esc: new input, which the program must get without a nap.
    bool handle_quit(clock_type::time_point now) {
        const bool signalled = quit_signal_arrived();
        if (!input_.quit && !signalled) return false;
        input_.quit = false;
        if (state_.quitting) end_now();
        state_.quitting = true;
        state_.quit_deadline = now + quit_grace;
        const uint64_t us = machine_time(now);
        pc::push_key_down(us, pc::key::esc);
        pc::push_key_up(us, pc::key::esc);
        return true;
    }
    void check_quit_deadline(clock_type::time_point now) {
        if (state_.quitting && now >= state_.quit_deadline) end_now();
    }
    // A frame shown: the start-up probe notes the first, the present log each.
    void shown_at(clock_type::time_point now) {
        state_.settling = false;
        state_.last_present = now;
        probe::startup_mark("first frame");
        probe::present_mark();
    }
    // A change waits for the screen to hold still between two looks, but never longer than a
    // frame, so a drag or an animation keeps moving.
    bool show_frame_if_due(clock_type::time_point now) {
        if (now - state_.last_present < frame_interval || now - state_.last_check < check_interval)
            return false;
        state_.last_check = now;
        bool force = state_.settling && now - state_.settling_since >= frame_interval;
        look l = present_if_changed(window_, force);
        if (l == look::unchanged) {
            if (state_.watch) state_.idle_polls = 0;
            state_.watch = state_.settling = false;
            return false;
        }
        if (l == look::settling) {
            if (!state_.settling) state_.settling_since = now;
            state_.settling = true;
            return false;
        }
        shown_at(now);
        return true;
    }
    // A pass of the host's work while it replays a recording: the display's events (the
    // replay's controls), a frame when due, the speaker. Nothing goes to the program but the
    // recording.
    void replay_service(clock_type::time_point now) {
        if (pump_events(input_, window_, replay_, machine_time(now))) state_.watch = true;
        state_.last_pump = now;
        show_frame_if_due(now);
        speaker_.update();
        if (input_.quit || quit_signal_arrived()) end_replay(replay_);
    }
    // The program waits inside its poll until the recording's next input is due.
    void replay_poll(bool waiting_for_key) {
        for (;;) {
            auto now = clock_type::now();
            if (window_is_open(window_)) replay_service(now);
            const int ms = play_replay(replay_, now, waiting_for_key);
            if (ms < 0) return;
            if (!window_is_open(window_)) {
                std::this_thread::sleep_for(milliseconds(ms));
                continue;
            }
            if (present_if_changed(window_, true) == look::shown) shown_at(now);
            wait_for_input(window_, ms);
        }
    }
    // One pass of the host's work. Returns true when something happened. The screen is looked at
    // before new ticks and input go in: it then shows the program's answer to what went in last.
    bool service(clock_type::time_point now) {
        if (!window_is_open(window_)) {
            pc::run_timer(machine_time(now));
            speaker_.update();
            return false;
        }
        // The keyboard's clock first, to see whether a repeat is due: then the display is read in
        // any case, so a key-up it already sent stops the key first.
        const uint64_t us = machine_time(now);
        pc::set_time(us);
        if (state_.woke || now - state_.last_pump >= pump_interval ||
            pc::ms_to_next_repeat() == 0) {
            // An exposed or resized window is redrawn by the next look, even with nothing new.
            if (pump_events(input_, window_, replay_, us)) state_.watch = true;
            state_.last_pump = now;
            state_.woke = false;
        }
        follow_document(window_);
        bool shown = show_frame_if_due(now);
        pc::run_timer(us);
        const bool delivered = pc::deliver_input(us);
        // A tick alone does not start the watch: an idle editor ignores ticks, and a loop that
        // draws on ticks is caught by the look at the next tick and watched from then on.
        if (shown || delivered || state_.settling) state_.watch = true;
        if (delivered) state_.input_since_nap = true;
        speaker_.update();
        const bool quit_typed = handle_quit(now);
        if (quit_typed) state_.input_since_nap = true;
        confine_host_pointer(window_);
        follow_dial(input_, window_,
                    static_cast<uint32_t>(
                        std::chrono::duration_cast<milliseconds>(now.time_since_epoch()).count()));
        check_quit_deadline(now);
        return shown || delivered || quit_typed || pc::input_queued();
    }
    // The program waits (it polled again and again with nothing new), so what it drew in answer to
    // the last input is finished: shown now, without waiting for the screen to hold still or for
    // a frame's time since the last (each input is shown as soon as it is answered). Then the host
    // sleeps: until the next tick while the program reads the tick count (the airbrush held, an
    // animation); until the next frame while the program draws with no input to answer; until the
    // next repeat of a key held down; otherwise until input comes. Nothing else can make the
    // program act.
    // The look is made even when nothing is watched: a look that came after a press went in but
    // before the program answered it (a busy machine, a slow answer) found nothing new and ended
    // the watch, and the answer would stay unseen until the next input.
    void nap(clock_type::time_point now) {
        int ms = pc::take_tick_count_read() ? pc::ms_to_next_tick() : -1;
        // A key held down repeats: wake for it.
        const int repeat = pc::ms_to_next_repeat();
        if (repeat >= 0) ms = ms < 0 ? repeat : std::min(ms, repeat);
        bool drew = false;
        const look l = present_if_changed(window_, true, &drew);
        if (l == look::shown) shown_at(now);
        state_.settling = false;
        state_.watch = l == look::shown && drew && !state_.input_since_nap;
        if (state_.watch) {
            auto wait =
                std::chrono::duration_cast<milliseconds>(state_.last_present + frame_interval - now)
                    .count() +
                1;
            const int frame = static_cast<int>(std::max<long long>(wait, 1));
            ms = ms < 0 ? frame : std::min(ms, frame);
        }
        state_.input_since_nap = false;
        wait_for_input(window_, ms);
        state_.woke = true;
        state_.idle_polls = 0;
    }

    host_state state_;
    window_state window_;
    input_state input_;
    replay_state replay_;
    speaker_output speaker_;
};

} // namespace

void end_without_display(bool while_closing) {
    const int status = pc::say_last_words();
    std::fflush(stdout);
    _exit(status != 0 || while_closing ? status : exit_display_lost);
}

std::unique_ptr<pc::host> make_sdl_host(const char* program, const options& opts) {
    return std::make_unique<sdl_host>(program, opts);
}

std::unique_ptr<pc::host> make_sdl_replay_host(const char* program, const options& opts,
                                               host_script::script s, double speed) {
    return std::make_unique<sdl_host>(
        program, opts, std::make_unique<host_script::paced_player>(std::move(s), speed));
}

} // namespace host_sdl
