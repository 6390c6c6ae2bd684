// The value adjuster: a number in a well, dialled up and down by moving the mouse or with the
// arrow keys, wrapping at both ends of its range.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <muralo/dialogs.h>
#include <muralo/graphics.h>
#include <muralo/input.h>
#include <muralo/pictures.h>
#include <muralo/text.h>

namespace muralo {

namespace {

struct adjustertype {
    int16_t val = 0, min = 0, max = 0;
    int16_t nx1 = 0, ny1 = 0, nx2 = 0, ny2 = 0;
};

void show_number(const adjustertype& a) {
    char junk[8];
    std::snprintf(junk, sizeof junk, "%d", a.val);
    drawtext(a.nx1, a.ny1, junk, 15, 0);
}

void step(adjustertype& a, int16_t by) {
    box(static_cast<int16_t>(a.nx1 - 2), static_cast<int16_t>(a.ny1 - 2),
        static_cast<int16_t>(a.nx2 + 2), static_cast<int16_t>(a.ny2 + 2), 0, 0);
    a.val = static_cast<int16_t>(a.val + by);
    if (by > 0 && a.val > a.max) a.val = a.min;
    if (by < 0 && a.val < a.min) a.val = a.max;
    show_number(a);
}

// The motion is the mouse driver's count of mickeys since the last read. The SDL host delivers
// one mickey per unit of the driver's coordinates, which in mode 19 are 2 per screen pixel
// across and 1 per pixel down: a step takes 6 pixels of motion across or 11 down.
void follow_mouse(adjustertype& a, int16_t* mdx, int16_t* mdy) {
    readmousediff();
    *mdx = static_cast<int16_t>(*mdx + mousediff.deltax);
    *mdy = static_cast<int16_t>(*mdy + mousediff.deltay);
    // Up is tested first: right and down beyond 10 in the same pass step up.
    if (*mdx > 10 || *mdy < -10) {
        *mdx = *mdy = 0;
        step(a, 1);
    } else if (*mdx < -10 || *mdy > 10) {
        *mdx = *mdy = 0;
        step(a, -1);
    }
}

// A key read once no mouse button is held; true when it closes the box.
bool adjust_key(adjustertype& a, int16_t* value) {
    const uint8_t key = getch();
    if (key == 0) {
        const uint8_t scan = getch();
        if (scan == 72 || scan == 77) step(a, 1);
        if (scan == 75 || scan == 80) step(a, -1);
        return false;
    }
    if (key == 13 || key == 32) {
        *value = a.val;
        return true;
    }
    return key == 27;
}

} // namespace

void adjust_value(const char* title, int16_t* value, int16_t min, int16_t max) {
    const int16_t m = xfontsize;
    const int16_t h = yfontsize;
    const int16_t len = static_cast<int16_t>(std::strlen(title));
    adjustertype a;
    a.val = *value;
    int16_t mdx = 0, mdy = 0;

    const int16_t tx = static_cast<int16_t>(160 - (m * len) / 2);
    const int16_t ty = static_cast<int16_t>(100 - 2 * h);
    const int16_t bx1 = static_cast<int16_t>(tx - 10);
    const int16_t bx2 = static_cast<int16_t>(tx + m * len + 10);
    const int16_t by1 = static_cast<int16_t>(ty - 2);
    const int16_t by2 = static_cast<int16_t>(by1 + 4 * h);
    a.nx1 = static_cast<int16_t>((bx1 + bx2) / 2 - 2 * m);
    a.nx2 = static_cast<int16_t>(a.nx1 + 4 * m);
    a.ny1 = static_cast<int16_t>(ty + h + 4);
    a.ny2 = static_cast<int16_t>(a.ny1 + h);
    a.min = min < max ? min : max;
    a.max = min < max ? max : min;

    // The pointer stays hidden throughout: the mouse is the dial.
    showmouse(0);
    const int16_t w = static_cast<int16_t>(bx2 - bx1 + 1);
    const int16_t ht = static_cast<int16_t>(by2 - by1 + 1);
    auto* underbox = static_cast<uint8_t*>(std::malloc(static_cast<std::size_t>(w * ht + 2)));
    if (underbox) {
        get(bx1, by1, bx2, by2, underbox);
        raised_frame(bx1, by1, bx2, by2, true);
        drawtext(tx, ty, title, 15, 4);
        sunken_well(static_cast<int16_t>(a.nx1 - 2), static_cast<int16_t>(a.ny1 - 2),
                    static_cast<int16_t>(a.nx2 + 2), static_cast<int16_t>(a.ny2 + 2));
        show_number(a);
        while (buttonpressed() != 0) {
        }

        bool fini = false;
        do {
            // While a button is held the number follows the mouse and is stored on every pass;
            // the keyboard waits until the button is let go.
            do {
                follow_mouse(a, &mdx, &mdy);
                if (buttonpressed() != 0) {
                    *value = a.val;
                    fini = true;
                }
            } while (buttonpressed() != 0);
            if (kbhit() && adjust_key(a, value)) fini = true;
        } while (!fini);
        put(bx1, by1, underbox, 0);
        std::free(underbox);
    }
    showmouse(1);
}

} // namespace muralo
