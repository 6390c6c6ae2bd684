// Small helpers shared by every subsystem: the 16-bit sign, magnitude and decimal conversion of
// a 16-bit C library, the short form of a software interrupt, and the 16-bit memory read used for
// the BIOS tick count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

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
// Everything left in the stream, if it holds at most `limit` bytes and reads without error.
bool read_rest(std::FILE* f, std::size_t limit, std::vector<uint8_t>& bytes);
// The line of `text` that starts at `at`, without its LF or CR LF, with `at` moved past it;
// false at the end of the text.
bool next_line(std::string_view text, std::size_t& at, std::string_view& line);
// True when the file name ends in a dot and `extension` ("png"), letters in any case.
bool has_extension(const char* name, const char* extension);
// A 16-bit read of real-mode memory.
uint16_t peek(uint16_t segment, uint16_t offset);

} // namespace muralo
