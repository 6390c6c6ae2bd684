// Modal dialog boxes drawn over the screen and removed without trace: a row of buttons
// (choose), a line of text (taketext) and a number dialled with the mouse (adjust_value).
#pragma once

#include <cstdint>

namespace muralo {

struct buttontype {
    char* text;
    int8_t character;
    int16_t x1, x2, y1, y2;
};

// The longest title a box shows whole with the 6 x 6 font: a cell either side of it within the
// screen's 320 pixels.
inline constexpr int max_box_title = 320 / 6 - 2;

// After numbuttons come numbuttons pairs: const char* label, int key. Returns the button's number.
uint8_t choose(const char* title, int numbuttons, ...);
// Returns the text typed (a buffer owned by taketext, valid until the next call); *buttonused
// gets the button that ended the entry, 0 for Enter.
char* taketext(const char* title, int8_t* buttonused, int numbuttons, ...);
void adjust_value(const char* title, int16_t* value, int16_t min, int16_t max);

// The dialog frame shared by the three boxes.
void raised_frame(int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool dark_first);
void sunken_well(int16_t a, int16_t b, int16_t c, int16_t d);

} // namespace muralo
