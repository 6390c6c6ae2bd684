// Internals of the browser host shared between its files: the picture, the input queue, the
// keyboard names and the speaker.
#pragma once

#include <cstdint>

namespace host_web {

// ---- Picture (web_video.cpp) --------------------------------------------------------------

// Shows the frame buffer through the colour registers, with the driver's pointer drawn over
// it, if any of them changed since the last frame. True when a frame was put on the canvas.
bool present_if_changed();
// The next frame is drawn whole.
void screen_needs_redraw();

// ---- Input (web_input.cpp) ----------------------------------------------------------------

// Takes what the listeners queued onto the machine's input queue and delivers what is due at
// the host's clock us (pc::deliver_input). True when anything reached the program.
bool deliver_input(uint64_t us);
// Events wait on the page or in the machine.
bool input_queued();

// ---- Keyboard (web_keys.cpp) -------------------------------------------------------------

// Tells the page which key names (KeyboardEvent.code) the host knows, in the order of the
// numbers its key events carry.
void announce_keys();
// A key went down or up, pushed at us. typed: the character the user's layout gives the press
// (0 when it names none, 255 for one outside the PC's byte); locks: the page's lock keys as
// shift bits.
void push_key(uint64_t us, bool down, int id, int typed, int locks);

// ---- Speaker (web_host.cpp) ---------------------------------------------------------------

void update_speaker();

} // namespace host_web
