// The window host's quit signals, each case in a child process of its own: the first signal is
// a request to quit and ends nothing; a second keeps the picture (the program's last words)
// before it ends the program by that signal, or with the words' status when they fail; one
// that comes while the program is saying its words waits for them, unless a third follows; one
// that lands on another thread is passed to the program's.
#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include <muralo/pc.h>

#include "host/sdl/sdl_internal.h"

namespace {

// Standard error is what the parent sees of the child.
void say(const char* text) {
    [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, text, std::strlen(text));
}

pthread_t program_thread;
// What the words do besides saying "kept": signals raised while they run.
int raise_during_words[2] = {0, 0};
int words_status = 0;

int last_words() {
    for (const int sig : raise_during_words)
        if (sig != 0) raise(sig);
    say(pthread_equal(pthread_self(), program_thread) ? "kept " : "kept elsewhere ");
    return words_status;
}

// The child's start: the signals' default actions whatever the test runner left ignored, the
// host's handlers, the words, and the first request to quit, which must end nothing.
void start(int status, int first_during = 0, int second_during = 0) {
    for (const int sig : {SIGTERM, SIGINT, SIGHUP})
        signal(sig, SIG_DFL);
    program_thread = pthread_self();
    raise_during_words[0] = first_during;
    raise_during_words[1] = second_during;
    words_status = status;
    pc::set_last_words(last_words);
    host_sdl::catch_quit_signals();
    raise(SIGTERM);
    if (!host_sdl::quit_signal_arrived()) say("no request ");
    say("asked ");
}

} // namespace

TEST(QuitSignals, ASecondSignalKeepsThePictureThenEndsByTheSignal) {
    EXPECT_EXIT(
        {
            start(0);
            raise(SIGHUP);
            say("went on");
        },
        testing::KilledBySignal(SIGHUP), "^asked kept $");
}

TEST(QuitSignals, APictureThatCouldNotBeKeptEndsWithTheWordsStatus) {
    EXPECT_EXIT(
        {
            start(4);
            raise(SIGINT);
        },
        testing::ExitedWithCode(4), "^asked kept $");
}

TEST(QuitSignals, ASignalWhileTheWordsAreSaidWaitsForThem) {
    EXPECT_EXIT(
        {
            start(0, SIGHUP);
            pc::say_last_words();
            say("said ");
            host_sdl::end_if_signalled_during_last_words();
            say("went on");
        },
        testing::KilledBySignal(SIGHUP), "^asked kept said $");
    // Their failure is still the status.
    EXPECT_EXIT(
        {
            start(4, SIGHUP);
            pc::say_last_words();
            host_sdl::end_if_signalled_during_last_words();
        },
        testing::ExitedWithCode(4), "^asked kept $");
}

TEST(QuitSignals, AThirdSignalEndsWordsThatAreStuck) {
    EXPECT_EXIT(
        {
            start(0, SIGHUP, SIGINT);
            pc::say_last_words();
        },
        testing::KilledBySignal(SIGINT), "^asked $");
}

TEST(QuitSignals, ASignalToAnotherThreadIsHandledOnTheProgramsThread) {
    EXPECT_EXIT(
        {
            start(0);
            std::thread other([] { pthread_kill(pthread_self(), SIGHUP); });
            other.join();
            // The program's thread gets it as soon as it runs again.
            for (;;)
                pause();
        },
        testing::KilledBySignal(SIGHUP), "^asked kept $");
}
