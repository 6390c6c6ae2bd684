// The editor's screens as the layout describes them, built pixel by pixel for the end-to-end
// sessions to compare whole: the menu bar comes from the program's own drawmenus on a fresh
// mode-19 screen, the grid, the palette panel and the picture area are drawn here.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "graphics/graphics.h"
#include "menus/menus.h"
#include "pc/pc.h"
#include "support/screen_support.h"
#include "text/text.h"

namespace e2e {

class screen : public testsupport::screen {
  public:
    // The default 24 x 20 grid at scale 8 with its lines in colour 8 at (5, 15).
    void grid() {
        for (int i = 0; i <= 24; ++i)
            fill(5 + i * 8, 15, 5 + i * 8, 175, 8);
        for (int j = 0; j <= 20; ++j)
            fill(5, 15 + j * 8, 197, 15 + j * 8, 8);
    }
    void cell(int i, int j, uint8_t c) { fill(6 + i * 8, 16 + j * 8, 12 + i * 8, 22 + j * 8, c); }
    // A picture pixel and the cell that shows it.
    void pic(int i, int j, uint8_t c) {
        set(220 + i, 95 + j, c);
        cell(i, j, c);
    }
    void panel(uint8_t sel) {
        for (int n = 0; n < 256; ++n)
            fill(221 + 5 * (n % 16), 6 + 5 * (n / 16), 224 + 5 * (n % 16), 9 + 5 * (n / 16),
                 static_cast<uint8_t>(n));
        for (int k = 0; k <= 16; ++k) {
            fill(220 + 5 * k, 5, 220 + 5 * k, 85, 8);
            fill(220, 5 + 5 * k, 300, 5 + 5 * k, 8);
        }
        outline(220 + 5 * (sel % 16), 5 + 5 * (sel / 16), 225 + 5 * (sel % 16), 10 + 5 * (sel / 16),
                15);
    }
    // The menu bar as the program draws it from MURALO.MNU with 6X6.BLF. Leaves the machine
    // reset: call it after the session's results have been copied.
    void menubar() {
        testsupport::fresh_mode19();
        muralo::load_font(MURALO_BUILD_DIR "/6X6.BLF");
        int16_t count = 0;
        int16_t lengths[4] = {};
        muralo::load_menus(MURALO_BUILD_DIR "/MURALO.MNU", &count, lengths);
        muralo::drawmenus(count);
        muralo::unload_font();
        for (int i = 0; i < 64000; ++i)
            if (pc::framebuffer()[i] != 0) px[i] = pc::framebuffer()[i];
    }
    // The whole screen right after start-up, with the marker on sel.
    static screen startup(uint8_t sel = 15) {
        screen s;
        s.menubar();
        s.grid();
        s.panel(sel);
        return s;
    }

    // Every pixel of got that differs, the first few only; empty when they match.
    std::string differences(const std::vector<uint8_t>& got) const {
        return testsupport::differences(got, px);
    }
};

// Script lines that choose the item with this label from the menus of MURALO.MNU: a click on
// its title, then one on the item, by the bar and drop-down geometry of a 6 x 6 font.
inline std::string choose_item(const char* label) {
    int16_t count = 0;
    int16_t lengths[4] = {};
    muralo::load_menus(MURALO_BUILD_DIR "/MURALO.MNU", &count, lengths);
    int x = 3; // where title n's text begins: 3 + 6 x (the lengths of the titles before it)
    for (int n = 0; n < count; ++n) {
        for (int m = 1; m <= lengths[n]; ++m) {
            if (std::string(reinterpret_cast<const char*>(muralo::menu[n][m])) != label) continue;
            return "click " + std::to_string(x + 2) + " 5\nclick " + std::to_string(x + 6) + " " +
                   std::to_string(6 + 3 + (m - 1) * 6 + 2) + "\n";
        }
        x += 6 * static_cast<int>(
                     std::string(reinterpret_cast<const char*>(muralo::menu[n][0])).size());
    }
    return "no item " + std::string(label) + "\n"; // fails to parse: the session reports it
}

// Gives the program a few passes of its loops between two lines of the script, so that a line
// is seen by the loop it is meant for: a pass of the main loop alone makes four service calls,
// and a tool reads the buttons again when it starts. A click becomes a move, a press and a
// release on lines of their own, so that the press lasts as long as a user's would.
inline std::string paced(const std::string& script) {
    std::string out;
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string command, x, y, button;
        words >> command >> x >> y >> button;
        if (command == "click") {
            out += "move " + x + " " + y + "\nwait 40\ndown " + button + "\nwait 40\nup " + button +
                   "\nwait 40\n";
        } else {
            out += line + "\nwait 40\n";
        }
    }
    return out;
}

// The screen position of the middle of cell (i, j) of the default grid, as script text.
inline std::string at_cell(int i, int j) {
    return std::to_string(5 + 8 * i + 4) + " " + std::to_string(15 + 8 * j + 4);
}

} // namespace e2e
