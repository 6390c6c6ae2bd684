// The browser host's clock and rhythm. The program polls in loops of its own; with Asyncify a
// poll can hand the browser its turn and carry on where it was. A poll that finds nothing new
// shows the finished frame and sleeps until the next tick or the next input, so an idle page
// costs nothing; a program that stays busy still yields once a frame, so the page never hangs.
#include "host/web/web_host.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "host/document_title.h"
#include "host/script/player.h"
#include "host/script/record.h"
#include "host/web/web_internal.h"

namespace host_web {

namespace {

using clock_type = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr auto busy_budget = milliseconds(12); // the most the program runs before a yield
// Service calls come in runs while the program works (every mouse call polls): only a long run
// with nothing new means it waits.
constexpr int idle_polls_before_nap = 50;
constexpr int frame_ms = 16;

EM_ASYNC_JS(void, web_sleep, (int ms), { await muraloPage.sleep(ms); });
EM_JS(void, web_started, (const uint8_t* framebuffer), { muraloPage.framebuffer = framebuffer; });
EM_JS(void, web_ended, (), { muraloPage.ended(); });
EM_JS(void, web_speaker, (uint32_t hz), { muraloPage.speaker(hz); });
EM_JS(void, web_document, (const char* title, bool unsaved),
      { muraloPage.document(UTF8ToString(title), unsaved); });
EM_JS(void, web_text_wanted, (bool wanted), { muraloPage.textWanted(wanted); });
EM_JS(void, web_replay_held, (bool held), { muraloPage.replayHeld(held); });
EM_JS(bool, web_script_ran, (const char* global), { return typeof self[UTF8ToString(global)] === 'object'; });
EM_ASYNC_JS(bool, web_load_script, (const char* file),
            { return await muraloPage.needScript(UTF8ToString(file)); });

// A call from the page (Stop of a recording) runs in the middle of one of the program's sleeps.
bool in_page_call = false;

// The machine's clock (the tick count's and the keyboard's) in microseconds.
uint64_t machine_time(clock_type::time_point now) {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count());
}

class web_host final : public pc::host {
  public:
    explicit web_host(const char* program,
                      std::unique_ptr<host_script::paced_player> replay = nullptr)
        : program_(program), replay_(std::move(replay)) {
        // Emscripten's C library starts with a umask of 0777, so every file the program makes
        // would be given no permissions at all, and its own file system would then refuse to
        // read it back. A login shell's mask instead.
        umask(022);
        last_yield_ = clock_type::now();
        // A replay's machine gets the recording's input and ticks alone.
        if (!replay_) {
            pc::run_timer(machine_time(last_yield_));
            pc::clear_input();
        }
        announce_keys();
        web_started(pc::framebuffer());
    }
    ~web_host() override {
        web_speaker(0);
        web_ended();
    }

    void poll() override {
        if (leaving_) return;
        if (replay_) {
            replay_poll(false);
            return;
        }
        auto now = clock_type::now();
        if (service(now)) {
            idle_polls_ = 0;
            if (now - last_yield_ >= busy_budget) yield_to_page();
            return;
        }
        if (++idle_polls_ < idle_polls_before_nap) return;
        nap();
    }

    void wait_for_key() override {
        if (replay_) {
            if (!leaving_) replay_poll(true);
            return;
        }
        while (!pc::keys_waiting() && !leaving_) {
            if (service(clock_type::now())) continue;
            nap();
        }
    }

    void video_mode_changed(uint8_t mode) override {
        screen_on_ = mode == 19;
        screen_.valid = false;
        if (replay_ && !leaving_) replay_poll(false);
    }

    void at_rest() override {
        if (replay_) replay_->at_rest(clock_type::now());
    }

    // The page is leaving the program: it sleeps no more.
    void leave() { leaving_ = true; }
    bool leaving() const { return leaving_; }

  private:
    // What the page shows of the program's state: the document in the title (and whether
    // leaving asks first), the screen's keyboard while a box waits for text.
    void tell_page() {
        if (pc::take_document_changed())
            web_document(host_title::document_title(program_.c_str()).c_str(), pc::document_unsaved());
        const bool wanted = pc::text_wanted();
        if (wanted != text_wanted_) {
            text_wanted_ = wanted;
            web_text_wanted(wanted);
        }
    }

    // Gives the browser its turn while the program stays busy: as short as the browser allows.
    void yield_to_page() {
        if (screen_on_) present_if_changed(screen_);
        web_sleep(0);
        last_yield_ = clock_type::now();
    }

    // A poll that found nothing: shows what the program drew and sleeps. While the program may
    // still be answering (input went in, or it drew since the last nap) it is looked at again a
    // frame later; while it reads the tick count (the airbrush held, an animation) it wakes at
    // the next tick; while a key is held down, at its next repeat; otherwise it sleeps until
    // input (-1), since nothing else can make it act. Input ends any sleep at once.
    void nap() {
        const bool shown = screen_on_ && present_if_changed(screen_);
        int ms = pc::take_tick_count_read() ? pc::ms_to_next_tick() : -1;
        const int repeat = pc::ms_to_next_repeat();
        if (repeat >= 0) ms = ms < 0 ? repeat : std::min(ms, repeat);
        if (shown || watch_) ms = ms < 0 ? frame_ms : std::min(ms, frame_ms);
        watch_ = shown;
        web_sleep(ms);
        last_yield_ = clock_type::now();
        // The next nap comes after as many idle polls again: a program that watches the clock
        // reads the count among them, so the nap wakes for its next tick instead of sleeping
        // until input.
        idle_polls_ = 0;
    }

    // One pass of the host's work: true when input or a tick reached the program (a program
    // that watches the clock acts on the tick; one that does not soon polls 50 times and naps
    // again).
    bool service(clock_type::time_point now) {
        const uint64_t us = machine_time(now);
        const bool ticked = pc::run_timer(us);
        const bool delivered = deliver_input(keyboard_, us);
        if (delivered) watch_ = true;
        update_speaker();
        tell_page();
        return ticked || delivered || input_queued();
    }

    // The program waits inside its poll until the recording's next input is due, the page
    // showing what it drew; between inputs it runs, yielding to the page once a frame.
    void replay_poll(bool waiting_for_key) {
        for (;;) {
            const auto now = clock_type::now();
            const replay_control c = take_replay_controls();
            if (c.end) replay_->end();
            if (c.toggle_pause) {
                replay_->toggle_pause(now);
                web_replay_held(replay_->paused());
            }
            update_speaker();
            const int ms = replay_->play(now, waiting_for_key);
            if (ms == host_script::paced_player::over) leave_replay();
            if (ms == host_script::paced_player::go_on) {
                if (now - last_yield_ >= busy_budget) yield_to_page();
                return;
            }
            if (screen_on_) present_if_changed(screen_);
            web_sleep(ms);
            last_yield_ = clock_type::now();
            if (leaving_) return;
        }
    }

    // The replay is over: the page shows its last screen as the program's end, and the program
    // is left where it stands, as the page leaves a start it replaces (it never wakes again).
    [[noreturn]] void leave_replay() {
        if (screen_on_) present_if_changed(screen_);
        web_speaker(0);
        web_ended();
        leaving_ = true;
        for (;;)
            web_sleep(-1);
    }

    void update_speaker() {
        const uint32_t hz = pc::speaker_on() ? pc::speaker_frequency() : 0;
        if (hz == tone_) return;
        tone_ = hz;
        web_speaker(hz);
    }

    std::string program_;
    clock_type::time_point last_yield_;
    int idle_polls_ = 0;
    bool watch_ = false; // input went in or a frame came out since the last nap
    uint32_t tone_ = 0;
    bool screen_on_ = false; // mode 19 is set
    bool text_wanted_ = false;
    bool leaving_ = false;
    shown_screen screen_;
    keyboard_state keyboard_;
    std::unique_ptr<host_script::paced_player> replay_;
};

} // namespace

std::unique_ptr<pc::host> make_web_host(const char* program) {
    return std::make_unique<web_host>(program);
}

std::unique_ptr<pc::host> make_web_replay_host(const char* program, host_script::script s,
                                               double speed) {
    return std::make_unique<web_host>(
        program, std::make_unique<host_script::paced_player>(std::move(s), speed));
}

bool page_script(const char* global, const char* file) {
    if (web_script_ran(global)) return true;
    // Loading it means sleeping, which only the program's own run may do: not its last words,
    // nor a call from the page.
    auto* host = dynamic_cast<web_host*>(pc::current_host());
    if (host == nullptr || host->leaving() || in_page_call) return false;
    return web_load_script(file);
}

} // namespace host_web

// The page leaves the program where it stands (to start it again, or as the page closes): the
// program's last words keep a picture not saved. They run in the middle of a sleep of the
// program, so the host no longer sleeps from here on; the page never wakes the program again.
// The page's Stop of a recording: the file is complete and closed from here on; the program goes
// on unrecorded.
extern "C" EMSCRIPTEN_KEEPALIVE void muralo_web_stop_recording() {
    host_web::in_page_call = true;
    host_script::stop_recording();
    host_web::in_page_call = false;
}

extern "C" EMSCRIPTEN_KEEPALIVE int muralo_web_last_words() {
    if (auto* host = dynamic_cast<host_web::web_host*>(pc::current_host())) host->leave();
    return pc::say_last_words();
}
