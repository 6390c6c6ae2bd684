// The SDL host's shortcuts under X11: the display connection to sleep on, and small window
// updates sent as plain image requests. SDL sends the window surface through shared memory and
// then waits for the server to answer (a round trip and a second sleep for every frame), so
// that it may not write the memory while the server still reads it. A plain request carries a
// copy of the pixels, so nothing need wait: for the few rows of a pointer move or a stroke that
// copy costs less than the round trip. Large updates still go SDL's way. And the ways out: an X
// error that comes while the window closes is reported and passed over, not made an exit
// status; any other, and the connection lost, end the program with its picture kept.
//
// Xlib is the library SDL itself loaded for the window; its functions are looked up there at
// run time, so the program does not depend on it when SDL runs without X11.
#include <dlfcn.h>

#include <cstdio>
#include <type_traits>

#include <SDL_syswm.h>

#include "host/sdl/sdl_internal.h"

namespace host_sdl {

namespace {

// Window pixels up to which an update goes as a plain request (a pointer move at scale 3 is
// 2 x 24 x 33; a full window at scale 3 is 576 000).
constexpr long largest_plain_update = 65536;

#if defined(SDL_VIDEO_DRIVER_X11)

struct xlib_functions {
    GC (*create_gc)(Display*, Drawable, unsigned long, XGCValues*) = nullptr;
    int (*free_gc)(Display*, GC) = nullptr;
    Status (*get_window_attributes)(Display*, Window, XWindowAttributes*) = nullptr;
    Status (*init_image)(XImage*) = nullptr;
    int (*put_image)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned int,
                     unsigned int) = nullptr;
    int (*events_queued)(Display*, int) = nullptr;
    int (*flush)(Display*) = nullptr;
};

// A function of the Xlib already loaded (RTLD_NOLOAD: never loads it); null without one.
void* xlib_symbol(const char* name) {
    void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (lib == nullptr) return nullptr;
    void* fn = dlsym(lib, name);
    dlclose(lib); // SDL keeps it loaded
    return fn;
}

bool find_xlib(xlib_functions& f) {
    auto look = [](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(xlib_symbol(name));
        return fn != nullptr;
    };
    const bool all = look(f.create_gc, "XCreateGC") && look(f.free_gc, "XFreeGC") &&
                     look(f.get_window_attributes, "XGetWindowAttributes") &&
                     look(f.init_image, "XInitImage") && look(f.put_image, "XPutImage") &&
                     look(f.events_queued, "XEventsQueued") && look(f.flush, "XFlush");
    return all;
}

#endif

} // namespace

#if defined(SDL_VIDEO_DRIVER_X11)

struct x11_state {
    SDL_Window* window = nullptr; // the window the rest is about
    Display* display = nullptr;
    Window xwindow = 0;
    xlib_functions xlib;
    bool have_xlib = false;
    GC gc = nullptr;     // made at the first plain update
    bool can_put = true; // false once the window's visual was found not to fit
    XWindowAttributes attributes{};
};

namespace {

// Frees what was made for the window followed, and forgets it.
void forget(x11_state& x) {
    if (x.gc != nullptr && x.display != nullptr) x.xlib.free_gc(x.display, x.gc);
    x.gc = nullptr;
    x.can_put = true;
    // SDL may unload Xlib when it shuts down: looked up again for the next window.
    x.have_xlib = false;
    x.display = nullptr;
    x.xwindow = 0;
    x.window = nullptr;
}

// Follows the host's window: the display and window behind it, or none.
void follow_window(x11_state& x, SDL_Window* w) {
    if (w == x.window) return;
    forget(x);
    x.window = w;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (w == nullptr || !SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return;
    x.display = info.info.x11.display;
    x.xwindow = info.info.x11.window;
    x.have_xlib = find_xlib(x.xlib);
}

// Follows the window, and says whether it is on X11 with the Xlib functions found.
bool usable(x11_state& x, SDL_Window* w) {
    follow_window(x, w);
    return x.display != nullptr && x.have_xlib;
}

// The window's visual holds pixels as the surface does (32 bits, the same masks).
bool visual_fits(x11_state& x, const SDL_Surface* s) {
    if (!x.xlib.get_window_attributes(x.display, x.xwindow, &x.attributes)) return false;
    const Visual* v = x.attributes.visual;
    return v != nullptr && s->format->BytesPerPixel == 4 && v->red_mask == s->format->Rmask &&
           v->green_mask == s->format->Gmask && v->blue_mask == s->format->Bmask;
}

// Xlib calls its error handlers with the display alone, no pointer of the host's: what they
// need stays here, one for the process as the handlers are. Whether the host is shutting down.
bool closing = false;

// Xlib's default handler would end the process with status 1, the picture lost.
int on_x_error(Display* d, XErrorEvent* e) {
    if (closing) {
        std::fprintf(stderr,
                     "muralo: the display reported error %d to request %d as the window closed\n",
                     e->error_code, e->request_code);
        return 0;
    }
    using error_text = int (*)(Display*, int, char*, int);
    char text[128] = "";
    if (auto get = reinterpret_cast<error_text>(xlib_symbol("XGetErrorText")))
        get(d, e->error_code, text, sizeof text);
    std::fprintf(stderr, "muralo: the display refused request %d: %s (error %d)\n", e->request_code,
                 text, e->error_code);
    end_without_display(false);
}

// The connection is gone (the server ended, or killed the window's client). Xlib ends the
// process with status 1 once this returns, so it does not return. Nor does it hand control
// back to SDL (XSetIOErrorExitHandler would): SDL's shutdown would go on talking to a
// connection that is no longer there.
int on_connection_lost(Display*) {
    std::fputs("muralo: the connection to the display was lost\n", stderr);
    end_without_display(closing);
}

} // namespace

void x11_catch_errors() {
    // SDL 2.26 sets no handler of a lost connection, so this one is all it takes; should SDL
    // set one while it starts, this puts the host's back. Each call sets it afresh.
    using set_io_handler = XIOErrorHandler (*)(XIOErrorHandler);
    if (auto set = reinterpret_cast<set_io_handler>(xlib_symbol("XSetIOErrorHandler")))
        set(on_connection_lost);
    // Once a process: SDL's handler passes errors on to the one found when it started, which
    // is this.
    static bool caught = false;
    if (caught) return;
    using set_handler = XErrorHandler (*)(XErrorHandler);
    if (auto set = reinterpret_cast<set_handler>(xlib_symbol("XSetErrorHandler"))) {
        set(on_x_error);
        caught = true;
    }
}

void x11_closing(bool on) {
    closing = on;
}

int x11_link::connection(SDL_Window* window) {
    x11_state& x = *state_;
    return usable(x, window) ? ConnectionNumber(x.display) : -1;
}

bool x11_link::put(SDL_Window* window, SDL_Surface* surface, const SDL_Rect* rects, int n) {
    x11_state& x = *state_;
    long pixels = 0;
    for (int i = 0; i < n; ++i)
        pixels += static_cast<long>(rects[i].w) * rects[i].h;
    if (pixels > largest_plain_update || !x.can_put || !usable(x, window)) return false;
    if (x.gc == nullptr) {
        if (!visual_fits(x, surface)) {
            x.can_put = false;
            return false;
        }
        x.gc = x.xlib.create_gc(x.display, x.xwindow, 0, nullptr);
        if (x.gc == nullptr) return false;
    }
    XImage image{};
    image.width = surface->w;
    image.height = surface->h;
    image.format = ZPixmap;
    image.data = static_cast<char*>(surface->pixels);
    image.byte_order = SDL_BYTEORDER == SDL_LIL_ENDIAN ? LSBFirst : MSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = image.byte_order;
    image.bitmap_pad = 32;
    image.depth = x.attributes.depth;
    image.bytes_per_line = surface->pitch;
    image.bits_per_pixel = 32;
    image.red_mask = x.attributes.visual->red_mask;
    image.green_mask = x.attributes.visual->green_mask;
    image.blue_mask = x.attributes.visual->blue_mask;
    if (!x.xlib.init_image(&image)) return false;
    for (int i = 0; i < n; ++i) {
        const SDL_Rect& r = rects[i];
        x.xlib.put_image(x.display, x.xwindow, x.gc, &image, r.x, r.y, r.x, r.y,
                         static_cast<unsigned>(r.w), static_cast<unsigned>(r.h));
    }
    // Sends the requests and reads what the display has sent meanwhile, into Xlib's queue.
    x.xlib.flush(x.display);
    return true;
}

bool x11_link::read_display(SDL_Window* window) {
    x11_state& x = *state_;
    if (!usable(x, window)) return false;
    x.xlib.events_queued(x.display, QueuedAfterFlush);
    return true;
}

bool x11_link::events_queued(SDL_Window* window) {
    x11_state& x = *state_;
    return usable(x, window) && QLength(x.display) > 0;
}

void x11_link::forget_window() {
    forget(*state_);
}

#else

struct x11_state {};

void x11_catch_errors() {}
void x11_closing(bool) {}
int x11_link::connection(SDL_Window*) {
    return -1;
}
bool x11_link::put(SDL_Window*, SDL_Surface*, const SDL_Rect*, int) {
    return false;
}
bool x11_link::read_display(SDL_Window*) {
    return false;
}
bool x11_link::events_queued(SDL_Window*) {
    return false;
}
void x11_link::forget_window() {}

#endif

x11_link::x11_link() : state_(std::make_unique<x11_state>()) {}
x11_link::~x11_link() = default;

} // namespace host_sdl
