// The signals that ask a program to end (SIGTERM, SIGINT, and SIGHUP when the terminal closes):
// the first is one request to quit, handled as a closed window is, so a save under way finishes
// first. A second is the way out of a program that will not end, but it must not cost the
// picture: the program's last words (keeping it) are said first, then the signal ends the
// program as its default action would, or with their status when they failed. And a broken
// pipe: with its default action a write to a display connection the server has closed would end
// the program before Xlib could report the display lost.
#include <cerrno>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include "host/sdl/sdl_internal.h"

namespace host_sdl {

namespace {

constexpr int quit_signals[] = {SIGTERM, SIGINT, SIGHUP};

// A signal's handler gets the signal's number and nothing of the host's, and the handlers are
// the process's, not one host's: what they reach stays here, one set for the process.
volatile sig_atomic_t signals_arrived = 0;
sig_atomic_t signals_seen = 0;
// A second signal that came while the code it interrupted was saying the last words: it ends
// the program once they are said. 0: none.
volatile sig_atomic_t signal_after_words = 0;
// The thread that runs the program, and so the only one that says its last words.
pthread_t program_thread;
// A byte goes down this pipe with each request, so a host asleep on the display's connection
// (and on this) wakes at once: SDL's own wait restarts when a signal interrupts it.
int wake_pipe[2] = {-1, -1};

// Ends the process as the signal's default action does, so that its parent sees it killed by
// the signal (a shell: 128 + sig). From inside the signal's own handler too, where the signal
// is blocked: it is unblocked once it is pending.
[[noreturn]] void end_by_signal(int sig) {
    signal(sig, SIG_DFL);
    raise(sig);
    sigset_t just;
    sigemptyset(&just);
    sigaddset(&just, sig);
    pthread_sigmask(SIG_UNBLOCK, &just, nullptr);
    _exit(128 + sig); // only where the signal could not end it
}

// The last words, then the end: by the signal when they went well, else with their status.
[[noreturn]] void end_after_last_words(int sig) {
    const int status = pc::say_last_words();
    if (status != 0) _exit(status);
    end_by_signal(sig);
}

void on_quit_signal(int sig) {
    const int saved_errno = errno;
    if (!pthread_equal(pthread_self(), program_thread)) {
        // Another thread (SDL's audio) took it, as the program's thread held it blocked while
        // handling another: that thread gets it once it can.
        pthread_kill(program_thread, sig);
    } else if (signals_arrived == 0) {
        signals_arrived = 1;
        if (wake_pipe[1] >= 0) {
            const char byte = 1;
            // Nothing to do if it fails: the pipe is full, so the host is woken already.
            [[maybe_unused]] const ssize_t n = write(wake_pipe[1], &byte, 1);
        }
    } else if (pc::last_words_being_said()) {
        // The code this interrupted is saying them. A third signal while it still is: they are
        // stuck (a file system that does not answer), and this is the way out of them too.
        if (signal_after_words != 0) end_by_signal(sig);
        signal_after_words = sig;
    } else {
        end_after_last_words(sig);
    }
    errno = saved_errno;
}

void on_broken_pipe(int) {}

} // namespace

void catch_quit_signals() {
    program_thread = pthread_self();
    if (wake_pipe[0] < 0 && pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0)
        wake_pipe[0] = wake_pipe[1] = -1;
    for (const int sig : quit_signals) {
        struct sigaction old {};
        // A signal ignored when the program started (nohup) stays ignored.
        if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = on_quit_signal;
        sigemptyset(&action.sa_mask);
        for (const int other : quit_signals)
            sigaddset(&action.sa_mask, other);
        action.sa_flags = SA_RESTART;
        sigaction(sig, &action, nullptr);
    }
    // A handler, not SIG_IGN: a program started from this one gets the default back.
    struct sigaction old {};
    if (sigaction(SIGPIPE, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) {
        struct sigaction action {};
        action.sa_handler = on_broken_pipe;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGPIPE, &action, nullptr);
    }
}

int quit_signal_fd() {
    return wake_pipe[0];
}

bool quit_signal_arrived() {
    if (signals_arrived == signals_seen) return false;
    signals_seen = signals_arrived;
    char drain[16];
    if (wake_pipe[0] >= 0)
        while (read(wake_pipe[0], drain, sizeof drain) > 0) {
        }
    return true;
}

void end_if_signalled_during_last_words() {
    if (signal_after_words != 0 && !pc::last_words_being_said())
        end_after_last_words(signal_after_words);
}

} // namespace host_sdl
