// The airbrush: bursts of random dots around the pointer's cell, one burst per timer tick.
#include <cstdlib>
#include <cstring>

#include <muralo/graphics.h>
#include <muralo/input.h>

#include "editor/editor.h"

namespace muralo {

namespace {

// The C library's rand, never seeded, but with a state of the editor's own: a library in the
// same process that draws from rand (the sound server's, which even seeds it) must not change
// the dots, or a session's replay would spray others. glibc gives its rand's very sequence.
#ifdef __GLIBC__
char random_state[128];
random_data random_numbers;

int random_number() {
    int32_t r = 0;
    random_r(&random_numbers, &r);
    return static_cast<int>(r);
}
#else
int random_number() {
    return std::rand();
}
#endif

void spray_burst(uint8_t c) {
    for (int16_t n = 0; n < airbrush_rate; ++n) {
        // x takes the first number drawn; the offsets span -R/2 .. R-1-R/2.
        int16_t x = static_cast<int16_t>(random_number() % airbrush_range);
        int16_t y = static_cast<int16_t>(random_number() % airbrush_range);
        x = static_cast<int16_t>(x - airbrush_range / 2);
        y = static_cast<int16_t>(y - airbrush_range / 2);
        // The pointer is not confined: left of the grid, (x - gridx - 1) / scale truncates
        // towards zero and still lands in column 0.
        x = static_cast<int16_t>(x + static_cast<int16_t>((mousex() - gridx - 1) / scale));
        y = static_cast<int16_t>(y + static_cast<int16_t>((mousey() - gridy - 1) / scale));
        if (x >= 0 && x < xgridsize && y >= 0 && y < ygridsize) {
            putpixel(static_cast<int16_t>(picture_x + x), static_cast<int16_t>(picture_y + y), c,
                     0);
            paint_cell(x, y, c);
        }
    }
}

} // namespace

void take_random_numbers(pc::state_writer& w) {
#ifdef __GLIBC__
    // The generator's pointers point into its state: kept as places in it.
    const auto place = [](const int32_t* p) {
        return static_cast<int32_t>(p - reinterpret_cast<const int32_t*>(random_state));
    };
    w.raw(random_state, sizeof random_state);
    w.put(place(random_numbers.fptr));
    w.put(place(random_numbers.rptr));
    w.put(place(random_numbers.state));
    w.put(place(random_numbers.end_ptr));
    w.put(random_numbers.rand_type);
    w.put(random_numbers.rand_deg);
    w.put(random_numbers.rand_sep);
#else
    static_cast<void>(w);
#endif
}

bool put_random_numbers(pc::state_reader& r) {
#ifdef __GLIBC__
    char kept[sizeof random_state];
    int32_t at[4] = {};
    random_data d{};
    r.raw(kept, sizeof kept);
    for (int32_t& a : at)
        r.get(a);
    r.get(d.rand_type);
    r.get(d.rand_deg);
    r.get(d.rand_sep);
    constexpr int32_t words = sizeof random_state / sizeof(int32_t);
    for (const int32_t a : at)
        if (a < 0 || a > words) r.good = false;
    if (!r.good) return false;
    std::memcpy(random_state, kept, sizeof kept);
    auto* base = reinterpret_cast<int32_t*>(random_state);
    d.fptr = base + at[0];
    d.rptr = base + at[1];
    d.state = base + at[2];
    d.end_ptr = base + at[3];
    random_numbers = d;
    return true;
#else
    return r.good;
#endif
}

void restart_random_numbers() {
#ifdef __GLIBC__
    random_numbers = random_data{};
    initstate_r(1, random_state, sizeof random_state, &random_numbers);
#else
    std::srand(1);
#endif
}

void handle_airbrush() {
    const uint8_t c = drawing_colour();
    showmouse(0);
    // The first burst is sprayed at once on the press, so a click always leaves dots; every
    // further burst waits for the tick count to move on. The button is tested once per burst,
    // so a burst whose tick comes after the release is still sprayed.
    uint16_t last = counter();
    spray_burst(c);
    while (buttonpressed() != 0) {
        while (counter() == last) {
        }
        last = counter();
        spray_burst(c);
    }
    showmouse(1);
}

} // namespace muralo
