// The menu file, the menu table read from it, the menu bar and the bar's hit test.
#include <cstdio>
#include <cstring>

#include <muralo/graphics.h>
#include <muralo/helpers.h>
#include <muralo/menus.h>
#include <muralo/text.h>

namespace muralo {

uint8_t menu[max_menus][max_items + 1][20];
uint8_t menu_toggles[max_menus][max_items + 1];
int16_t nummenus = 0;
uint8_t textcolour = 65;
char menu_error[512];

namespace {

// A line of 18 characters and its newline is what one read of a 20-byte buffer holds whole.
constexpr int max_line = 18;

struct menureadertype {
    std::FILE* file;
    const char* name;
    int line; // number of the last line read
};

bool refuse(const menureadertype& r, const char* reason) {
    std::snprintf(menu_error, sizeof menu_error, "%s:%d: %s", r.name, r.line, reason);
    return false;
}

// One line as a 20-byte fgets would give it, the newline kept; a CR before the newline is
// dropped so that files written with CR LF ends read the same. Lines that such a read would
// split, and a file that ends before the line, are refused. So is a zero byte: it would end the
// string early, and an item that began with one would have nothing to cut its newline from.
bool read_menu_line(menureadertype& r, char* out) {
    ++r.line;
    int c = std::fgetc(r.file);
    if (c == EOF) return refuse(r, "file ends early");
    int length = 0;
    bool carriage = false;
    for (; c != EOF && c != '\n'; c = std::fgetc(r.file)) {
        if (c == 0) return refuse(r, "line holds a zero byte");
        // A CR is held back until the next character shows it is not the end of the line.
        const int kept = (carriage ? 1 : 0) + (c == '\r' ? 0 : 1);
        if (length + kept > max_line) return refuse(r, "line longer than 18 characters");
        if (carriage) out[length++] = '\r';
        carriage = c == '\r';
        if (!carriage) out[length++] = static_cast<char>(c);
    }
    if (c == EOF) return refuse(r, "line has no newline");
    out[length++] = '\n';
    out[length] = 0;
    return true;
}

bool read_count(menureadertype& r, int16_t limit, const char* what, int16_t* count) {
    char junkstring[20];
    if (!read_menu_line(r, junkstring)) return false;
    *count = atoi(junkstring);
    if (*count < 0 || *count > limit) {
        char reason[64];
        std::snprintf(reason, sizeof reason, "%d %s, expected 0 to %d", *count, what, limit);
        return refuse(r, reason);
    }
    return true;
}

bool read_menus(menureadertype& r, int16_t* count, int16_t* menulength, int16_t most) {
    if (!read_count(r, max_menus, "menus", count)) return false;
    if (*count > most) *count = most;
    for (int16_t n = 0; n < *count; ++n) {
        if (!read_menu_line(r, reinterpret_cast<char*>(menu[n][0]))) return false;
        if (!read_count(r, max_items, "items", &menulength[n])) return false;
        for (int16_t m = 1; m <= menulength[n]; ++m) {
            char* item = reinterpret_cast<char*>(menu[n][m]);
            if (!read_menu_line(r, item)) return false;
            item[std::strlen(item) - 1] = 0;
        }
    }
    return true;
}

int16_t title_length(int16_t n) {
    return static_cast<int16_t>(std::strlen(reinterpret_cast<const char*>(menu[n][0])));
}

} // namespace

int8_t load_menus(const char* filename, int16_t* count, int16_t* menulength, int16_t most) {
    std::memset(menu, 0, sizeof menu);
    std::memset(menu_toggles, 0, sizeof menu_toggles);
    menu_error[0] = 0;
    *count = 0;
    for (int16_t n = 0; n < max_menus; ++n)
        menulength[n] = 0;

    std::FILE* menufile = std::fopen(filename, "rb");
    if (!menufile) {
        std::snprintf(menu_error, sizeof menu_error, "%s: cannot open", filename);
        return 0;
    }
    menureadertype reader{menufile, filename, 0};
    bool good = read_menus(reader, count, menulength, most);
    std::fclose(menufile);
    if (good) return 1;

    std::memset(menu, 0, sizeof menu);
    *count = 0;
    for (int16_t n = 0; n < max_menus; ++n)
        menulength[n] = 0;
    return 0;
}

void drawmenus(int16_t count) {
    const int16_t m = xfontsize;
    const int16_t half = static_cast<int16_t>(m / 2);
    int16_t xmenusize = 3;
    const int16_t ymenusize = static_cast<int16_t>(yfontsize + 6);
    for (int16_t n = 0; n < count; ++n) {
        int16_t light = static_cast<int16_t>(xmenusize - half + 1);
        box(light, 0, light, static_cast<int16_t>(ymenusize - 1), 26, 0);
        drawtext(xmenusize, 3, reinterpret_cast<const char*>(menu[n][0]), textcolour, 0);
        xmenusize = static_cast<int16_t>(xmenusize + m * title_length(n));
        int16_t dark = static_cast<int16_t>(xmenusize - half);
        box(dark, 0, dark, static_cast<int16_t>(ymenusize - 1), 18, 0);
    }
    xmenusize = static_cast<int16_t>(xmenusize - 3);
    const int16_t r = static_cast<int16_t>(xmenusize - 1);
    const int16_t b = static_cast<int16_t>(ymenusize - 1);
    // Mode 5 paints only what is still 0, so the separators and the text stay on top.
    box(r, 1, r, b, 18, 5);
    box(1, b, r, b, 18, 5);
    box(0, 0, r, 0, 26, 5);
    box(0, 0, 0, b, 26, 5);
    box(0, 0, r, b, 22, 5);
}

int16_t current_menu(int16_t mx, int16_t my, int16_t count) {
    if (my > yfontsize + 6) return -1;
    const int16_t m = xfontsize;
    const int16_t half = static_cast<int16_t>(m / 2);
    int16_t xmenusize = 3;
    int16_t found = 0;
    for (int16_t n = 0; n < count; ++n) {
        xmenusize = static_cast<int16_t>(xmenusize + m * title_length(n));
        if (xmenusize - half + 1 < mx) ++found;
    }
    return found == count ? -1 : found;
}

} // namespace muralo
