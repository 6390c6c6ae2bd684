// Internals of the browser host shared between its files: the picture, the input queue and the
// keyboard names. What each part keeps between polls is a struct of its own here, and the host
// object holds them all (web_host.cpp).
#pragma once

#include <cstdint>

#include <muralo/pc.h>

namespace host_web {

// ---- The page's codecs (web_host.cpp) ------------------------------------------------------

// The page's codecs (zlib.js, gif_codec.js) are not needed for the first frame: each loads when
// the program first needs it. Whether the script `file`, which defines the global object
// `global`, has run, loading it first if not while the program sleeps. False when it cannot be
// loaded, or when the program may not sleep now (its last words, a call from the page).
bool page_script(const char* global, const char* file);

// ---- Picture (web_video.cpp) --------------------------------------------------------------

// What the canvas shows: the frame buffer, colour registers and pointer it was made from, and
// its pixels (R, G, B, A bytes in memory order). valid false draws the next frame whole, every
// byte written anew, so the buffers start uncleared (the 320 KB took part of the start).
struct shown_screen {
    bool valid = false;
    uint8_t fb[pc::framebuffer_size];
    uint8_t dac[768];
    bool pointer = false;
    int x = 0, y = 0;
    uint32_t rgba[pc::framebuffer_size];
};

// Shows the frame buffer through the colour registers, with the driver's pointer drawn over
// it, if any of them changed since the last frame. True when a frame was put on the canvas.
bool present_if_changed(shown_screen& shown);

// ---- Input (web_input.cpp) ----------------------------------------------------------------

// The page's lock keys as last told to the machine; -1 before the first key.
struct keyboard_state {
    int locks = -1;
};

// Takes what the listeners queued onto the machine's input queue and delivers what is due at
// the host's clock us (pc::deliver_input). True when anything reached the program.
bool deliver_input(keyboard_state& keyboard, uint64_t us);
// Events wait on the page or in the machine.
bool input_queued();
// While the page replays a recording the user's input goes nowhere near the program: what the
// listeners queued is taken, and only Space (hold or go on) and Esc (end) are kept.
struct replay_control {
    bool toggle_pause = false;
    bool end = false;
};
replay_control take_replay_controls();

// ---- Keyboard (web_keys.cpp) -------------------------------------------------------------

// Tells the page which key names (KeyboardEvent.code) the host knows, in the order of the
// numbers its key events carry.
void announce_keys();
// A key went down or up, pushed at us. typed: the character the user's layout gives the press
// (0 when it names none, 255 for one outside the PC's byte); locks: the page's lock keys as
// shift bits.
void push_key(keyboard_state& keyboard, uint64_t us, bool down, int id, int typed, int locks);

} // namespace host_web
