// The editor's screens as its layout describes them, built pixel by pixel for the end-to-end
// sessions to compare whole: the menu bar and its drop-downs, the grid, the palette panel, the
// picture area and the message and choice boxes. Nothing here calls the code that draws them;
// text comes from the font's source art.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "session_script.h"
#include "support/screen_support.h"

namespace e2e {

constexpr int glyph = 6; // the menus and boxes are laid out in units of the 6 x 6 font
constexpr uint8_t light = 22, dark = 18, bar_light = 26, menu_light = 28, menu_face = 22;
constexpr uint8_t menu_text = 65;

class screen : public testsupport::screen {
  public:
    screen() = default;
    explicit screen(const std::vector<uint8_t>& frame) { px = frame; }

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
    // The bar of the menu file's titles: a raised strip 12 rows high, as wide as the titles with
    // their newlines, each title between a light line one pixel in and a dark one on its end.
    // Under --classic the first four menus alone.
    void menu_bar(bool classic = false) {
        const size_t count = classic ? 4 : menu_file().size();
        const int width = title_x(static_cast<int>(count)) - 3;
        fill(0, 0, width - 1, 11, menu_face);
        fill(0, 0, width - 1, 0, bar_light);
        fill(0, 0, 0, 11, bar_light);
        fill(width - 1, 1, width - 1, 11, dark);
        fill(1, 11, width - 1, 11, dark);
        for (size_t n = 0; n < count; ++n) {
            const int start = title_x(static_cast<int>(n)) - 3;
            const int end = title_x(static_cast<int>(n) + 1) - 3;
            fill(start + 1, 0, start + 1, 11, bar_light);
            fill(end, 0, end, 11, dark);
            label(start + 3, 3, menu_file()[n].title, menu_text);
        }
    }
    // Menu n hung from row 6 under its title: one cell wider than its longest item, one cell
    // taller than its items, light left and top, dark right and bottom, the items inside.
    // A menu with toggles is two cells wider, a tick in the last cell of each that is on (`on`:
    // their labels; the grid shows at start, nothing else is on).
    void open_menu(int n, const std::vector<std::string>& on = {"Show Grid"}) {
        static const std::vector<std::string> toggles = {"Show Grid", "Onion Skin", "Onion Next",
                                                         "Cycle Colours", "Transparent GIF"};
        const auto listed = [](const std::vector<std::string>& list, const std::string& item) {
            return std::find(list.begin(), list.end(), item) != list.end();
        };
        const menu_entry& m = menu_file()[static_cast<size_t>(n)];
        size_t longest = 0;
        bool has_toggle = false;
        for (const std::string& item : m.items) {
            longest = std::max(longest, item.size());
            has_toggle = has_toggle || listed(toggles, item);
        }
        const int tick_x = title_x(n) + 3 + glyph * (static_cast<int>(longest) + 1);
        if (has_toggle) longest += 2;
        const int x1 = title_x(n), y1 = 6;
        const int x2 = x1 + glyph * (static_cast<int>(longest) + 1) - 1;
        const int y2 = y1 + glyph * (static_cast<int>(m.items.size()) + 1) - 1;
        fill(x1, y1, x2, y2, menu_face);
        fill(x1, y1, x1, y2, menu_light);
        fill(x1, y1, x2, y1, menu_light);
        fill(x2, y1, x2, y2, dark);
        fill(x1, y2, x2, y2, dark);
        for (size_t k = 0; k < m.items.size(); ++k) {
            const int y = y1 + 3 + glyph * static_cast<int>(k);
            label(x1 + 3, y, m.items[k], menu_text);
            if (listed(toggles, m.items[k]) && listed(on, m.items[k]))
                label(tick_x, y, "\xfb", menu_text);
        }
    }
    // The choice box centred on (160, 100), 4 cells high and as wide as the wider of its title
    // (with a cell either side) and its button row (a cell before, between and after the
    // labels); each button's frame lies 2 pixels beyond its label, the row half a cell above the
    // box's bottom. Title and labels in colour 15.
    void choice_box(const std::string& title, const std::vector<std::string>& buttons) {
        int row_width = glyph;
        for (const std::string& b : buttons)
            row_width += (static_cast<int>(b.size()) + 1) * glyph;
        const int title_width = (static_cast<int>(title.size()) + 2) * glyph;
        const int width = std::max(row_width, title_width);
        const int x1 = 160 - width / 2, y1 = 100 - 2 * glyph, y2 = y1 + 4 * glyph - 1;
        raised(x1, y1, x1 + width - 1, y2);
        int x = 160 - row_width / 2;
        const int by2 = y2 - glyph / 2 + 1;
        for (const std::string& b : buttons) {
            const int bx1 = x + glyph - 2;
            x += glyph + glyph * static_cast<int>(b.size());
            raised(bx1, by2 - glyph - 2, x + 2, by2);
            label(bx1 + 2, by2 - glyph - 1, b, 15);
        }
        label(160 - title_width / 2 + glyph, y1 + glyph / 2, title, 15);
    }
    // A message: the choice box with the one button "Okay".
    void message_box(const std::string& title) { choice_box(title, {"Okay"}); }

    // The whole screen right after start-up, with the marker on sel.
    static screen startup(uint8_t sel = 15, bool classic = false) {
        screen s;
        s.menu_bar(classic);
        s.grid();
        s.panel(sel);
        return s;
    }

    // Every pixel of got that differs, the first few only; empty when they match.
    std::string differences(const std::vector<uint8_t>& got) const {
        return testsupport::differences(got, px);
    }
};

using testsupport::differences;
using testsupport::picture_of;

struct grid_view {
    int xsize = 24, ysize = 20, scale = 8;
    uint8_t colour = 8;
    bool lines = true;
};

// The screen left of the palette panel and below the menu bar, as a grid of the given shape
// shows the picture area of `frame`: lines and frame, every cell painted from its pixel,
// colour 0 everywhere else.
inline std::vector<uint8_t> expected_grid(const std::vector<uint8_t>& frame, const grid_view& g) {
    screen want(frame);
    want.fill(0, 12, 218, 199, 0);
    const int right = gridx + g.xsize * g.scale, bottom = gridy + g.ysize * g.scale;
    const int gl = g.lines ? 1 : 0;
    if (g.lines) {
        for (int i = 0; i <= g.xsize; ++i)
            want.fill(gridx + i * g.scale, gridy, gridx + i * g.scale, bottom, g.colour);
        for (int j = 0; j <= g.ysize; ++j)
            want.fill(gridx, gridy + j * g.scale, right, gridy + j * g.scale, g.colour);
    } else {
        want.outline(gridx, gridy, right + 1, bottom + 1, g.colour);
    }
    for (int i = 0; i < g.xsize; ++i)
        for (int j = 0; j < g.ysize; ++j)
            want.fill(gridx + i * g.scale + 1, gridy + j * g.scale + 1,
                      gridx + (i + 1) * g.scale - gl, gridy + (j + 1) * g.scale - gl,
                      frame[static_cast<size_t>((95 + j) * 320 + 220 + i)]);
    return want.px;
}

inline std::string grid_differences(const std::vector<uint8_t>& frame, const grid_view& g) {
    return differences(frame, expected_grid(frame, g), 0, 12, 218, 199);
}

// The picture area's pixels (220, 95) to (319, 194) compared with a picture placed at its corner,
// colour 0 wherever the picture does not reach.
inline std::string picture_area_differences(const std::vector<uint8_t>& frame,
                                            const std::vector<uint8_t>& file) {
    screen want(frame);
    want.fill(220, 95, 319, 194, 0);
    const int w = file[0], h = file[1];
    for (int j = 0; j < h && 95 + j < 200; ++j)
        for (int i = 0; i < w && 220 + i < 320; ++i)
            want.set(220 + i, 95 + j, file[static_cast<size_t>(2 + j * w + i)]);
    return differences(frame, want.px, 220, 95, 319, 199);
}

// `under` with a choice box or a message on it.
inline std::vector<uint8_t> with_choice_box(const std::vector<uint8_t>& under,
                                            const std::string& title,
                                            const std::vector<std::string>& buttons) {
    screen s(under);
    s.choice_box(title, buttons);
    return s.px;
}
inline std::vector<uint8_t> with_message_box(const std::vector<uint8_t>& under,
                                             const std::string& title) {
    return with_choice_box(under, title, {"Okay"});
}

} // namespace e2e
