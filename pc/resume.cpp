// The machine's state as bytes and back, with the program's own, for a recording that starts
// where the program stood; and the program's moments of rest, when that state is whole.
#include <cstring>

#include <muralo/pc.h>

#include "pc/devices.h"

namespace pc {

namespace {

program_state the_program_state;

// "MPCS" and a version: a state of another layout is refused rather than misread.
constexpr uint32_t state_magic = 0x5343504D, state_version = 1;
constexpr uint32_t bios_data = 0x400, bios_data_size = 0x100;

// The devices as the program sees them. Not the host's side: the input queue (empty at rest),
// the timer's and the keyboard's clocks, the flags the host takes (tick count read, motion
// counters read).
template <typename Io, typename State> void devices(Io&& io, State& s) {
    io(s.video_mode);
    io(s.dac);
    io(s.dac_write_index), io(s.dac_write_component), io(s.dac_read_index);
    io(s.dac_read_component);
    io(s.pit_command), io(s.pit0_divisor), io(s.pit2_divisor), io(s.pit0_latch_low);
    io(s.pit2_latch_low), io(s.pit0_expect_high), io(s.pit2_expect_high), io(s.pit0_access);
    io(s.pit2_access), io(s.port61), io(s.interrupts_enabled);
    io(s.dos_pending_scan), io(s.dos_pending_value), io(s.port60), io(s.held_key);
    io(s.held_make), io(s.shift_flags), io(s.keys_down), io(s.typematic_rate);
    io(s.typematic_delay), io(s.repeating), io(s.mouse), io(s.mouse_buttons);
    io(s.cursor_col), io(s.cursor_row), io(s.polls);
}

} // namespace

void set_program_state(program_state s) {
    the_program_state = s;
}

void at_rest() {
    if (recorder* r = current_recorder()) r->at_rest(state.polls);
    if (host* h = current_host()) h->at_rest();
}

std::vector<uint8_t> take_state() {
    if (the_program_state.take == nullptr) return {};
    state_writer w;
    w.put(state_magic);
    w.put(state_version);
    devices([&w](const auto& v) { w.put(v); }, state);
    const auto buffered = static_cast<uint32_t>(state.keybuffer.size());
    w.put(buffered);
    for (const uint16_t k : state.keybuffer)
        w.put(k);
    w.raw(linear(0xA000, 0), framebuffer_size);
    w.raw(linear(0, static_cast<uint16_t>(bios_data)), bios_data_size);
    const std::vector<uint8_t> program = the_program_state.take();
    w.put(static_cast<uint32_t>(program.size()));
    w.raw(program.data(), program.size());
    return w.bytes;
}

bool put_state(const std::vector<uint8_t>& bytes) {
    if (the_program_state.put == nullptr) return false;
    state_reader r{bytes.data(), bytes.data() + bytes.size()};
    uint32_t magic = 0, version = 0;
    r.get(magic);
    r.get(version);
    if (!r.good || magic != state_magic || version != state_version) return false;
    machine_state devices_then = state;
    devices([&r](auto& v) { r.get(v); }, devices_then);
    uint32_t buffered = 0;
    r.get(buffered);
    if (buffered > 64) return false; // the BIOS buffer holds 15
    devices_then.keybuffer.clear();
    for (uint32_t n = 0; n < buffered; ++n) {
        uint16_t k = 0;
        r.get(k);
        devices_then.keybuffer.push_back(k);
    }
    std::vector<uint8_t> screen(framebuffer_size), bios(bios_data_size);
    r.raw(screen.data(), screen.size());
    r.raw(bios.data(), bios.size());
    uint32_t program_size = 0;
    r.get(program_size);
    if (!r.good || static_cast<std::size_t>(r.end - r.at) != program_size) return false;
    // The machine first, so that the program finds its screen as it was; put back as it is
    // now if the program's part does not read.
    machine_state before = state;
    std::vector<uint8_t> screen_before(linear(0xA000, 0), linear(0xA000, 0) + framebuffer_size);
    std::vector<uint8_t> bios_before(linear(0, bios_data), linear(0, bios_data) + bios_data_size);
    devices_then.input = state.input;
    state = std::move(devices_then);
    std::memcpy(linear(0xA000, 0), screen.data(), screen.size());
    std::memcpy(linear(0, static_cast<uint16_t>(bios_data)), bios.data(), bios.size());
    if (the_program_state.put(std::vector<uint8_t>(r.at, r.end))) return true;
    state = std::move(before);
    std::memcpy(linear(0xA000, 0), screen_before.data(), screen_before.size());
    std::memcpy(linear(0, bios_data), bios_before.data(), bios_before.size());
    return false;
}

} // namespace pc
