// Drop-down menus: a framed box of items hanging from the bar, drawn over the screen after the
// pixels beneath it are saved, with a tick beside each toggle that is on, and the hit tests the
// main loop uses while one is open.
#include <cstring>

#include <muralo/graphics.h>
#include <muralo/input.h>
#include <muralo/menus.h>
#include <muralo/pictures.h>
#include <muralo/text.h>

namespace muralo {

void open_menu(int16_t cm, const int16_t* menulength, uint8_t* undermenu, int16_t* mnux,
               int16_t* mnuy) {
    const int16_t m = xfontsize;
    const int16_t h = yfontsize;
    const int16_t k = menulength[cm];

    std::size_t longest = 0;
    bool toggles = false;
    for (int16_t n = 1; n <= k; ++n) {
        std::size_t len = std::strlen(reinterpret_cast<const char*>(menu[cm][n]));
        if (len > longest) longest = len;
        toggles = toggles || menu_toggles[cm][n] != 0;
    }
    // A blank glyph, then the ticks' column.
    const std::size_t tick_at = longest + 1;
    if (toggles) longest += 2;
    int16_t titles = 0;
    for (int16_t n = 0; n < cm; ++n) {
        titles =
            static_cast<int16_t>(titles + std::strlen(reinterpret_cast<const char*>(menu[n][0])));
    }
    const int16_t xsize = static_cast<int16_t>(static_cast<int16_t>(longest) * m + 6);
    const int16_t ysize = static_cast<int16_t>(h * k + 6);
    const int16_t menux = static_cast<int16_t>(m / 2 + m * titles);
    const int16_t menuy = h;
    const int16_t right = static_cast<int16_t>(menux + xsize - 1);
    const int16_t bottom = static_cast<int16_t>(menuy + ysize - 1);

    get(menux, menuy, right, bottom, undermenu);
    box(menux, menuy, right, bottom, 0, 0);
    int16_t y = static_cast<int16_t>(menuy + 3);
    static const char tick[2] = {static_cast<char>(251), 0};
    for (int16_t n = 1; n <= k; ++n) {
        drawtext(static_cast<int16_t>(menux + 3), y, reinterpret_cast<const char*>(menu[cm][n]),
                 textcolour, 0);
        if (menu_toggles[cm][n] == toggle_on)
            drawtext(static_cast<int16_t>(menux + 3 + static_cast<int16_t>(tick_at) * m), y, tick,
                     textcolour, 0);
        y = static_cast<int16_t>(y + h);
    }
    box(menux, menuy, menux, bottom, 28, 0);
    box(menux, menuy, right, menuy, 28, 0);
    box(right, menuy, right, bottom, 18, 0);
    box(menux, bottom, right, bottom, 18, 0);
    // Mode 5 fills only what is still 0: the background and the glyphs' clear pixels.
    box(menux, menuy, right, bottom, 22, 5);
    *mnux = menux;
    *mnuy = menuy;
}

void close_menu(const uint8_t* undermenu, int16_t menux, int16_t menuy, int16_t* menu_open) {
    *menu_open = -1;
    // The pointer is hidden so that the driver does not later put back stale pixels.
    showmouse(0);
    put(menux, menuy, undermenu, 0);
    showmouse(1);
}

int16_t on_open_menu(int16_t mx, int16_t my, int16_t menux, int16_t menuy, int16_t menuxsize,
                     int16_t menuysize) {
    return menux <= mx && mx < menux + menuxsize && menuy <= my && my < menuy + menuysize ? 1 : 0;
}

// Items count from 1; 0 means the border or below the last item. With menuy 8 and a font height of
// 8, rows 11 to 18 give 1 and row 19 gives 2.
int16_t current_option(int16_t my, int16_t menuy, int16_t menulength) {
    int16_t n = 0;
    int16_t y = static_cast<int16_t>(menuy + 2);
    while (n <= menulength && y < my) {
        y = static_cast<int16_t>(y + yfontsize);
        ++n;
    }
    return n > menulength || n == 0 ? 0 : n;
}

} // namespace muralo
