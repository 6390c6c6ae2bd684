// The script host: its format, its key table, its pacing against a small polling program, its
// failures, and the files it writes.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <tuple>

#include "host/script/script_host.h"
#include "pc/pc_test_access.h"
#include "support/interrupts.h"
#include "support/session.h"

namespace {

// A reference to the machine's live state, not a copy: tests read results from it and set it up by
// writing to it.
pc::machine_state& state = pc::testing::state();

// Thrown by the failure handler that SetUp installs, so a failing script unwinds out of the
// program's own interrupt call and into the test, with the message and exit status to check.
struct script_failed {
    std::string message;
    int status;
};

class ScriptHost : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::set_host(nullptr);
        pc::reset();
    }
    void TearDown() override { pc::set_host(nullptr); }

    // The host fails by throwing, and keeps its snapshots for testsupport::state_copy.
    void start(const std::string& text) {
        host_script::script_hooks hooks = testsupport::keeping_snapshots(
            [](const std::string& m, int status) { throw script_failed{m, status}; });
        hooks.snapshot = [this, keep = hooks.snapshot](const std::vector<uint8_t>& screen) {
            ++snapshots_;
            keep(screen);
        };
        std::string error;
        host_ = host_script::make_script_host_from_text(text, "t.script", &error, hooks);
        ASSERT_TRUE(host_) << error;
        pc::set_host(host_.get());
    }

    std::unique_ptr<pc::host> host_;
    int snapshots_ = 0;
};

using testsupport::call;

// What a polling program sees on one pass of its loop.
struct pass {
    // Kept apart from key because 0 is a real value: it is the first of the two characters an
    // arrow key delivers.
    bool has_key;
    uint8_t key;
    // As the mouse driver reports them: x runs over 640 columns, so pixel 10 is seen as 20, while
    // y is in screen lines.
    uint16_t buttons, x, y;
};

// A main loop in miniature: each pass reads a waiting key and the mouse status, until Esc.
std::vector<pass> run_polling_program(long max_passes = 1000000) {
    std::vector<pass> seen;
    // The limit keeps a script that never delivers Esc from hanging the test.
    for (long i = 0; i < max_passes; ++i) {
        pass p{};
        // Function 0Bh answers at once whether a key waits. Function 08h would block without one,
        // so it is called only after a yes.
        p.has_key = pc::lo(call(0x21, 0x0B00).ax) != 0;
        if (p.has_key) p.key = pc::lo(call(0x21, 0x0800).ax);
        pc::regs m = call(0x33, 0x0003);
        p.buttons = m.bx;
        p.x = m.cx;
        p.y = m.dx;
        seen.push_back(p);
        // key stays 0 on a pass without a key, so only an Esc that was really read ends the loop.
        // The mouse is still recorded for that pass.
        if (p.key == 27) break;
    }
    return seen;
}

// Passes without a key are skipped but a character 0 is kept, so the result can hold zero bytes
// and must be compared as a std::string.
std::string keys_of(const std::vector<pass>& seen) {
    std::string keys;
    for (const pass& p : seen)
        if (p.has_key) keys.push_back(static_cast<char>(p.key));
    return keys;
}

TEST(ScriptKeys, NamesGiveScanAndCharacterCodes) {
    struct row {
        const char* name;
        uint8_t scan, ascii;
    };
    // Shifted pairs share a scan code, as 1 and ! do. A name of two or more digits is a character
    // code: 65 is A with its key's scan code, 200 has no key and gets scan 0, and 00 is character
    // 0 while 0 is the digit key.
    const row rows[] = {
        {"enter", 0x1C, 13}, {"esc", 0x01, 27}, {"tab", 0x0F, 9},  {"backspace", 0x0E, 8},
        {"space", 0x39, 32}, {"up", 72, 0},     {"down", 80, 0},   {"left", 75, 0},
        {"right", 77, 0},    {"home", 71, 0},   {"end", 79, 0},    {"insert", 82, 0},
        {"delete", 83, 0},   {"pgup", 73, 0},   {"pgdn", 81, 0},   {"f1", 0x3B, 0},
        {"f10", 0x44, 0},    {"a", 0x1E, 'a'},  {"A", 0x1E, 'A'},  {"z", 0x2C, 'z'},
        {"1", 0x02, '1'},    {"0", 0x0B, '0'},  {"!", 0x02, '!'},  {"=", 0x0D, '='},
        {"p", 0x19, 'p'},    {"l", 0x26, 'l'},  {"~", 0x29, '~'},  {"\\", 0x2B, '\\'},
        {"/", 0x35, '/'},    {"?", 0x35, '?'},  {"65", 0x1E, 'A'}, {"13", 0x1C, 13},
        {"200", 0, 200},     {"00", 0, 0},
    };
    for (const row& r : rows) {
        host_script::key_stroke k{};
        ASSERT_TRUE(host_script::key_from_name(r.name, &k)) << r.name;
        EXPECT_EQ(k.scan, r.scan) << r.name;
        EXPECT_EQ(k.ascii, r.ascii) << r.name;
    }
    // Names are case-sensitive, function keys stop at f10 and codes at 255; a bare control
    // character is not a name either.
    for (const char* bad : {"", "f11", "256", "1000", "Enter", "ab", "\x01"}) {
        host_script::key_stroke k{};
        EXPECT_FALSE(host_script::key_from_name(bad, &k)) << bad;
    }
}

TEST(ScriptParse, BadLinesAreNamedWithTheirNumber) {
    struct row {
        const char* text;
        const char* error;
    };
    const row rows[] = {
        {"move 320 0", "s:1: bad x '320' (0 to 319)"},
        {"# header\n\n  move 0 200", "s:3: bad y '200' (0 to 199)"},
        {"move 1", "s:1: 'move' wants more arguments"},
        {"move 1 2 3", "s:1: too many arguments to 'move'"},
        {"move 1x 2", "s:1: bad x '1x'"},
        {"click 1 2 sideways", "s:1: unknown button 'sideways'"},
        {"down\nup\ndown thumb", "s:3: unknown button 'thumb'"},
        {"key", "s:1: 'key' wants more arguments"},
        {"key shift", "s:1: unknown key 'shift'"},
        {"hold a", "s:1: 'hold' wants more arguments"},
        {"hold shift 10", "s:1: unknown key 'shift'"},
        {"hold a 60001", "s:1: bad milliseconds '60001' (0 to 60000)"},
        {"type", "s:1: 'type' wants text"},
        {"type caf\xc3\xa9", "s:1: cannot type"},
        {"tick -1", "s:1: bad count '-1'"},
        {"motion 40000 0", "s:1: bad dx"},
        {"expect-pixel 1 2", "s:1: 'expect-pixel' wants more arguments"},
        {"expect-pixel 1 2 256", "s:1: bad colour"},
        {"dump", "s:1: 'dump' wants more arguments"},
        {"snapshot now", "s:1: too many arguments"},
        {"wait", "s:1: 'wait' wants more arguments"},
        {"press a", "s:1: unknown command 'press'"},
    };
    for (const row& r : rows) {
        std::string error;
        EXPECT_FALSE(host_script::make_script_host_from_text(r.text, "s", &error)) << r.text;
        // rfind from position 0 can match only at the start, so the table may give just the
        // beginning of a message.
        EXPECT_EQ(error.rfind(r.error, 0), 0u) << r.text << " gave: " << error;
    }

    std::string error;
    // Mixes CRLF and LF endings, leaves out optional arguments such as the button of up and the
    // count of tick, and uses the largest coordinates, 319 and 199.
    EXPECT_TRUE(host_script::make_script_host_from_text(
        "# all commands\r\nmove 0 0\r\nmotion -5 7\nclick 319 199 right\ndown middle\nup\n"
        "key f1\nhold up 700\ntype Hello, world!\ntick\ntick 100\nwait 10\nsnapshot\ndump a.bin\n"
        "screenshot a.png\nexpect-pixel 0 0 0\n   # indented comment\n",
        "s", &error))
        << error;
}

// Only a regular file of at most 8 MiB is read: a folder would run as an empty script, a pipe
// without a writer would block for ever and /dev/zero would fill memory.
TEST_F(ScriptHost, ScriptsThatAreNoBoundedRegularFileAreRefused) {
    const std::string dir = testsupport::temp_dir();
    ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
    const std::string big = dir + "/big.txt";
    std::FILE* f = std::fopen(big.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // Extends the file to 8,388,609 bytes, one over the limit, without writing any data.
    ASSERT_EQ(ftruncate(fileno(f), (8 << 20) + 1), 0);
    std::fclose(f);
    const struct {
        std::string path, reason;
    } rows[] = {{"/nonexistent/script.txt", "cannot read it: No such file or directory"},
                {dir, "not a regular file"},
                {dir + "/fifo", "not a regular file"},
                {"/dev/zero", "not a regular file"},
                {big, "larger than the 8 MiB a script may hold"}};
    for (const auto& r : rows) {
        std::string error;
        EXPECT_FALSE(host_script::make_script_host(r.path, &error)) << r.path;
        EXPECT_EQ(error, "script " + r.path + ": " + r.reason);
    }
    // Exactly 8 MiB of blank lines is a script.
    std::ofstream(big, std::ios::binary | std::ios::trunc) << std::string(8 << 20, '\n');
    // The stream above was a temporary, so the file is already flushed and closed when it is read
    // here.
    std::string error;
    EXPECT_TRUE(host_script::make_script_host(big, &error)) << error;
}

TEST_F(ScriptHost, KeysArriveOneAtATimeAndTheScriptEndsWithEsc) {
    start("key a\ntype Hi !\nkey enter\nkey up\n");
    size_t most_waiting = 0;
    std::vector<pass> seen;
    for (int i = 0; i < 100000 && (seen.empty() || seen.back().key != 27); ++i) {
        most_waiting = std::max(most_waiting, state.keybuffer.size());
        auto one = run_polling_program(1);
        seen.push_back(one[0]);
    }
    EXPECT_EQ(keys_of(seen), std::string("aHi !\r") + '\0' + "H\x1b");
    EXPECT_EQ(most_waiting, 1u) << "a key goes in only when the one before was read";
    EXPECT_EQ(snapshots_, 1) << "the end takes a snapshot";
}

TEST_F(ScriptHost, LinesWaitForTheProgramToPoll) {
    start("move 10 20\ndown\nup\nclick 30 40 right\nmotion 7 -9\n");
    std::vector<pass> seen = run_polling_program();
    ASSERT_EQ(keys_of(seen), "\x1b");

    // The passes between changes: the press is seen, then the release, each for a few polls.
    struct change {
        uint16_t buttons, x, y;
    };
    std::vector<change> changes;
    std::vector<int> lengths;
    for (const pass& p : seen) {
        // A new run starts whenever the buttons or position differ from the last one; lengths
        // counts the passes of the run at the same index.
        if (changes.empty() || changes.back().buttons != p.buttons || changes.back().x != p.x ||
            changes.back().y != p.y) {
            changes.push_back({p.buttons, p.x, p.y});
            lengths.push_back(0);
        }
        ++lengths.back();
    }
    using triple = std::tuple<int, int, int>;
    // The pointer starts at the middle of the 640 x 200 range. The click moves first, then presses
    // button value 2 and releases it. The motion line adds no entry, as it changes the counters
    // but not the position.
    const std::vector<triple> expected = {
        {0, 320, 100}, {0, 20, 20}, {1, 20, 20}, {0, 20, 20}, {0, 60, 40}, {2, 60, 40}, {0, 60, 40},
    };
    ASSERT_EQ(changes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(triple(changes[i].buttons, changes[i].x, changes[i].y), expected[i])
            << "change " << i;
        // The first and last runs are left out, since they are bounded by the start and end of the
        // program and not by two script lines.
        if (i > 0 && i + 1 < expected.size()) {
            EXPECT_GE(lengths[i], 2) << "change " << i << " seen on at least two passes";
        }
    }
    // The moves counted in the motion counters: (320,100) to (20,20) to (60,40), then 7, -9.
    pc::regs r = call(0x33, 0x000B);
    // The counters are signed 16-bit numbers in unsigned registers: the sum is -253, which CX
    // holds as 65,283.
    EXPECT_EQ(static_cast<int16_t>(r.cx), -300 + 40 + 7);
    EXPECT_EQ(static_cast<int16_t>(r.dx), -80 + 20 - 9);
}

TEST_F(ScriptHost, PointerMovesKeepToTheDriverLimits) {
    start("move 319 199\nsnapshot\n");
    call(0x33, 0x0000);
    pc::regs r;
    r.ax = 7, r.cx = 0, r.dx = 100;
    pc::int86(0x33, r);
    run_polling_program();
    // This is the state as it was when the script's snapshot line ran.
    const pc::machine_state& then = testsupport::state_copy();
    EXPECT_EQ(then.mouse.x, 100);
    EXPECT_EQ(then.mouse.y, 199);
}

TEST_F(ScriptHost, TicksMoveOnlyWhenTheScriptSays) {
    start("tick\ntick 3\n");
    std::vector<uint16_t> counts;
    // Each read of the BIOS tick count is itself a poll that lets the script move on; the two
    // lines add 1 and 3, which makes 4.
    for (int i = 0; i < 2000; ++i)
        counts.push_back(pc::peek(0x40, 0x6C));
    EXPECT_EQ(counts.back(), 4);
    // Had both lines run on one read, the count would have jumped by 4.
    for (size_t i = 1; i < counts.size(); ++i)
        EXPECT_LE(counts[i] - counts[i - 1], 3) << "one line per step";
    // Further reads after the script's end leave the count alone, so real time does not move it.
    for (int i = 0; i < 1000; ++i)
        pc::peek(0x40, 0x6C);
    EXPECT_EQ(pc::ticks(), 4u);
}

TEST_F(ScriptHost, AProgramWaitingForAKeyGetsTheLinesBeforeIt) {
    start("move 5 6\ntick 2\nkey x\nkey y\n");
    // No key waits, so this blocking read makes the host run the move and tick lines on the way to
    // x, without any polls in between.
    EXPECT_EQ(pc::lo(call(0x21, 0x0800).ax), 'x');
    EXPECT_EQ(state.mouse.x, 10);
    EXPECT_EQ(state.mouse.y, 6);
    EXPECT_EQ(pc::ticks(), 2u);
    EXPECT_TRUE(state.keybuffer.empty()) << "y waits for the program to poll";
    EXPECT_EQ(pc::lo(call(0x21, 0x0800).ax), 'y');
    // With no lines left, the script's closing Esc answers the read.
    EXPECT_EQ(pc::lo(call(0x21, 0x0800).ax), 27);
}

TEST_F(ScriptHost, AProgramThatWaitsForeverFailsNamingTheLastLine) {
    start("# two keys\nkey a\n\nkey b\n# done\n");
    try {
        for (int i = 0; i < 4; ++i)
            call(0x21, 0x0800);
        FAIL() << "the fourth key never comes";
    } catch (const script_failed& f) {
        EXPECT_EQ(f.message,
                  "muralo: script t.script: the program is still waiting after line 4 (its last "
                  "line)");
        EXPECT_EQ(f.status, 3);
    }
}

TEST_F(ScriptHost, AProgramThatNeverReadsKeysIsLeftBehindAndThenStopped) {
    start("key a\nkey b\n");
    // Declared outside the try so that the count survives the exception, which is the loop's only
    // way out.
    long polls = 0;
    try {
        for (;; ++polls)
            call(0x33, 0x0003);
    } catch (const script_failed& f) {
        EXPECT_EQ(f.status, 3);
        EXPECT_NE(f.message.find("still waiting after line 2"), std::string::npos) << f.message;
    }
    // b after 200,000 unanswered polls, Esc after as many again, then 2,000,000 more.
    EXPECT_EQ(state.keybuffer.size(), 3u);
    // 200,000 twice and 2,000,000 make 2,400,000; the upper bound leaves under 1,000 polls for the
    // pacing around the keys.
    EXPECT_GT(polls, 2400000);
    EXPECT_LT(polls, 2401000);
}

TEST_F(ScriptHost, ExpectPixelFailsWithTheLineNumber) {
    start("expect-pixel 3 2 0\n\nexpect-pixel 3 2 5\n");
    // Pixel (3, 2) is byte 2 * 320 + 3 = 643 of the screen. The first line's mismatch ends the
    // script, so the second expectation is not reached.
    pc::linear(0xA000, 0)[2 * 320 + 3] = 7;
    try {
        run_polling_program();
        FAIL() << "the pixel is 7";
    } catch (const script_failed& f) {
        EXPECT_EQ(f.message, "muralo: script t.script:1: pixel (3, 2) is 7, expected 0");
        EXPECT_EQ(f.status, 3);
    }

    // The machine is not reset between the two scripts, so the 7 is still on the screen. (319,
    // 199) is the last pixel.
    start("expect-pixel 3 2 7\nexpect-pixel 319 199 0\n");
    EXPECT_NO_THROW(run_polling_program());
}

TEST_F(ScriptHost, WaitHoldsTheNextLineBack) {
    start("tick\nwait 5000\ntick\n");
    int polls_at_one = -1, polls_at_two = -1;
    // Ends early once the second tick is seen. If it never comes, polls_at_two stays -1 and the
    // difference below is negative, so the test fails instead of hanging.
    for (int i = 0; i < 20000 && polls_at_two < 0; ++i) {
        uint32_t t = pc::peek(0x40, 0x6C);
        if (t == 1 && polls_at_one < 0) polls_at_one = i;
        if (t == 2) polls_at_two = i;
    }
    EXPECT_GE(polls_at_two - polls_at_one, 5000);
}

// Decodes a PNG to 8-bit RGB with libpng's own simplified reader.
std::vector<uint8_t> read_rgb_png(const std::vector<uint8_t>& png, uint32_t* width,
                                  uint32_t* height) {
    png_image image{};
    // libpng requires a zeroed image with its version set before reading begins.
    image.version = PNG_IMAGE_VERSION;
    std::vector<uint8_t> rgb;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return rgb;
    // Must be set before PNG_IMAGE_SIZE, which works out the buffer from the format: three bytes a
    // pixel here.
    image.format = PNG_FORMAT_RGB;
    rgb.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows packed without gaps. A failed read gives an empty vector, which
    // cannot equal the expected pixels.
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) rgb.clear();
    *width = image.width;
    *height = image.height;
    return rgb;
}

TEST_F(ScriptHost, DumpAndScreenshotWriteTheScreen) {
    std::string dir = testsupport::temp_dir();
    start("dump " + dir + "/screen.bin\nscreenshot " + dir + "/screen.png\n");
    // Sets the 320 x 200 mode with 256 colours before anything is drawn, as a mode change normally
    // clears the screen and reloads the palette.
    call(0x10, 0x0013);
    uint8_t* fb = pc::linear(0xA000, 0);
    // Column XOR row, cut to a byte: column 300, row 5 gives 297 and so 41. Neighbouring rows
    // differ, so a shifted row shows.
    for (uint32_t i = 0; i < pc::framebuffer_size; ++i)
        fb[i] = static_cast<uint8_t>((i % 320) ^ (i / 320));
    // Three different values, so swapped channels would show: in the PNG they become 255, 4 and
    // 130.
    state.dac[255][0] = 63;
    state.dac[255][1] = 1;
    state.dac[255][2] = 32;
    run_polling_program();

    std::vector<uint8_t> dump = testsupport::read_file(dir + "/screen.bin");
    std::vector<uint8_t> expected(fb, fb + pc::framebuffer_size);
    // The dump is the 64,000 screen bytes followed by the palette as the hardware holds it, 256 x
    // 3 six-bit values, not widened.
    expected.insert(expected.end(), &state.dac[0][0], &state.dac[0][0] + 768);
    EXPECT_EQ(dump, expected);

    uint32_t w = 0, h = 0;
    std::vector<uint8_t> rgb = read_rgb_png(testsupport::read_file(dir + "/screen.png"), &w, &h);
    EXPECT_EQ(w, 320u);
    EXPECT_EQ(h, 200u);
    std::vector<uint8_t> expected_rgb;
    for (uint32_t i = 0; i < pc::framebuffer_size; ++i)
        for (int c = 0; c < 3; ++c) {
            uint8_t v = state.dac[fb[i]][c];
            expected_rgb.push_back(static_cast<uint8_t>(v << 2 | v >> 4));
        }
    EXPECT_EQ(rgb, expected_rgb);
}

TEST_F(ScriptHost, UnwritableFilesFailTheScript) {
    start("\ndump /nonexistent/dir/screen.bin\n");
    try {
        run_polling_program();
        FAIL() << "the dump cannot be written";
    } catch (const script_failed& f) {
        EXPECT_EQ(f.message, "muralo: script t.script:2: cannot write /nonexistent/dir/screen.bin");
    }
}

} // namespace
