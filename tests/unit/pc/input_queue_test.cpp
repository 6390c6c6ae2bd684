// The machine's input queue, fed as a host feeds it and read as the editor reads it: the
// position and the buttons in separate driver calls, each of which polls. Whatever the host
// bunched between two polls, every button change is seen, in order, where it happened.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <muralo/pc.h>

#include "pc/pc_test_access.h"

namespace {

using pc::key;

constexpr uint64_t t0 = 5'000'000'000;
constexpr uint64_t poll_us = 1000; // the host's clock between two polls

// A host that pushes what a test scheduled for a poll, then delivers, as the hosts do.
class queue_host final : public pc::host {
  public:
    void poll() override {
        ++polls;
        now += poll_us;
        auto due = arrivals.find(polls);
        if (due != arrivals.end())
            for (const auto& push : due->second)
                push(now);
        pc::deliver_input(now);
    }
    void wait_for_key() override { poll(); }
    void video_mode_changed(uint8_t) override {}

    int polls = 0;
    uint64_t now = t0;
    std::map<int, std::vector<std::function<void(uint64_t)>>> arrivals;
};

using push_fn = std::function<void(uint64_t)>;
push_fn position(int x, int y) {
    return [=](uint64_t us) { pc::push_mouse_position(us, x, y); };
}
push_fn buttons(uint8_t b) {
    return [=](uint64_t us) { pc::push_mouse_buttons(us, b); };
}
push_fn motion(int dx, int dy) {
    return [=](uint64_t us) { pc::push_mouse_motion(us, dx, dy); };
}
push_fn counts(int dx, int dy) {
    return [=](uint64_t us) { pc::push_mouse_counts(us, dx, dy); };
}
push_fn press(key k) {
    return [=](uint64_t us) { pc::push_key_down(us, k); };
}
push_fn release(key k) {
    return [=](uint64_t us) { pc::push_key_up(us, k); };
}

pc::regs mouse(uint16_t function) {
    pc::regs r;
    r.ax = function;
    pc::int86(0x33, r);
    return r;
}

// What a program sees that reads x, then y, then the buttons, each in a call of its own, as
// the editor's main loop does: each change of the buttons as "buttons@x,y" (driver units), with
// the position read in the same pass, before the buttons.
std::vector<std::string> seen_by_passes(int passes) {
    std::vector<std::string> seen;
    int last = -1;
    for (int i = 0; i < passes; ++i) {
        const int x = mouse(3).cx;
        const int y = mouse(3).dx;
        const int b = mouse(3).bx;
        if (b == last) continue;
        last = b;
        seen.push_back(std::to_string(b) + "@" + std::to_string(x) + "," + std::to_string(y));
    }
    return seen;
}

class InputQueue : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::reset();
        pc::set_host(&host);
    }
    void TearDown() override { pc::set_host(nullptr); }
    queue_host host;
};

struct sequence_case {
    const char* name;
    std::vector<push_fn> pushed; // all between the same two polls
    std::vector<std::string> seen;
};

void PrintTo(const sequence_case& c, std::ostream* os) {
    *os << c.name;
}

class EventSequence : public InputQueue, public ::testing::WithParamInterface<sequence_case> {};

// The events come in the second pass, at each of its three calls in turn: the one that reads
// x, the one that reads y, and the one that reads the buttons, where a press that brought its
// position along would otherwise be read with the position from before it.
TEST_P(EventSequence, IsSeenInOrderWhereEachChangeHappened) {
    for (int arrival = 1; arrival <= 3; ++arrival) {
        SCOPED_TRACE("the events come at the call " + std::to_string(arrival) + " of a pass");
        pc::reset();
        host = queue_host{};
        host.arrivals[3 + arrival] = GetParam().pushed;
        EXPECT_EQ(seen_by_passes(200), GetParam().seen);
        EXPECT_FALSE(pc::input_queued());
    }
}

// The driver's pointer starts at (320, 100).
INSTANTIATE_TEST_SUITE_P(
    BetweenTwoPolls, EventSequence,
    ::testing::Values(
        // A touch: no hover before the press, which comes with the position.
        sequence_case{
            "Tap", {position(40, 60), buttons(1), buttons(0)}, {"0@320,100", "1@40,60", "0@40,60"}},
        sequence_case{"ClickWhereThePointerIs",
                      {position(320, 100), buttons(1), buttons(0)},
                      {"0@320,100", "1@320,100", "0@320,100"}},
        sequence_case{"DoubleClick",
                      {buttons(1), buttons(0), buttons(1), buttons(0)},
                      {"0@320,100", "1@320,100", "0@320,100", "1@320,100", "0@320,100"}},
        sequence_case{
            "ClicksInTwoPlaces",
            {position(10, 10), buttons(1), buttons(0), position(600, 150), buttons(1), buttons(0)},
            {"0@320,100", "1@10,10", "0@10,10", "1@600,150", "0@600,150"}},
        // The release of a drag comes where the moves before it left the pointer.
        sequence_case{
            "Drag",
            {position(10, 10), buttons(1), position(30, 10), position(50, 12), buttons(0)},
            {"0@320,100", "1@10,10", "0@50,12"}},
        sequence_case{"OverlappingButtons",
                      {buttons(1), buttons(5), buttons(4), buttons(0)},
                      {"0@320,100", "1@320,100", "5@320,100", "4@320,100", "0@320,100"}},
        // Relative motion moves the pointer and must be seen before the press too.
        sequence_case{"PressAfterRelativeMotion",
                      {motion(-20, 5), buttons(2), buttons(0)},
                      {"0@320,100", "2@300,105", "0@300,105"}},
        // A position past the screen's edge stops at the edge.
        sequence_case{
            "PressPastTheEdge", {position(700, -30), buttons(1)}, {"0@320,100", "1@639,0"}}),
    [](const ::testing::TestParamInfo<sequence_case>& c) { return std::string(c.param.name); });

// A press long after the move that took the pointer there goes in at once: it has been seen.
TEST_F(InputQueue, APressLongAfterTheMoveIsNotHeldBack) {
    host.arrivals[1] = {position(40, 60)};
    host.arrivals[40] = {buttons(1)};
    for (int i = 1; i < 40; ++i)
        mouse(3);
    EXPECT_EQ(mouse(3).bx, 1) << "in the poll it came in";
}

// The counters get the device's motion: from one host position to the next as it gave them,
// past the edge too, so a pointer held beyond the edge counts nothing more; relative motion as
// counted; counts alone leave the pointer where it is.
TEST_F(InputQueue, MotionCountersGetTheDevicesMotion) {
    struct step {
        const char* what;
        push_fn push;
        int x, y;   // the driver's pointer after it
        int dx, dy; // the counters read after it
    };
    const step steps[] = {
        {"the first position, from the driver's pointer", position(300, 90), 300, 90, -20, -10},
        {"past the right edge", position(700, 90), 639, 90, 400, 0},
        {"held past the edge", position(700, 90), 639, 90, 0, 0},
        {"back from past the edge", position(600, 90), 600, 90, -100, 0},
        {"relative motion", motion(-50, 20), 550, 110, -50, 20},
        {"a position after relative motion, from the driver's", position(560, 100), 560, 100, 10,
         -10},
        {"counts alone", counts(7, -3), 560, 100, 7, -3},
    };
    for (const step& s : steps) {
        SCOPED_TRACE(s.what);
        host.arrivals[host.polls + 1] = {s.push};
        mouse(3);
        const pc::regs counted = mouse(0x0B);
        EXPECT_EQ(pc::mouse_driver_x(), s.x);
        EXPECT_EQ(pc::mouse_driver_y(), s.y);
        EXPECT_EQ(static_cast<int16_t>(counted.cx), s.dx);
        EXPECT_EQ(static_cast<int16_t>(counted.dx), s.dy);
    }
}

// The driver's limits confine the pointer the host's position sets, and relative motion.
TEST_F(InputQueue, PositionsAndMotionStayWithinTheDriversLimits) {
    pc::regs r;
    r.ax = 7, r.cx = 100, r.dx = 200;
    pc::int86(0x33, r);
    r.ax = 8, r.cx = 50, r.dx = 60;
    pc::int86(0x33, r);
    host.arrivals[host.polls + 1] = {position(10, 10)};
    mouse(3);
    EXPECT_EQ(pc::mouse_driver_x(), 100);
    EXPECT_EQ(pc::mouse_driver_y(), 50);
    host.arrivals[host.polls + 1] = {motion(500, 500)};
    mouse(3);
    EXPECT_EQ(pc::mouse_driver_x(), 200);
    EXPECT_EQ(pc::mouse_driver_y(), 60);
}

uint8_t getch() {
    pc::regs r;
    r.ax = 0x0800;
    pc::int86(0x21, r);
    return pc::lo(r.ax);
}

// Keys keep their place among the buttons' changes: a key typed after a press and before the
// release is in the buffer once the press has been seen, and not before.
TEST_F(InputQueue, KeysKeepTheirPlaceAmongButtonChanges) {
    host.arrivals[1] = {buttons(1), press(key::a), release(key::a), buttons(0)};
    for (int poll = 0; poll < pc::hold_polls; ++poll) {
        EXPECT_EQ(mouse(3).bx, 1);
        EXPECT_FALSE(pc::keys_waiting()) << "the key waits behind the press";
    }
    EXPECT_EQ(mouse(3).bx, 0) << "the release goes in after the key";
    EXPECT_EQ(getch(), 'a');
}

// A key goes down at the time it was pushed, and its typematic delay (500 ms at power-on)
// counts from then, however long it waited its turn; the key held repeats only after the
// poll's input, so a release that came in the same poll as its repeat was due stops it.
TEST_F(InputQueue, TheKeysRepeatIsTimedFromItsPressAndComesAfterThePollsInput) {
    host.arrivals[1] = {press(key::b)};
    mouse(3);
    EXPECT_EQ(pc::ms_to_next_repeat(), 500);
    host.arrivals[500] = {release(key::b)};
    for (int i = 0; i < 600; ++i)
        mouse(3);
    EXPECT_EQ(getch(), 'b');
    EXPECT_FALSE(pc::keys_waiting()) << "the release at 500 ms came before the repeat";

    // A press that waited behind a click: it went down when it was pushed.
    host.arrivals[host.polls + 1] = {buttons(1), press(key::c), buttons(0)};
    mouse(3);
    while (!pc::keys_waiting())
        mouse(3);
    EXPECT_EQ(pc::ms_to_next_repeat(), 500 - pc::hold_polls * poll_us / 1000);
}

// A host that loses its devices drops what is queued and lets go of what it had down: those
// releases will never come, and the key would go on repeating.
TEST_F(InputQueue, ClearingDropsTheQueueAndLetsGoOfTheKeys) {
    host.arrivals[1] = {press(key::left_shift), press(key::d), buttons(1), buttons(0),
                        position(10, 10)};
    mouse(3);
    ASSERT_TRUE(pc::input_queued());
    pc::clear_input();
    EXPECT_FALSE(pc::input_queued());
    EXPECT_EQ(pc::ms_to_next_repeat(), -1);
    EXPECT_EQ(pc::lo(pc::peek(0x40, 0x17)) & pc::left_shift_held, 0);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(mouse(3).bx, 0);
    EXPECT_EQ(pc::mouse_driver_x(), 320) << "the move queued behind the click was dropped";
}

} // namespace
