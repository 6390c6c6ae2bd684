// Helpers for the dialog box tests: a host that plays a list of steps while a box waits (keys,
// buttons, motion, pictures of the screen), and the background the boxes open over.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <muralo/pc.h>

#include "pc/pc_test_access.h"
#include "support/screen_support.h"

namespace dialogtest {

using testsupport::point_at;
using testsupport::screen;

// The dialog tests' background.
inline screen background() {
    return screen::pattern(7, 1);
}

struct key {
    uint8_t scan, ascii;
};
inline constexpr key enter{0x1C, 13}, esc{0x01, 27}, backspace{0x0E, 8}, tab{0x0F, 9};
inline constexpr key home{71, 0}, left{75, 0}, right{77, 0}, end{79, 0}, insert{82, 0}, del{83, 0},
    up{72, 0}, down{80, 0};
inline key ch(char c) {
    return key{0x1E, static_cast<uint8_t>(c)};
}

inline void press(key k) {
    pc::key_down(k.scan, k.ascii);
    pc::key_up(k.scan);
}
inline void press(const std::vector<key>& keys) {
    for (key k : keys)
        press(k);
}

// A picture taken while a box waits.
struct snapshot {
    screen frame;
    bool pointer_shown = false;
    bool taken = false;
};

// Runs one step per poll, so a test can act at chosen moments inside a box's waiting loop.
// A step returns true when it is done. A box left waiting with no key to read once the steps
// have run out is thrown out of (gtest reports the exception) rather than left to hang.
class stepping_host : public pc::host {
  public:
    stepping_host() : previous_(pc::current_host()) { pc::set_host(this); }
    ~stepping_host() override { pc::set_host(previous_); }
    stepping_host(const stepping_host&) = delete;
    stepping_host& operator=(const stepping_host&) = delete;

    void poll() override {
        if (!steps_.empty()) {
            if (steps_.front()()) steps_.pop_front();
            idle_ = 0;
        } else if (pc::keys_waiting()) {
            idle_ = 0;
        } else if (++idle_ > 1000000) {
            idle_ = 0;
            throw std::runtime_error("a dialog box is still waiting after the test's last step");
        }
    }
    void wait_for_key() override { poll(); }
    void video_mode_changed(uint8_t) override {}

    void then(std::function<bool()> step) { steps_.push_back(std::move(step)); }
    void keys(const std::vector<key>& ks) {
        for (key k : ks) {
            then([k] {
                if (pc::testing::state().keybuffer.size() >= 15) return false;
                press(k);
                return true;
            });
        }
    }
    void type(const std::string& s) {
        std::vector<key> ks;
        for (char c : s)
            ks.push_back(ch(c));
        keys(ks);
    }
    // Waits until every key is read and the box has had time to draw what it read; the last
    // picture taken then shows the settled screen.
    void picture(snapshot* shot) {
        auto polls = std::make_shared<int>(0);
        then([shot, polls] {
            if (pc::keys_waiting()) return false;
            shot->frame = screen::current();
            shot->pointer_shown = pc::mouse_visible();
            shot->taken = true;
            return ++*polls >= 12;
        });
    }
    void settle(int n) {
        auto polls = std::make_shared<int>(0);
        then([polls, n] {
            if (pc::keys_waiting()) return false;
            return ++*polls >= n;
        });
    }
    void buttons(uint8_t b) {
        then([b] {
            pc::mouse_buttons(b);
            return true;
        });
    }
    void motion(int dx, int dy) {
        then([dx, dy] {
            pc::mouse_motion(dx, dy);
            return true;
        });
    }

  private:
    pc::host* previous_;
    std::deque<std::function<bool()>> steps_;
    int idle_ = 0;
};

// Mode 19, a clear screen and the editor's font; keys and presses set up before a call need
// no steps, and the watchdog's empty list of steps only guards against a box that never ends.
class dialog_test : public testsupport::font_screen_test {
  protected:
    void SetUp() override {
        font_screen_test::SetUp();
        watchdog_ = std::make_unique<stepping_host>();
    }
    void TearDown() override {
        watchdog_.reset();
        font_screen_test::TearDown();
    }

  private:
    std::unique_ptr<stepping_host> watchdog_;
};

} // namespace dialogtest
