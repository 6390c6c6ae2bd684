// The window host's mouse input without a window: button events that come in one read of the
// display (a click quicker than the program's polls) reach a program that polls the buttons
// one change at a time, in order, each where it happened, and the position read before the
// buttons in a pass is never older than the press.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <muralo/input.h>
#include <muralo/pc.h>

#include "host/sdl/sdl_internal.h"

namespace {

// Hands queued input to the machine at each of the program's driver calls, as the window
// host's poll does; there is no display to read. Events given to arrive_at come in one read
// of the display at that poll.
class input_only_host final : public pc::host {
  public:
    void poll() override {
        if (++polls == arrival)
            for (const SDL_Event& ev : arriving)
                host_sdl::handle_event(ev);
        host_sdl::deliver_input();
    }
    void wait_for_key() override { poll(); }
    void video_mode_changed(uint8_t) override {}
    // poll_number counts from now: 1 is the next driver call.
    void arrive_at(int poll_number, std::vector<SDL_Event> events) {
        arrival = polls + poll_number;
        arriving = std::move(events);
    }

  private:
    int polls = 0;
    int arrival = -1;
    std::vector<SDL_Event> arriving;
};

struct event {
    bool down;
    uint8_t button; // SDL_BUTTON_LEFT, ...
    int x, y;       // window pixels; without a window the picture is 320 x 200 at scale 1
};

SDL_Event button_event(const event& e) {
    SDL_Event ev{};
    ev.type = e.down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    ev.button.button = e.button;
    ev.button.state = e.down ? SDL_PRESSED : SDL_RELEASED;
    ev.button.x = e.x;
    ev.button.y = e.y;
    return ev;
}

// What a program polling buttonpressed() and the position sees, each change once:
// "buttons@x,y".
std::vector<std::string> seen_by_polling(int polls) {
    std::vector<std::string> seen;
    for (int i = 0; i < polls; ++i) {
        const int b = muralo::buttonpressed();
        int16_t x = 0, y = 0;
        muralo::readmousepos(&x, &y);
        std::string now = std::to_string(b) + "@" + std::to_string(x) + "," + std::to_string(y);
        if (seen.empty() || seen.back() != now) seen.push_back(now);
    }
    return seen;
}

struct order_case {
    const char* name;
    std::vector<event> events; // all taken in one pump
    std::vector<std::string> seen;
};

void PrintTo(const order_case& c, std::ostream* os) {
    *os << c.name;
}

class WindowHostInput : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::reset();
        host_sdl::clear_input();
        pc::set_host(&host);
        muralo::initmouse();
    }
    void TearDown() override {
        pc::set_host(nullptr);
        host_sdl::clear_input();
    }
    input_only_host host;
};

class ButtonOrder : public WindowHostInput, public ::testing::WithParamInterface<order_case> {};

TEST_P(ButtonOrder, EachChangeIsSeenInOrder) {
    for (const event& e : GetParam().events)
        host_sdl::handle_event(button_event(e));
    EXPECT_EQ(seen_by_polling(400), GetParam().seen);
}

SDL_Event motion_event(int x, int y) {
    SDL_Event ev{};
    ev.type = SDL_MOUSEMOTION;
    ev.motion.x = x;
    ev.motion.y = y;
    return ev;
}

// The editor's main loop reads the position, then the buttons, each in its own driver call. A
// move and a press that come together, at any of those calls, are read together: the first
// pass that sees the button down sees the pointer where it went down.
TEST_F(WindowHostInput, APressAfterAMoveIsReadWhereItHappened) {
    for (int arrival = 1; arrival <= 3; ++arrival) {
        TearDown();
        SetUp();
        host.arrive_at(arrival,
                       {motion_event(100, 80), button_event({true, SDL_BUTTON_LEFT, 100, 80}),
                        button_event({false, SDL_BUTTON_LEFT, 100, 80})});
        int16_t x = -1, y = -1;
        for (int pass = 0; pass < 100; ++pass) {
            x = muralo::mousex();
            y = muralo::mousey();
            if (muralo::buttonpressed() != 0) break;
        }
        EXPECT_EQ(x, 100) << "events at poll " << arrival;
        EXPECT_EQ(y, 80) << "events at poll " << arrival;
    }
}

constexpr uint8_t left = SDL_BUTTON_LEFT, right = SDL_BUTTON_RIGHT, middle = SDL_BUTTON_MIDDLE;

INSTANTIATE_TEST_SUITE_P(
    OnePump, ButtonOrder,
    ::testing::Values(
        order_case{"Click",
                   {{true, left, 20, 30}, {false, left, 20, 30}},
                   {"0@20,30", "1@20,30", "0@20,30"}},
        order_case{
            "DoubleClick",
            {{true, left, 5, 6}, {false, left, 5, 6}, {true, left, 5, 6}, {false, left, 5, 6}},
            {"0@5,6", "1@5,6", "0@5,6", "1@5,6", "0@5,6"}},
        // The pointer goes where a button changed before the change is seen, and each press is
        // taken where it happened, not where the pointer ended up.
        order_case{"ClicksInTwoPlaces",
                   {{true, left, 10, 10},
                    {false, left, 10, 10},
                    {true, left, 200, 150},
                    {false, left, 200, 150}},
                   {"0@10,10", "1@10,10", "0@10,10", "0@200,150", "1@200,150", "0@200,150"}},
        order_case{
            "RightClick", {{true, right, 7, 8}, {false, right, 7, 8}}, {"0@7,8", "2@7,8", "0@7,8"}},
        order_case{
            "OverlappingButtons",
            {{true, left, 1, 1}, {true, middle, 1, 1}, {false, left, 1, 1}, {false, middle, 1, 1}},
            {"0@1,1", "1@1,1", "5@1,1", "4@1,1", "0@1,1"}},
        order_case{"HeldPress", {{true, left, 300, 190}}, {"0@300,190", "1@300,190"}}),
    [](const ::testing::TestParamInfo<order_case>& c) { return std::string(c.param.name); });

} // namespace
