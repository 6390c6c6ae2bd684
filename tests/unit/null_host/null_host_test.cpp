// The template host runs a program headless to its end: the real clock moves the tick count,
// Esc asks the program to end, and a program that will not is ended for it.
#include <gtest/gtest.h>

#include <string>

#include <muralo/graphics.h>
#include <muralo/input.h>
#include <muralo/pc.h>

#include "host/null/null_host.h"

namespace {

// Shows the display, waits for two ticks of the clock, then answers the first key.
int waits_for_ticks_then_a_key() {
    muralo::initscrn(19);
    const uint16_t start = muralo::counter();
    while (static_cast<uint16_t>(muralo::counter() - start) < 2) {
    }
    const uint8_t key = muralo::getch();
    muralo::initscrn(3);
    return key == 27 ? 0 : 1;
}

// Reads every key and ends on none.
int ignores_every_key() {
    muralo::initscrn(19);
    for (;;)
        if (muralo::kbhit()) muralo::getch();
}

struct run_case {
    const char* name;
    int (*program)();
    int status;
    uint8_t last_mode;
};

class NullHost : public ::testing::TestWithParam<run_case> {};

TEST_P(NullHost, RunsTheProgramToItsEnd) {
    const run_case& c = GetParam();
    pc::reset();
    host_null::null_report report;
    const auto host = host_null::make_null_host({0, 50}, &report);
    pc::set_host(host.get());
    const int status = pc::run_program(c.program);
    pc::set_host(nullptr);
    EXPECT_EQ(status, c.status);
    EXPECT_TRUE(report.showed_display);
    EXPECT_TRUE(report.asked_to_end);
    EXPECT_EQ(report.last_mode, c.last_mode);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, NullHost,
    ::testing::Values(run_case{"EndsOnEsc", waits_for_ticks_then_a_key, 0, 3},
                      // Ended by the host, the program gets the text mode put back.
                      run_case{"IgnoresEsc", ignores_every_key, 3, 3}),
    [](const ::testing::TestParamInfo<run_case>& c) { return std::string(c.param.name); });

} // namespace
