// The window: the 320 x 200 frame buffer shown through the colour registers at a whole-pixel
// scale, letterboxed, with the mouse driver's pointer drawn over it. Drawn in software straight
// into the window surface: no renderer, so no OpenGL start-up on machines without a GPU.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/document_title.h"
#include "host/sdl/sdl_internal.h"

namespace host_sdl {

namespace {

constexpr int screen_w = pc::screen_width, screen_h = pc::screen_height;
// Window pixels that may go to the display for nothing to save a request: about what a
// request's own handling costs, in the time of copying pixels.
constexpr long joined_waste_pixels = 256;

// The columns of one screen row to draw, x0..x1; none while x1 < x0.
struct span {
    int x0 = screen_w, x1 = -1;
};

int ceil_div(int a, int b) {
    return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

// The first window row (from the picture's top) that shows screen row y.
int window_row(const layout& l, int y) {
    return ceil_div(y * l.image_h, screen_h);
}

// Screen columns x0..x1 of row y in colours, the pointer on top.
void compose_row(window_state& v, int y, int x0, int x1, const uint32_t* lut, uint32_t black,
                 uint32_t white, bool pointer, int px, int py) {
    const uint8_t* src = pc::framebuffer() + y * screen_w;
    uint32_t* out = &v.screen[static_cast<size_t>(y) * screen_w];
    for (int x = x0; x <= x1; ++x)
        out[x] = lut[src[x]];
    if (!pointer || y < py || y >= py + pc::pointer_height) return;
    const char* line = pc::pointer_shape[y - py];
    for (int i = 0; line[i] != '\0'; ++i) {
        int x = px + i;
        if (line[i] == '.' || x < x0 || x > x1) continue;
        out[x] = line[i] == 'B' ? black : white;
    }
}

// Screen rows y0..y1, columns x0..x1, into the target. Nearest-neighbour: each window row
// takes the screen row it falls in, so with --aspect some screen rows get one window row more
// than others while the picture keeps exactly 4:3. Returns the window rectangle written.
SDL_Rect scale_block(window_state& v, SDL_Surface* target, int y0, int y1, int x0, int x1) {
    const layout& l = v.lay;
    int c0 = std::max({0, -l.left, x0 * l.scale});
    int c1 = std::min({l.image_w, target->w - l.left, (x1 + 1) * l.scale});
    int r0 = std::max({0, -l.top, window_row(l, y0)});
    int r1 = std::min({l.image_h, target->h - l.top, window_row(l, y1 + 1)});
    if (c0 >= c1 || r0 >= r1) return SDL_Rect{0, 0, 0, 0};
    v.row.resize(static_cast<size_t>(l.image_w));
    int built = -1;
    for (int r = r0; r < r1; ++r) {
        int sy = r * screen_h / l.image_h;
        if (sy != built) {
            const uint32_t* src = &v.screen[static_cast<size_t>(sy) * screen_w];
            uint32_t* out = v.row.data() + x0 * l.scale;
            for (int x = x0; x <= x1; ++x)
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

SDL_Surface* drawing_target(window_state& v, SDL_Surface* ws) {
    if (ws->format->BytesPerPixel == 4) return ws;
    if (v.shadow && (v.shadow->w != ws->w || v.shadow->h != ws->h)) {
        SDL_FreeSurface(v.shadow);
        v.shadow = nullptr;
    }
    if (!v.shadow)
        v.shadow = SDL_CreateRGBSurfaceWithFormat(0, ws->w, ws->h, 32, SDL_PIXELFORMAT_XRGB8888);
    return v.shadow;
}

// The colours of the 256 indexes in the format, made again only when the registers changed.
const uint32_t* colour_table(window_state& v, const SDL_PixelFormat* format) {
    const uint8_t* dac = pc::colour_registers();
    if (format->format == v.lut_format && std::memcmp(dac, v.lut_dac, sizeof v.lut_dac) == 0)
        return v.lut;
    uint8_t rgb[768];
    pc::colours_rgb8(rgb);
    for (int i = 0; i < 256; ++i)
        v.lut[i] = SDL_MapRGB(format, rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
    std::memcpy(v.lut_dac, dac, sizeof v.lut_dac);
    v.lut_format = format->format;
    return v.lut;
}

// Whether the next row's span s goes in the same rectangle as the run of `rows` rows above it
// with columns x0..x1: yes while the pixels the wider rectangle sends for nothing cost less
// than another request.
bool joins(int scale, span s, int rows, int x0, int x1) {
    if (s.x1 < s.x0) return false;
    const int wide = std::max(x1, s.x1) - std::min(x0, s.x0) + 1;
    const int waste = (wide - (x1 - x0 + 1)) * rows + wide - (s.x1 - s.x0 + 1);
    return static_cast<long>(waste) * scale * scale <= joined_waste_pixels;
}

// Draws the screen columns marked in each row (everything, with the bars, after a resize or
// expose) and sends only those parts of the window to the display: rows in a run are sent as
// one rectangle as wide as the widest of them, unless that sends many pixels for nothing (a
// pointer moved along a slant, beside a stroke).
void draw_frame(window_state& v, span* spans, bool pointer, int px, int py) {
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
    SDL_Surface* target = drawing_target(v, ws);
    if (!target) return;
    bool full = v.redraw;
    if (full) std::fill(spans, spans + screen_h, span{0, screen_w - 1});
    const uint32_t* lut = colour_table(v, target->format);
    uint32_t black = SDL_MapRGB(target->format, 0, 0, 0);
    uint32_t white = SDL_MapRGB(target->format, 255, 255, 255);
    if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
    if (full) SDL_FillRect(target, nullptr, black);
    SDL_Rect rects[screen_h];
    int n = 0;
    for (int y = 0; y < screen_h; ++y) {
        if (spans[y].x1 < spans[y].x0) continue;
        int y1 = y, x0 = spans[y].x0, x1 = spans[y].x1;
        while (y1 + 1 < screen_h && joins(v.lay.scale, spans[y1 + 1], y1 + 1 - y, x0, x1)) {
            ++y1;
            x0 = std::min(x0, spans[y1].x0);
            x1 = std::max(x1, spans[y1].x1);
        }
        for (int r = y; r <= y1; ++r)
            compose_row(v, r, x0, x1, lut, black, white, pointer, px, py);
        SDL_Rect rect = scale_block(v, target, y, y1, x0, x1);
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
    ++v.traffic.requests;
    if (full) {
        SDL_UpdateWindowSurface(v.window);
    } else if (n > 0) {
        if (target == ws && v.x11.put(v.window, ws, rects, n))
            note_display_read(v.traffic); // the put read the display after sending
        else
            SDL_UpdateWindowSurfaceRects(v.window, rects, n);
    }
    v.redraw = false;
}

// Marks the pixels the pointer at (px, py) covers, row by row: the arrow is a triangle, and
// the corner of its box beside the slope is the picture's, shown or not.
void mark_pointer(span* spans, int px, int py) {
    for (int i = 0; i < pc::pointer_height; ++i) {
        const int y = py + i;
        if (y < 0 || y >= screen_h) continue;
        const char* line = pc::pointer_shape[i];
        int last = -1;
        for (int k = 0; line[k] != '\0'; ++k)
            if (line[k] != '.') last = k;
        const int x0 = std::max(0, px), x1 = std::min(screen_w - 1, px + last);
        if (x0 > x1) continue;
        spans[y].x0 = std::min(spans[y].x0, x0);
        spans[y].x1 = std::max(spans[y].x1, x1);
    }
}

// Whether each row of two screens differs, and whether any does: a compare a row costs what
// one of the whole screen costs, and tells which rows to look into.
bool rows_differ(const uint8_t* a, const uint8_t* b, bool* differs) {
    bool any = false;
    for (int y = 0; y < screen_h; ++y) {
        differs[y] = std::memcmp(a + y * screen_w, b + y * screen_w, screen_w) != 0;
        any = any || differs[y];
    }
    return any;
}

// The columns where two rows that differ do, first to last.
span difference(const uint8_t* a, const uint8_t* b) {
    int x0 = 0, x1 = screen_w - 1;
    while (a[x0] == b[x0])
        ++x0;
    while (a[x1] == b[x1])
        --x1;
    return span{x0, x1};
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

bool open_window(window_state& v, const char* program, const options& opts) {
    v.program = program;
    v.opts = opts;
    int s = opts.scale > 0 ? opts.scale : desktop_scale(opts.aspect);
    int rows = opts.aspect ? 240 : screen_h;
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (opts.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    pc::take_document_changed();
    v.window = SDL_CreateWindow(host_title::document_title(program).c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, screen_w * s, rows * s, flags);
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
    return true;
}

void follow_document(window_state& v) {
    if (!v.window || !pc::take_document_changed()) return;
    SDL_SetWindowTitle(v.window, host_title::document_title(v.program.c_str()).c_str());
    ++v.traffic.requests;
}

void close_window(window_state& v) {
    v.x11.forget_window();
    if (v.shadow) SDL_FreeSurface(v.shadow);
    v.shadow = nullptr;
    if (v.window) SDL_DestroyWindow(v.window);
    v.window = nullptr;
}

const layout& current_layout(window_state& v) {
    if (v.window) {
        int w = 0, h = 0;
        SDL_GetWindowSize(v.window, &w, &h);
        if (w != v.surface_w || h != v.surface_h)
            v.lay = fit_layout(w, h, v.opts.aspect);
    }
    return v.lay;
}

void toggle_fullscreen(window_state& v) {
    if (!v.window) return;
    bool full = (SDL_GetWindowFlags(v.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(v.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    ++v.traffic.requests;
    v.redraw = true;
}

look present_if_changed(window_state& v, bool force, bool* drew) {
    if (!v.window) return look::unchanged;
    const uint8_t* fb = pc::framebuffer();
    const uint8_t* dac = pc::colour_registers();
    bool pointer = pc::mouse_visible();
    int px = pc::mouse_screen_x(), py = pc::mouse_screen_y();
    bool all = !v.have_shown || std::memcmp(dac, v.shown_dac, sizeof v.shown_dac) != 0;
    span spans[screen_h];
    bool changed_rows[screen_h];
    bool any = all;
    if (all)
        std::fill(changed_rows, changed_rows + screen_h, true);
    else
        any = rows_differ(fb, v.shown_fb, changed_rows);
    for (int y = 0; y < screen_h; ++y)
        spans[y] = all ? span{0, screen_w - 1}
                   : changed_rows[y] ? difference(fb + y * screen_w, v.shown_fb + y * screen_w)
                                     : span{};
    const bool screen_changed = any;
    if (drew != nullptr) *drew = any;
    if (pointer != v.shown_pointer || (pointer && (px != v.shown_x || py != v.shown_y))) {
        if (v.shown_pointer) mark_pointer(spans, v.shown_x, v.shown_y);
        if (pointer) mark_pointer(spans, px, py);
        any = true;
    }
    if (!any) {
        // Exposed or resized with nothing new: repaint at once, it is no new frame.
        if (v.redraw) draw_frame(v, spans, v.shown_pointer, v.shown_x, v.shown_y);
        return look::unchanged;
    }
    // Held still since the previous look: compared, and remembered, only where the screen
    // differs from what is shown, since only that will be drawn.
    bool still = std::memcmp(dac, v.seen_dac, sizeof v.seen_dac) == 0 &&
                 pointer == v.seen_pointer && px == v.seen_x && py == v.seen_y;
    for (int y = 0; y < screen_h; ++y) {
        if (!changed_rows[y]) continue;
        uint8_t* seen = v.seen_fb + y * screen_w;
        if (still && std::memcmp(fb + y * screen_w, seen, screen_w) != 0) still = false;
        std::memcpy(seen, fb + y * screen_w, screen_w);
    }
    std::memcpy(v.seen_dac, dac, sizeof v.seen_dac);
    v.seen_pointer = pointer;
    v.seen_x = px;
    v.seen_y = py;
    if (!still && !force) return look::settling;
    for (int y = 0; y < screen_h; ++y)
        if (changed_rows[y]) std::memcpy(v.shown_fb + y * screen_w, fb + y * screen_w, screen_w);
    std::memcpy(v.shown_dac, dac, sizeof v.shown_dac);
    v.shown_pointer = pointer;
    v.shown_x = px;
    v.shown_y = py;
    v.have_shown = true;
    draw_frame(v, spans, pointer, px, py);
    if (screen_changed) pc::frame_shown();
    return look::shown;
}

void confine_host_pointer(window_state& v) {
    if (!v.window) return;
    const pc::mouse_limits s = pc::mouse_range();
    bool narrow = s.min_x > 0 || s.max_x < 638 || s.min_y > 0 || s.max_y < screen_h - 1;
    if (!narrow) {
        if (v.confining) {
            SDL_SetWindowMouseRect(v.window, nullptr);
            ++v.traffic.requests;
        }
        v.confining = false;
        return;
    }
    const layout& l = current_layout(v);
    int x0, x1, y0, y1;
    window_span(s.min_x, s.max_x, pc::driver_width, l.left, l.image_w, x0, x1);
    window_span(s.min_y, s.max_y, screen_h, l.top, l.image_h, y0, y1);
    SDL_Rect r{x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
    if (v.confining && SDL_RectEquals(&r, &v.confined)) return;
    SDL_SetWindowMouseRect(v.window, &r);
    ++v.traffic.requests;
    v.confined = r;
    v.confining = true;
}

} // namespace host_sdl
