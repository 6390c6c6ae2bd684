// Recordings: what the machine receives from a host, written as a recording and replayed
// through the script host, gives a polling program the very same view of its machine at every
// poll; and the recording's own lines as the script reader takes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>

#include "host/script/record.h"
#include "host/script/script.h"
#include "host/script/script_host.h"
#include "pc/pc_test_access.h"
#include "support/interrupts.h"

namespace {

pc::machine_state& state = pc::testing::state();

struct text_sink final : host_script::record_sink {
    std::string text;
    void append(const char* t, std::size_t n) override { text.append(t, n); }
};

using testsupport::call;

// Everything a program can read of its machine, on one pass of its loop.
struct view {
    int key = -1;
    uint16_t buttons = 0, x = 0, y = 0, mickeys_x = 0, mickeys_y = 0, ticks = 0;
    uint8_t shift = 0, port60 = 0;
    bool operator==(const view&) const = default;
};

std::ostream& operator<<(std::ostream& out, const view& v) {
    return out << "key " << v.key << " buttons " << v.buttons << " at " << v.x << "," << v.y
               << " mickeys " << v.mickeys_x << "," << v.mickeys_y << " ticks " << v.ticks
               << " shift " << int{v.shift} << " port60 " << int{v.port60};
}

std::vector<view> seen;

// A program that reads all of it, pass after pass, until Esc or the end of its passes.
int polling_program() {
    for (int pass = 0; pass < 3000; ++pass) {
        view v;
        if (pc::lo(call(0x21, 0x0B00).ax) != 0) v.key = pc::lo(call(0x21, 0x0800).ax);
        const pc::regs m = call(0x33, 0x0003);
        v.buttons = m.bx;
        v.x = m.cx;
        v.y = m.dx;
        const pc::regs d = call(0x33, 0x000B);
        v.mickeys_x = d.cx;
        v.mickeys_y = d.dx;
        v.ticks = pc::peek(0x40, 0x6C);
        v.shift = pc::lo(call(0x16, 0x0200).ax);
        v.port60 = pc::inportb(0x60);
        seen.push_back(v);
        if (v.key == 27) return 0;
    }
    return 1;
}

// A live host with a clock of its own, 700 us a poll, that pushes what a test gives it at the
// polls it names, runs the timer and delivers the queue as the window host does.
class live_host final : public pc::host {
  public:
    std::multimap<uint64_t, std::function<void(uint64_t us)>> at;
    void poll() override { step(); }
    void wait_for_key() override {
        while (!pc::keys_waiting())
            step();
    }
    void video_mode_changed(uint8_t) override {}

  private:
    void step() {
        us_ += 700;
        // Each once, though a wait for a key calls again within the same poll.
        const auto [first, last] = at.equal_range(pc::polls());
        for (auto i = first; i != last; ++i)
            i->second(us_);
        at.erase(first, last);
        pc::run_timer(us_);
        pc::deliver_input(us_);
    }
    uint64_t us_ = 1000000;
};

std::vector<view> run_on(pc::host& h) {
    seen.clear();
    pc::set_host(&h);
    const int status = pc::run_program(polling_program);
    pc::set_host(nullptr);
    seen.push_back(view{status, 0, 0, 0, 0, 0, 0, 0, 0});
    return seen;
}

class Recording : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::set_host(nullptr);
        pc::reset();
    }
    void TearDown() override {
        pc::set_recorder(nullptr);
        pc::set_host(nullptr);
    }

    // A replay that fails is a failure of the test; its snapshots are kept in snapshot.
    std::unique_ptr<pc::host> replay_of(const std::string& text) {
        host_script::script_hooks hooks;
        hooks.failed = [](const std::string& m, int) { ADD_FAILURE() << m; };
        hooks.snapshot = [this](const std::vector<uint8_t>& screen) { snapshot = screen; };
        std::string error;
        std::unique_ptr<pc::host> replay =
            host_script::make_script_host_from_text(text, "r", &error, hooks);
        EXPECT_TRUE(replay) << error << "\n" << text;
        return replay;
    }

    // Runs the program on the live host while recording, then on the replay of the recording,
    // and checks that every pass saw the same.
    void expect_same_replay(live_host& live, bool ends_with_esc = true) {
        text_sink sink;
        host_script::recording rec(sink, {});
        pc::set_recorder(&rec);
        const std::vector<view> was = run_on(live);
        pc::set_recorder(nullptr);
        recorded = sink.text;
        if (ends_with_esc) {
            ASSERT_EQ(was[was.size() - 2].key, 27) << recorded;
        }

        pc::reset();
        std::unique_ptr<pc::host> replay = replay_of(recorded);
        ASSERT_TRUE(replay);
        const std::vector<view> again = run_on(*replay);
        ASSERT_EQ(again.size(), was.size()) << recorded;
        for (size_t i = 0; i < was.size(); ++i)
            ASSERT_EQ(again[i], was[i]) << "pass " << i << "\n" << recorded;
    }

    std::string recorded;
    std::vector<uint8_t> snapshot;
};

// The window host's kind of input: a pointer that goes past the screen's edge, clicks, a key
// typed with the layout's character and Shift, a key held until it repeats, the lock keys, and
// everything let go when the window closes; the ticks from the host's clock.
TEST_F(Recording, ReplaysWhatAWindowGaveAtEveryPoll) {
    live_host live;
    live.at.insert({5, [](uint64_t us) { pc::push_mouse_position(us, 100, 50); }});
    live.at.insert({9, [](uint64_t us) {
                        pc::push_mouse_position(us, 700, -4);
                        pc::push_mouse_buttons(us, 1);
                        pc::push_mouse_buttons(us, 0);
                        pc::push_mouse_motion(us, -30, 12);
                    }});
    live.at.insert({40, [](uint64_t us) {
                        pc::push_key_down(us, pc::key::left_shift);
                        pc::push_key_down(us, pc::key::e, 0xE9);
                        pc::push_key_up(us, pc::key::e);
                        pc::push_key_up(us, pc::key::left_shift);
                        pc::push_locks(us, pc::caps_lock_on);
                        pc::push_key_down(us, pc::key::q);
                    }});
    // Held for 1.4 s: the machine's repeats come after 500 ms, at 10.9 a second.
    live.at.insert({2040, [](uint64_t us) { pc::push_key_up(us, pc::key::q); }});
    live.at.insert({2100, [](uint64_t us) {
                        pc::push_key_down(us, pc::key::right);
                        pc::push_mouse_buttons(us, 2);
                    }});
    live.at.insert({2200, [](uint64_t) { pc::clear_input(); }});
    live.at.insert({2300, [](uint64_t us) { pc::push_key_down(us, pc::key::esc); }});
    expect_same_replay(live);
    EXPECT_NE(recorded.find("repeat\n"), std::string::npos);
    EXPECT_NE(recorded.find("key-down e 233\n"), std::string::npos);
    EXPECT_NE(recorded.find("tick 1\n"), std::string::npos);
}

// The script host's kind: keystrokes given as their BIOS words, a key held, motion counts.
TEST_F(Recording, ReplaysAScriptsKeystrokesAndMotion) {
    live_host live;
    live.at.insert({3, [](uint64_t us) {
                        pc::push_key_down(us, 0x1E, 'a');
                        pc::push_key_up(us, 0x1E);
                        pc::push_mouse_counts(us, 5, -7);
                    }});
    live.at.insert({10, [](uint64_t us) { pc::push_key_down(us, 0x48, 0); }});
    live.at.insert({1500, [](uint64_t us) {
                        pc::push_key_up(us, 0x48);
                        pc::push_key_down(us, 0x01, 27);
                    }});
    expect_same_replay(live);
    EXPECT_NE(recorded.find("word-down 72 0\n"), std::string::npos);
}

// A host that ends the program (a second request to close the window) ends its replay there.
TEST_F(Recording, ReplaysTheHostEndingTheProgram) {
    live_host live;
    live.at.insert({7, [](uint64_t) { pc::end_program(5); }});
    expect_same_replay(live, false);
    EXPECT_EQ(seen.back().key, 5) << "the status the host gave";
    EXPECT_NE(recorded.find("end 5\n"), std::string::npos);

    // A recording that ends the program twice ends it once: the second comes while the
    // program is put back in text mode, and is no more.
    std::unique_ptr<pc::host> replay = replay_of("recording 1\nat 7 0\nend 5\nend 6\n");
    ASSERT_TRUE(replay);
    EXPECT_EQ(run_on(*replay).back().key, 5);
}

// A recording killed part way replays to its last input, and ends the program there.
TEST_F(Recording, AShortRecordingEndsTheProgramWhereItEnds) {
    std::unique_ptr<pc::host> replay =
        replay_of("recording 1\nat 4 0\npointer 64 30\nat 9 2\nbuttons 1\n");
    ASSERT_TRUE(replay);
    const std::vector<view> got = run_on(*replay);
    EXPECT_EQ(got.back().key, 0) << "ended with status 0, not by the program's passes";
    EXPECT_EQ(got[got.size() - 2].buttons, 1);
    EXPECT_EQ(got[got.size() - 2].x, 64);
    EXPECT_FALSE(snapshot.empty()) << "the end is kept as a snapshot";
}

TEST_F(Recording, ExpectScreenNamesTheFirstScreenThatDiffers) {
    const uint32_t black = host_script::screen_crc();
    std::ostringstream text;
    text << "recording 1\nat 2 0\nexpect-screen " << std::hex << black << "\nat 6 0\n"
         << "expect-screen " << std::hex << black << "\n";
    std::string failure;
    host_script::script_hooks hooks;
    hooks.failed = [&](const std::string& m, int status) {
        failure = m;
        EXPECT_EQ(status, 3);
        throw 0;
    };
    std::string error;
    std::unique_ptr<pc::host> replay =
        host_script::make_script_host_from_text(text.str(), "r", &error, hooks);
    ASSERT_TRUE(replay) << error;
    pc::set_host(replay.get());
    try {
        for (int i = 0; i < 10; ++i) {
            call(0x33, 0x0003);
            if (i == 3) pc::linear(0xA000, 0)[5] = 1;
        }
    } catch (int) {
    }
    EXPECT_EQ(failure.rfind("muralo: script r:5: the screen is not the one expected (CRC ", 0), 0u)
        << failure;
}

TEST(RecordingParse, StepsTakeThePollAndTimeOfTheirAt) {
    host_script::script s;
    std::string error;
    ASSERT_TRUE(host_script::parse_script("# made by hand\nrecording 1 classic\ntick 2\nat 3 10\n"
                                          "pointer -5 700\nkey-down kp-enter\nat 3 11\n"
                                          "key-down a 97\nword-down 28 13\nat 90 500\nrepeat\n"
                                          "locks 64\nend 0\nat end\ndump x.bin\n",
                                          "r", &s, &error))
        << error;
    EXPECT_TRUE(s.recording);
    EXPECT_TRUE(s.header.classic);
    using kind = pc::device_input::kind;
    struct row {
        uint64_t poll, ms;
        kind what;
    };
    const row rows[] = {{0, 0, kind::ticks},     {3, 10, kind::pointer}, {3, 10, kind::key_down},
                        {3, 11, kind::key_down}, {3, 11, kind::word_down}, {90, 500, kind::repeat},
                        {90, 500, kind::locks},  {90, 500, kind::end}};
    ASSERT_EQ(s.steps.size(), std::size(rows) + 1);
    for (size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(s.steps[i].poll, rows[i].poll) << i;
        EXPECT_EQ(s.steps[i].ms, rows[i].ms) << i;
        EXPECT_EQ(s.steps[i].input.what, rows[i].what) << i;
    }
    EXPECT_EQ(s.steps[0].input.count, 2u);
    EXPECT_EQ(s.steps[1].input.x, -5);
    EXPECT_EQ(s.steps[2].input.k, pc::key::keypad_enter);
    EXPECT_FALSE(s.steps[2].input.has_character);
    EXPECT_EQ(s.steps[3].input.character, 97);
    EXPECT_EQ(s.steps[8].kind, host_script::step_kind::dump);
    EXPECT_EQ(s.steps[8].poll, host_script::at_the_end);
}

TEST(RecordingParse, TheHeaderSaysHowTheProgramRan) {
    const struct {
        const char* line;
        bool classic;
        const char* picture;
    } rows[] = {
        {"recording 1", false, ""},
        {"recording 1 classic", true, ""},
        {"recording 1 open /art/a ship.png", false, "/art/a ship.png"},
        {"recording 1 classic open x.pic", true, "x.pic"},
    };
    for (const auto& r : rows) {
        host_script::recording_header h;
        std::string error;
        ASSERT_TRUE(host_script::parse_header_line(r.line, &h, &error)) << r.line << ": " << error;
        EXPECT_EQ(h.classic, r.classic) << r.line;
        EXPECT_EQ(h.picture, r.picture) << r.line;
        EXPECT_EQ(host_script::header_line(h), r.line);
    }
}

// Words are parted by any run of the C locale's blanks, lines by LF alone (a CR before it is
// dropped); `open` takes the rest of its line, blanks and all, after the one space.
TEST(RecordingParse, WordsArePartedByAnyBlank) {
    host_script::script s;
    std::string error;
    ASSERT_TRUE(host_script::parse_script("recording\t1  classic open  a\tb \r\n"
                                          "\f\v\r\n   \n"
                                          "at\t3 \v7\r\npointer 12\f\f3\n",
                                          "r", &s, &error))
        << error;
    EXPECT_TRUE(s.header.classic);
    EXPECT_EQ(s.header.picture, " a\tb ");
    ASSERT_EQ(s.steps.size(), 1u);
    EXPECT_EQ(s.steps[0].line, 5);
    EXPECT_EQ(s.steps[0].poll, 3u);
    EXPECT_EQ(s.steps[0].ms, 7u);
    EXPECT_EQ(s.steps[0].input.y, 3);
}

TEST(RecordingParse, TheFirstResumeBeforeAnyAtIsTheStart) {
    const std::vector<uint8_t> kept = {7, 0, 0, 9, 1};
    const std::string text = "recording 1\n" + host_script::state_lines(kept, 40, 900) +
                             "at 41 901\nbuttons 1\n" + host_script::state_lines({1}, 50, 950) +
                             "at 51 951\nbuttons 0\n";
    host_script::script s;
    std::string error;
    ASSERT_TRUE(host_script::parse_script(text, "r", &s, &error)) << error;
    ASSERT_TRUE(s.resume.given);
    EXPECT_EQ(s.resume.poll, 40u);
    EXPECT_EQ(s.resume.ms, 900u);
    EXPECT_EQ(s.resume.bytes, kept) << "the later state is a segment's start, not the replay's";
    EXPECT_EQ(s.steps.size(), 2u);
}

TEST(RecordingParse, ALastLineCutShortIsLeftOut) {
    host_script::script s;
    std::string error;
    ASSERT_TRUE(host_script::parse_script("recording 1\nat 3 0\npointer 12 3\npointer 4", "r", &s,
                                          &error));
    ASSERT_EQ(s.steps.size(), 1u);
    EXPECT_EQ(s.steps[0].input.x, 12);
    host_script::script plain;
    ASSERT_TRUE(host_script::parse_script("move 1 2\nmove 3 4", "s", &plain, &error));
    EXPECT_EQ(plain.steps.size(), 2u) << "a script's last line stands";
}

TEST(RecordingParse, BadLinesAreNamed) {
    const struct {
        const char* text;
        const char* error;
    } rows[] = {
        {"pointer 1 2", "s:1: 'pointer' is for recordings"},
        {"at 5 0", "s:1: 'at' is for recordings"},
        {"move 1 2\nrecording 1", "s:2: 'recording' must be the first command"},
        {"recording 2", "s:1: a recording of version 2, newer than this muralo reads"},
        {"recording 1 fast", "s:1: unknown recording option 'fast'"},
        {"recording 1 open", "s:1: 'open' wants the picture's path"},
        {"recording x", "s:1: bad version 'x'"},
        {"recording 1\nmove 1 2", "s:2: 'move' is not for recordings"},
        {"recording 1\nkey a", "s:2: 'key' is not for recordings"},
        {"recording 1\nat 5 9\nat 4 10", "s:3: 'at' goes back from poll 5 at 9 ms"},
        {"recording 1\nat 5 9\nat 6 8", "s:3: 'at' goes back"},
        {"recording 1\nat end\nat 6 8", "s:3: 'at' after 'at end'"},
        {"recording 1\nat -1 0", "s:2: bad poll '-1'"},
        {"recording 1\nat 1 1234567890123456789", "s:2: bad time"},
        {"recording 1\npointer 1 40000", "s:2: bad y"},
        {"recording 1\nbuttons 256", "s:2: bad bits"},
        {"recording 1\nkey-down shift", "s:2: unknown key 'shift'"},
        {"recording 1\nkey-down a 300", "s:2: bad character code"},
        {"recording 1\nkey-up a 97", "s:2: too many arguments to 'key-up'"},
        {"recording 1\nword-down 30", "s:2: 'word-down' wants more arguments"},
        {"recording 1\nrepeat 2", "s:2: too many arguments to 'repeat'"},
        {"recording 1\nend", "s:2: 'end' wants more arguments"},
        {"expect-screen 12345678x", "s:1: bad CRC '12345678x'"},
        {"recording 1\nstate 00", "s:2: 'state' without 'resume' before it"},
        {"recording 1\nresume 5 0 4\nstate 0g", "s:3: bad state '0g'"},
        {"recording 1\nresume 5 0 4\nstate 00ff\nat 6 0", "s:2: the state of 'resume' does not inflate"},
        {"resume 5 0 4", "s:1: 'resume' is for recordings"},
    };
    for (const auto& r : rows) {
        host_script::script s;
        std::string error;
        EXPECT_FALSE(host_script::parse_script(std::string(r.text) + "\n", "s", &s, &error))
            << r.text;
        EXPECT_EQ(error.rfind(r.error, 0), 0u) << r.text << " gave: " << error;
    }
}

TEST(RecordingKeys, EveryKeyHasAPlaceNameThatReadsBack) {
    for (int k = 1; k < static_cast<int>(pc::key::count); ++k) {
        const auto key = static_cast<pc::key>(k);
        pc::key back = pc::key::none;
        ASSERT_TRUE(host_script::key_at_place(host_script::place_name(key), &back)) << k;
        EXPECT_EQ(back, key) << host_script::place_name(key);
    }
}

} // namespace
