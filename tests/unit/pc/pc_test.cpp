// The virtual PC's devices, driven through their ports and software interrupts as a program
// would drive them.
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include <muralo/pc.h>

#include "pc/pc_test_access.h"

namespace {

// These tests drive the virtual PC through port reads and writes, software interrupts and the
// calls a host makes, then check the result in the returned registers or directly in the machine's
// state. There is one machine for the whole process, and this reference is bound to it once, so
// the fixture resets it before each test. Interrupts go through one helper that loads the
// registers, runs the service and hands back the registers as the service left them. Tests of
// waiting, polling or mode changes install a recording host, which the fixture detaches again
// before the next test.
pc::machine_state& state = pc::testing::state();

// Records how the machine calls its host; wait_for_key runs a test's action.
struct fake_host : pc::host {
    int polls = 0, waits = 0;
    std::vector<uint8_t> modes;
    std::function<void()> on_wait;
    void poll() override { ++polls; }
    void wait_for_key() override {
        // The count goes up before the action runs, so an action that tests waits == 3 acts during
        // the third wait.
        ++waits;
        if (on_wait) on_wait();
    }
    void video_mode_changed(uint8_t mode) override { modes.push_back(mode); }
};

class Machine : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::set_host(nullptr);
        pc::reset();
    }
    // The host is often a local of the test body. It is gone by now, so the machine must not keep
    // a pointer to it.
    void TearDown() override { pc::set_host(nullptr); }
};

// Registers that are not given go in as 0. The service works on r in place, so the return value
// carries its answers. AX packs the function number in AH and a subfunction or argument in AL, so
// 0x0F00 is function 0Fh.
pc::regs call(uint8_t intno, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    pc::regs r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    pc::int86(intno, r);
    return r;
}

// DOS function 08h returns one byte in AL. An extended key therefore takes two calls, and an empty
// buffer makes the call wait if a host is installed.
uint8_t dos_getch() {
    return pc::lo(call(0x21, 0x0800).ax);
}
// DOS function 0Bh answers FFh in AL when a byte is ready and 0 when none is, so the result also
// works as a loop condition.
uint8_t dos_kbhit() {
    return pc::lo(call(0x21, 0x0B00).ax);
}

std::array<uint8_t, 3> reg(int i) {
    return {state.dac[i][0], state.dac[i][1], state.dac[i][2]};
}

TEST_F(Machine, DacWritesAdvanceThroughComponentsAndWrapAt255) {
    // Three writes fill one register and move to the next, so nine bytes starting at 254 fill 254,
    // 255 and then 0, and leave the index at 1.
    pc::outportb(0x3C8, 254);
    const uint8_t bytes[9] = {1, 2, 3, 0xFF, 0x40, 0x3F, 7, 8, 9};
    for (uint8_t b : bytes)
        pc::outportb(0x3C9, b);
    EXPECT_EQ(reg(254), (std::array<uint8_t, 3>{1, 2, 3}));
    // FFh keeps its low six bits as 63, while 40h has only bit 6 set and becomes 0.
    EXPECT_EQ(reg(255), (std::array<uint8_t, 3>{63, 0, 63})); // six bits kept
    EXPECT_EQ(reg(0), (std::array<uint8_t, 3>{7, 8, 9}));
    EXPECT_EQ(state.dac_write_index, 1);

    // A new index starts again at red, whatever component the last write reached.
    pc::outportb(0x3C8, 5);
    pc::outportb(0x3C9, 11);
    pc::outportb(0x3C8, 6);
    for (uint8_t b : {21, 22, 23})
        pc::outportb(0x3C9, b);
    // Only red was written before the index changed. Green and blue still hold the zeros left by
    // the reset.
    EXPECT_EQ(reg(5), (std::array<uint8_t, 3>{11, 0, 0}));
    EXPECT_EQ(reg(6), (std::array<uint8_t, 3>{21, 22, 23}));

    // 1 index + 9 data, then 1 index + 1 data, then 1 index + 3 data make 16 writes. Entry 0 is
    // the first index, so entry 4 is the fourth data byte, FFh.
    ASSERT_EQ(pc::testing::port_log().size(), 16u);
    EXPECT_EQ(pc::testing::port_log()[0].port, 0x3C8);
    EXPECT_EQ(pc::testing::port_log()[0].value, 254);
    EXPECT_EQ(pc::testing::port_log()[4].port, 0x3C9);
    EXPECT_EQ(pc::testing::port_log()[4].value,
              0xFF); // the log shows what was written, not what was kept
}

TEST_F(Machine, DacReadsBackThroughTheReadIndex) {
    state.dac[255][0] = 10;
    state.dac[255][1] = 20;
    state.dac[255][2] = 30;
    state.dac[0][0] = 40;
    // Three reads use up register 255, so the fourth must come from red of register 0.
    pc::outportb(0x3C7, 255);
    std::vector<uint8_t> got;
    for (int i = 0; i < 4; ++i)
        got.push_back(pc::inportb(0x3C9));
    EXPECT_EQ(got, (std::vector<uint8_t>{10, 20, 30, 40}));
}

TEST_F(Machine, TimerDivisorsTakeLowThenHighByte) {
    pc::outportb(0x43, 0x34); // channel 0, low then high, rate generator
    pc::outportb(0x40, 0xA9);
    EXPECT_EQ(state.pit0_divisor, 0) << "the divisor changes only with its high byte";
    pc::outportb(0x40, 0x04);
    // 04h x 256 + A9h = 1024 + 169 = 1193.
    EXPECT_EQ(state.pit0_divisor, 1193);

    // A new command restarts the byte order.
    pc::outportb(0x43, 0x34);
    pc::outportb(0x40, 0x4E);
    // This command discards the lone low byte 4Eh. Without the restart, the following 24h would be
    // taken as the high byte and give 244Eh, or 9294, instead of 36.
    pc::outportb(0x43, 0x34);
    pc::outportb(0x40, 0x24);
    pc::outportb(0x40, 0x00);
    EXPECT_EQ(state.pit0_divisor, 36);

    pc::outportb(0x43, 0xB6); // channel 2, low then high, square wave
    pc::outportb(0x42, 0x00);
    pc::outportb(0x42, 0x00);
    // Bits 0 and 1 of port 61h must both be set here, because the frequency reads as 0 while the
    // speaker is silent.
    pc::outportb(0x61, 0x03);
    EXPECT_EQ(state.pit2_divisor, 0);
    EXPECT_EQ(pc::speaker_frequency(), pc::pit_clock_hz / 65536) << "divisor 0 counts 65,536";
    EXPECT_EQ(state.pit0_divisor, 36) << "channel 2 leaves channel 0 alone";
}

TEST_F(Machine, SpeakerSoundsOnlyWithGateAndDataBits) {
    pc::outportb(0x43, 0xB6);
    pc::outportb(0x42, 1193 & 0xFF);
    pc::outportb(0x42, 1193 >> 8);
    struct row {
        uint8_t port61;
        bool on;
        uint32_t hz;
    };
    for (row r : {row{0x00, false, 0}, row{0x01, false, 0}, row{0x02, false, 0},
                  row{0x03, true, 1000}, row{0xFF, true, 1000}}) {
        pc::outportb(0x61, r.port61);
        EXPECT_EQ(pc::speaker_on(), r.on) << int(r.port61);
        // 1,193,180 / 1193 = 1000.15, reported as a whole 1000 Hz. The FFh row shows that the
        // other six bits do not affect the sound.
        EXPECT_EQ(pc::speaker_frequency(), r.hz) << int(r.port61);
        EXPECT_EQ(pc::inportb(0x61), r.port61);
    }
}

TEST_F(Machine, SettingMode19ClearsTheFrameBufferAndLoadsTheStandardPalette) {
    fake_host host;
    pc::set_host(&host);
    uint8_t* fb = pc::linear(0xA000, 0);
    // The pattern is zero at only one pixel in 256 (the first is i = 73: 73 x 7 + 1 = 512), so a
    // frame buffer that was not cleared cannot pass.
    for (uint32_t i = 0; i < pc::framebuffer_size; ++i)
        fb[i] = static_cast<uint8_t>(i * 7 + 1);
    // 33 appears in no expected row below, so a register the mode change fails to load shows up.
    for (auto& r : state.dac)
        r[0] = r[1] = r[2] = 33;

    call(0x10, 0x0013);

    EXPECT_EQ(state.video_mode, 19);
    EXPECT_EQ(host.modes, std::vector<uint8_t>{19});
    std::vector<uint8_t> frame(fb, fb + pc::framebuffer_size);
    EXPECT_EQ(frame, std::vector<uint8_t>(pc::framebuffer_size, 0));

    struct entry {
        int index;
        std::array<uint8_t, 3> rgb;
    };
    // The rows sample each part of the palette: the 16 text colours, the greys from 16 to 31, the
    // 24-colour hue circles from 32 to 247 with several of their first and last entries, and the
    // black tail from 248 to 255.
    const entry expected[] = {
        {0, {0, 0, 0}},      {1, {0, 0, 42}},    {6, {42, 21, 0}},   {8, {21, 21, 21}},
        {14, {63, 63, 21}},  {15, {63, 63, 63}}, {16, {0, 0, 0}},    {23, {24, 24, 24}},
        {31, {63, 63, 63}},  {32, {0, 0, 63}},   {33, {16, 0, 63}},  {40, {63, 0, 0}},
        {44, {63, 63, 0}},   {52, {0, 63, 63}},  {55, {0, 16, 63}},  {56, {31, 31, 63}},
        {79, {31, 39, 63}},  {80, {45, 45, 63}}, {108, {28, 0, 28}}, {128, {14, 14, 28}},
        {164, {28, 28, 20}}, {176, {0, 0, 16}},  {210, {16, 12, 8}}, {224, {11, 11, 16}},
        {247, {11, 12, 16}}, {248, {0, 0, 0}},   {255, {0, 0, 0}},
    };
    for (const entry& e : expected)
        EXPECT_EQ(reg(e.index), e.rgb) << "colour register " << e.index;
}

TEST_F(Machine, ModeNumbersAndColumns) {
    // BX goes in as 1234h so that a zero BH proves the service wrote the page number. AX comes
    // back with the columns in AH and the mode in AL: 50h is 80, 03h is mode 3.
    pc::regs r = call(0x10, 0x0F00, 0x1234);
    EXPECT_EQ(r.ax, 0x5003) << "power-on text mode 3, 80 columns";
    EXPECT_EQ(pc::hi(r.bx), 0) << "page 0";

    call(0x10, 0x0013);
    // 28h is 40 columns and 13h is mode 19.
    EXPECT_EQ(call(0x10, 0x0F00).ax, 0x2813);

    // Bit 7 keeps the display memory.
    pc::linear(0xA000, 0)[100] = 9;
    call(0x10, 0x0093);
    // 93h is 13h with bit 7 set. The stored mode leaves the flag out, so it is 19 and not 147.
    EXPECT_EQ(state.video_mode, 19);
    EXPECT_EQ(pc::framebuffer()[100], 9);

    call(0x10, 0x0003);
    EXPECT_EQ(call(0x10, 0x0F00).ax, 0x5003);
}

TEST_F(Machine, SetOneColourRegisterKeepsSixBits) {
    // BX is the register number, DH red, CH green and CL blue. Here 2Ah gives 42, 41h loses bit 6
    // and gives 1, and FFh gives 63.
    call(0x10, 0x1010, 0x00C8, 0x41FF, 0x2A00);
    EXPECT_EQ(reg(200), (std::array<uint8_t, 3>{42, 1, 63}));
    call(0x10, 0x1010, 0x0107, 0x0102, 0x0300); // BH is not part of the register number
    EXPECT_EQ(reg(7), (std::array<uint8_t, 3>{3, 1, 2}));
}

TEST_F(Machine, CursorAndConsoleOutput) {
    // DH is the row and DL the column: 0Ch is 12 and 21h is 33.
    call(0x10, 0x0200, 0, 0, 0x0C21);
    EXPECT_EQ(state.cursor_row, 12);
    EXPECT_EQ(state.cursor_col, 33);
    call(0x21, 0x0200, 0, 0, 'H');
    call(0x21, 0x0200, 0, 0, 'i');
    EXPECT_EQ(state.console_output, "Hi");
}

TEST_F(Machine, MouseResetHidesThePointerAtTheCentre) {
    pc::mouse_buttons(1);
    // The pointer is made visible, a limit is moved and motion is added before the driver reset,
    // so its defaults cannot pass merely because nothing had changed.
    state.mouse.hide_count = 0;
    state.mouse.min_x = 100;
    pc::mouse_motion(9, 9);
    pc::regs r = call(0x33, 0x0000);
    EXPECT_EQ(r.ax, 0xFFFF);
    // BX is the number of buttons here, whereas function 3 returns the button state in BX.
    EXPECT_EQ(r.bx, 2);
    EXPECT_FALSE(pc::mouse_visible());
    r = call(0x33, 0x0003);
    EXPECT_EQ(r.bx, 1) << "buttons read as they are";
    EXPECT_EQ(r.cx, 320);
    EXPECT_EQ(r.dx, 100);
    // The driver's 640 units across map to 320 screen pixels, so x is halved: 320 becomes 160.
    EXPECT_EQ(pc::mouse_screen_x(), 160);
    // Zero motion shows that the reset also dropped the 9, 9 moved before it.
    r = call(0x33, 0x000B);
    EXPECT_EQ(r.cx, 0);
    EXPECT_EQ(r.dx, 0);
    pc::mouse_position(0, 0);
    pc::mouse_position(5000, 5000);
    EXPECT_EQ(state.mouse.x, 639);
    EXPECT_EQ(state.mouse.y, 199);
}

TEST_F(Machine, MouseHideCounterNeedsAShowPerHide) {
    call(0x33, 0x0000);
    // Each row: a driver function, then whether the pointer shows.
    const std::pair<uint16_t, bool> steps[] = {
        {1, true},  {1, true}, // a second show does not bank a hide
        {2, false}, {2, false}, {1, false}, {1, true},
    };
    // After a driver reset one show is owed. The hides outstanding after each step run 0, 0, 1, 2,
    // 1, 0, and the pointer shows only at 0.
    for (auto [function, visible] : steps) {
        call(0x33, function);
        EXPECT_EQ(pc::mouse_visible(), visible) << "after function " << function;
    }
    EXPECT_EQ(state.mouse.hide_count, 0);

    call(0x33, 0x001F);
    EXPECT_FALSE(pc::mouse_visible()) << "a disabled driver shows nothing";
    EXPECT_EQ(call(0x33, 0x001F).ax, 0x1F);
}

TEST_F(Machine, MouseLimitsConfineThePointer) {
    call(0x33, 0x0000);
    call(0x33, 0x0007, 0, 0, 638);
    call(0x33, 0x0004, 0, 700, 50);
    pc::regs r = call(0x33, 0x0003);
    // Function 7 limited x to 0..638, so the requested 700 stops at 638. The requested y of 50 was
    // already in range.
    EXPECT_EQ(r.cx, 638);
    EXPECT_EQ(r.dx, 50);

    // Limits given the wrong way round are swapped; new limits pull the pointer inside.
    call(0x33, 0x0008, 0, 120, 30);
    EXPECT_EQ(state.mouse.min_y, 30);
    EXPECT_EQ(state.mouse.max_y, 120);
    call(0x33, 0x0007, 0, 400, 10);
    r = call(0x33, 0x0003);
    // 400 and 10 become the range 10..400, which pulls x from 638 down to 400 and leaves y alone.
    EXPECT_EQ(r.cx, 400);
    EXPECT_EQ(r.dx, 50);
    call(0x33, 0x0008, 0, 60, 199);
    EXPECT_EQ(call(0x33, 0x0003).dx, 60);

    // Negative positions are signed.
    call(0x33, 0x0004, 0, static_cast<uint16_t>(-5), static_cast<uint16_t>(-5));
    // -5 arrives as FFFBh. Read as unsigned it would be 65,531 and stop at the upper limits, 400
    // and 199. Read as signed it stops at the lower ones, 10 and 60.
    r = call(0x33, 0x0003);
    EXPECT_EQ(r.cx, 10);
    EXPECT_EQ(r.dx, 60);

    pc::mouse_position(0, 500);
    EXPECT_EQ(state.mouse.x, 10);
    EXPECT_EQ(state.mouse.y, 199);
}

TEST_F(Machine, MotionCountersResetOnReadAndSaturate) {
    call(0x33, 0x0000);
    pc::mouse_motion(5, -3);
    pc::mouse_motion(2, 0);
    // Function 0Bh returns the signed motion summed since its last call: 5 + 2 = 7 across and -3
    // down. Reading clears both sums.
    pc::regs r = call(0x33, 0x000B);
    EXPECT_EQ(static_cast<int16_t>(r.cx), 7);
    EXPECT_EQ(static_cast<int16_t>(r.dx), -3);
    r = call(0x33, 0x000B);
    EXPECT_EQ(r.cx, 0);
    EXPECT_EQ(r.dx, 0);

    pc::mouse_motion(30000, -30000);
    pc::mouse_motion(30000, -30000);
    // The sums reach 60,000 and -60,000. They stop at the 16-bit limits, since wrapping would turn
    // 60,000 into -5,536 and reverse the direction.
    r = call(0x33, 0x000B);
    EXPECT_EQ(static_cast<int16_t>(r.cx), 32767);
    EXPECT_EQ(static_cast<int16_t>(r.dx), -32768);
}

TEST_F(Machine, ExtendedKeysReadAsZeroThenScanCode) {
    pc::key_down(72, 0);      // up arrow
    pc::key_down(0x4B, 0xE0); // grey left arrow
    pc::key_down(0x1E, 'a');
    const uint8_t expected[] = {0, 72, 0, 0x4B, 'a'};
    for (uint8_t e : expected) {
        // The check between the two bytes of an extended key must also say ready, although that
        // key has already left the buffer. Both character codes 0 and E0h mark a key as extended,
        // so three keys give five bytes.
        EXPECT_EQ(dos_kbhit(), 0xFF) << "before reading " << int(e);
        EXPECT_EQ(dos_getch(), e);
    }
    EXPECT_EQ(dos_kbhit(), 0);
    EXPECT_EQ(dos_getch(), 0) << "no host: an empty buffer answers 0";
    EXPECT_FALSE(state.dos_pending_scan);
}

TEST_F(Machine, KeyboardBufferHoldsFifteenKeys) {
    for (int i = 0; i < 20; ++i)
        pc::key_down(0x1E, static_cast<uint8_t>('a' + i));
    // The BIOS ring has 16 slots and keeps one free to tell full from empty. Keys that arrive when
    // it is full are dropped, so the first fifteen, a to o, survive.
    EXPECT_EQ(state.keybuffer.size(), 15u);
    std::string typed;
    while (dos_kbhit())
        typed.push_back(static_cast<char>(dos_getch()));
    EXPECT_EQ(typed, "abcdefghijklmno");
}

TEST_F(Machine, GetchWaitsOnTheHostUntilAKeyArrives) {
    fake_host host;
    host.on_wait = [&] {
        // The first two waits return without a key, so the read has to check the buffer again
        // after each one and not assume that a wake means input.
        if (host.waits == 3) pc::key_down(0x1C, 13);
    };
    pc::set_host(&host);
    EXPECT_EQ(dos_getch(), 13);
    EXPECT_EQ(host.waits, 3);
    EXPECT_EQ(host.polls, 1);

    pc::key_down(80, 0);
    EXPECT_EQ(dos_getch(), 0);
    EXPECT_EQ(dos_getch(), 80) << "the pending scan code needs no wait";
    EXPECT_EQ(host.waits, 3);
}

TEST_F(Machine, KeyboardInterruptRetypesAHeldKey) {
    // Each row: what the keyboard did, then how many keys int 9 puts back into an empty buffer.
    struct row {
        const char* what;
        std::function<void()> keys;
        size_t retyped;
    };
    // Releasing any key ends the retyping, even when the last key pressed is still down: in the
    // fourth row b is held but a was released, so nothing is typed. Shift puts no key in the
    // buffer, so it has nothing to repeat.
    const row rows[] = {
        {"nothing pressed", [] {}, 0},
        {"letter held", [] { pc::key_down(0x1E, 'a'); }, 1},
        {"letter released", [] { pc::key_down(0x1E, 'a'), pc::key_up(0x1E); }, 0},
        {"other key released",
         [] { pc::key_down(0x1E, 'a'), pc::key_down(0x30, 'b'), pc::key_up(0x1E); }, 0},
        {"shift held", [] { pc::key_down(0x2A, 0); }, 0},
    };
    for (const row& r : rows) {
        pc::reset();
        r.keys();
        // The presses themselves filled the buffer. Emptying it leaves only what int 9 adds.
        state.keybuffer.clear();
        pc::regs regs;
        pc::int86(0x09, regs);
        EXPECT_EQ(state.keybuffer.size(), r.retyped) << r.what;
        if (r.retyped) {
            EXPECT_EQ(state.keybuffer.front(), pc::word(0x1E, 'a')) << r.what;
        }
    }
    // The port still holds the last scan code, from the shift row. A release sends the same code
    // with bit 7 set: 2Ah + 80h = AAh.
    EXPECT_EQ(pc::inportb(0x60), 0x2A);
    pc::key_up(0x2A);
    EXPECT_EQ(pc::inportb(0x60), 0xAA);
}

TEST_F(Machine, ShiftFlagsShowInTheBiosDataArea) {
    pc::key_down(0x2A, 0);
    pc::key_down(0x1D, 0);
    EXPECT_TRUE(state.keybuffer.empty()) << "shift keys type nothing";
    // Left Shift is 02h and Ctrl is 04h, together 06h.
    EXPECT_EQ(pc::lo(call(0x16, 0x0200).ax), 0x06);
    EXPECT_EQ(pc::lo(pc::peek(0x40, 0x17)), 0x06);
    pc::key_up(0x2A);
    pc::key_down(0x3A, 0); // Caps Lock toggles
    pc::key_up(0x3A);
    // Ctrl (04h) is still down and Caps Lock is on (40h). Releasing Caps Lock leaves its bit set,
    // and only the next press clears it.
    EXPECT_EQ(pc::lo(pc::peek(0x40, 0x17)), 0x44);
    pc::key_down(0x3A, 0);
    EXPECT_EQ(pc::lo(pc::peek(0x0000, 0x0417)), 0x04);
}

TEST_F(Machine, TypematicRateAndDelayAreKept) {
    // BH is the delay and BL the rate.
    call(0x16, 0x0305, pc::word(2, 3));
    EXPECT_EQ(state.typematic_delay, 2);
    EXPECT_EQ(state.typematic_rate, 3);
}

TEST_F(Machine, TickCountIsAThirtyTwoBitWordPairAt46C) {
    pc::advance_ticks(0x12345);
    EXPECT_EQ(pc::peek(0x40, 0x6C), 0x2345);
    EXPECT_EQ(pc::peek(0x40, 0x6E), 0x0001);
    EXPECT_EQ(pc::peek(0x0000, 0x046C), 0x2345) << "the same memory by another segment";
    // This adds 2^32 - 12345h, which brings the 32-bit count exactly round to 0.
    pc::advance_ticks(0xFFFFFFFFu - 0x12345 + 1);
    EXPECT_EQ(pc::ticks(), 0u);
    EXPECT_EQ(pc::peek(0x40, 0x6C), 0);
}

// The host stops waking for ticks while none is read, so every way of reading one must count.
TEST_F(Machine, ReadsOfTheTickCountAreNotedForTheHost) {
    struct row {
        const char* what;
        uint16_t segment, offset;
        bool counts;
    };
    // The count takes the four bytes 46Ch to 46Fh, and a word read counts if either of its bytes
    // falls there. A word at 46Bh reaches the first byte and one at 46Fh starts on the last, while
    // 470h lies just past it.
    const row rows[] = {
        {"low word", 0x40, 0x6C, true},          {"high word", 0x40, 0x6E, true},
        {"word ending in it", 0x40, 0x6B, true}, {"another segment", 0x0000, 0x046F, true},
        {"shift flags", 0x40, 0x17, false},      {"word after it", 0x40, 0x70, false},
        {"frame buffer", 0xA000, 0x046C, false},
    };
    for (const row& r : rows) {
        // Taking the note also clears it, so this would fail if the previous row's note were left
        // standing.
        EXPECT_FALSE(pc::take_tick_count_read()) << r.what << ": nothing read yet";
        pc::peek(r.segment, r.offset);
        EXPECT_EQ(pc::take_tick_count_read(), r.counts) << r.what;
    }
}

TEST_F(Machine, ReadingTheBiosDataAreaAndInputServicesPollTheHost) {
    fake_host host;
    pc::set_host(&host);
    struct row {
        const char* what;
        std::function<void()> act;
        int polls;
    };
    const row rows[] = {
        {"peek 0040:006C", [] { pc::peek(0x40, 0x6C); }, 1},
        {"peek A000:0000", [] { pc::peek(0xA000, 0); }, 0},
        {"mouse status", [] { call(0x33, 3); }, 1},
        {"key status", [] { call(0x21, 0x0B00); }, 1},
        {"shift flags", [] { call(0x16, 0x0200); }, 1},
        {"character output", [] { call(0x21, 0x0200, 0, 0, 'x'); }, 0},
        {"set mode", [] { call(0x10, 0x0013); }, 0},
    };
    for (const row& r : rows) {
        // All rows share one host, so its count starts again for each action.
        host.polls = 0;
        r.act();
        EXPECT_EQ(host.polls, r.polls) << r.what;
    }
}

TEST_F(Machine, AddressesWrapAtOneMegabyte) {
    // FFFF0h + 10h = 100000h, one past the last byte of the megabyte, which comes round to 0.
    EXPECT_EQ(pc::linear(0xFFFF, 0x0010), pc::linear(0, 0));
    EXPECT_EQ(pc::linear(0xA000, 0x0140), pc::framebuffer() + 320);
    *pc::linear(0x1000, 0xFFFF) = 0x34;
    *pc::linear(0x1000, 0x0000) = 0x12;
    // The low byte comes from 1FFFFh and the high byte from 10000h, the start of the same segment,
    // not from 20000h.
    EXPECT_EQ(pc::peek(0x1000, 0xFFFF), 0x1234) << "a word at offset FFFFh wraps in its segment";
}

TEST_F(Machine, WhatAHostReadsOfTheMachine) {
    // Colour registers widened from six bits to eight: 0 stays black, 63 is full intensity,
    // and the steps in between stay even.
    const std::pair<uint8_t, uint8_t> widths[] = {{0, 0},    {1, 4},    {16, 65},
                                                  {31, 125}, {32, 130}, {63, 255}};
    for (int i = 0; i < 6; ++i)
        call(0x10, 0x1010, static_cast<uint16_t>(i), pc::word(widths[i].first, 0),
             pc::word(widths[i].first, 0));
    uint8_t rgb[768];
    pc::colours_rgb8(rgb);
    for (int i = 0; i < 6; ++i) {
        // The expected values fit v x 4 + v / 16 in whole numbers: 16 gives 64 + 1 = 65 and 63
        // gives 252 + 3 = 255. A plain shift would leave full intensity at 252.
        EXPECT_EQ(rgb[3 * i], widths[i].second) << "red of " << int(widths[i].first);
        EXPECT_EQ(rgb[3 * i + 1], widths[i].second) << "green of " << int(widths[i].first);
        EXPECT_EQ(rgb[3 * i + 2], 0) << "blue of register " << i;
        EXPECT_EQ(pc::colour_registers()[3 * i], widths[i].first);
    }

    EXPECT_EQ(pc::timer_divisor(), 65536u) << "an unprogrammed channel 0 counts 65,536";
    pc::outportb(0x43, 0x34);
    pc::outportb(0x40, 0xA9);
    pc::outportb(0x40, 0x04);
    EXPECT_EQ(pc::timer_divisor(), 1193u);

    EXPECT_FALSE(pc::keys_waiting());
    pc::key_down(0x48, 0);
    EXPECT_TRUE(pc::keys_waiting());
    // This read takes the 0 of the up arrow and leaves its scan code for the next read.
    dos_getch();
    EXPECT_TRUE(pc::keys_waiting()) << "the scan code of the extended key is still owed";
    dos_getch();
    EXPECT_FALSE(pc::keys_waiting());

    call(0x33, 0x0007, 0, 600, 20);
    call(0x33, 0x0008, 0, 150, 10);
    const pc::mouse_limits limits = pc::mouse_range();
    EXPECT_EQ(limits.min_x, 20);
    EXPECT_EQ(limits.max_x, 600);
    EXPECT_EQ(limits.min_y, 10);
    EXPECT_EQ(limits.max_y, 150);
    // Both new ranges contain the centre, so the pointer stays where the machine's reset put it.
    EXPECT_EQ(pc::mouse_driver_x(), 320);
    EXPECT_EQ(pc::mouse_driver_y(), 100);
}

TEST_F(Machine, AHostEndsTheProgramThroughRunProgram) {
    static fake_host host;
    // A static keeps its values if the test runs again in the same process, so the counts and
    // modes are cleared here.
    host = fake_host{};
    // The program ends from inside the host's wait, below the DOS call, so control leaves through
    // run_program and the lambda's return 0 is not reached.
    host.on_wait = [] { pc::end_program(7); };
    pc::set_host(&host);
    const int status = pc::run_program([] {
        call(0x10, 0x0013);
        dos_getch(); // the host ends the program here
        return 0;
    });
    EXPECT_EQ(status, 7);
    EXPECT_EQ(host.modes, (std::vector<uint8_t>{19, 3})) << "the text mode is put back";
    EXPECT_EQ(call(0x10, 0x0F00).ax, 0x5003);

    host.modes.clear();
    EXPECT_EQ(pc::run_program([] { return 5; }), 5);
    EXPECT_TRUE(host.modes.empty()) << "a program that ends itself keeps its own screen";
    // The death test runs this call in a child process, so the exit does not take the test run
    // with it.
    EXPECT_EXIT(pc::end_program(4), ::testing::ExitedWithCode(4), "")
        << "outside run_program the process ends";
}

TEST_F(Machine, ResetReturnsToPowerOn) {
    call(0x10, 0x0013);
    pc::key_down(0x1E, 'a');
    pc::advance_ticks(5);
    pc::outportb(0x61, 3);
    pc::disable();
    // Everything above moved some part of the machine off its power-on value, including the port
    // and interrupt logs, so each check below depends on this reset.
    pc::reset();
    EXPECT_EQ(state.video_mode, 3);
    EXPECT_TRUE(state.keybuffer.empty());
    EXPECT_EQ(pc::ticks(), 0u);
    EXPECT_FALSE(pc::speaker_on());
    EXPECT_TRUE(state.interrupts_enabled);
    EXPECT_TRUE(pc::testing::port_log().empty());
    EXPECT_TRUE(pc::testing::int_log().empty());
}

} // namespace

namespace {

int words_said = 0;
int words_result = 0;
int count_words() {
    ++words_said;
    // A call from inside the words (a signal that came while they ran) returns at once.
    EXPECT_TRUE(pc::last_words_being_said());
    EXPECT_EQ(pc::say_last_words(), 0);
    return words_result;
}

} // namespace

TEST(LastWords, RunOnceAndGiveTheSameResultEachTime) {
    for (const int result : {0, 3}) {
        words_said = 0;
        words_result = result;
        pc::set_last_words(count_words);
        EXPECT_FALSE(pc::last_words_being_said());
        EXPECT_EQ(pc::say_last_words(), result);
        EXPECT_FALSE(pc::last_words_being_said());
        EXPECT_EQ(pc::say_last_words(), result);
        EXPECT_EQ(words_said, 1);
    }
    pc::set_last_words(nullptr);
    EXPECT_EQ(pc::say_last_words(), 0);
}

TEST(Document, HostsHearOfAChangeOnce) {
    pc::reset();
    EXPECT_STREQ(pc::document_name(), "");
    EXPECT_FALSE(pc::take_document_changed());
    pc::set_document("SHIP.PIC", false);
    EXPECT_TRUE(pc::take_document_changed());
    EXPECT_FALSE(pc::take_document_changed());
    pc::set_document("SHIP.PIC", false);
    EXPECT_FALSE(pc::take_document_changed());
    pc::set_document("SHIP.PIC", true);
    EXPECT_TRUE(pc::take_document_changed());
    EXPECT_STREQ(pc::document_name(), "SHIP.PIC");
    EXPECT_TRUE(pc::document_unsaved());
    pc::set_document(nullptr, false);
    EXPECT_STREQ(pc::document_name(), "");
    pc::reset();
    EXPECT_FALSE(pc::take_document_changed());
}
