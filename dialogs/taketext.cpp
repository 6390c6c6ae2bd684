// The text entry box: a title, a one-line field that scrolls sideways to keep the cursor in
// view, insert and overwrite editing, and a row of buttons.
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include <muralo/graphics.h>
#include <muralo/input.h>
#include <muralo/text.h>

#include "dialogs/frame.h"

namespace muralo {

namespace {

constexpr int16_t maxstringlength = 1024;

// The one text buffer of the system: the text stays here until the next call.
char returnval[maxstringlength];

struct fieldtype {
    int16_t stringlength = 0;
    int16_t coffset = 0; // the cursor as a distance from the end of the text, never positive
    int16_t doffset = 0; // the first character shown
    int16_t displaywidth = 0;
    int16_t textx1 = 0, textx2 = 0, texty = 0;
    uint8_t insertmode = 1;
    char* drawstring = nullptr;
};

int16_t cursor_of(const fieldtype& f) {
    return static_cast<int16_t>(f.stringlength + f.coffset);
}

void caret(const fieldtype& f, uint8_t colour, int8_t mode) {
    const int16_t left = static_cast<int16_t>(f.textx1 + xfontsize * (cursor_of(f) - f.doffset));
    const int16_t right = static_cast<int16_t>(left + (1 - f.insertmode) * (xfontsize - 2));
    box(left, f.texty, right, static_cast<int16_t>(f.texty + yfontsize - 1), colour, mode);
}

void extended_key(fieldtype& f, uint8_t scan) {
    const int16_t cursor = cursor_of(f);
    switch (scan) {
    case 71: // Home
        f.coffset = static_cast<int16_t>(-f.stringlength);
        break;
    case 75: // Left
        if (-f.coffset < f.stringlength) --f.coffset;
        break;
    case 77: // Right
        if (f.coffset < 0) ++f.coffset;
        break;
    case 79: // End
        f.coffset = 0;
        break;
    case 82: // Insert
        f.insertmode = static_cast<uint8_t>(1 - f.insertmode);
        break;
    case 83: // Delete: the character under the cursor goes, the cursor stays where it is
        if (f.coffset < 0) {
            std::memmove(returnval + cursor, returnval + cursor + 1,
                         static_cast<std::size_t>(f.stringlength - cursor - 1));
            --f.stringlength;
            ++f.coffset;
            returnval[f.stringlength] = 0;
        }
        break;
    default:
        break;
    }
}

void typed_key(fieldtype& f, uint8_t key) {
    const int16_t cursor = cursor_of(f);
    if (key == 8) {
        if (-f.coffset < f.stringlength) {
            std::memmove(returnval + cursor - 1, returnval + cursor,
                         static_cast<std::size_t>(f.stringlength - cursor));
            --f.stringlength;
            returnval[f.stringlength] = 0;
        }
        return;
    }
    if (key < 32 || key > 126 || f.stringlength >= maxstringlength - 1) return;
    if (f.insertmode) {
        std::memmove(returnval + cursor + 1, returnval + cursor,
                     static_cast<std::size_t>(f.stringlength - cursor));
    }
    returnval[cursor] = static_cast<char>(key);
    if (f.insertmode || f.coffset == 0) {
        ++f.stringlength;
    } else {
        ++f.coffset;
    }
}

void show_field(fieldtype& f) {
    const int16_t cursor = cursor_of(f);
    // Overwrite mode keeps the cell under the cursor in view; insert mode lets the cursor sit
    // just past the last cell shown.
    const int16_t t = static_cast<int16_t>(1 - f.insertmode);
    if (f.doffset + f.displaywidth - t < cursor) {
        f.doffset = static_cast<int16_t>(cursor - f.displaywidth + t);
    }
    if (cursor < f.doffset) f.doffset = cursor;

    const std::size_t width = static_cast<std::size_t>(f.displaywidth);
    std::memset(f.drawstring, ' ', width);
    f.drawstring[width] = 0;
    std::strncpy(f.drawstring, returnval + f.doffset, width);
    for (std::size_t n = 0; n < width; ++n) {
        if (f.drawstring[n] == 0) f.drawstring[n] = ' ';
    }
    showmouse(0);
    drawtext(f.textx1, f.texty, f.drawstring, 15, 0);
    caret(f, 14, 1);
    showmouse(1);
}

void lay_out_field(fieldtype& f, const dialogboxtype& d) {
    const int16_t m = xfontsize;
    int16_t n = static_cast<int16_t>(d.boxx2 - d.boxx1 - 2 * m);
    n = static_cast<int16_t>(n - n % m);
    // A one-pixel font with an empty title and no labels leaves -1 here; a field of no cells
    // keeps the view's slice from being sized by a negative count.
    if (n < 0) n = 0;
    f.textx1 = static_cast<int16_t>(160 - n / 2);
    f.textx2 = static_cast<int16_t>(f.textx1 + n);
    f.displaywidth = static_cast<int16_t>(n / m);
    const int16_t above = d.numbuttons > 0 ? d.button[0].y1 : d.boxy2;
    // 1.5 glyph heights, truncated as a whole: 9 pixels with a 6-pixel font, 10 with a 7.
    f.texty = static_cast<int16_t>(above - 1.5 * yfontsize);
}

// One pass of the waiting loop; true once the entry has ended.
bool take_pass(fieldtype& f, const dialogboxtype& d, int8_t* buttonused) {
    bool fini = false;
    if (kbhit()) {
        caret(f, 0, 0);
        const uint8_t keypressed = getch();
        const int16_t n = button_for_key(d, keypressed);
        if (n >= 0) {
            fini = true;
            *buttonused = static_cast<int8_t>(n);
        } else if (keypressed == 0) {
            extended_key(f, getch());
        } else if (keypressed == 13) {
            *buttonused = 0;
            fini = true;
        } else {
            typed_key(f, keypressed);
        }
        show_field(f);
    }
    if (buttonpressed() != 0) {
        const int16_t x = mousex();
        const int16_t y = mousey();
        const int16_t n = button_at(d, x, y);
        if (n >= 0) {
            fini = true;
            *buttonused = static_cast<int8_t>(n);
        }
    }
    return fini;
}

} // namespace

char* taketext(const char* title, int8_t* buttonused, int count, ...) {
    // The count is a signed byte; it comes in as an int because va_start wants the type an
    // argument is passed as.
    const auto numbuttons = static_cast<int8_t>(count);
    std::memset(returnval, 0, sizeof returnval);
    dialogboxtype d;
    va_list args;
    va_start(args, count);
    gather_buttons(d, title, numbuttons, args);
    va_end(args);

    // When the box cannot be shown the entry ends at once, with the empty text, through the
    // last button: the cautious answer (Cancel) of every question the editor asks.
    const int8_t fallback = static_cast<int8_t>(numbuttons > 0 ? numbuttons - 1 : 0);
    if (numbuttons < 0) d.memgood = false;

    if (numbuttons > 0) {
        d.boxy1 = static_cast<int16_t>(100 - 3 * yfontsize);
        d.boxy2 = static_cast<int16_t>(d.boxy1 + 6 * yfontsize - 1);
    } else {
        d.boxy1 = static_cast<int16_t>(100 - 2 * yfontsize);
        d.boxy2 = static_cast<int16_t>(d.boxy1 + 4 * yfontsize - 1);
    }
    reserve_underbox(d);
    if (!d.memgood) {
        *buttonused = fallback;
        release_dialog(d);
        return returnval;
    }

    draw_dialog(d, title);
    fieldtype f;
    lay_out_field(f, d);
    f.drawstring = static_cast<char*>(std::malloc(static_cast<std::size_t>(f.displaywidth + 1)));
    sunken_well(static_cast<int16_t>(f.textx1 - 1), static_cast<int16_t>(f.texty - 1),
                static_cast<int16_t>(f.textx2 + 1), static_cast<int16_t>(f.texty + yfontsize + 1));
    showmouse(1);
    if (f.drawstring) {
        want_text(true);
        while (!take_pass(f, d, buttonused)) {
        }
        want_text(false);
    } else {
        *buttonused = fallback;
    }
    remove_dialog(d);
    std::free(f.drawstring);
    release_dialog(d);
    return returnval;
}

} // namespace muralo
