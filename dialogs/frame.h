// The pieces the choice box and the text entry box share: the button row gathered from the
// caller's (label, key) pairs, the centred box with the screen beneath saved, and the hit tests.
#pragma once

#include <cstdarg>
#include <cstdint>

#include <muralo/dialogs.h>

namespace muralo {

struct dialogboxtype {
    buttontype* button = nullptr;
    int8_t numbuttons = 0;
    int16_t titlewidth = 0, buttonswidth = 0;
    int16_t boxx1 = 0, boxy1 = 0, boxx2 = 0, boxy2 = 0;
    uint8_t* underbox = nullptr;
    bool memgood = false;
};

// Reads numbuttons (label, key) pairs into copies of their own and works out the box's width
// and columns; memgood says whether every copy was had. Every pair is read in any case.
void gather_buttons(dialogboxtype& d, const char* title, int8_t numbuttons, va_list args);
// Takes the buffer for the screen beneath the box once its rows are known.
void reserve_underbox(dialogboxtype& d);
// Saves the screen beneath, draws the frame, the button row and the title.
void draw_dialog(dialogboxtype& d, const char* title);
// Hides the pointer and puts the screen beneath back.
void remove_dialog(const dialogboxtype& d);
// Releases whatever was obtained.
void release_dialog(dialogboxtype& d);

// The first button whose key is this byte, or -1.
int16_t button_for_key(const dialogboxtype& d, uint8_t key);
// The first button whose rectangle, edges included, holds the point, or -1.
int16_t button_at(const dialogboxtype& d, int16_t x, int16_t y);

} // namespace muralo
