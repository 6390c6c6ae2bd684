// The virtual PC: a small, host-free model of the DOS machine the editor was written for.
// Real-mode memory (frame buffer at A000:0000, BIOS data area at 0040:0000), I/O ports, and the
// BIOS/DOS/mouse services as plain functions with observable state. Hosts feed it input and show
// its frame buffer; it never calls anything but the host interface below.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace pc {

// ---- CPU-visible interface: what the system's own code calls -------------------------------

// A register file for software interrupts, in the spirit of the C compilers' union REGS.
struct regs {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0;
    uint16_t cflag = 0;
};
inline uint8_t hi(uint16_t r) {
    return static_cast<uint8_t>(r >> 8);
}
inline uint8_t lo(uint16_t r) {
    return static_cast<uint8_t>(r & 0xFF);
}
inline uint16_t word(uint8_t h, uint8_t l) {
    return static_cast<uint16_t>((h << 8) | l);
}

// Software interrupt: 09h (keyboard handler), 10h (video BIOS), 16h (keyboard BIOS),
// 21h (DOS), 33h (mouse driver). Other numbers do nothing.
void int86(uint8_t intno, regs& r);

void outportb(uint16_t port, uint8_t value);
uint8_t inportb(uint16_t port);
void disable(); // CLI
void enable();  // STI

// 1 MiB of real-mode address space; seg:off wraps like the 8086 (20-bit addresses).
inline constexpr uint32_t memory_size = 0x100000;
uint8_t* linear(uint16_t segment, uint16_t offset);
// A 16-bit memory read. Reading the BIOS data area counts as the program polling the machine
// (the timer interrupt updates the tick count behind the program's back).
uint16_t peek(uint16_t segment, uint16_t offset);

// Frame buffer of mode 19 and the BIOS tick count (0040:006C, 32 bits).
inline constexpr uint32_t framebuffer_address = 0xA0000;
inline constexpr uint32_t framebuffer_size = 64000;
inline constexpr uint32_t tick_address = 0x46C;
inline constexpr uint32_t pit_clock_hz = 1193180;

// ---- Observable machine state -----------------------------------------------------------

struct port_write {
    uint16_t port;
    uint8_t value;
};

struct machine_state {
    uint8_t video_mode = 3; // the text mode found at power-on

    // VGA colour registers (DAC): 6-bit components.
    uint8_t dac[256][3] = {};
    uint8_t dac_write_index = 0, dac_write_component = 0;
    uint8_t dac_read_index = 0, dac_read_component = 0;

    // Programmable interval timer. Channel 0 divisor as programmed through 43h/40h
    // (0 means 65,536); channel 2 drives the speaker.
    uint8_t pit_command = 0;
    uint16_t pit0_divisor = 0;
    uint16_t pit2_divisor = 0;
    uint8_t pit0_latch_low = 0, pit2_latch_low = 0;
    bool pit0_expect_high = false, pit2_expect_high = false;
    uint8_t pit0_access = 3, pit2_access = 3; // bits 5-4 of the last command: 3 = low then high
    uint8_t port61 = 0;                       // bits 0 and 1 both set: the speaker sounds
    bool interrupts_enabled = true;

    // Keyboard: BIOS buffer of (scan << 8 | ascii) words, port 60h, shift flags, typematic.
    std::deque<uint16_t> keybuffer;
    bool dos_pending_scan = false; // int 21h/08h returned the 0 of an extended key
    uint8_t dos_pending_value = 0;
    uint8_t port60 = 0;      // last make or break code from the keyboard
    uint16_t held_key = 0;   // scan<<8|ascii of the key last pressed and still held, or 0
    uint8_t shift_flags = 0; // BIOS 0040:0017
    uint8_t typematic_rate = 0, typematic_delay = 0;

    // Mouse driver (int 33h). Positions in the driver's units: x 0..639, y 0..199 in mode 19.
    bool mouse_enabled = true;
    int16_t mouse_hide_count = -1; // the pointer shows when this is 0
    int16_t mouse_x = 320, mouse_y = 100;
    int16_t mouse_min_x = 0, mouse_max_x = 639, mouse_min_y = 0, mouse_max_y = 199;
    uint8_t mouse_buttons = 0;
    int16_t mickeys_x = 0, mickeys_y = 0; // motion since the last function 0Bh

    // Text console: cursor of page 0 and characters written through int 21h/02h.
    uint8_t cursor_col = 0, cursor_row = 0;
    std::string console_output;

    // Every OUT instruction, in order, for tests; hosts never read it. Both logs keep at least
    // the last 65,536 entries and at most twice that.
    std::vector<port_write> port_log;
    // Every software interrupt made, as (intno << 8 | AH), for tests.
    std::vector<uint16_t> int_log;
};

extern machine_state state;

// Power-on reset: memory cleared, text mode 3, empty buffers, driver reset, logs cleared.
void reset();

// Fills the colour registers with the standard palette of mode 19 (as setting the mode does).
void load_standard_palette();

// ---- Host interface ---------------------------------------------------------------------

// A host shows the machine and feeds it input. The machine calls it from inside service calls;
// nothing in the machine knows which host runs.
class host {
  public:
    virtual ~host() = default;
    // The program is polling (keyboard status, mouse status, tick count...): deliver input that
    // is due and show a new frame if anything visible changed.
    virtual void poll() = 0;
    // The program waits for a key (int 21h/08h) and none is buffered: block until input arrives.
    virtual void wait_for_key() = 0;
    // int 10h/00h changed the video mode.
    virtual void video_mode_changed(uint8_t mode) = 0;
};

void set_host(host* h); // nullptr: no host (unit tests); polls then do nothing
host* current_host();

// ---- Host-side input (what a keyboard, a mouse and a clock would do) ----------------------

// A key goes down: port 60h gets the make code and the BIOS buffers (scan << 8 | ascii);
// ascii 0 marks an extended key. The buffer holds 15 words, as the BIOS's does.
void key_down(uint8_t scan, uint8_t ascii);
// A key goes up: port 60h gets the break code (scan | 80h).
void key_up(uint8_t scan);
// The pointer's position in driver units (clamped to the driver's limits).
void mouse_position(int x, int y);
// Relative motion in mickeys, added to the motion counters (reset when read).
void mouse_motion(int dx, int dy);
void mouse_buttons(uint8_t buttons);
// Advance the BIOS tick count (0040:006C) by n ticks.
void advance_ticks(uint32_t n);
uint32_t ticks();

// ---- Host-side output -----------------------------------------------------------------------

inline const uint8_t* framebuffer() {
    return linear(0xA000, 0);
}
bool mouse_visible(); // hide count at 0 and the driver enabled
int mouse_screen_x(); // the pointer in mode-19 screen pixels (driver x / 2)
int mouse_screen_y();
bool speaker_on();            // gate and data bits of port 61h both set
uint32_t speaker_frequency(); // Hz from channel 2's divisor (0 when silent)

} // namespace pc
