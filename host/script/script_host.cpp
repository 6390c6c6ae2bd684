// The script host: plays a script's lines into the virtual PC with virtual time. A line is applied
// only after the program has seen the previous one (a few polls, and the keys it typed read), so
// a replay gives the same result however fast the machine runs.
#include "host/script/script_host.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include <muralo/png.h>

#include "host/script/script.h"

namespace host_script {

namespace {

constexpr long polls_before_giving_up_on_keys = 200000;
constexpr long polls_after_the_end = 2000000;

[[noreturn]] void fail(const script_hooks& hooks, const std::string& message, int status) {
    if (hooks.failed) hooks.failed(message, status);
    std::fputs((message + "\n").c_str(), stderr);
    pc::end_program(status);
}

std::vector<uint8_t> screenshot_png() {
    uint8_t colours[768];
    pc::colours_rgb8(colours);
    std::vector<uint8_t> rgb(pc::framebuffer_size * 3);
    const uint8_t* fb = pc::framebuffer();
    for (uint32_t i = 0; i < pc::framebuffer_size; ++i)
        for (int c = 0; c < 3; ++c)
            rgb[i * 3 + c] = colours[fb[i] * 3 + c];
    return muralo::rgb_to_png(rgb.data(), pc::screen_width, pc::screen_height);
}

void write_file(const step& s, const std::vector<uint8_t>& bytes, const step_failure& failed) {
    std::ofstream out(s.text, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) failed(s, "cannot write " + s.text);
}

} // namespace

void take_snapshot(const script_hooks& hooks) {
    // The moments a script looks at the screen are the screens it shows, for a recording.
    pc::frame_shown();
    if (hooks.snapshot) hooks.snapshot(screen_and_colours());
}

void look_at_screen(const step& s, const script_hooks& hooks, const step_failure& failed) {
    switch (s.kind) {
    case step_kind::dump:
        pc::frame_shown();
        write_file(s, screen_and_colours(), failed);
        break;
    case step_kind::screenshot:
        pc::frame_shown();
        write_file(s, screenshot_png(), failed);
        break;
    case step_kind::snapshot:
        take_snapshot(hooks);
        break;
    case step_kind::expect_pixel: {
        uint8_t got = pc::framebuffer()[s.b * pc::screen_width + s.a];
        if (got != s.c)
            failed(s, "pixel (" + std::to_string(s.a) + ", " + std::to_string(s.b) + ") is " +
                          std::to_string(got) + ", expected " + std::to_string(s.c));
        break;
    }
    case step_kind::expect_screen: {
        const uint32_t got = screen_crc();
        if (got != static_cast<uint32_t>(s.a)) {
            char message[96];
            std::snprintf(message, sizeof message,
                          "the screen is not the one expected (CRC %08x, expected %08x)", got,
                          static_cast<unsigned>(s.a));
            failed(s, message);
        }
        break;
    }
    default:
        break;
    }
}

void fail_script(const script_hooks& hooks, const std::string& name, const step& s,
                 const std::string& message) {
    fail(hooks, "muralo: script " + name + ":" + std::to_string(s.line) + ": " + message, 3);
}

namespace {

class script_host final : public pc::host {
  public:
    script_host(script s, script_hooks hooks) : script_(std::move(s)), hooks_(std::move(hooks)) {}
    ~script_host() override {
        // A replay whose program quit early did not do what its author meant; say so.
        if (!failed_ && at_ < script_.steps.size())
            std::fprintf(stderr, "muralo: script %s: the program ended before line %d\n",
                         script_.name.c_str(), script_.steps[at_].line);
    }
    script_host(const script_host&) = delete;
    script_host& operator=(const script_host&) = delete;

    void poll() override {
        ++polls_;
        if (holding_) {
            hold_on();
        } else if (!ended_) {
            if (ready()) next();
        } else if (polls_ > polls_after_the_end) {
            stuck();
        }
        pc::deliver_input(clock_us_);
    }

    void wait_for_key() override {
        // The program can see nothing while it waits for a key, so lines go in back to back,
        // each once the machine has taken the one before.
        while (!pc::keys_waiting()) {
            if (holding_)
                hold_on();
            else if (ended_ && !pc::input_queued())
                stuck();
            else if (!pc::input_queued())
                next();
            pc::deliver_input(clock_us_);
        }
    }

    void video_mode_changed(uint8_t) override {}

  private:
    bool ready() const {
        if (polls_ < needed_polls_ || pc::input_queued()) return false;
        return !pc::keys_waiting() || polls_ >= polls_before_giving_up_on_keys;
    }

    // Applies the next step, or when the script has run out, takes the final snapshot and
    // ends the program as its user would, with Esc.
    void next() {
        polls_ = 0;
        needed_polls_ = polls_per_line;
        if (at_ < script_.steps.size()) {
            apply(script_.steps[at_++]);
            return;
        }
        take_snapshot(hooks_);
        pc::push_key_down(clock_us_, 0x01, 27);
        pc::push_key_up(clock_us_, 0x01);
        ended_ = true;
    }

    void apply(const step& s);
    // A key held down: the keyboard's clock runs a millisecond each time the program polls,
    // so the machine repeats the key at its own rate, until the time held is over.
    void hold_on() {
        clock_us_ += 1000;
        if (clock_us_ < hold_end_us_) return;
        pc::push_key_up(clock_us_, hold_scan_);
        holding_ = false;
        polls_ = 0;
    }
    [[noreturn]] void stuck() {
        failed_ = true;
        fail(hooks_,
             "muralo: script " + script_.name + ": the program is still waiting after line " +
                 std::to_string(script_.last_line) + " (its last line)",
             3);
    }
    [[noreturn]] void failed(const step& s, const std::string& message) {
        failed_ = true;
        fail_script(hooks_, script_.name, s, message);
    }

    script script_;
    script_hooks hooks_;
    size_t at_ = 0;
    long polls_ = 0;
    long needed_polls_ = polls_per_line; // the program must poll before the first line, too
    bool ended_ = false;
    bool failed_ = false; // the failure said what went wrong
    uint8_t buttons_ = 0;
    uint64_t clock_us_ = 0; // the input's clock, which runs only while a key is held
    bool holding_ = false;
    uint8_t hold_scan_ = 0;
    uint64_t hold_end_us_ = 0;
};

void script_host::apply(const step& s) {
    switch (s.kind) {
    case step_kind::move:
        pc::push_mouse_position(clock_us_, static_cast<int>(s.a) * 2, static_cast<int>(s.b));
        break;
    case step_kind::motion:
        pc::push_mouse_counts(clock_us_, static_cast<int>(s.a), static_cast<int>(s.b));
        break;
    case step_kind::down:
        buttons_ |= static_cast<uint8_t>(s.a);
        pc::push_mouse_buttons(clock_us_, buttons_);
        break;
    case step_kind::up:
        buttons_ &= static_cast<uint8_t>(~s.a);
        pc::push_mouse_buttons(clock_us_, buttons_);
        break;
    case step_kind::key:
        pc::push_key_down(clock_us_, static_cast<uint8_t>(s.a), static_cast<uint8_t>(s.b));
        pc::push_key_up(clock_us_, static_cast<uint8_t>(s.a));
        break;
    case step_kind::hold:
        pc::push_key_down(clock_us_, static_cast<uint8_t>(s.a), static_cast<uint8_t>(s.b));
        holding_ = true;
        hold_scan_ = static_cast<uint8_t>(s.a);
        hold_end_us_ = clock_us_ + static_cast<uint64_t>(s.c) * 1000;
        break;
    case step_kind::tick:
        pc::advance_ticks(static_cast<uint32_t>(s.a));
        break;
    case step_kind::dump:
    case step_kind::screenshot:
    case step_kind::snapshot:
    case step_kind::expect_pixel:
    case step_kind::expect_screen:
        look_at_screen(s, hooks_, [this](const step& failing, const std::string& message) {
            failed(failing, message);
        });
        break;
    case step_kind::wait:
        needed_polls_ = std::max<long>(polls_per_line, static_cast<long>(s.a));
        break;
    case step_kind::device:
        pc::replay_input(s.input);
        break;
    }
}

} // namespace

std::unique_ptr<pc::host> make_script_host_from_text(const std::string& text,
                                                     const std::string& name, std::string* error,
                                                     script_hooks hooks) {
    script s;
    std::string message;
    if (!parse_script(text, name, &s, &message)) {
        if (error) *error = message;
        return nullptr;
    }
    return make_script_host(std::move(s), std::move(hooks));
}

std::unique_ptr<pc::host> make_script_host(const std::string& path, std::string* error,
                                           script_hooks hooks) {
    script s;
    if (!load_script(path, &s, error)) return nullptr;
    return make_script_host(std::move(s), std::move(hooks));
}

std::unique_ptr<pc::host> make_script_host(script s, script_hooks hooks) {
    if (s.recording) {
        replay_options options;
        options.hooks = std::move(hooks);
        return make_replay_host(std::move(s), std::move(options));
    }
    return std::make_unique<script_host>(std::move(s), std::move(hooks));
}

} // namespace host_script
