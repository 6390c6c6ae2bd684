// The window: the 320 x 200 frame buffer shown through the colour registers at a whole-pixel
// scale, letterboxed, with the mouse driver's pointer drawn over it. Drawn in software straight
// into the window surface: no renderer, so no OpenGL start-up on machines without a GPU.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/pointer.h"
#include "host/sdl/sdl_internal.h"

namespace host_sdl {

namespace {

constexpr int screen_w = 320, screen_h = 200;
constexpr int fb_size = screen_w * screen_h;

struct video_state {
    SDL_Window* window = nullptr;
    options opts;
    layout lay;
    int surface_w = 0, surface_h = 0;
    SDL_Surface* shadow = nullptr; // only when the window surface is not 32 bits a pixel
    bool redraw = true;            // the whole window, bars included
    bool have_shown = false;
    uint8_t shown_fb[fb_size] = {};
    uint8_t shown_dac[256][3] = {};
    bool shown_pointer = false;
    int shown_x = 0, shown_y = 0;
    // What the previous look saw, to tell a screen still being drawn from a finished one.
    uint8_t seen_fb[fb_size] = {};
    uint8_t seen_dac[256][3] = {};
    bool seen_pointer = false;
    int seen_x = 0, seen_y = 0;
    std::vector<uint32_t> screen = std::vector<uint32_t>(fb_size); // colours, pointer on top
    std::vector<uint32_t> row;
    bool confining = false;
    SDL_Rect confined{};
};

video_state v;

// 6-bit register values spread over 8 bits so that 63 gives full intensity.
uint8_t widen(uint8_t six) {
    six &= 63;
    return static_cast<uint8_t>((six << 2) | (six >> 4));
}

int ceil_div(int a, int b) {
    return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

// The first window row (from the picture's top) that shows screen row y.
int window_row(int y) {
    return ceil_div(y * v.lay.image_h, screen_h);
}

using host_pointer::arrow;
using host_pointer::arrow_h;

void compose_row(int y, const uint32_t* lut, uint32_t black, uint32_t white, bool pointer, int px,
                 int py) {
    const uint8_t* src = pc::framebuffer() + y * screen_w;
    uint32_t* out = &v.screen[static_cast<size_t>(y) * screen_w];
    for (int x = 0; x < screen_w; ++x)
        out[x] = lut[src[x]];
    if (!pointer || y < py || y >= py + arrow_h) return;
    const char* line = arrow[y - py];
    for (int i = 0; line[i] != '\0'; ++i) {
        int x = px + i;
        if (line[i] == '.' || x < 0 || x >= screen_w) continue;
        out[x] = line[i] == 'B' ? black : white;
    }
}

// Screen rows y0..y1 into the target. Nearest-neighbour: each window row takes the screen row
// it falls in, so with --aspect some screen rows get one window row more than others while
// the picture keeps exactly 4:3. Returns the window rectangle written.
SDL_Rect scale_rows(SDL_Surface* target, int y0, int y1) {
    const layout& l = v.lay;
    int c0 = std::max(0, -l.left), c1 = std::min(l.image_w, target->w - l.left);
    int r0 = std::max({0, -l.top, window_row(y0)});
    int r1 = std::min({l.image_h, target->h - l.top, window_row(y1 + 1)});
    if (c0 >= c1 || r0 >= r1) return SDL_Rect{0, 0, 0, 0};
    v.row.resize(static_cast<size_t>(l.image_w));
    int built = -1;
    for (int r = r0; r < r1; ++r) {
        int sy = r * screen_h / l.image_h;
        if (sy != built) {
            const uint32_t* src = &v.screen[static_cast<size_t>(sy) * screen_w];
            uint32_t* out = v.row.data();
            for (int x = 0; x < screen_w; ++x)
                for (int k = 0; k < l.scale; ++k)
                    *out++ = src[x];
            built = sy;
        }
        auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) +
                                                static_cast<size_t>(l.top + r) * target->pitch);
        std::memcpy(dst + l.left + c0, v.row.data() + c0, static_cast<size_t>(c1 - c0) * 4);
    }
    return SDL_Rect{l.left + c0, l.top + r0, c1 - c0, r1 - r0};
}

SDL_Surface* drawing_target(SDL_Surface* ws) {
    if (ws->format->BytesPerPixel == 4) return ws;
    if (v.shadow && (v.shadow->w != ws->w || v.shadow->h != ws->h)) {
        SDL_FreeSurface(v.shadow);
        v.shadow = nullptr;
    }
    if (!v.shadow)
        v.shadow = SDL_CreateRGBSurfaceWithFormat(0, ws->w, ws->h, 32, SDL_PIXELFORMAT_XRGB8888);
    return v.shadow;
}

// Draws the screen rows marked dirty (all of them, with the bars, after a resize or expose)
// and sends only those window rows to the display.
void draw_frame(bool* dirty, bool pointer, int px, int py) {
    SDL_Surface* ws = SDL_GetWindowSurface(v.window);
    if (!ws) {
        v.redraw = true;
        return;
    }
    if (ws->w != v.surface_w || ws->h != v.surface_h) {
        v.surface_w = ws->w;
        v.surface_h = ws->h;
        v.lay = fit_layout(ws->w, ws->h, v.opts.aspect);
        v.redraw = true;
    }
    SDL_Surface* target = drawing_target(ws);
    if (!target) return;
    bool full = v.redraw;
    if (full) std::fill(dirty, dirty + screen_h, true);
    uint32_t lut[256];
    for (int i = 0; i < 256; ++i)
        lut[i] = SDL_MapRGB(target->format, widen(pc::state.dac[i][0]), widen(pc::state.dac[i][1]),
                            widen(pc::state.dac[i][2]));
    uint32_t black = SDL_MapRGB(target->format, 0, 0, 0);
    uint32_t white = SDL_MapRGB(target->format, 255, 255, 255);
    if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
    if (full) SDL_FillRect(target, nullptr, black);
    SDL_Rect rects[screen_h];
    int n = 0;
    for (int y = 0; y < screen_h; ++y) {
        if (!dirty[y]) continue;
        int y1 = y;
        while (y1 + 1 < screen_h && dirty[y1 + 1])
            ++y1;
        for (int r = y; r <= y1; ++r)
            compose_row(r, lut, black, white, pointer, px, py);
        SDL_Rect rect = scale_rows(target, y, y1);
        if (rect.w > 0 && rect.h > 0) rects[n++] = rect;
        y = y1;
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    if (target != ws) {
        if (full) {
            SDL_BlitSurface(target, nullptr, ws, nullptr);
        } else {
            for (int i = 0; i < n; ++i) {
                SDL_Rect r = rects[i];
                SDL_BlitSurface(target, &rects[i], ws, &r);
            }
        }
    }
    if (full)
        SDL_UpdateWindowSurface(v.window);
    else if (n > 0)
        SDL_UpdateWindowSurfaceRects(v.window, rects, n);
    v.redraw = false;
}

void mark_pointer_rows(bool* dirty, int py) {
    for (int y = std::max(0, py); y < std::min(screen_h, py + arrow_h); ++y)
        dirty[y] = true;
}

// Window pixels [first, last) whose driver coordinate falls in lo..hi.
void window_span(int lo, int hi, int range, int offset, int extent, int& first, int& last) {
    lo = std::clamp(lo, 0, range - 1);
    hi = std::clamp(hi, 0, range - 1);
    if (lo > hi) std::swap(lo, hi);
    first = offset + ceil_div(lo * extent, range);
    last = offset + ceil_div((hi + 1) * extent, range);
}

} // namespace

layout fit_layout(int window_w, int window_h, bool aspect) {
    int rows = aspect ? 240 : screen_h;
    layout l;
    l.scale = std::max(1, std::min(window_w / screen_w, window_h / rows));
    l.image_w = screen_w * l.scale;
    l.image_h = rows * l.scale;
    l.left = (window_w - l.image_w) / 2;
    l.top = (window_h - l.image_h) / 2;
    return l;
}

int desktop_scale(bool aspect) {
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(0, &r) != 0 && SDL_GetDisplayBounds(0, &r) != 0) return 2;
    // Leave room for a title bar and borders that the window manager adds.
    int rows = aspect ? 240 : screen_h;
    return std::max(1, std::min((r.w - 16) / screen_w, (r.h - 64) / rows));
}

bool open_window(const options& opts) {
    v.opts = opts;
    int s = opts.scale > 0 ? opts.scale : desktop_scale(opts.aspect);
    int rows = opts.aspect ? 240 : screen_h;
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (opts.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    v.window = SDL_CreateWindow("muralo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                screen_w * s, rows * s, flags);
    if (!v.window) {
        std::fprintf(stderr, "muralo: cannot open a window: %s\n", SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(v.window, screen_w, rows);
    SDL_ShowCursor(SDL_DISABLE);
    v.surface_w = v.surface_h = 0;
    v.redraw = true;
    v.have_shown = false;
    v.confining = false;
    present_if_changed(true);
    return true;
}

void close_window() {
    if (v.shadow) SDL_FreeSurface(v.shadow);
    v.shadow = nullptr;
    if (v.window) SDL_DestroyWindow(v.window);
    v.window = nullptr;
}

bool window_is_open() {
    return v.window != nullptr;
}
SDL_Window* the_window() {
    return v.window;
}

const layout& current_layout() {
    if (v.window) {
        int w = 0, h = 0;
        SDL_GetWindowSize(v.window, &w, &h);
        if (w != v.surface_w || h != v.surface_h) v.lay = fit_layout(w, h, v.opts.aspect);
    }
    return v.lay;
}

void toggle_fullscreen() {
    if (!v.window) return;
    bool full = (SDL_GetWindowFlags(v.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(v.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    v.redraw = true;
}

void window_needs_redraw() {
    v.redraw = true;
}

look present_if_changed(bool force) {
    if (!v.window) return look::unchanged;
    const uint8_t* fb = pc::framebuffer();
    bool pointer = pc::mouse_visible();
    int px = pc::mouse_screen_x(), py = pc::mouse_screen_y();
    bool all = !v.have_shown || std::memcmp(pc::state.dac, v.shown_dac, sizeof v.shown_dac) != 0;
    bool dirty[screen_h];
    bool any = all;
    for (int y = 0; y < screen_h; ++y) {
        dirty[y] = all || std::memcmp(fb + y * screen_w, v.shown_fb + y * screen_w, screen_w) != 0;
        any = any || dirty[y];
    }
    if (pointer != v.shown_pointer || (pointer && (px != v.shown_x || py != v.shown_y))) {
        if (v.shown_pointer) mark_pointer_rows(dirty, v.shown_y);
        if (pointer) mark_pointer_rows(dirty, py);
        any = true;
    }
    if (!any) {
        // Exposed or resized with nothing new: repaint at once, it is no new frame.
        if (v.redraw) draw_frame(dirty, v.shown_pointer, v.shown_x, v.shown_y);
        return look::unchanged;
    }
    bool still = std::memcmp(fb, v.seen_fb, fb_size) == 0 &&
                 std::memcmp(pc::state.dac, v.seen_dac, sizeof v.seen_dac) == 0 &&
                 pointer == v.seen_pointer && px == v.seen_x && py == v.seen_y;
    std::memcpy(v.seen_fb, fb, fb_size);
    std::memcpy(v.seen_dac, pc::state.dac, sizeof v.seen_dac);
    v.seen_pointer = pointer;
    v.seen_x = px;
    v.seen_y = py;
    if (!still && !force) return look::settling;
    std::memcpy(v.shown_fb, fb, fb_size);
    std::memcpy(v.shown_dac, pc::state.dac, sizeof v.shown_dac);
    v.shown_pointer = pointer;
    v.shown_x = px;
    v.shown_y = py;
    v.have_shown = true;
    draw_frame(dirty, pointer, px, py);
    return look::shown;
}

void confine_host_pointer() {
    if (!v.window) return;
    const pc::machine_state& s = pc::state;
    bool narrow = s.mouse_min_x > 0 || s.mouse_max_x < 638 || s.mouse_min_y > 0 ||
                  s.mouse_max_y < screen_h - 1;
    if (!narrow) {
        if (v.confining) SDL_SetWindowMouseRect(v.window, nullptr);
        v.confining = false;
        return;
    }
    const layout& l = current_layout();
    int x0, x1, y0, y1;
    window_span(s.mouse_min_x, s.mouse_max_x, 640, l.left, l.image_w, x0, x1);
    window_span(s.mouse_min_y, s.mouse_max_y, screen_h, l.top, l.image_h, y0, y1);
    SDL_Rect r{x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
    if (v.confining && SDL_RectEquals(&r, &v.confined)) return;
    SDL_SetWindowMouseRect(v.window, &r);
    v.confined = r;
    v.confining = true;
}

} // namespace host_sdl
