// The script host's replay of a recording: each input at the poll it was recorded at, as fast as
// the program goes. The recording is over once its last input was played and the program has
// gone on until it waits: its last screen is kept, and the program ended there.
#include <cstdio>

#include "host/script/player.h"
#include "host/script/script.h"

namespace host_script {

namespace {

class replay_host final : public pc::host {
  public:
    replay_host(script s, replay_options options)
        : player_(std::move(s)), options_(std::move(options)) {}
    ~replay_host() override {
        // A replay whose program quit early did not do what its author meant; say so.
        if (!failed_ && !ended_ && !player_.inputs_played())
            std::fprintf(stderr, "muralo: script %s: the program ended before line %d\n",
                         player_.played().name.c_str(), player_.next_line());
    }
    replay_host(const replay_host&) = delete;
    replay_host& operator=(const replay_host&) = delete;

    void poll() override { play(false); }
    void wait_for_key() override { play(true); }

    void at_rest() override {
        if (player_.at_rest()) return;
        failed_ = true;
        step where{step_kind::snapshot, player_.played().resume.line};
        fail_script(options_.hooks, player_.played().name, where,
                    "the state the recording starts from does not fit this program");
    }

    void video_mode_changed(uint8_t mode) override {
        play(false);
        // The program is on its way out (the display mode goes back): the screen it leaves
        // is its last one.
        if (mode != 19 && player_.inputs_played() && !ended_) finish();
    }

  private:
    void play(bool waiting_for_key) {
        if (ended_) return;
        // A recording that starts from a kept state needs the program at rest to put it back:
        // one that waits for a key first (a box at start) never gets there.
        if (player_.waiting_to_resume() && (waiting_for_key || ++polls_unresumed_ > 2000000)) {
            failed_ = true;
            step where{step_kind::snapshot, player_.played().resume.line};
            fail_script(options_.hooks, player_.played().name, where,
                        "the program never came to rest, where the recording starts");
        }
        if (options_.moment && player_.due() && player_.next_ms() != moment_) {
            moment_ = player_.next_ms();
            options_.moment(moment_);
        }
        const auto done = player_.play([this](const step& s) { other(s); }, waiting_for_key);
        if (done != player::state::over) return;
        finish();
        pc::end_program(0);
    }

    void other(const step& s) {
        if (!options_.files && (s.kind == step_kind::dump || s.kind == step_kind::screenshot))
            return;
        look_at_screen(s, options_.hooks, [this](const step& failing, const std::string& message) {
            failed_ = true;
            fail_script(options_.hooks, player_.played().name, failing, message);
        });
    }

    void finish() {
        ended_ = true;
        if (options_.moment) options_.moment(player_.last_ms());
        player_.play_the_end([this](const step& s) { other(s); });
        take_snapshot(options_.hooks);
    }

    player player_;
    replay_options options_;
    uint64_t moment_ = 0;
    long polls_unresumed_ = 0;
    bool ended_ = false;
    bool failed_ = false;
};

} // namespace

std::unique_ptr<pc::host> make_replay_host(script s, replay_options options) {
    return std::make_unique<replay_host>(std::move(s), std::move(options));
}

} // namespace host_script
