// Scaled and rotated blits: every screen pixel is mapped back to a source pixel with
// fixed-point factors formed once per call. The float expressions keep C's own evaluation
// (float with float stays float; sin and cos bring in double).
#include <algorithm>
#include <cmath>

#include <muralo/graphics.h>
#include <muralo/pictures.h>

#include "graphics/write_mode.h"

namespace muralo {

namespace {

// Float to 16 bits, truncating toward zero. Out-of-range values have no defined result in C;
// here they saturate, and NaN gives 0.
int16_t trunc16(double v) {
    if (std::isnan(v)) return 0;
    return static_cast<int16_t>(std::clamp(std::trunc(v), -32768.0, 32767.0));
}

// A scaled corner distance; saturated well inside 32 bits so that the pivot can still be added.
int32_t trunc_distance(double v) {
    if (std::isnan(v)) return 0;
    return static_cast<int32_t>(std::clamp(std::trunc(v), -1e9, 1e9));
}

int16_t mul16(int32_t a, int32_t b) {
    return static_cast<int16_t>(a * b);
}

int32_t floor_mod(int32_t v, int32_t n) {
    const int32_t r = v % n;
    return r < 0 ? r + n : r;
}

struct extent {
    int32_t minx, miny, maxx, maxy;
};

// The four corner pixels' centres turned about the pivot with factors of 'shift' fraction
// bits, scaled and placed at the pivot's screen position.
extent corner_extent(int16_t cx, int16_t cy, int16_t xoffset, int16_t yoffset, float ang,
                     float scale, const uint8_t* pic, double factor, int shift) {
    const int32_t w = pic[0], h = pic[1];
    const int32_t sine = trunc16(std::sin(static_cast<double>(ang)) * factor);
    const int32_t cosine = trunc16(std::cos(static_cast<double>(ang)) * factor);
    const auto left = static_cast<int16_t>(-xoffset), top = static_cast<int16_t>(-yoffset);
    const auto right = static_cast<int16_t>(w - 1 - xoffset);
    const auto bottom = static_cast<int16_t>(h - 1 - yoffset);
    const int16_t px[4] = {left, right, left, right};
    const int16_t py[4] = {top, top, bottom, bottom};
    extent e{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int i = 0; i < 4; ++i) {
        const int32_t tx = (px[i] * cosine - py[i] * sine) >> shift;
        const int32_t ty = (px[i] * sine + py[i] * cosine) >> shift;
        const int32_t x = trunc_distance(static_cast<float>(tx) * scale) + cx;
        const int32_t y = trunc_distance(static_cast<float>(ty) * scale) + cy;
        e.minx = std::min(e.minx, x);
        e.maxx = std::max(e.maxx, x);
        e.miny = std::min(e.miny, y);
        e.maxy = std::max(e.maxy, y);
    }
    return e;
}

struct rotframe {
    extent area; // on the screen, maxx and maxy exclusive
    int16_t centerx, centery, xoffset, yoffset, sine2, cosine2;
    const uint8_t* pic;
};

// The 16-bit products wrap; the bounds test keeps every read inside the
// picture whatever they give.
template <int M> void rot_rows(const rotframe& f) {
    const int32_t w = f.pic[0], h = f.pic[1];
    const uint8_t* pixels = f.pic + 2;
    for (int32_t y = f.area.miny; y < f.area.maxy; ++y) {
        const auto deltay = static_cast<int16_t>(y - f.centery);
        const int16_t deltaymulSINE2 = mul16(deltay, f.sine2);
        const int16_t deltaymulCOSINE2 = mul16(deltay, f.cosine2);
        uint8_t* row = vmem + y * screen_width;
        for (int32_t x = f.area.minx; x < f.area.maxx; ++x) {
            const auto deltax = static_cast<int16_t>(x - f.centerx);
            const auto sx = static_cast<int16_t>(mul16(deltax, f.cosine2) - deltaymulSINE2);
            const auto sy = static_cast<int16_t>(mul16(deltax, f.sine2) + deltaymulCOSINE2);
            const auto rotx = static_cast<int16_t>((sx >> 6) + f.xoffset);
            const auto roty = static_cast<int16_t>((sy >> 6) + f.yoffset);
            if (rotx >= 0 && rotx < w && roty >= 0 && roty < h)
                combine_as<M>(row[x], pixels[roty * w + rotx]);
        }
    }
}

} // namespace

void scaleput(int16_t x1, int16_t y1, float xscale, float yscale, const uint8_t* pic, int8_t mode) {
    const int32_t w = pic[0], h = pic[1];
    // A zero, negative or non-finite factor has no size to draw at.
    if (!(xscale > 0.0f) || !(yscale > 0.0f) || !std::isfinite(xscale) || !std::isfinite(yscale))
        return;
    if (w == 0 || h == 0) return;
    const int32_t xsize = trunc16(static_cast<float>(w) / xscale);
    const int32_t ysize = trunc16(static_cast<float>(h) / yscale);
    const int16_t ixscale = trunc16(xscale * 256.0f);
    const int16_t iyscale = trunc16(yscale * 256.0f);
    // Only the rows and columns that land on the screen; the rest would be clipped.
    const int32_t x_from = std::max<int32_t>(0, -x1), x_to = std::min<int32_t>(xsize, screen_width - x1);
    const int32_t y_from = std::max<int32_t>(0, -y1), y_to = std::min<int32_t>(ysize, screen_height - y1);
    for (int32_t y = y_from; y < y_to; ++y) {
        // The products are 16-bit, exact up to 127 source pixels; a wrapped one is skipped
        // rather than read from outside the picture.
        const int32_t py = mul16(y, iyscale) >> 8;
        if (py < 0 || py >= h) continue;
        const uint8_t* src = pic + 2 + py * w;
        for (int32_t x = x_from; x < x_to; ++x) {
            const int32_t px = mul16(x, ixscale) >> 8;
            if (px < 0 || px >= w) continue;
            putpixel(static_cast<int16_t>(x1 + x), static_cast<int16_t>(y1 + y), src[px], mode);
        }
    }
}

void calcrotarea(int16_t cx, int16_t cy, int16_t xoffset, int16_t yoffset, float ang, float scale,
                 const uint8_t* pic, int16_t* x1, int16_t* y1, int16_t* x2, int16_t* y2) {
    if (scale == 0.0f) scale = 1.0f;
    const extent e = corner_extent(cx, cy, xoffset, yoffset, ang, scale, pic, 256.0, 8);
    auto sat = [](int32_t v) {
        return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767));
    };
    *x1 = sat(e.minx);
    *y1 = sat(e.miny);
    *x2 = sat(e.maxx);
    *y2 = sat(e.maxy);
}

void rotput(int16_t centerx, int16_t centery, int16_t xoffset, int16_t yoffset, float ang,
            float scale, const uint8_t* pic, int8_t mode) {
    // A non-finite angle or scale turns by no defined amount: nothing is drawn.
    if (!std::isfinite(ang) || !std::isfinite(scale)) return;
    if (scale == 0.0f) scale = 1.0f;
    rotframe f{};
    f.sine2 = trunc16(std::sin(-static_cast<double>(ang)) * 64 / scale);
    f.cosine2 = trunc16(std::cos(-static_cast<double>(ang)) * 64 / scale);
    extent e = corner_extent(centerx, centery, xoffset, yoffset, ang, scale, pic, 64.0, 6);
    e.minx = std::clamp<int32_t>(e.minx, 0, screen_right);
    e.maxx = std::clamp<int32_t>(e.maxx, 0, screen_right) + 1;
    e.miny = std::clamp<int32_t>(e.miny, 0, screen_bottom);
    e.maxy = std::clamp<int32_t>(e.maxy, 0, screen_bottom) + 1;
    f.area = e;
    f.centerx = centerx;
    f.centery = centery;
    f.xoffset = xoffset;
    f.yoffset = yoffset;
    f.pic = pic;
    with_write_mode(mode, [&]<int M>() { rot_rows<M>(f); });
}

void roterase(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t centerx, int16_t centery,
              float ang, float scale, const uint8_t* pic) {
    const int32_t w = pic[0], h = pic[1];
    if (w == 0 || h == 0) return; // the tile size is a divisor
    const double sine = std::sin(static_cast<double>(ang)) * 64 / scale;
    const double cosine = std::cos(static_cast<double>(ang)) * 64 / scale;
    // A zero scale divides by zero and a NaN angle or scale has no direction: nothing drawn.
    if (!std::isfinite(sine) || !std::isfinite(cosine)) return;
    const int16_t SINE = trunc16(sine), COSINE = trunc16(cosine);
    const int32_t left = std::clamp<int32_t>(x1, 0, screen_right);
    const int32_t right = std::clamp<int32_t>(x2, 0, screen_right) + 1;
    const int32_t top = std::clamp<int32_t>(y1, 0, screen_bottom);
    const int32_t bottom = std::clamp<int32_t>(y2, 0, screen_bottom) + 1;
    const int32_t jumpsize = screen_width - (right - left);
    if (right <= left || bottom <= top) return; // reversed corners repaint nothing
    uint8_t* pptr = vmem + top * screen_width + left;
    for (int32_t y = top; y < bottom; ++y) {
        const auto deltay = static_cast<int16_t>(y - centery);
        const int16_t deltaymulSINE = mul16(deltay, SINE);
        const int16_t deltaymulCOSINE = mul16(deltay, COSINE);
        for (int32_t x = left; x < right; ++x) {
            const auto deltax = static_cast<int16_t>(x - centerx);
            const auto sx = static_cast<int16_t>(mul16(deltax, COSINE) - deltaymulSINE);
            const auto sy = static_cast<int16_t>(mul16(deltax, SINE) + deltaymulCOSINE);
            const int32_t rotx = floor_mod(static_cast<int16_t>((sx >> 6) + centerx), w);
            const int32_t roty = floor_mod(static_cast<int16_t>((sy >> 6) + centery), h);
            *pptr++ = pic[2 + roty * w + rotx];
        }
        if (y + 1 < bottom) pptr += jumpsize;
    }
}

} // namespace muralo
