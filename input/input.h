// Keyboard, mouse, timer and text-console services: thin wrappers over DOS (int 21h), the
// keyboard BIOS (int 16h, port 60h, int 9), the mouse driver (int 33h), the BIOS tick count and
// the interval timer, and the PC speaker.
#pragma once

#include <cstdint>

#include "geoclass.h"

namespace muralo {

// The last mouse motion read by readmousediff (only deltax and deltay are used).
extern vectortype<int16_t> mousediff;

uint8_t getch(); // waits; an extended key gives 0, then its scan code
uint8_t kbhit(); // 1 when a key byte waits
uint8_t readkbd();
int8_t blackcharstatus();
int8_t kbscan();
void set_keyboard_rate(uint8_t rate, uint8_t delay);
// A box waits for a line of typed text (true) or no longer does: a host whose keyboard shows
// only when asked for (a phone's, on the screen) shows it meanwhile.
void want_text(bool wanted);

void initmouse();
void showmouse(int16_t onoff);
int8_t turnoffmouse();
int8_t buttonpressed(); // bit 0 left, bit 1 right, bit 2 middle
int16_t mousex();       // 0..319
int16_t mousey();       // 0..199
void readmousepos(int16_t* mx, int16_t* my);
void readmousediff();
void setmousepos(int16_t x, int16_t y);
void setmouselimits(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

uint16_t counter(); // low 16 bits of the BIOS tick count
void set_count_rate(int16_t rate);
void locate(int8_t x, int8_t y);
void drawchar(uint8_t c);

// The PC speaker: a square wave from the timer's channel 2, and silence.
void sound(uint16_t frequency);
void nosound();

} // namespace muralo
