// Keyboard, mouse, timer, text console and speaker: thin wrappers over DOS (int 21h), the
// keyboard BIOS (int 16h, port 60h, int 9), the mouse driver (int 33h), the BIOS tick count and
// the interval timer, and the PC speaker. Every call that looks at input also lets the host
// deliver what is due (it polls the machine), so a loop over these calls is how a program waits.
#pragma once

#include <cstdint>

#include <muralo/geoclass.h>

namespace muralo {

// ---- Keyboard --------------------------------------------------------------------------

// Waits for a key and gives its byte, without echo. A key with no character (arrows, F1..F10,
// Home, ...) gives 0 on this call and its scan code on the next: 72 up, 80 down, 75 left,
// 77 right, 71 Home, 79 End, 73 PgUp, 81 PgDn, 82 Ins, 83 Del, 59..68 F1..F10.
uint8_t getch();
// 1 while a key byte waits (the scan code after an extended key's 0 included), else 0; never
// waits.
uint8_t kbhit();
// The next key byte if one waits, else that of a key still held down (no repeat delay), else 0;
// never waits.
uint8_t readkbd();
// The BIOS shift state: bit 0 right Shift, 1 left Shift, 2 Ctrl, 3 Alt, 4 Scroll Lock, 5 Num
// Lock, 6 Caps Lock, 7 Insert (negative when set). See pc::shift_bit in <muralo/keys.h>.
int8_t blackcharstatus();
// The byte the keyboard sent last (port 60h): a key's make code as it goes down, the same code
// plus 128 as it comes up (negative). A game can watch it for a key held; it takes nothing out
// of the key buffer.
int8_t kbscan();
// The typematic repeat of a key held down: rate mod 32 (0 fastest, 30 a second; 31 slowest,
// 2 a second) after delay mod 4 (0 a quarter second .. 3 a whole second). At power-on: rate 11
// (10.9 a second), delay 1.
void set_keyboard_rate(uint8_t rate, uint8_t delay);
// A box waits for a line of typed text (true) or no longer does: a host whose keyboard shows
// only when asked for (a phone's, on the screen) shows it meanwhile.
void want_text(bool wanted);

// ---- Mouse -----------------------------------------------------------------------------
// Positions are screen pixels (x 0..319, y 0..199); the driver counts x in two units a pixel.

// Resets the driver: the pointer hidden, in the middle of the screen, limits the whole screen.
void initmouse();
// Shows (non-zero) or hides (0) the pointer. Hides are counted: two hides need two shows.
void showmouse(int16_t onoff);
// Disables the driver: 31 when it was disabled, -1 when it refused.
int8_t turnoffmouse();
// The buttons held: bit 0 left, bit 1 right, bit 2 middle (both main buttons give 3).
int8_t buttonpressed();
int16_t mousex(); // 0..319
int16_t mousey(); // 0..199
// Both from one reading of the driver.
void readmousepos(int16_t* mx, int16_t* my);
// The mouse's motion since the last read, in mickeys (the driver's units, two a pixel across),
// whether or not the pointer could follow: into mousediff.deltax and mousediff.deltay. Read
// with the pointer hidden, it makes the mouse a dial.
extern vectortype<int16_t> mousediff;
void readmousediff();
// Moves the pointer to screen pixel (x, y), kept within the limits.
void setmousepos(int16_t x, int16_t y);
// Keeps the pointer inside the screen rectangle x1..x2, y1..y2 (inclusive).
void setmouselimits(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// ---- Timer ------------------------------------------------------------------------------

// The low 16 bits of the BIOS tick count, which goes up 18.2 times a second at power-on and
// wraps after 65,536 ticks: the difference of two readings as uint16_t is the ticks between.
uint16_t counter();
// The slowest rate set_count_rate gives: below it the timer's divisor would not fit in 16 bits.
inline constexpr int16_t least_count_rate = 19;
// Makes the tick count go up rate times a second (least_count_rate at least: a lower rate is
// taken as that), so a program can wait for the next tick as its frame clock. Put the power-on
// rate back with standard_count_rate before the program ends.
void set_count_rate(int16_t rate);
// Channel 0 back at its power-on rate, 18.2 ticks a second (divisor 65,536, written as 0), which
// set_count_rate cannot give.
void standard_count_rate();

// ---- Text console -----------------------------------------------------------------------

// Moves the text cursor of page 0 to column x, row y.
void locate(int8_t x, int8_t y);
// Writes c at the text cursor (standard output), which then moves on.
void drawchar(uint8_t c);

// ---- Speaker ----------------------------------------------------------------------------

// A square wave at frequency Hz from the timer's channel 2 until nosound (0 gives the lowest
// tone the timer has, about 18 Hz). The host plays it.
void sound(uint16_t frequency);
void nosound();

} // namespace muralo
