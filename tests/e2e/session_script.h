// Script text for the end-to-end sessions: presses on the menus (placed from the menu file as
// its format lays it out), the grid and the palette panel, dumps of the screen, and the one
// pacing rule every session follows.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/files.h"
#include "support/session.h"

namespace e2e {

// Every mouse call of the program polls, so a line can take effect while a command is still
// drawing or a box still closing: a press and release that both came then would never be seen
// as a press. Clicks, dumps and the end of a session first let the program poll long enough to
// be back in a waiting loop. Moves, keys and ticks need no such wait: the script host applies a
// line only once the program has seen the one before.
inline const std::string settle = "wait 2000\n";

inline std::string click(int x, int y, const std::string& button = "") {
    return settle + "click " + std::to_string(x) + " " + std::to_string(y) +
           (button.empty() ? "" : " " + button) + "\n";
}

inline std::string dump(const std::string& path) {
    return settle + "dump " + path + "\n";
}

// The default grid: 8-pixel cells with lines, its corner at (5, 15).
constexpr int gridx = 5, gridy = 15;

// The middle of cell (i, j) of a grid of this scale, as "X Y".
inline std::string at_cell(int i, int j, int scale = 8) {
    return std::to_string(gridx + i * scale + scale / 2) + " " +
           std::to_string(gridy + j * scale + scale / 2);
}

inline std::string click_cell(int i, int j, int scale = 8, const std::string& button = "") {
    return settle + "click " + at_cell(i, j, scale) + (button.empty() ? "" : " " + button) + "\n";
}

// A held press from the middle of one cell to the middle of another.
inline std::string drag(int i1, int j1, int i2, int j2) {
    return settle + "move " + at_cell(i1, j1) + "\ndown\nmove " + at_cell(i2, j2) + "\nup\n";
}

// Colour c's cell on the palette panel, 5 pixels a side from (220, 5), pressed inside its frame.
inline std::string pick_colour(int c) {
    return click(220 + 5 * (c % 16) + 2, 5 + 5 * (c / 16) + 2);
}

// The menus of MURALO.MNU, read as its format lays them out: the number of menus, then each
// menu's title, its number of items and the items, one a line.
struct menu_entry {
    std::string title;
    std::vector<std::string> items;
};

inline const std::vector<menu_entry>& menu_file() {
    static const std::vector<menu_entry> menus = [] {
        std::vector<menu_entry> m;
        std::ifstream in(MURALO_SOURCE_DIR "/data/MURALO.MNU");
        std::string line;
        std::getline(in, line);
        const int count = std::stoi(line);
        for (int n = 0; n < count; ++n) {
            menu_entry e;
            std::getline(in, e.title);
            std::getline(in, line);
            const int items = std::stoi(line);
            for (int k = 0; k < items && std::getline(in, line); ++k)
                e.items.push_back(line);
            m.push_back(e);
        }
        return m;
    }();
    return menus;
}

// Where title n's text begins on the bar: 3 + 6 x (the lengths of the titles before it, each
// with its newline).
inline int title_x(int n) {
    int x = 3;
    for (int k = 0; k < n; ++k)
        x += 6 * (static_cast<int>(menu_file()[static_cast<size_t>(k)].title.size()) + 1);
    return x;
}

inline std::string click_title(int n) {
    return click(title_x(n) + 3, 3);
}

// The drop-down hangs from row 6; item k's text (from 1) starts at row 6 + 3 + 6 (k - 1).
inline std::string click_item(int n, int k) {
    return click(title_x(n) + 5, 6 + 3 + (k - 1) * 6 + 2);
}

// A press on the item's menu title, then on the item in the menu that opened.
inline std::string choose_item(const std::string& label) {
    for (size_t n = 0; n < menu_file().size(); ++n) {
        const std::vector<std::string>& items = menu_file()[n].items;
        for (size_t k = 0; k < items.size(); ++k)
            if (items[k] == label)
                return click_title(static_cast<int>(n)) +
                       click_item(static_cast<int>(n), static_cast<int>(k) + 1);
    }
    ADD_FAILURE() << '"' << label << "\" is not in the menu file";
    return "";
}

// Runs the session to its end, settled; the status is the editor's (or the script's failure).
inline int run(const std::string& script, const std::function<void()>& setup = {}) {
    return testsupport::run_session(script + settle, setup);
}

// The screen the session left, after checking that it ended well.
inline std::vector<uint8_t> session_screen(const std::string& script,
                                           const std::function<void()>& setup = {}) {
    EXPECT_EQ(run(script, setup), 0) << testsupport::last_failure();
    return testsupport::framebuffer_copy();
}

// A dump written by the script: the screen alone, without the colour registers after it.
inline std::vector<uint8_t> dump_screen(const std::string& path) {
    std::vector<uint8_t> bytes = testsupport::read_file(path);
    EXPECT_EQ(bytes.size(), 64000u + 768u) << path;
    bytes.resize(64000);
    return bytes;
}

} // namespace e2e
