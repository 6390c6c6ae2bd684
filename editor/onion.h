// Onion skin: in the grid's cells where the current frame is colour 0, a small dot in the colour
// of the previous frame's pixel (and, as an option, one in the next frame's), so that a frame is
// drawn against its neighbours. A dot never fills its cell, so it is never taken for the frame's
// own pixel; the picture area always shows the frame exactly.
#pragma once

#include <cstdint>

namespace muralo {

// The two toggles: the previous frame shown, and the next one beside it.
extern bool onion_skin, onion_next;

// Whether any dot can show: onion skin on, more than one frame, cells large enough.
bool onion_showing();
// Draws the dots of cells x1..x2 by y1..y2 (ordered) over the squares just painted from the
// picture area, and of cell (i, j) just painted with colour 0. Called by the grid's repaints.
void onion_cells(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void onion_cell(int16_t i, int16_t j);

// The commands "Onion Skin" and "Onion Next".
void toggle_onion_skin();
void toggle_onion_next();

} // namespace muralo
