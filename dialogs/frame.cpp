// The dialog frame: bevelled frames and wells, and the centred box with its row of buttons that
// the choice box and the text entry box share.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <muralo/graphics.h>
#include <muralo/input.h>
#include <muralo/pictures.h>
#include <muralo/text.h>

#include "dialogs/dialogs_test_access.h"
#include "dialogs/frame.h"

namespace muralo {

namespace {

// numbuttons is a signed byte, so 127 entries hold the longest row possible.
buttontype last_row[127];
int last_count = 0;

void keep_layout(const dialogboxtype& d) {
    last_count = d.numbuttons > 0 ? d.numbuttons : 0;
    for (int n = 0; n < last_count; ++n) {
        last_row[n] = d.button[n];
        // The labels are freed by release_dialog, while this copy outlives the dialog; a kept
        // pointer would dangle.
        last_row[n].text = nullptr;
    }
}

// Needs boxy2 and the width from gather_buttons. With 8-pixel glyphs, "Yes" and "No" make a row 64
// wide starting at x = 128: the rectangles span 134..162 and 166..186, and one glyph of margin
// remains on the right.
void lay_out_buttons(dialogboxtype& d) {
    const int16_t m = xfontsize;
    const int16_t h = yfontsize;
    int16_t x = static_cast<int16_t>(160 - d.buttonswidth / 2);
    for (int8_t n = 0; n < d.numbuttons; ++n) {
        buttontype& b = d.button[n];
        x = static_cast<int16_t>(x + m);
        b.x1 = static_cast<int16_t>(x - 2);
        x = static_cast<int16_t>(x + m * static_cast<int16_t>(std::strlen(b.text)));
        b.x2 = static_cast<int16_t>(x + 2);
        b.y2 = static_cast<int16_t>(d.boxy2 - h / 2 + 1);
        b.y1 = static_cast<int16_t>(b.y2 - h - 2);
        raised_frame(b.x1, b.y1, b.x2, b.y2, true);
        drawtext(static_cast<int16_t>(b.x1 + 2), static_cast<int16_t>(b.y1 + 1), b.text, 15, 4);
    }
    keep_layout(d);
}

} // namespace

void raised_frame(int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool dark_first) {
    const int16_t in_x1 = static_cast<int16_t>(x1 + 1), in_y1 = static_cast<int16_t>(y1 + 1);
    const int16_t in_x2 = static_cast<int16_t>(x2 - 1), in_y2 = static_cast<int16_t>(y2 - 1);
    // Mode 4 makes box draw an outline; the two outlines leave the corners (x2, y1) and
    // (x1, y2) as they were.
    if (dark_first) {
        box(in_x1, in_y1, x2, y2, 18, 4);
        box(x1, y1, in_x2, in_y2, 22, 4);
    } else {
        box(x1, y1, in_x2, in_y2, 22, 4);
        box(in_x1, in_y1, x2, y2, 18, 4);
    }
    // The fill covers the inner sides of both outlines, including the two pixels where they cross.
    // So dark_first changes the order of drawing, not the finished frame.
    box(in_x1, in_y1, in_x2, in_y2, 20, 0);
}

// Each fill covers most of the one before. What stays visible is a one-pixel edge just outside the
// given rectangle: 18 along the top and left, 22 along the bottom and right.
void sunken_well(int16_t a, int16_t b, int16_t c, int16_t d) {
    box(static_cast<int16_t>(a - 1), static_cast<int16_t>(b - 1), c, d, 18, 0);
    box(a, b, static_cast<int16_t>(c + 1), static_cast<int16_t>(d + 1), 22, 0);
    box(a, b, c, d, 0, 0);
}

// Points into the static row, so the next dialog drawn overwrites what the caller sees.
const buttontype* test_access::last_buttons(int* n) {
    *n = last_count;
    return last_row;
}

// First step of a dialog. The caller then sets boxy1 and boxy2, calls reserve_underbox, and draws
// only if memgood still holds; release_dialog ends it in either case.
void gather_buttons(dialogboxtype& d, const char* title, int8_t numbuttons, va_list args) {
    const int16_t m = xfontsize;
    d.numbuttons = numbuttons;
    d.memgood = true;
    if (numbuttons > 0) {
        // Zeroed memory leaves unfilled labels null.
        d.button = static_cast<buttontype*>(
            std::calloc(static_cast<std::size_t>(numbuttons), sizeof(buttontype)));
        if (!d.button) d.memgood = false;
    }
    for (int8_t n = 0; n < numbuttons; ++n) {
        const char* text = va_arg(args, const char*);
        int8_t character = static_cast<int8_t>(va_arg(args, int));
        // Skips only after both arguments are read, so the list is consumed in full even without
        // an array.
        if (!d.button) continue;
        d.button[n].text = strdup(text);
        d.button[n].character = character;
        if (!d.button[n].text) d.memgood = false;
    }
    // The widths below take strlen of every label, which a failed copy would break.
    if (!d.memgood) return;

    d.buttonswidth = m;
    for (int8_t n = 0; n < numbuttons; ++n) {
        const int16_t len = static_cast<int16_t>(std::strlen(d.button[n].text));
        d.buttonswidth = static_cast<int16_t>(d.buttonswidth + (len + 1) * m);
    }
    int16_t boxwidth = d.buttonswidth;
    // Two extra glyphs give the title a margin of one on each side.
    d.titlewidth = static_cast<int16_t>((static_cast<int16_t>(std::strlen(title)) + 2) * m);
    if (boxwidth < d.titlewidth) boxwidth = d.titlewidth;
    d.boxx1 = static_cast<int16_t>(160 - boxwidth / 2);
    d.boxx2 = static_cast<int16_t>(d.boxx1 + boxwidth - 1);
}

// A picture buffer's width is a byte: a box wider than that keeps the screen beneath it in
// strips of at most strip_width columns, one buffer after another.
constexpr int16_t strip_width = 255;

int16_t strip_right(const dialogboxtype& d, int16_t left) {
    return static_cast<int16_t>(std::min<int>(left + strip_width - 1, d.boxx2));
}

template <typename Each> void for_each_strip(const dialogboxtype& d, Each each) {
    const std::size_t h = static_cast<std::size_t>(d.boxy2 - d.boxy1 + 1);
    std::size_t at = 0;
    for (int16_t left = d.boxx1; left <= d.boxx2; left = static_cast<int16_t>(left + strip_width)) {
        const int16_t right = strip_right(d, left);
        each(left, right, at);
        at += static_cast<std::size_t>(right - left + 1) * h + 2;
    }
}

void reserve_underbox(dialogboxtype& d) {
    if (!d.memgood) return;
    std::size_t size = 0;
    for_each_strip(d, [&size, &d](int16_t left, int16_t right, std::size_t) {
        size += static_cast<std::size_t>(right - left + 1) *
                    static_cast<std::size_t>(d.boxy2 - d.boxy1 + 1) +
                2;
    });
    d.underbox = static_cast<uint8_t*>(std::malloc(size));
    if (!d.underbox) d.memgood = false;
}

void draw_dialog(dialogboxtype& d, const char* title) {
    for_each_strip(d, [&d](int16_t left, int16_t right, std::size_t at) {
        get(left, d.boxy1, right, d.boxy2, d.underbox + at);
    });
    raised_frame(d.boxx1, d.boxy1, d.boxx2, d.boxy2, false);
    lay_out_buttons(d);
    drawtext(static_cast<int16_t>(160 - d.titlewidth / 2 + xfontsize),
             static_cast<int16_t>(d.boxy1 + yfontsize / 2), title, 15, 4);
}

void remove_dialog(const dialogboxtype& d) {
    showmouse(0);
    for_each_strip(d, [&d](int16_t left, int16_t, std::size_t at) {
        put(left, d.boxy1, d.underbox + at, 0);
    });
}

// Also handles a dialog that was only partly built, since free accepts null. Clearing the pointers
// makes a repeated call do nothing.
void release_dialog(dialogboxtype& d) {
    if (d.button) {
        for (int8_t n = 0; n < d.numbuttons; ++n)
            std::free(d.button[n].text);
        std::free(d.button);
        d.button = nullptr;
    }
    std::free(d.underbox);
    d.underbox = nullptr;
}

int16_t button_for_key(const dialogboxtype& d, uint8_t key) {
    for (int8_t n = 0; n < d.numbuttons; ++n) {
        // Keys are stored signed; without the cast a key of 200, held as -56, would never match.
        if (static_cast<uint8_t>(d.button[n].character) == key) return n;
    }
    return -1;
}

// Uses the rectangles lay_out_buttons stored, so it is meaningful only after draw_dialog. The
// bevel counts as part of the button.
int16_t button_at(const dialogboxtype& d, int16_t x, int16_t y) {
    for (int8_t n = 0; n < d.numbuttons; ++n) {
        const buttontype& b = d.button[n];
        if (b.x1 <= x && x <= b.x2 && b.y1 <= y && y <= b.y2) return n;
    }
    return -1;
}

} // namespace muralo
