// Keyboard services: DOS console input (int 21h), the keyboard BIOS (int 16h), the keyboard
// controller's data port and the keyboard interrupt.
#include <muralo/input.h>

#include <muralo/helpers.h>
#include <muralo/pc.h>

namespace muralo {

uint8_t getch() {
    return interrupt_al(0x21, 0x08);
}

uint8_t kbhit() {
    return interrupt_al(0x21, 0x0B) != 0 ? 1 : 0;
}

uint8_t readkbd() {
    if (!kbhit()) {
        // With the buffer empty, running the keyboard handler on the byte still latched at port
        // 60h puts a key that is still held back into the buffer, without the repeat delay.
        pc::regs r;
        pc::int86(0x09, r);
    }
    if (kbhit()) return getch();
    return 0;
}

int8_t blackcharstatus() {
    return static_cast<int8_t>(interrupt_al(0x16, 0x02));
}

int8_t kbscan() {
    return static_cast<int8_t>(pc::inportb(0x60));
}

void set_keyboard_rate(uint8_t rate, uint8_t delay) {
    pc::regs r;
    r.ax = 0x0305;
    r.bx = pc::word(static_cast<uint8_t>(delay % 4), static_cast<uint8_t>(rate % 32));
    pc::int86(0x16, r);
}

void want_text(bool wanted) {
    pc::set_text_wanted(wanted);
}

} // namespace muralo
