// The virtual PC's dispatcher: software interrupts and I/O ports routed to the devices, power-on
// reset, and the link to whichever host shows the machine and feeds it input.
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <string>

#include <muralo/pc.h>

#include "pc/devices.h"
#include "pc/pc_test_access.h"

namespace pc {

machine_state state;

namespace {

host* the_host = nullptr;

// The logs serve tests; a long session keeps only their recent part instead of growing forever.
constexpr size_t log_keep = 1 << 16;
std::vector<testing::port_write> port_writes;
std::vector<uint16_t> interrupts_made;

template <typename T> void append(std::vector<T>& log, T entry) {
    if (log.size() >= 2 * log_keep)
        log.erase(log.begin(), log.end() - static_cast<std::ptrdiff_t>(log_keep));
    log.push_back(entry);
}

// Thrown by end_program, caught by run_program only.
struct program_ended {
    int status;
};
int programs_running = 0;

} // namespace

void set_host(host* h) {
    the_host = h;
}
host* current_host() {
    return the_host;
}

int run_program(int (*program)()) {
    struct running {
        running() { ++programs_running; }
        ~running() { --programs_running; }
        running(const running&) = delete;
        running& operator=(const running&) = delete;
    } guard;
    try {
        return program();
    } catch (const program_ended& ended) {
        // The program had no chance to put the screen back: do it as DOS does after a program.
        // A host that ends the program again meanwhile changes nothing: it has ended.
        if (state.video_mode != 3) {
            regs r;
            r.ax = 0x0003;
            try {
                int86(0x10, r);
            } catch (const program_ended&) {
            }
        }
        return ended.status;
    }
}

void end_program(int status) {
    if (programs_running == 0) std::exit(status);
    device_input ended;
    ended.what = device_input::kind::end;
    ended.count = static_cast<uint32_t>(status);
    device::note_input(ended);
    throw program_ended{status};
}

namespace {

int (*last_words)() = nullptr;
// 0: not said yet, 1: being said, 2: said. A signal may come in the middle of the first call.
volatile std::sig_atomic_t last_words_state = 0;
volatile std::sig_atomic_t last_words_result = 0;

} // namespace

namespace {

std::string document;
bool document_has_changes = false;
bool document_changed = false;
bool text_is_wanted = false;

} // namespace

void set_document(const char* name, bool unsaved) {
    const char* given = name != nullptr ? name : "";
    if (document == given && document_has_changes == unsaved) return;
    document = given;
    document_has_changes = unsaved;
    document_changed = true;
}

const char* document_name() {
    return document.c_str();
}

bool document_unsaved() {
    return document_has_changes;
}

void set_text_wanted(bool wanted) {
    text_is_wanted = wanted;
}

bool text_wanted() {
    return text_is_wanted;
}

bool take_document_changed() {
    const bool changed = document_changed;
    document_changed = false;
    return changed;
}

void set_last_words(int (*words)()) {
    last_words = words;
    last_words_state = 0;
    last_words_result = 0;
}

int say_last_words() {
    if (last_words_state == 0) {
        last_words_state = 1;
        last_words_result = last_words != nullptr ? last_words() : 0;
        // Last, so that what the words did is in the recording too.
        if (recorder* r = current_recorder()) r->ending();
        last_words_state = 2;
    }
    return last_words_result;
}

bool last_words_being_said() {
    return last_words_state == 1;
}

void reset() {
    device::clear_memory();
    state = machine_state{};
    document.clear();
    document_has_changes = false;
    document_changed = false;
    text_is_wanted = false;
    port_writes.clear();
    interrupts_made.clear();
}

void int86(uint8_t intno, regs& r) {
    append(interrupts_made, word(intno, hi(r.ax)));
    switch (intno) {
    case 0x09:
        device::keyboard_interrupt(r);
        break;
    case 0x10:
        device::video_interrupt(r);
        break;
    case 0x16:
        device::keyboard_bios(r);
        break;
    case 0x21:
        device::dos(r);
        break;
    case 0x33:
        device::mouse_interrupt(r);
        break;
    default:
        break;
    }
}

void outportb(uint16_t port, uint8_t value) {
    append(port_writes, testing::port_write{port, value});
    if (port >= 0x3C7 && port <= 0x3C9)
        device::dac_out(port, value);
    else
        device::timer_out(port, value);
}

uint8_t inportb(uint16_t port) {
    if (port == 0x60) return state.port60;
    if (port >= 0x3C7 && port <= 0x3C9) return device::dac_in(port);
    return device::timer_in(port);
}

void disable() {
    state.interrupts_enabled = false;
}
void enable() {
    state.interrupts_enabled = true;
}

bool keys_waiting() {
    return !state.keybuffer.empty() || state.dos_pending_scan;
}

namespace testing {

machine_state& state() {
    return pc::state;
}
std::vector<port_write>& port_log() {
    return port_writes;
}
std::vector<uint16_t>& int_log() {
    return interrupts_made;
}

} // namespace testing

} // namespace pc
