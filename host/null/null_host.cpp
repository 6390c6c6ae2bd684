// The null host: the machine's clock from the real one, no input but the Esc that asks a program
// to end, nothing shown. Every part a host has is here, each doing the least it can.
#include "host/null/null_host.h"

#include <chrono>
#include <thread>

namespace host_null {

namespace {

uint64_t now_us() {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

class null_host final : public pc::host {
  public:
    null_host(const null_options& options, null_report* report)
        : options_(options), report_(report), start_(now_us()) {
        // The timer runs from the host's clock: the first call starts the count's clock.
        pc::run_timer(start_);
    }

    // The clock first, then the input that came since the last poll, pushed and delivered,
    // then the display (none). Polls come thousands of times a second: a host that has nothing
    // new for a while sleeps until the next tick the program watches for.
    void poll() override {
        const uint64_t now = now_us();
        const bool ticked = pc::run_timer(now);
        push_due(now);
        const bool delivered = pc::deliver_input(now);
        if (ticked || delivered) idle_polls_ = 0;
        if (++idle_polls_ > 64 && pc::take_tick_count_read()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(pc::ms_to_next_tick()));
            idle_polls_ = 0;
        }
    }

    // No key will ever come but the Esc that ends the run: wait for it, then for the end.
    void wait_for_key() override {
        const uint64_t now = now_us();
        const uint64_t due = start_ + static_cast<uint64_t>(options_.run_ms) * 1000;
        if (now < due) std::this_thread::sleep_for(std::chrono::microseconds(due - now));
        poll();
        if (!pc::keys_waiting()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    void video_mode_changed(uint8_t mode) override {
        if (report_ == nullptr) return;
        report_->last_mode = mode;
        if (mode == 19) report_->showed_display = true;
    }

  private:
    // Once the run's time is up, Esc, as the user would type it; a program that has not ended
    // when the grace is over is ended here, from inside the poll, as the machine allows.
    void push_due(uint64_t now) {
        const uint64_t due = start_ + static_cast<uint64_t>(options_.run_ms) * 1000;
        if (!asked_ && now >= due) {
            asked_ = true;
            if (report_ != nullptr) report_->asked_to_end = true;
            pc::push_key_down(now, pc::key::esc);
            pc::push_key_up(now, pc::key::esc);
        }
        if (asked_ && !pc::keys_waiting() && !pc::input_queued() &&
            now >= due + static_cast<uint64_t>(options_.grace_ms) * 1000)
            pc::end_program(3);
    }

    null_options options_;
    null_report* report_;
    uint64_t start_;
    bool asked_ = false;
    int idle_polls_ = 0;
};

} // namespace

std::unique_ptr<pc::host> make_null_host(const null_options& options, null_report* report) {
    return std::make_unique<null_host>(options, report);
}

} // namespace host_null
