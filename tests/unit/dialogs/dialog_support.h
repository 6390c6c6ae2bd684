// Helpers for the dialog box tests: a host that plays a list of steps while a box waits (keys,
// buttons, motion, pictures of the screen), and a screen model to build expected frames from.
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

#include "graphics/graphics.h"
#include "pc/pc.h"
#include "text/text.h"

namespace dialogtest {

struct screen {
    std::vector<uint8_t> px = std::vector<uint8_t>(64000, 0);

    uint8_t& at(int x, int y) { return px[static_cast<size_t>(y * 320 + x)]; }

    static screen current() {
        screen s;
        std::memcpy(s.px.data(), pc::framebuffer(), 64000);
        return s;
    }
    // A background that none of the dialog colours could be mistaken for.
    static screen pattern() {
        screen s;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                s.at(x, y) = static_cast<uint8_t>(40 + (x * 7 + y) % 200);
        return s;
    }
    void show() const { std::memcpy(muralo::vmem, px.data(), 64000); }

    void fill(int x1, int y1, int x2, int y2, uint8_t c) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                at(x, y) = c;
    }
    // Glyphs one cell apart; opaque cells paint their clear pixels 0, others leave them.
    void text(int x, int y, const std::string& s, uint8_t colour, bool opaque) {
        for (unsigned char c : s) {
            const uint8_t* g = muralo::font[c];
            for (int j = 0; j < g[1]; ++j)
                for (int i = 0; i < g[0]; ++i) {
                    if (g[2 + j * g[0] + i])
                        at(x + i, y + j) = colour;
                    else if (opaque)
                        at(x + i, y + j) = 0;
                }
            x += muralo::xfontsize;
        }
    }
    // Light top and left edges, dark bottom and right ones, face 20, the two odd corners kept.
    void raised(int x1, int y1, int x2, int y2) {
        fill(x1, y1, x2 - 1, y1, 22);
        fill(x1, y1, x1, y2 - 1, 22);
        fill(x1 + 1, y2, x2, y2, 18);
        fill(x2, y1 + 1, x2, y2, 18);
        fill(x1 + 1, y1 + 1, x2 - 1, y2 - 1, 20);
    }
    // Dark above and left, light below and right, around the black inside (a, b)-(c, d).
    void sunken(int a, int b, int c, int d) {
        fill(a - 1, b - 1, c, b - 1, 18);
        fill(a - 1, b - 1, a - 1, d, 18);
        fill(a, d + 1, c + 1, d + 1, 22);
        fill(c + 1, b, c + 1, d + 1, 22);
        fill(a, b, c, d, 0);
    }
    void xor_fill(int x1, int y1, int x2, int y2, uint8_t c) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                at(x, y) ^= c;
    }
};

// Where the two frames first differ, for a readable failure.
inline std::string first_difference(const screen& want, const screen& got) {
    for (int i = 0; i < 64000; ++i) {
        if (want.px[i] != got.px[i]) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "first difference at (%d, %d): want %d, got %d", i % 320,
                          i / 320, want.px[i], got.px[i]);
            return buf;
        }
    }
    return "";
}

#define EXPECT_SCREEN(want, got) EXPECT_EQ("", dialogtest::first_difference((want), (got)))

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
        } else if (!pc::state.keybuffer.empty() || pc::state.dos_pending_scan) {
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
                if (pc::state.keybuffer.size() >= 15) return false;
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
            if (!pc::state.keybuffer.empty() || pc::state.dos_pending_scan) return false;
            shot->frame = screen::current();
            shot->pointer_shown = pc::mouse_visible();
            shot->taken = true;
            return ++*polls >= 12;
        });
    }
    void settle(int n) {
        auto polls = std::make_shared<int>(0);
        then([polls, n] {
            if (!pc::state.keybuffer.empty() || pc::state.dos_pending_scan) return false;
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
class dialog_test : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::reset();
        pc::set_host(nullptr);
        muralo::initscrn(19);
        ASSERT_EQ(1, muralo::load_font(MURALO_BUILD_DIR "/6X6.BLF"));
        watchdog_ = std::make_unique<stepping_host>();
    }
    void TearDown() override {
        watchdog_.reset();
        pc::set_host(nullptr);
        muralo::unload_font();
    }

  private:
    std::unique_ptr<stepping_host> watchdog_;
};

// The driver counts x in units of half a pixel in mode 19.
inline void point_at(int x, int y) {
    pc::mouse_position(2 * x, y);
}

} // namespace dialogtest
