// The BIOS tick count, the interval timer's rate, the text cursor and console output, and the
// PC speaker.
#include <muralo/input.h>

#include <muralo/helpers.h>
#include <muralo/pc.h>

namespace muralo {

uint16_t counter() {
    return peek(0x40, 0x6C);
}

namespace {

void program_channel_zero(uint16_t divisor) {
    // Interrupts stay off so the timer cannot fire between the command byte and the divisor.
    pc::disable();
    pc::outportb(0x43, 0x34); // channel 0, low then high byte, rate generator, binary
    pc::outportb(0x40, static_cast<uint8_t>(divisor & 0xFF));
    pc::outportb(0x40, static_cast<uint8_t>(divisor >> 8));
    pc::enable();
}

} // namespace

void set_count_rate(int16_t rate) {
    if (rate < least_count_rate) rate = least_count_rate;
    program_channel_zero(static_cast<uint16_t>(pc::pit_clock_hz / static_cast<uint32_t>(rate)));
}

void standard_count_rate() {
    program_channel_zero(0);
}

void locate(int8_t x, int8_t y) {
    pc::regs r;
    r.ax = pc::word(0x02, 0);
    r.bx = 0;
    r.dx = pc::word(static_cast<uint8_t>(y), static_cast<uint8_t>(x));
    pc::int86(0x10, r);
}

void drawchar(uint8_t c) {
    pc::regs r;
    r.ax = pc::word(0x02, 0);
    r.dx = c;
    pc::int86(0x21, r);
}

void sound(uint16_t frequency) {
    // A frequency of 0 would divide by zero; the timer reads a divisor of 0 as 65,536, its lowest
    // tone, so that is what it gets.
    uint16_t divisor =
        frequency == 0 ? 0 : static_cast<uint16_t>(pc::pit_clock_hz / static_cast<uint32_t>(frequency));
    pc::outportb(0x43, 0xB6); // channel 2, low then high byte, square wave, binary
    pc::outportb(0x42, static_cast<uint8_t>(divisor & 0xFF));
    pc::outportb(0x42, static_cast<uint8_t>(divisor >> 8));
    // Bit 0 gates channel 2, bit 1 connects it to the speaker.
    pc::outportb(0x61, static_cast<uint8_t>(pc::inportb(0x61) | 3));
}

void nosound() {
    pc::outportb(0x61, static_cast<uint8_t>(pc::inportb(0x61) & ~3));
}

} // namespace muralo
