// Internals of the SDL host shared between its files: the window and the picture shown in it,
// the input, the replay, the key names and the speaker. What each part keeps is a struct of its
// own here, and the host object holds them all (sdl_host.cpp); the functions take the parts
// they touch.
#pragma once

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/script/player.h"
#include "host/script/script.h"
#include "host/sdl/sdl_host.h"

namespace host_sdl {

// ---- X11 (sdl_x11.cpp): each does nothing, or says it could not, under other drivers ----

struct x11_state;

// The window's link to its X display: the connection to sleep on and what plain image requests
// need. Each call is about the window given, which it follows: none, or one not on X11, and it
// does nothing or says it could not.
class x11_link {
  public:
    x11_link();
    ~x11_link();
    x11_link(const x11_link&) = delete;
    x11_link& operator=(const x11_link&) = delete;

    // The display connection's descriptor, to sleep on; -1 when the window is not on X11.
    int connection(SDL_Window* window);
    // Sends the rectangles of the window surface as plain image requests, then reads what the
    // display sent meanwhile into Xlib's queue. False (nothing sent) when they are too large or
    // the window is not on X11: SDL's update must send them.
    bool put(SDL_Window* window, SDL_Surface* surface, const SDL_Rect* rects, int n);
    // Sends what is buffered and reads what the display sent, into Xlib's queue; false when not
    // on X11.
    bool read_display(SDL_Window* window);
    // Events read from the display that SDL has not taken yet.
    bool events_queued(SDL_Window* window);
    // The window is about to close: frees what was made for it.
    void forget_window();

  private:
    std::unique_ptr<x11_state> state_;
};

// Called before SDL starts, so that SDL's own handler passes X errors on to the host's and SDL
// puts the host's back when it quits, and again once it has started, so that the host's
// handler of a lost connection stands whatever SDL set. The display lost, or an error it
// reports, ends the program (end_without_display), except that while the host is closing a
// request the server carried out late, after the window had gone, is reported on stderr and
// passed over, and the program ends with its own status.
void x11_catch_errors();
void x11_closing(bool on);

// ---- Window and picture (sdl_video.cpp) ---------------------------------------------------

// Where the 320 x 200 screen sits in a window of a given size.
struct layout {
    int scale = 1; // window pixels per screen pixel across
    // The picture in window pixels.
    int image_w = pc::screen_width, image_h = pc::screen_height;
    int left = 0, top = 0; // its top-left corner; the rest is black bars
};

// What went to the display and when it was last read (sdl_wait.cpp): a wait need not read the
// display first when nothing was sent since.
struct display_traffic {
    uint64_t requests = 0; // frames, titles, confinements and full-screen switches sent
    bool read_since_wait = false;
    uint64_t requests_at_read = 0;
};

// One window: what it shows, what the last look saw, and its display.
struct window_state {
    SDL_Window* window = nullptr; // none while the program is out of mode 19
    std::string program;
    options opts;
    layout lay;
    int surface_w = 0, surface_h = 0;
    SDL_Surface* shadow = nullptr; // only when the window surface is not 32 bits a pixel
    bool redraw = true;            // the whole window, bars included
    bool have_shown = false;
    uint8_t shown_fb[pc::framebuffer_size] = {};
    uint8_t shown_dac[256][3] = {};
    bool shown_pointer = false;
    int shown_x = 0, shown_y = 0;
    // What the previous look saw, to tell a screen still being drawn from a finished one.
    uint8_t seen_fb[pc::framebuffer_size] = {};
    uint8_t seen_dac[256][3] = {};
    bool seen_pointer = false;
    int seen_x = 0, seen_y = 0;
    // The screen in colours, the pointer on top.
    std::vector<uint32_t> screen = std::vector<uint32_t>(pc::framebuffer_size);
    std::vector<uint32_t> row;
    // The colour of each index in the target's format, for the registers as they were then.
    uint32_t lut[256] = {};
    uint8_t lut_dac[256][3] = {};
    uint32_t lut_format = SDL_PIXELFORMAT_UNKNOWN;
    bool confining = false;
    SDL_Rect confined{};
    display_traffic traffic;
    x11_link x11;
};

// The largest whole scale that fits; with aspect the picture is 240 rows of scale tall (4:3).
layout fit_layout(int window_w, int window_h, bool aspect);
// The largest scale whose window fits the desktop's usable area with room for decorations.
int desktop_scale(bool aspect);

// Opens the window (SDL video must be initialised), titled for `program`; prints a line and
// returns false on failure.
bool open_window(window_state& w, const char* program, const options& opts);
// Titles the window anew when the program said it works on another document.
void follow_document(window_state& w);
void close_window(window_state& w);
inline bool window_is_open(const window_state& w) {
    return w.window != nullptr;
}
const layout& current_layout(window_state& w);
void toggle_fullscreen(window_state& w);
// The window changed size or was exposed: redraw everything at the next frame.
inline void window_needs_redraw(window_state& w) {
    w.redraw = true;
}
// Looks at the frame buffer, the colour registers and the pointer. A change since the last
// frame is shown once it has held still since the previous look (so a screen being drawn is
// not shown half done), or at once when forced.
enum class look { unchanged, settling, shown };
// drew, if given, tells whether the frame buffer or the colours changed, not just the pointer.
look present_if_changed(window_state& w, bool force, bool* drew = nullptr);
// Keeps the host pointer inside the window rectangle of the driver's limits while the program
// confines the pointer.
void confine_host_pointer(window_state& w);

// ---- Waiting (sdl_wait.cpp) ---------------------------------------------------------------

// Sleeps until the display sends something, a request to quit arrives or ms milliseconds
// pass (ms < 0: no limit). Returns at once when events are waiting; what woke it is taken by
// the next pump_events.
void wait_for_input(window_state& w, int ms);
// The display was read: until something is sent, a wait may sleep on it as it is.
void note_display_read(display_traffic& t);

// ---- Replay (sdl_replay.cpp) ------------------------------------------------------------

// The recording a window replays, if it replays one.
struct replay_state {
    std::unique_ptr<host_script::paced_player> player; // none: the user's own session
    bool ended = false; // what the program does on its way out, after that, is its own
};

inline bool replaying(const replay_state& r) {
    return r.player != nullptr;
}
// Space: the replay holds, or goes on from where it held.
void toggle_replay_pause(replay_state& r, std::chrono::steady_clock::time_point now);
// Plays what is due at this poll. Returns -1 when the program may go on, else the milliseconds
// to sleep before looking again (the next input's time is not reached, or the replay holds);
// ends the program when the recording is over.
int play_replay(replay_state& r, std::chrono::steady_clock::time_point now, bool waiting_for_key);
// The program is at rest: a recording that starts from a kept state puts it back.
void replay_at_rest(replay_state& r, std::chrono::steady_clock::time_point now);
// Ends the replay, and the program with it, with status 0: the program is not the user's.
[[noreturn]] void end_replay(replay_state& r);

// ---- Input (sdl_input.cpp) ----------------------------------------------------------------

// What the host keeps of its input between events.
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
    // The user closed the window or pressed Ctrl+C (or, in a replay, Esc): a request to quit
    // until the host takes it.
    bool quit = false;
    // Relative mode: the program dials with the motion counters, the pointer hidden, so the
    // device's motion counts on past the window's edge; remainders carried between events.
    bool relative = false;
    int rest_x = 0, rest_y = 0;
    bool counters_read = false;    // ever, in this window
    uint32_t counters_read_at = 0; // the host's clock in ms at the last read seen
};

// Turns one SDL event, read at the host's clock now_us (microseconds), into pushes onto the
// machine's input queue (or acts on it: window events, quit, Alt+Enter; while a replay runs,
// its controls). A key press waits for its text until the next event that is not text, or
// end_of_events.
void handle_event(input_state& in, window_state& w, replay_state& r, const SDL_Event& ev,
                  uint64_t now_us);
void end_of_events(input_state& in);
// Drains SDL's queue into the machine's. True when any event came (input or a window change).
bool pump_events(input_state& in, window_state& w, replay_state& r, uint64_t now_us);
// While the program reads the motion counters with its pointer hidden (a value box dialled by
// the mouse), the device's motion is taken relative and goes on counting past the window's
// edge; when the pointer shows again, or the reading stops, the host pointer is put back where
// the program's pointer is. now: the host's clock in milliseconds.
void follow_dial(input_state& in, window_state& w, uint32_t now);
// Forgets the host's input, but a request to quit, and the machine's (pc::clear_input) unless
// it replays: the window opens or closes.
void clear_input(input_state& in, const replay_state& r);
// Driver coordinates of a window position: x over 0..639, y over 0..199, not clamped.
int driver_x(int window_x, const layout& l);
int driver_y(int window_y, const layout& l);

// ---- Quit signals (sdl_signals.cpp) -------------------------------------------------------

// SIGTERM, SIGINT and SIGHUP become requests to quit; a second one ends the program at once,
// its last words said first: by the signal, or with their status when they failed. A broken
// pipe becomes a failed write. True once per request.
void catch_quit_signals();
bool quit_signal_arrived();
// A second signal that came while the program was saying its last words ends it once they are
// said: the host calls this whenever it gets control.
void end_if_signalled_during_last_words();
// Readable while a request to quit waits to be taken by quit_signal_arrived; -1 if none could
// be made.
int quit_signal_fd();

// ---- Ways out (sdl_host.cpp) ----------------------------------------------------------------

// The exit status of a program whose display was lost (its server ended, its window killed)
// or failed, when its last words went well.
inline constexpr int exit_display_lost = 5;
// The display is gone and nothing more can be shown or asked: once the caller has said why on
// stderr, the program's last words are said and the process ends with their status when they
// failed or the window was closing anyway, else with exit_display_lost.
[[noreturn]] void end_without_display(bool while_closing);

// ---- Keys (sdl_keys.cpp) -----------------------------------------------------------------

// The PC key at an SDL key position; pc::key::none for keys the PC keyboard did not have.
pc::key pc_key_of(SDL_Scancode sc);
// The machine's lock bits for SDL's modifier state.
uint8_t lock_bits(uint16_t mod);

// ---- Speaker (sdl_audio.cpp) --------------------------------------------------------------

// The speaker of one host: a square wave at the frequency of the timer's channel 2 while the
// gate is open.
class speaker_output {
  public:
    // Follows the speaker's gate and frequency; opens audio the first time a tone is wanted.
    void update();
    // Silence, and the device given back (it opens again at the next tone).
    void close();

  private:
    static void SDLCALL fill(void* self, Uint8* stream, int len);
    bool open_device();

    SDL_AudioDeviceID device_ = 0;
    bool tried_ = false;
    bool playing_ = false;
    std::atomic<uint32_t> frequency_{0}; // 0: silent
    uint32_t phase_ = 0;                 // owned by the audio thread
};

} // namespace host_sdl
