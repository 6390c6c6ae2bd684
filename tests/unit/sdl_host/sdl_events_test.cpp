// The window host's SDL events as the machine gets them, with no window (the picture is then
// 320 x 200 at scale 1): window pixels in the driver's units, SDL's buttons as the driver's
// bits, the mouse events SDL makes up from touches left out, a key's text from its own event.
// The pacing of what is pushed is the machine's own, tested with it.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include <muralo/input.h>
#include <muralo/pc.h>

#include "host/sdl/sdl_internal.h"

namespace {

// Delivers at each of the program's driver calls, as the window host's poll does.
class input_only_host final : public pc::host {
  public:
    void poll() override { pc::deliver_input(now += 1000); }
    void wait_for_key() override { poll(); }
    void video_mode_changed(uint8_t) override {}
    uint64_t now = 1'000'000;
};

SDL_Event button(bool down, uint8_t which_button, int x, int y, uint32_t which = 0) {
    SDL_Event ev{};
    ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    ev.button.which = which;
    ev.button.button = which_button;
    ev.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.button.x = x;
    ev.button.y = y;
    return ev;
}

SDL_Event motion(int x, int y, uint32_t which = 0) {
    SDL_Event ev{};
    ev.type = SDL_MOUSEMOTION;
    ev.motion.which = which;
    ev.motion.x = x;
    ev.motion.y = y;
    return ev;
}

SDL_Event key(bool down, SDL_Scancode sc, bool repeat = false) {
    SDL_Event ev{};
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.key.repeat = repeat ? 1 : 0;
    ev.key.keysym.scancode = sc;
    return ev;
}

SDL_Event text(const char* t) {
    SDL_Event ev{};
    ev.type = SDL_TEXTINPUT;
    std::snprintf(ev.text.text, sizeof ev.text.text, "%s", t);
    return ev;
}

class WindowHostInput : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::reset();
        host_sdl::clear_input(input, replay);
        pc::set_host(&host);
        muralo::initmouse();
    }
    void TearDown() override {
        pc::set_host(nullptr);
        host_sdl::clear_input(input, replay);
    }
    // The events as one read of the display brings them.
    void read(const std::vector<SDL_Event>& events) {
        for (const SDL_Event& ev : events)
            host_sdl::handle_event(input, window, replay, ev, host.now);
        host_sdl::end_of_events(input);
    }
    input_only_host host;
    host_sdl::input_state input;
    host_sdl::window_state window;
    host_sdl::replay_state replay;
};

// What a program polling the position and then the buttons sees, each change once, in screen
// pixels: "buttons@x,y".
std::vector<std::string> seen_by_polling(int passes) {
    std::vector<std::string> seen;
    for (int i = 0; i < passes; ++i) {
        int16_t x = 0, y = 0;
        muralo::readmousepos(&x, &y);
        const int b = muralo::buttonpressed();
        std::string now = std::to_string(b) + "@" + std::to_string(x) + "," + std::to_string(y);
        if (seen.empty() || seen.back() != now) seen.push_back(now);
    }
    return seen;
}

struct events_case {
    const char* name;
    std::vector<SDL_Event> events;
    std::vector<std::string> seen;
};

void PrintTo(const events_case& c, std::ostream* os) {
    *os << c.name;
}

class MouseEvents : public WindowHostInput, public ::testing::WithParamInterface<events_case> {};

TEST_P(MouseEvents, ReachTheDriverAsItsOwn) {
    read(GetParam().events);
    EXPECT_EQ(seen_by_polling(300), GetParam().seen);
}

constexpr uint8_t left = SDL_BUTTON_LEFT, right = SDL_BUTTON_RIGHT, middle = SDL_BUTTON_MIDDLE;

// The pointer starts in the middle of the screen, at (160, 100); the first poll takes the
// read's events.
INSTANTIATE_TEST_SUITE_P(
    OneRead, MouseEvents,
    ::testing::Values(
        events_case{"ClickWithNoMoveBefore",
                    {button(true, left, 20, 30), button(false, left, 20, 30)},
                    {"0@20,30", "1@20,30", "0@20,30"}},
        events_case{"MoveThenRightClick",
                    {motion(7, 8), button(true, right, 7, 8), button(false, right, 7, 8)},
                    {"0@7,8", "2@7,8", "0@7,8"}},
        events_case{
            "MiddleHeldWithLeft",
            {button(true, middle, 1, 1), button(true, left, 1, 1), button(false, middle, 1, 1)},
            {"0@1,1", "4@1,1", "5@1,1", "1@1,1"}},
        // SDL also sends a touch as mouse events of its own making; only the mouse counts.
        events_case{"MouseEventsMadeFromATouch",
                    {motion(50, 50, SDL_TOUCH_MOUSEID),
                     button(true, left, 50, 50, SDL_TOUCH_MOUSEID),
                     button(false, left, 50, 50, SDL_TOUCH_MOUSEID)},
                    {"0@160,100"}},
        events_case{"AButtonThePcMouseLacks",
                    {button(true, SDL_BUTTON_X1, 9, 9), button(false, SDL_BUTTON_X1, 9, 9)},
                    {"0@160,100"}}),
    [](const ::testing::TestParamInfo<events_case>& c) { return std::string(c.param.name); });

std::string typed() {
    std::string s;
    while (muralo::kbhit())
        s += static_cast<char>(muralo::getch());
    return s;
}

// A key types the character its text event gives (the user's layout: the US Q key of a French
// keyboard types "a"); a key with no text event types the US character; the desktop's own
// repeats, and their text, type nothing: the machine repeats a held key itself.
TEST_F(WindowHostInput, AKeyTypesTheTextThatCameWithIt) {
    read({key(true, SDL_SCANCODE_Q), text("a"), key(false, SDL_SCANCODE_Q),
          key(true, SDL_SCANCODE_W), key(false, SDL_SCANCODE_W), key(true, SDL_SCANCODE_E),
          text("e"), key(true, SDL_SCANCODE_E, true), text("e"), key(false, SDL_SCANCODE_E)});
    EXPECT_EQ(typed(), "awe");
}

} // namespace
