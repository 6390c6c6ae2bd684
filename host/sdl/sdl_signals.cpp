// The signals that ask a program to end (SIGTERM, SIGINT, and SIGHUP when the terminal closes):
// each is one request to quit, handled as a closed window is, so a save under way finishes
// first; a second one ends the program at once.
#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "host/sdl/sdl_internal.h"

namespace host_sdl {

namespace {

constexpr int quit_signals[] = {SIGTERM, SIGINT, SIGHUP};

volatile sig_atomic_t signals_arrived = 0;
sig_atomic_t signals_seen = 0;
// A byte goes down this pipe with each request, so a host asleep on the display's connection
// (and on this) wakes at once: SDL's own wait restarts when a signal interrupts it.
int wake_pipe[2] = {-1, -1};

void on_quit_signal(int sig) {
    if (signals_arrived > 0) {
        // The second request: the default action, which ends the process now.
        signal(sig, SIG_DFL);
        raise(sig);
        return;
    }
    signals_arrived = 1;
    if (wake_pipe[1] >= 0) {
        const int saved_errno = errno;
        const char byte = 1;
        // Nothing to do if it fails: the pipe is full, so the host is woken already.
        [[maybe_unused]] const ssize_t n = write(wake_pipe[1], &byte, 1);
        errno = saved_errno;
    }
}

} // namespace

void catch_quit_signals() {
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

} // namespace host_sdl
