// Modal dialog boxes, drawn in the middle of the screen over whatever is there and removed
// without trace: a row of buttons (choose), a line of text (taketext) and a number dialled with
// the mouse (adjust_value). Each runs its own loop until it is answered and returns then; the
// screen beneath is kept in a picture buffer meanwhile. They lay themselves out in units of the
// loaded font's glyph size (<muralo/text.h>): load a font first. Colours of the standard
// palette: faces 20, edges 18 and 22, text 15, wells 0, the caret 14.
#pragma once

#include <cstdint>

namespace muralo {

// One button of a box: its label (the box's own copy), the key byte that picks it, and its
// rectangle on the screen, edges included.
struct buttontype {
    char* text;
    int8_t character;
    int16_t x1, x2, y1, y2;
};

// The longest title a box shows whole with the 6 x 6 font: a cell either side of it within the
// screen's 320 pixels.
inline constexpr int max_box_title = 320 / 6 - 2;

// A title line over a row of numbuttons buttons. After numbuttons come numbuttons pairs: the
// label (const char*) and the key (int) that picks the button, as getch gives it (13 Enter,
// 27 Esc, 'y'...). The box waits for a press on a button or a button's key and gives the
// button's number from 0. A box that cannot be shown (no memory, no buttons) answers at once
// with its last button: put the cautious answer last.
//   if (choose("Replace the file?", 2, "Yes", 13, "No", 27) == 0) ...
uint8_t choose(const char* title, int numbuttons, ...);
// A title, a field of one line and a row of buttons given as for choose (numbuttons may be 0).
// Typing edits the field: Left, Right, Home, End, Backspace, Delete, Insert (insert and
// overwrite), the field scrolling sideways for text wider than the box. Enter ends the entry
// with *buttonused 0; a button or its key ends it with *buttonused that button's number. The
// text typed comes back in a buffer of the box's own (at most 1,023 characters), valid until
// the next call. A box that cannot be shown ends at once with the empty text and its last
// button.
char* taketext(const char* title, int8_t* buttonused, int numbuttons, ...);
// A number in a well under title, started at *value: moving the mouse across or down dials it
// (a step for 6 pixels across or 11 down), Up and Right step it up, Down and Left down, and it
// wraps round at both ends of min..max (given in either order). A mouse button, Enter or
// Space stores it in *value and closes the box; Esc closes it leaving *value alone. The pointer
// stays hidden: the mouse is the dial.
void adjust_value(const char* title, int16_t* value, int16_t min, int16_t max);

// The boxes' bevels, for boxes of a program's own. A raised frame fills x1..x2 by y1..y2 with a
// face of colour 20 inside a light top-left edge (22) and a dark bottom-right one (18); with
// dark_first the light edge is drawn last and wins where they cross. A sunken well paints
// a..c by b..d colour 0, with a dark edge just above and left of it and a light one just below
// and right, outside the rectangle.
void raised_frame(int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool dark_first);
void sunken_well(int16_t a, int16_t b, int16_t c, int16_t d);

} // namespace muralo
