/* Asks an X window to close as a window manager does when its close button is pressed: a
 * WM_PROTOCOLS client message carrying WM_DELETE_WINDOW, sent to the window's owner. Prints
 * the wall-clock time (seconds since the epoch, microseconds) when the server has it, so a
 * script can time what follows. tools/bench_idle.sh builds and runs it.
 *
 *   send_close WINDOW-ID
 */
#include <stdio.h>
#include <stdlib.h>
#include <sys/time.h>

#include <X11/Xlib.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: send_close WINDOW-ID\n");
        return 2;
    }
    Display* d = XOpenDisplay(NULL);
    if (d == NULL) {
        fprintf(stderr, "send_close: cannot open the display\n");
        return 1;
    }
    XEvent ev = {0};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = (Window)strtoul(argv[1], NULL, 0);
    ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, ev.xclient.window, False, NoEventMask, &ev);
    XSync(d, False);
    struct timeval now;
    gettimeofday(&now, NULL);
    printf("%ld.%06ld\n", (long)now.tv_sec, (long)now.tv_usec);
    XCloseDisplay(d);
    return 0;
}
