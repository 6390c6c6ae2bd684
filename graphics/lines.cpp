// Lines, filled and outlined circles (optionally held inside a limit rectangle) and distances.
#include <algorithm>
#include <cmath>

#include <muralo/graphics.h>
#include <muralo/helpers.h>

namespace muralo {

namespace {

// A 16-bit r*r holds radii up to 181 only. Here r*r and the column heights are formed in 32
// bits, which gives the same columns for those radii and sensible ones beyond.
constexpr int32_t exact_radius = 181;

int16_t sat16(int32_t v) {
    return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767));
}

int32_t column_height(int32_t rr, int32_t d) {
    return static_cast<int32_t>(std::sqrt(static_cast<double>(rr - d * d)));
}

struct limits {
    int32_t minx, miny, maxx, maxy;
};

bool inside(const limits& l, int32_t x, int32_t y) {
    return x >= l.minx && x <= l.maxx && y >= l.miny && y <= l.maxy;
}

void outline_pixel(const limits& l, int32_t x, int32_t y, uint8_t colour) {
    if (inside(l, x, y)) putpixel(static_cast<int16_t>(x), static_cast<int16_t>(y), colour, 0);
}

// Rows cy +- y for y in from..to, narrowed to the rows that can lie inside the limits; the
// others would be skipped one by one, and a huge radius must not walk them all.
void outline_span(const limits& l, int32_t x, int32_t dx2, int32_t cy, int32_t from, int32_t to,
                  uint8_t colour) {
    const int32_t below_lo = std::max(from, l.miny - cy), below_hi = std::min(to, l.maxy - cy);
    for (int32_t y = below_lo; y <= below_hi; ++y) {
        outline_pixel(l, x, cy + y, colour);
        outline_pixel(l, dx2, cy + y, colour);
    }
    const int32_t above_lo = std::max(from, cy - l.maxy), above_hi = std::min(to, cy - l.miny);
    for (int32_t y = above_lo; y <= above_hi; ++y) {
        outline_pixel(l, x, cy - y, colour);
        outline_pixel(l, dx2, cy - y, colour);
    }
}

// Within the exact radii the column's ends are 16-bit sums and wrap: a centre near the 16-bit
// edge throws an end to the far side, where limbox clamps it. Beyond them they saturate.
void fill_column(const limits& l, int32_t x, int32_t cy, int32_t h, uint8_t colour, int8_t mode,
                 bool wrap) {
    const auto end = [wrap](int32_t v) { return wrap ? static_cast<int16_t>(v) : sat16(v); };
    limbox(end(x), end(cy + h), end(x), end(cy - h), colour, mode, static_cast<int16_t>(l.minx),
           static_cast<int16_t>(l.miny), static_cast<int16_t>(l.maxx),
           static_cast<int16_t>(l.maxy));
}

void disc(int16_t cx, int16_t cy, int16_t radius, uint8_t colour, int8_t mode, const limits& l) {
    int32_t r = radius < 1 ? -static_cast<int32_t>(radius) : radius;
    if (r == 0) r = 1;
    const int32_t rr = r * r;
    // Beyond the exact range, columns off the limits are skipped rather than piled onto the
    // limit column, so a huge radius costs one pass over its columns and nothing more.
    const bool clamp_columns = r <= exact_radius;
    for (int32_t xdist = r; xdist >= 0; --xdist) {
        const int32_t x = cx - xdist;
        const int32_t dx2 = cx + xdist;
        const bool x_in = x >= l.minx && x <= l.maxx;
        const bool dx2_in = dx2 >= l.minx && dx2 <= l.maxx;
        if (!clamp_columns || mode == 4) {
            if (!x_in && !dx2_in) continue;
        }
        const int32_t ydist = column_height(rr, xdist);
        int32_t ydist2 = column_height(rr, xdist - 1);
        if (xdist == 0) ydist2 += 1; // the centre column reaches r
        if (mode != 4) {
            if (clamp_columns || x_in) fill_column(l, x, cy, ydist2, colour, mode, clamp_columns);
            if (xdist > 0 && (clamp_columns || dx2_in))
                fill_column(l, dx2, cy, ydist2, colour, mode, clamp_columns);
        } else if (std::abs(ydist2 - ydist) > 1) {
            outline_span(l, x, dx2, cy, ydist, ydist2 - 1, colour);
        } else {
            outline_span(l, x, dx2, cy, ydist, ydist, colour);
        }
    }
}

} // namespace

void line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, int8_t mode) {
    const auto deltax = static_cast<int16_t>(x2 - x1);
    const auto deltay = static_cast<int16_t>(y2 - y1);
    const int16_t deltaxabs = abs(deltax);
    const int16_t deltayabs = abs(deltay);
    const int8_t sgndeltax = sgn(deltax);
    const int8_t sgndeltay = sgn(deltay);
    int16_t x = x1, y = y1;
    putpixel(x, y, colour, mode);
    if (deltaxabs >= deltayabs) {
        auto error = static_cast<int16_t>(deltaxabs / 2);
        for (int16_t i = 0; i < deltaxabs; ++i) {
            error = static_cast<int16_t>(error + deltayabs);
            if (error >= deltaxabs) {
                error = static_cast<int16_t>(error - deltaxabs);
                y = static_cast<int16_t>(y + sgndeltay);
            }
            x = static_cast<int16_t>(x + sgndeltax);
            putpixel(x, y, colour, mode);
        }
    } else {
        auto error = static_cast<int16_t>(deltayabs / 2);
        for (int16_t i = 0; i < deltayabs; ++i) {
            error = static_cast<int16_t>(error + deltaxabs);
            if (error >= deltayabs) {
                error = static_cast<int16_t>(error - deltayabs);
                x = static_cast<int16_t>(x + sgndeltax);
            }
            y = static_cast<int16_t>(y + sgndeltay);
            putpixel(x, y, colour, mode);
        }
    }
}

void circle(int16_t cx, int16_t cy, int16_t radius, uint8_t colour, int8_t mode) {
    disc(cx, cy, radius, colour, mode, limits{0, 0, screen_right, screen_bottom});
}

void limcircle(int16_t cx, int16_t cy, int16_t radius, uint8_t colour, int8_t mode, int16_t minx,
               int16_t miny, int16_t maxx, int16_t maxy) {
    // The limits go onto the screen here as in limbox, so the outline's own test agrees.
    const limits l{std::clamp<int32_t>(minx, 0, screen_right), std::clamp<int32_t>(miny, 0, screen_bottom),
                   std::clamp<int32_t>(maxx, 0, screen_right), std::clamp<int32_t>(maxy, 0, screen_bottom)};
    disc(cx, cy, radius, colour, mode, l);
}

float hypotenuse(float x1, float y1, float x2, float y2) {
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    return static_cast<float>(
        std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
}

} // namespace muralo
