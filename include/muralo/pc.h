// The virtual PC the toolkit runs on: a small, host-free model of a DOS machine with a VGA in
// mode 19. Real-mode memory (the frame buffer at A000:0000, the BIOS data area at 0040:0000),
// I/O ports, and the BIOS, DOS and mouse-driver services as plain functions. A program calls the
// CPU-visible part (int86, ports, peek); a host feeds the machine input and shows its frame
// buffer through the host-side part, and never sees more of the machine than this header.
//
// A program of one's own: pc::reset(), pick a host (<muralo/host.h>), pc::set_host(host), then
// pc::run_program(main_function), and pc::set_host(nullptr) before the host goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include <muralo/keys.h>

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

// The screen of mode 19 in pixels, and the mouse driver's coordinates over it: x counts two
// units a pixel (0..639), y one (0..199).
inline constexpr int screen_width = 320;
inline constexpr int screen_height = 200;
inline constexpr int driver_width = 640;
inline constexpr int driver_height = 200;
// The last column and row of each.
inline constexpr int screen_right = screen_width - 1, screen_bottom = screen_height - 1;
inline constexpr int driver_right = driver_width - 1, driver_bottom = driver_height - 1;

// Frame buffer of mode 19 and the BIOS tick count (0040:006C, 32 bits).
inline constexpr uint32_t framebuffer_address = 0xA0000;
inline constexpr uint32_t framebuffer_size = screen_width * screen_height;
inline constexpr uint32_t tick_address = 0x46C;
inline constexpr uint32_t pit_clock_hz = 1193180;

// What the program is working on, for a host that can show it (a window's title, a page that
// asks before it is closed): the name of its document (empty: none yet) and whether the document
// holds changes not yet saved. A DOS screen had no place for it; the program says it whenever
// either changes. The name is copied.
void set_document(const char* name, bool unsaved);
// Whether the program waits for a line of typed text (a box with a text field is open), for a
// host whose keyboard shows only when asked for (a phone's keyboard on the screen). The
// program says it when such a box opens and when it closes.
void set_text_wanted(bool wanted);

// ---- Machine control ----------------------------------------------------------------------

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
    // The program is at rest (see at_rest below): a host replaying a recording that starts
    // from a kept state puts it back here, the first time.
    virtual void at_rest() {}
};

void set_host(host* h); // nullptr: no host (unit tests); polls then do nothing
host* current_host();

// Runs a program (its main function) on the machine and returns its exit status: what the
// program returned, or the status a host gave end_program.
int run_program(int (*program)());
// Ends the program from inside a service call, for a host that cannot let it go on (a second
// request to close the window, a script that fails): the program's stack unwinds back to
// run_program, which puts the text mode back (the host hears video_mode_changed(3)) and
// returns the status. Outside run_program it ends the process with the status.
[[noreturn]] void end_program(int status);
// The program's last words: what it asks to be done however it ends, even where it cannot go
// on (a second request to quit, the display lost). They may run from wherever the program
// stands, in a signal handler too, so they may use only what a signal handler may. They return
// 0 when all went well, else the exit status that says what failed. Null: none.
void set_last_words(int (*words)());
// Runs the last words once, however often and from wherever it is called (the first caller
// runs them, a call that comes while they run returns at once), and returns their result,
// the same result each time; 0 when there are none.
int say_last_words();
// True while the last words run: a signal handler that finds them running interrupted them, and
// must let them finish before it ends the program.
bool last_words_being_said();

// ---- Host-side input: the machine's input queue --------------------------------------------

// A host pushes what its keyboard and mouse did, in the order they did it, each with the host's
// clock in microseconds when it learned of it (the clock it gives deliver_input); the machine
// hands it to the keyboard and the mouse driver as the program polls. Every host's input so
// reaches the program alike, however its events are bunched between two polls:
// - a button change waits hold_polls polls after the pointer moved (a host pushes the position
//   that came with the change before it): a program that reads the position and then the
//   buttons in separate calls sees a press where it happened, never where the pointer was before;
// - a button change stays alone for hold_polls polls before anything queued after it goes in,
//   so a click whose press and release came between two polls is seen held, then released;
// - everything else goes in at once, in order; the key held repeats after the poll's input.
// The editor's loops make a few service calls a pass and read the buttons in every pass.
inline constexpr int hold_polls = 16;

// The host's pointer at (x, y) in driver units (x 0..639, y 0..199 in mode 19), past the
// screen's edge if it is there: the driver's pointer goes there, kept to the screen and to the
// driver's limits, and the motion counters get the distance from the position pushed before
// (from the driver's pointer for the first after clear_input or a relative motion).
void push_mouse_position(uint64_t us, int x, int y);
// Motion the device counted itself, dx and dy mickeys (a mouse in relative mode): the motion
// counters get it and the pointer moves as far, kept to the driver's limits.
void push_mouse_motion(uint64_t us, int dx, int dy);
// Mickeys for the motion counters alone; the pointer stays where it is.
void push_mouse_counts(uint64_t us, int dx, int dy);
// The buttons now held (bits 1 left, 2 right, 4 middle), where the pointer is once the positions
// pushed before are in.
void push_mouse_buttons(uint64_t us, uint8_t buttons);
// A key goes down or up, as key_down and key_up below do it when it is delivered; the keyboard's
// typematic delay counts from the press's time.
void push_key_down(uint64_t us, key k);
void push_key_down(uint64_t us, key k, uint8_t layout_character);
void push_key_up(uint64_t us, key k);
// A keystroke as its BIOS word (scan, ascii), and its release, as key_down(scan, ascii) and
// key_up(scan) below.
void push_key_down(uint64_t us, uint8_t scan, uint8_t ascii);
void push_key_up(uint64_t us, uint8_t scan);
// The host keyboard's lock states, as set_locks below.
void push_locks(uint64_t us, uint8_t lock_bits);
// One poll's input, at the host's clock `us` (microseconds, any start, never going back): what
// is due from the queue, then the key held repeats if its time has come (repeat_held_key).
// Call it once in every poll. Returns true when anything reached the keyboard or the mouse:
// new input for the program.
bool deliver_input(uint64_t us);
// Input is waiting in the queue (held back by the rules above until later polls).
bool input_queued();
// Drops what is queued and lets go of every key and button the machine has down (their releases
// will never come; a key would go on repeating): for a host that loses its devices (its window
// closed).
void clear_input();

// ---- The devices' own inputs (what the queue delivers) ------------------------------------

// A host feeds these through the queue above; they act at once, for tests and for a program
// that drives the machine itself.

// A key of the keyboard goes down: port 60h gets its make code, the shift and lock keys change
// the shift state, and the BIOS buffers what the key types with the shift state as it is (see
// keys.h). The buffer holds 15 words, as the BIOS's does. The key pressed last repeats while
// it stays down (see repeat_held_key): a host passes on none of its own repeats. A key that
// goes down again without going up is pressed afresh, but a lock key does not toggle again.
void key_down(key k);
// The same, where the host's keyboard layout says the press types `layout_character`: used in
// place of the US character when the key types a character with the shift state as it is. A
// character outside printable ASCII has no place in the BIOS's byte, so the press types nothing.
void key_down(key k, uint8_t layout_character);
void key_up(key k);
// The lock states as the host's own keyboard has them (any of scroll_lock_on, num_lock_on,
// caps_lock_on), for a host that gains the keyboard with locks already set.
void set_locks(uint8_t lock_bits);

// A keystroke given as the BIOS word itself, for hosts that replay typed words (scripts):
// port 60h gets scan as a make code, a shift or lock key's code changes the shift state, and
// the buffer gets (scan << 8 | ascii); ascii 0 marks an extended key.
void key_down(uint8_t scan, uint8_t ascii);
// A key goes up: port 60h gets the break code (scan | 80h).
void key_up(uint8_t scan);
// The host's clock in microseconds, from any start, never going back. The keyboard times its
// typematic repeat by it, as int 16h/03h set it (at power-on 500 ms, then 10.9 a second): a
// key goes down at the time last given (deliver_input gives each key its own). Without a clock
// nothing repeats.
void set_time(uint64_t microseconds);
// The key pressed last, while it stays down, sends its make code again and types again when
// its repeat is due by the time last given. deliver_input calls it after the poll's input is
// in: a key that went up before this poll repeats no more, however late the host got round to
// it. Returns
// true when the key repeated (new input for the program). The repeats never come faster than
// the rate: a clock that jumped by more than a period (a host that slept long, a program busy
// for a while) gets one repeat, and the next comes a period later.
bool repeat_held_key();
// Milliseconds from the time last given until the next repeat, rounded up; -1 while no key
// repeats. A host that sleeps until input wakes then.
int ms_to_next_repeat();
// The pointer's position in driver units (clamped to the driver's limits).
void mouse_position(int x, int y);
// Relative motion in mickeys, added to the motion counters (reset when read).
void mouse_motion(int dx, int dy);
// Whether the program read the motion counters (int 33h function 0Bh) since the last call,
// which clears it: a program that reads them with the pointer hidden uses the mouse as a dial,
// and its motion counts on where a pointer would stop at the edge of the screen.
bool take_motion_counters_read();
void mouse_buttons(uint8_t buttons);
// Advance the BIOS tick count (0040:006C) by n ticks: for a host that times the ticks itself
// (a script's steps).
void advance_ticks(uint32_t n);
uint32_t ticks();
// The timer's interrupt timed by the host's clock, for a host with a real one: the time in
// microseconds, from any start, never going back (a clock that goes back stands still). The
// first call starts the clock; each later one gives the ticks due since, as channel 0 would
// have raised them at pit_clock_hz / timer_divisor() a second: the whole number since the
// last change of rate, so no rounding adds up, and all at once after a jump of the clock (a
// host that slept). When the program has reprogrammed the timer the count goes on at the new
// rate from the count reached, from this call on. Returns true when the count moved. The
// clock given to set_time is not this one: a host that calls only set_time and advance_ticks
// keeps the count in its own hands.
bool run_timer(uint64_t microseconds);
// Milliseconds from the time last given to run_timer until the count next moves, at least 1,
// at most 55 (a tick at the slowest rate); one more than the whole milliseconds to go, so a
// host that sleeps that long finds it moved. 55 until run_timer is first called.
int ms_to_next_tick();
// Whether the program read the tick count since the last call (which clears it). The host
// brings the count up to date in the poll that every read makes, so while the program reads
// none the host need not wake for ticks.
bool take_tick_count_read();

// ---- Recording: everything the program saw of its host ----------------------------------

// A program sees its host only through the devices' inputs above, and the host gives them only
// while the machine calls it: host::poll, host::wait_for_key, host::video_mode_changed. The
// machine counts those calls, the program's polls, and tells a recorder each input at the
// poll it came in: the same inputs at the same polls make the same run again, whatever the
// host and however fast it runs.

// The machine's calls to its host since reset.
uint64_t polls();

// One input of the devices, as a recorder hears it and a replay gives it again.
struct device_input {
    enum class kind : uint8_t {
        pointer,   // x, y: mouse_position
        motion,    // x, y: mouse_motion
        buttons,   // bits: mouse_buttons
        key_down,  // k, and character when has_character: key_down(k) or key_down(k, character)
        key_up,    // k: key_up(k)
        word_down, // scan, character: key_down(scan, ascii)
        word_up,   // scan: key_up(scan)
        locks,     // bits: set_locks
        repeat,    // the key held repeated (repeat_held_key)
        ticks,     // count: advance_ticks
        end,       // count: the host ended the program with that status (end_program)
    };
    kind what = kind::pointer;
    int32_t x = 0, y = 0;
    uint8_t bits = 0;
    key k = key::none;
    bool has_character = false;
    uint8_t character = 0;
    uint8_t scan = 0;
    uint32_t count = 0;
};

// Hears what the machine receives. It is called from inside the program's service calls, and
// may not call back into the machine but to read it.
class recorder {
  public:
    virtual ~recorder() = default;
    // An input reached the devices during poll `poll` (or before the first, at 0).
    virtual void input(uint64_t poll, const device_input& in) = 0;
    // The host showed the frame buffer and the colour registers as they are now.
    virtual void shown(uint64_t poll) = 0;
    // The program is ending, perhaps in a signal handler (say_last_words): what is still
    // buffered goes out, with what a signal handler may use alone.
    virtual void ending() {}
    // The input recorded lately into fd, with what a signal handler may use alone; false when
    // nothing is kept for that (see write_recent_input).
    virtual bool write_recent(int fd) {
        static_cast<void>(fd);
        return false;
    }
    // The program is at rest at poll `poll` (see at_rest): a recorder that keeps only its
    // recent part may take the state here (take_state), to start from it.
    virtual void at_rest(uint64_t poll) { static_cast<void>(poll); }
};
// The recorder that hears the machine from now on; null: none. The caller keeps it alive.
void set_recorder(recorder* r);
recorder* current_recorder();
// A host showed the screen, as the frame buffer and the colour registers are now.
void frame_shown();
// Gives the input again, as the device received it when it was recorded: a replaying host
// calls it during the poll the input was recorded at, and gives the machine nothing else.
void replay_input(const device_input& in);
// ---- Resuming: a recording that starts where the program stood ----------------------------

// A recording that keeps only its recent part (the last minutes of a session, kept with an
// unsaved picture) starts from the state the machine and the program had at its start. The
// program says when it is at rest (waiting for input in its main loop with nothing held, open or
// half done), so that its state is whole there, and how to take it and put it back. Neither
// runs in a signal handler.
struct program_state {
    std::vector<uint8_t> (*take)() = nullptr;
    // Puts a taken state back; false when it does not read as one.
    bool (*put)(const std::vector<uint8_t>& bytes) = nullptr;
};
void set_program_state(program_state s);
// Helps a program write its state: values of trivially copyable types, as they are in memory
// (a state is read back by the same build of the same program).
struct state_writer {
    std::vector<uint8_t> bytes;
    void raw(const void* p, std::size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
    template <typename T> void put(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        raw(&v, sizeof v);
    }
};
// And read it back: past the end, or after a get that failed, good is false and nothing more
// is read.
struct state_reader {
    const uint8_t* at;
    const uint8_t* end;
    bool good = true;
    void raw(void* p, std::size_t n) {
        if (!good || static_cast<std::size_t>(end - at) < n) {
            good = false;
            return;
        }
        // An empty vector's data() may be null, and memcpy's pointers must never be.
        if (n == 0) return;
        std::memcpy(p, at, n);
        at += n;
    }
    template <typename T> void get(T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        raw(&v, sizeof v);
    }
};
// The program is at rest: the recorder and the host hear of it (recorder::at_rest,
// host::at_rest).
void at_rest();
// The state as bytes: the number of polls, the frame buffer and the BIOS data area, the colour
// registers, the devices' registers, buffers and drivers, and the program's own (taken by its
// program_state). Empty when the program registered none.
std::vector<uint8_t> take_state();
// Puts it all back, the machine's first, so that the program's put finds the screen and the
// registers as they were (it must not draw); false, with nothing changed, when it does not read.
bool put_state(const std::vector<uint8_t>& bytes);

// The input recorded lately, for a program keeping its work on the way out (the editor keeps
// it beside an unsaved picture, so that the picture can be replayed): the recorder writes it
// into fd. False when the recorder keeps none. Safe in a signal handler.
bool write_recent_input(int fd);

// ---- Host-side output: what a screen, a speaker and a clock show -------------------------

inline const uint8_t* framebuffer() {
    return linear(0xA000, 0);
}
// The 256 colour registers as the DAC holds them: red, green, blue, six bits each (768 bytes).
const uint8_t* colour_registers();
// A register's six bits spread over eight so that 63 gives full intensity.
inline uint8_t widen_colour(uint8_t six) {
    six &= 63;
    return static_cast<uint8_t>((six << 2) | (six >> 4));
}
// The colour registers as 8-bit RGB: 768 bytes, red first.
void colours_rgb8(uint8_t out[768]);

bool mouse_visible(); // hide count at 0 and the driver enabled
int mouse_screen_x(); // the pointer in mode-19 screen pixels (driver x / 2)
int mouse_screen_y();
// The driver's pointer, which the host draws over the screen while mouse_visible(): rows of
// 'B' (black), 'W' (white) and '.' (the screen shows through). Its hot spot, the top-left
// pixel, is at mouse_screen_x(), mouse_screen_y(); it never enters the frame buffer.
inline constexpr int pointer_width = 8, pointer_height = 11;
extern const char* const pointer_shape[pointer_height];
int mouse_driver_x(); // the pointer in the driver's units: x 0..639, y 0..199 in mode 19
int mouse_driver_y();
// The driver's limits (functions 07h and 08h), in its units; min <= max.
struct mouse_limits {
    int min_x, max_x, min_y, max_y;
};
mouse_limits mouse_range();

bool speaker_on();            // gate and data bits of port 61h both set
uint32_t speaker_frequency(); // Hz from channel 2's divisor (0 when silent)

// The BIOS buffer holds a key, or int 21h/08h still owes the scan code of an extended key.
bool keys_waiting();

// Channel 0's divisor, 1..65,536 (as programmed, 0 counting as 65,536): the tick count
// advances pit_clock_hz / divisor times a second.
uint32_t timer_divisor();

// The document as the program last set it, and whether it changed since the last call (which
// clears it), so a host looks again only then.
const char* document_name();
bool document_unsaved();
bool take_document_changed();
bool text_wanted();

} // namespace pc
