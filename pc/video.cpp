// The video BIOS (int 10h) and the VGA colour registers (DAC, ports 3C7h-3C9h) of the virtual PC.
#include <cstring>

#include <muralo/pc.h>

#include "pc/devices.h"

namespace pc {

namespace {

// Each run of 24 hues walks the colour wheel blue, magenta, red, yellow, green, cyan and back,
// built from five levels a < b < c < d < e; the digits index those levels for (r, g, b).
constexpr uint8_t hue_walk[24][3] = {
    {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
    {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
    {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4}};

// Three intensities (high, medium, low) times three saturations, for the runs at 32, 56, ... 224.
constexpr uint8_t run_levels[9][5] = {
    {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
    {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
    {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};

constexpr uint8_t ega_colours[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                        {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                        {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                        {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};

constexpr uint8_t greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

uint8_t columns_of(uint8_t mode) {
    return (mode <= 1 || mode == 13 || mode == 19) ? 40 : 80;
}

void set_mode(uint8_t al) {
    // Bit 7 of the mode number asks the BIOS to keep the display memory.
    uint8_t mode = al & 0x7F;
    state.video_mode = mode;
    if (mode == 19) {
        if ((al & 0x80) == 0) std::memset(linear(0xA000, 0), 0, framebuffer_size);
        load_standard_palette();
    }
    state.cursor_col = 0;
    state.cursor_row = 0;
    if (host* h = current_host()) {
        // A call to the host like a poll: input given during it is input at this point.
        ++state.polls;
        h->video_mode_changed(mode);
    }
}

} // namespace

void load_standard_palette() {
    for (int i = 0; i < 16; ++i)
        std::memcpy(state.dac[i], ega_colours[i], 3);
    for (int i = 0; i < 16; ++i)
        state.dac[16 + i][0] = state.dac[16 + i][1] = state.dac[16 + i][2] = greys[i];
    for (int run = 0; run < 9; ++run)
        for (int h = 0; h < 24; ++h)
            for (int c = 0; c < 3; ++c)
                state.dac[32 + run * 24 + h][c] = run_levels[run][hue_walk[h][c]];
    for (int i = 248; i < 256; ++i)
        state.dac[i][0] = state.dac[i][1] = state.dac[i][2] = 0;
}

const uint8_t* colour_registers() {
    return &state.dac[0][0];
}

void colours_rgb8(uint8_t out[768]) {
    const uint8_t* six = colour_registers();
    for (int i = 0; i < 768; ++i)
        out[i] = widen_colour(six[i]);
}

namespace device {

void video_interrupt(regs& r) {
    switch (hi(r.ax)) {
    case 0x00:
        set_mode(lo(r.ax));
        break;
    case 0x02:
        state.cursor_row = hi(r.dx);
        state.cursor_col = lo(r.dx);
        break;
    case 0x0F:
        r.ax = word(columns_of(state.video_mode), state.video_mode);
        r.bx = word(0, lo(r.bx));
        break;
    case 0x10:
        if (lo(r.ax) == 0x10) {
            uint8_t* reg = state.dac[lo(r.bx)];
            reg[0] = hi(r.dx) & 0x3F;
            reg[1] = hi(r.cx) & 0x3F;
            reg[2] = lo(r.cx) & 0x3F;
        }
        break;
    default:
        break;
    }
}

void dac_out(uint16_t port, uint8_t value) {
    switch (port) {
    case 0x3C7:
        state.dac_read_index = value;
        state.dac_read_component = 0;
        break;
    case 0x3C8:
        state.dac_write_index = value;
        state.dac_write_component = 0;
        break;
    case 0x3C9:
        // The DAC keeps six bits; after blue it moves to the next register, 255 wrapping to 0.
        state.dac[state.dac_write_index][state.dac_write_component] = value & 0x3F;
        if (++state.dac_write_component == 3) {
            state.dac_write_component = 0;
            ++state.dac_write_index;
        }
        break;
    default:
        break;
    }
}

uint8_t dac_in(uint16_t port) {
    switch (port) {
    case 0x3C8:
        return state.dac_write_index;
    case 0x3C9: {
        uint8_t v = state.dac[state.dac_read_index][state.dac_read_component];
        if (++state.dac_read_component == 3) {
            state.dac_read_component = 0;
            ++state.dac_read_index;
        }
        return v;
    }
    default:
        return 0;
    }
}

} // namespace device

} // namespace pc
