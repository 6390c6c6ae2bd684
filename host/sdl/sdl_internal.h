// Internals of the SDL host shared between its files: the window and the picture shown in it,
// the input, the key names and the speaker.
#pragma once

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdint>

#include "host/script/script.h"
#include "host/sdl/sdl_host.h"

namespace host_sdl {

// ---- Window and picture (sdl_video.cpp) ---------------------------------------------------

// Where the 320 x 200 screen sits in a window of a given size.
struct layout {
    int scale = 1;                    // window pixels per screen pixel across
    int image_w = pc::screen_width, image_h = pc::screen_height; // the picture in window pixels
    int left = 0, top = 0;            // its top-left corner; the rest is black bars
};

// The largest whole scale that fits; with aspect the picture is 240 rows of scale tall (4:3).
layout fit_layout(int window_w, int window_h, bool aspect);
// The largest scale whose window fits the desktop's usable area with room for decorations.
int desktop_scale(bool aspect);

// Opens the window (SDL video must be initialised), titled for `program`; prints a line and
// returns false on failure.
bool open_window(const char* program, const options& opts);
// Titles the window anew when the program said it works on another document.
void follow_document();
void close_window();
bool window_is_open();
SDL_Window* the_window();
const layout& current_layout();
void toggle_fullscreen();
// The window changed size or was exposed: redraw everything at the next frame.
void window_needs_redraw();
// Looks at the frame buffer, the colour registers and the pointer. A change since the last
// frame is shown once it has held still since the previous look (so a screen being drawn is
// not shown half done), or at once when forced.
enum class look { unchanged, settling, shown };
// drew, if given, tells whether the frame buffer or the colours changed, not just the pointer.
look present_if_changed(bool force, bool* drew = nullptr);
// How many times the host has sent the display something (a frame, a confinement, a switch to
// or from full screen); a wait need not read the display first when nothing was sent since.
uint64_t display_requests();
// Keeps the host pointer inside the window rectangle of the driver's limits while the program
// confines the pointer.
void confine_host_pointer();

// ---- Input (sdl_input.cpp) ----------------------------------------------------------------

// Turns one SDL event, read at the host's clock now_us (microseconds), into pushes onto the
// machine's input queue (or acts on it: window events, quit, Alt+Enter). A key press waits for
// its text until the next event that is not text, or end_of_events.
void handle_event(const SDL_Event& ev, uint64_t now_us);
void end_of_events();
// Drains SDL's queue into the machine's. True when any event came (input or a window change).
bool pump_events(uint64_t now_us);
// Sleeps until the display sends something, a request to quit arrives or ms milliseconds
// pass (ms < 0: no limit). Returns at once when events are waiting; what woke it is taken by
// the next pump_events.
void wait_for_input(int ms);
// pump_events read the display: until something is sent, a wait may sleep on it as it is.
void note_display_read();
// While the program reads the motion counters with its pointer hidden (a value box dialled by
// the mouse), the device's motion is taken relative and goes on counting past the window's
// edge; when the pointer shows again, or the reading stops, the host pointer is put back where
// the program's pointer is. now: the host's clock in milliseconds.
void follow_dial(uint32_t now);
// Forgets the host's input and the machine's (pc::clear_input): the window opens or closes.
void clear_input();
// The user closed the window or pressed Ctrl+C: true once, until cleared.
bool quit_requested();
void clear_quit();
// SIGTERM, SIGINT and SIGHUP become requests to quit (sdl_signals.cpp); a second one ends the
// program at once, its last words said first: by the signal, or with their status when they
// failed. A broken pipe becomes a failed write. True once per request.
void catch_quit_signals();
bool quit_signal_arrived();
// A second signal that came while the program was saying its last words ends it once they are
// said: the host calls this whenever it gets control.
void end_if_signalled_during_last_words();
// Readable while a request to quit waits to be taken by quit_signal_arrived; -1 if none could
// be made.
int quit_signal_fd();
// Driver coordinates of a window position: x over 0..639, y over 0..199, not clamped.
int driver_x(int window_x, const layout& l);
int driver_y(int window_y, const layout& l);

// ---- X11 (sdl_x11.cpp): each does nothing, or says it could not, under other drivers ----

// The display connection's descriptor, to sleep on; -1 when the window is not on X11.
int x11_connection();
// Sends the rectangles of the window surface as plain image requests, then reads what the
// display sent meanwhile into Xlib's queue. False (nothing sent) when they are too large or
// the window is not on X11: SDL's update must send them.
bool x11_put(SDL_Surface* surface, const SDL_Rect* rects, int n);
// Sends what is buffered and reads what the display sent, into Xlib's queue; false when not
// on X11.
bool x11_read_display();
// Events read from the display that SDL has not taken yet.
bool x11_events_queued();
// The window is about to close: frees what was made for it.
void x11_forget_window();
// Called before SDL starts, so that SDL's own handler passes X errors on to the host's and SDL
// puts the host's back when it quits, and again once it has started, so that the host's
// handler of a lost connection stands whatever SDL set. The display lost, or an error it
// reports, ends the program (end_without_display), except that while the host is closing a
// request the server carried out late, after the window had gone, is reported on stderr and
// passed over, and the program ends with its own status.
void x11_catch_errors();
void x11_closing(bool on);

// ---- Ways out (sdl_host.cpp) ----------------------------------------------------------------

// The exit status of a program whose display was lost (its server ended, its window killed)
// or failed, when its last words went well.
inline constexpr int exit_display_lost = 5;
// The display is gone and nothing more can be shown or asked: once the caller has said why on
// stderr, the program's last words are said and the process ends with their status when they
// failed or the window was closing anyway, else with exit_display_lost.
[[noreturn]] void end_without_display(bool while_closing);

// ---- Replay (sdl_replay.cpp) ------------------------------------------------------------

// The window replays the recording from now on, at speed times its pace.
void start_replay(host_script::script s, double speed);
bool replaying();
// Space: the replay holds, or goes on from where it held.
void toggle_replay_pause(std::chrono::steady_clock::time_point now);
// Plays what is due at this poll. Returns -1 when the program may go on, else the milliseconds
// to sleep before looking again (the next input's time is not reached, or the replay holds);
// ends the program when the recording is over.
int play_replay(std::chrono::steady_clock::time_point now, bool waiting_for_key);
// The program is at rest: a recording that starts from a kept state puts it back.
void replay_at_rest(std::chrono::steady_clock::time_point now);
// Ends the replay, and the program with it, with status 0: the program is not the user's.
[[noreturn]] void end_replay();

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
