// Real-mode memory of the virtual PC: 1 MiB addressed as segment:offset with the 8086's 20-bit
// wrap, holding the mode-19 frame buffer and the BIOS data area.
#include <cstring>

#include <muralo/pc.h>

#include "pc/devices.h"

namespace pc {

namespace {

uint8_t memory[memory_size];

constexpr uint32_t shift_flags_address = 0x417;
constexpr uint32_t bios_data_start = 0x400;
constexpr uint32_t bios_data_end = 0x500;

uint32_t address(uint16_t segment, uint16_t offset) {
    return ((static_cast<uint32_t>(segment) << 4) + offset) & (memory_size - 1);
}

} // namespace

uint8_t* linear(uint16_t segment, uint16_t offset) {
    return &memory[address(segment, offset)];
}

uint16_t peek(uint16_t segment, uint16_t offset) {
    uint32_t a = address(segment, offset);
    if (a >= bios_data_start && a < bios_data_end) {
        if (a + 1 >= tick_address && a < tick_address + 4) state.tick_count_read = true;
        device::poll_host();
        device::sync_bios_data();
    }
    // The high byte comes from the next offset in the same segment: a word at offset FFFFh
    // wraps to offset 0.
    uint8_t low = memory[a];
    uint8_t high = memory[address(segment, static_cast<uint16_t>(offset + 1))];
    return word(high, low);
}

void advance_ticks(uint32_t n) {
    if (n == 0) return;
    device_input in;
    in.what = device_input::kind::ticks;
    in.count = n;
    device::note_input(in);
    uint32_t t = ticks() + n;
    for (int i = 0; i < 4; ++i)
        memory[tick_address + i] = static_cast<uint8_t>(t >> (8 * i));
}

bool take_tick_count_read() {
    const bool read = state.tick_count_read;
    state.tick_count_read = false;
    return read;
}

uint32_t ticks() {
    uint32_t t = 0;
    for (int i = 3; i >= 0; --i)
        t = (t << 8) | memory[tick_address + i];
    return t;
}

namespace device {

void clear_memory() {
    // The memory starts zero, as static storage does: clearing it for the first reset would
    // only make all 1 MiB resident, where a program touches the frame buffer and little else.
    static bool untouched = true;
    if (!untouched) std::memset(memory, 0, sizeof memory);
    untouched = false;
}

void sync_bios_data() {
    memory[shift_flags_address] = state.shift_flags;
}

} // namespace device

} // namespace pc
