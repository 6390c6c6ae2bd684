// Script lines that drive the editor's menus, grid and palette by pointer presses, placed from
// the real menu file, and the whole-region checks the command sessions compare screens with.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "dialogs/dialogs.h"
#include "graphics/graphics.h"
#include "menus/menus.h"
#include "pc/pc.h"
#include "support/screen_support.h"
#include "support/session.h"
#include "text/text.h"

namespace cmdtest {

// The menus and dialog boxes are laid out in units of the 6 x 6 font the editor ships with.
constexpr int glyph = 6;
constexpr int gridx = 5, gridy = 15;

// Every mouse call of the program polls, so a line can take effect while a command is still
// drawing or a box still closing: a press and release that both came then would never be seen
// as a press. Clicks, dumps and the end of a script first let the program poll long enough to
// be back in a waiting loop.
inline const std::string settle = "wait 2000\n";
inline std::string dump(const std::string& path) {
    return settle + "dump " + path + "\n";
}

inline std::string click(int x, int y) {
    return settle + "click " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

// Presses the item's menu title on the bar, then the item in the menu that opened. Title n's
// text starts at 3 + 6 x (the lengths of the titles before it, newlines counted); the menu hangs
// from row 6 and item k's text starts at row 6 + 3 + 6 (k - 1).
inline std::string choose_item(const std::string& label) {
    int16_t count = 0;
    int16_t lengths[4] = {};
    if (!muralo::load_menus(MURALO_BUILD_DIR "/MURALO.MNU", &count, lengths)) {
        ADD_FAILURE() << "cannot read the menu file: " << muralo::menu_error;
        return "";
    }
    int x = 3;
    for (int n = 0; n < count; ++n) {
        for (int k = 1; k <= lengths[n]; ++k) {
            if (label == reinterpret_cast<const char*>(muralo::menu[n][k]))
                return click(x + 3, 3) + click(x + 5, 6 + 3 + (k - 1) * glyph + 2);
        }
        x += glyph *
             static_cast<int>(std::strlen(reinterpret_cast<const char*>(muralo::menu[n][0])));
    }
    ADD_FAILURE() << '"' << label << "\" is not in the menu file";
    return "";
}

inline std::string click_cell(int i, int j, int scale = 8) {
    return click(gridx + i * scale + scale / 2, gridy + j * scale + scale / 2);
}

inline std::string pick_colour(int c) {
    return click(220 + 5 * (c % 16) + 2, 5 + 5 * (c / 16) + 2);
}

using testsupport::write_file;

// Picture files of w x h pixels, pixel (i, j) coloured by a rule.
using testsupport::picture_of;

using testsupport::differences;

struct grid_view {
    int xsize = 24, ysize = 20, scale = 8;
    uint8_t colour = 8;
    bool lines = true;
};

// The screen left of the palette panel and below the menu bar, as a grid of the given shape
// shows the picture area of `screen`: lines and frame, every cell painted from its pixel in the
// order the grid paints them (columns outer, rows inner), colour 0 everywhere else.
inline std::vector<uint8_t> expected_grid(const std::vector<uint8_t>& screen, const grid_view& g) {
    std::vector<uint8_t> want(screen);
    auto fill = [&](int x1, int y1, int x2, int y2, uint8_t c) {
        for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
            for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x)
                want[y * 320 + x] = c;
    };
    fill(0, 12, 218, 199, 0);
    const int right = gridx + g.xsize * g.scale, bottom = gridy + g.ysize * g.scale;
    const int gl = g.lines ? 1 : 0;
    if (g.lines) {
        for (int i = 0; i <= g.xsize; ++i)
            fill(gridx + i * g.scale, gridy, gridx + i * g.scale, bottom, g.colour);
        for (int j = 0; j <= g.ysize; ++j)
            fill(gridx, gridy + j * g.scale, right, gridy + j * g.scale, g.colour);
    } else {
        fill(gridx, gridy, right + 1, gridy, g.colour);
        fill(gridx, bottom + 1, right + 1, bottom + 1, g.colour);
        fill(gridx, gridy, gridx, bottom + 1, g.colour);
        fill(right + 1, gridy, right + 1, bottom + 1, g.colour);
    }
    for (int i = 0; i < g.xsize; ++i)
        for (int j = 0; j < g.ysize; ++j)
            fill(gridx + i * g.scale + 1, gridy + j * g.scale + 1, gridx + (i + 1) * g.scale - gl,
                 gridy + (j + 1) * g.scale - gl, screen[(95 + j) * 320 + 220 + i]);
    return want;
}

inline std::string grid_differences(const std::vector<uint8_t>& screen, const grid_view& g) {
    return differences(screen, expected_grid(screen, g), 0, 12, 218, 199);
}

// The picture area's pixels (220, 95) to (319, 194) compared with a picture placed at its corner,
// colour 0 wherever the picture does not reach.
inline std::string picture_area_differences(const std::vector<uint8_t>& screen,
                                            const std::vector<uint8_t>& file) {
    std::vector<uint8_t> want(screen);
    for (int y = 95; y < 195; ++y)
        for (int x = 220; x < 320; ++x)
            want[y * 320 + x] = 0;
    const int w = file[0], h = file[1];
    for (int j = 0; j < h && 95 + j < 200; ++j)
        for (int i = 0; i < w && 220 + i < 320; ++i)
            want[(95 + j) * 320 + 220 + i] = file[2 + j * w + i];
    return differences(screen, want, 220, 95, 319, 199);
}

// The screen of `under` with a choice box on it, as the choice box draws it: raised frame and
// face, the button row centred on x = 160 (one character's space before, between and after the
// labels, each frame 2 pixels beyond its label), the labels and the title, in the editor's font.
inline std::vector<uint8_t> with_choice_box(const std::vector<uint8_t>& under,
                                            const std::string& title,
                                            const std::vector<std::string>& buttons) {
    int buttonswidth = glyph;
    for (const std::string& b : buttons)
        buttonswidth += (static_cast<int>(b.size()) + 1) * glyph;
    const int titlewidth = (static_cast<int>(title.size()) + 2) * glyph;
    const int boxwidth = std::max(buttonswidth, titlewidth);
    const int x1 = 160 - boxwidth / 2, y1 = 100 - 2 * glyph, y2 = y1 + 4 * glyph - 1;
    pc::set_host(nullptr);
    pc::reset();
    muralo::initscrn(19);
    std::copy(under.begin(), under.begin() + 64000, pc::linear(0xA000, 0));
    EXPECT_EQ(muralo::load_font(MURALO_BUILD_DIR "/6X6.BLF"), 1);
    auto at = [](int v) { return static_cast<int16_t>(v); };
    muralo::raised_frame(at(x1), at(y1), at(x1 + boxwidth - 1), at(y2), false);
    int x = 160 - buttonswidth / 2;
    for (const std::string& b : buttons) {
        const int bx1 = x + glyph - 2;
        x += glyph + glyph * static_cast<int>(b.size());
        const int by2 = y2 - glyph / 2 + 1;
        muralo::raised_frame(at(bx1), at(by2 - glyph - 2), at(x + 2), at(by2), true);
        muralo::drawtext(at(bx1 + 2), at(by2 - glyph - 1), b.c_str(), 15, 4);
    }
    muralo::drawtext(at(160 - titlewidth / 2 + glyph), at(y1 + glyph / 2), title.c_str(), 15, 4);
    muralo::unload_font();
    return {pc::framebuffer(), pc::framebuffer() + 64000};
}

// A message: the choice box with the one button "Okay".
inline std::vector<uint8_t> with_message_box(const std::vector<uint8_t>& under,
                                             const std::string& title) {
    return with_choice_box(under, title, {"Okay"});
}

// A dump written by the script ("dump FILE"): the screen and then the colour registers.
inline std::vector<uint8_t> dump_screen(const std::string& path) {
    std::vector<uint8_t> bytes = testsupport::read_file(path);
    EXPECT_EQ(bytes.size(), 64000u + 768u) << path;
    bytes.resize(64000);
    return bytes;
}

} // namespace cmdtest
