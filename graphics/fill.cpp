// Flood fill of the edited picture and the four-cornered polygon filler.
#include <algorithm>
#include <vector>

#include <muralo/graphics.h>

namespace muralo {

namespace {

struct seed {
    int16_t x, y;
};

uint8_t colour_at(int16_t x, int16_t y) {
    return static_cast<uint8_t>(getpixel(x, y));
}

// One seed per stretch of background beside a painted run: its own scan covers the rest of
// the stretch.
void push_stretches(std::vector<seed>& pending, int16_t from, int16_t to, int16_t y,
                    uint8_t backgcolour) {
    bool in_stretch = false;
    for (int16_t x = from; x <= to; ++x) {
        const bool backg = colour_at(x, y) == backgcolour;
        if (backg && !in_stretch) pending.push_back({x, y});
        in_stretch = backg;
    }
}

} // namespace

// The recursive span fill goes one level deeper per run, thousands of levels for a winding
// patch, so the pending seeds are kept on a heap stack instead. The pixels filled are the
// patch joined to the seed, whatever order its runs are visited in: a seed already painted
// when it comes off the stack is simply dropped.
void spill(int16_t spillx, int16_t spilly, int16_t spillcolour, boundstype area,
           boundstype* painted) {
    const auto fill = static_cast<uint8_t>(spillcolour);
    // The area kept on the screen: rows or columns off it read as 0 and could never be
    // painted, and a fill of colour 0 would keep returning to them.
    const int16_t left = std::max<int16_t>(area.left, 0);
    const int16_t top = std::max<int16_t>(area.top, 0);
    const int16_t right = std::min<int16_t>(area.right, screen_width - 1);
    const int16_t bottom = std::min<int16_t>(area.bottom, screen_height - 1);
    if (spillx < left || spillx > right || spilly < top || spilly > bottom) return;
    const uint8_t backgcolour = colour_at(spillx, spilly);
    if (backgcolour == fill) return;

    std::vector<seed> pending{{spillx, spilly}};
    while (!pending.empty()) {
        const seed s = pending.back();
        pending.pop_back();
        if (colour_at(s.x, s.y) != backgcolour) continue;
        int16_t minspillx = s.x, maxspillx = s.x;
        while (minspillx > left &&
               colour_at(static_cast<int16_t>(minspillx - 1), s.y) == backgcolour)
            --minspillx;
        while (maxspillx < right &&
               colour_at(static_cast<int16_t>(maxspillx + 1), s.y) == backgcolour)
            ++maxspillx;
        line(minspillx, s.y, maxspillx, s.y, fill, 0);
        if (painted != nullptr) widen(*painted, minspillx, maxspillx, s.y);
        const auto below = static_cast<int16_t>(s.y + 1);
        const auto above = static_cast<int16_t>(s.y - 1);
        if (below <= bottom) push_stretches(pending, minspillx, maxspillx, below, backgcolour);
        if (above >= top) push_stretches(pending, minspillx, maxspillx, above, backgcolour);
    }
}

void drawpoly(const int16_t* x, const int16_t* y, uint8_t polycolour, int8_t mode) {
    int32_t mny = std::min({y[0], y[1], y[2], y[3]});
    int32_t mxy = std::max({y[0], y[1], y[2], y[3]});
    if (mny > screen_bottom || mxy < 0) return;
    mny = std::max<int32_t>(mny, 0);
    mxy = std::min<int32_t>(mxy, screen_bottom);
    static constexpr int edges[4][2] = {{3, 0}, {0, 1}, {1, 2}, {2, 3}};
    for (int32_t yc = mny; yc < mxy; ++yc) {
        int32_t left = screen_width, right = -1;
        for (const auto& e : edges) {
            const int32_t xa = x[e[0]], ya = y[e[0]], xb = x[e[1]], yb = y[e[1]];
            if (ya == yb) continue;
            if (yc < std::min(ya, yb) || yc > std::max(ya, yb)) continue;
            // 64 bits hold the product for any 16-bit corners; division truncates toward zero.
            const auto step = static_cast<int64_t>(yc - ya) * (xb - xa) / (yb - ya);
            const auto crossing = static_cast<int32_t>(std::clamp<int64_t>(xa + step, -1, screen_width));
            left = std::min(left, crossing);
            right = std::max(right, crossing);
        }
        left = std::max<int32_t>(left, 0);
        right = std::min<int32_t>(right, screen_right);
        if (left <= right)
            hline(static_cast<int16_t>(left), static_cast<int16_t>(right), static_cast<int16_t>(yc),
                  polycolour, mode);
    }
}

} // namespace muralo
