// Small helpers shared by every subsystem: the 16-bit sign, magnitude and decimal conversion of
// a 16-bit C library, the short form of a software interrupt, and the 16-bit memory read used for
// the BIOS tick count.
#pragma once

#include <cstdint>
#include <cstdio>

namespace muralo {

// -1, 0 or 1.
int8_t sgn(int16_t v);
// Magnitude of a 16-bit integer; -32768 has none and stays -32768.
int16_t abs(int16_t v);
// Leading blanks, an optional sign and decimal digits; the rest is ignored; the result is cut to
// 16 bits. Text that does not start with a number gives 0.
int16_t atoi(const char* s);
// Opens a file the user named for reading ("rb"), or gives null unless it is a regular file:
// a folder holds no data, and a pipe or a device would block the editor or stream into it
// without end. The open does not wait for a pipe's writer.
std::FILE* open_regular_file(const char* name);
// Software interrupt intno with AH = ah, AL = al and every other register 0; gives back AL, where
// most DOS and BIOS services put their answer.
uint8_t interrupt_al(uint8_t intno, uint8_t ah, uint8_t al = 0);
// A 16-bit read of real-mode memory.
uint16_t peek(uint16_t segment, uint16_t offset);

} // namespace muralo
