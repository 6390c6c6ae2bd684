// A fresh machine in mode 19 with the editor's globals at their starting values, and an expected
// copy of the frame buffer that tests build pixel by pixel and compare whole.
#pragma once

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

#include <muralo/pc.h>

#include "editor/editor.h"
#include "support/screen_support.h"

namespace edtest {

class screen : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::fresh_editor();
        expected = testsupport::screen::current();
    }

    void set(int x, int y, uint8_t c) { expected.set(x, y, c); }
    // Both corners included, in any order.
    void fill(int x1, int y1, int x2, int y2, uint8_t c) { expected.fill(x1, y1, x2, y2, c); }
    void outline(int x1, int y1, int x2, int y2, uint8_t c) { expected.outline(x1, y1, x2, y2, c); }
    // Puts a pixel on the real screen and in the expected copy alike.
    void both(int x, int y, uint8_t c) {
        pc::linear(0xA000, 0)[y * 320 + x] = c;
        set(x, y, c);
    }
    // The pointer at screen pixel (x, y).
    static void pointer(int x, int y) { testsupport::point_at(x, y); }

    uint8_t px(int x, int y) const { return pc::framebuffer()[y * 320 + x]; }

    std::string differences() const {
        return testsupport::differences(pc::framebuffer(), expected.px.data());
    }

    testsupport::screen expected;
};

} // namespace edtest

#define EXPECT_SCREEN() EXPECT_EQ(differences(), "")

namespace edtest {

// A picture-level view on top of the screen fixture: pixels of the picture area and the grid
// cells that show them, at the default geometry (gridx 5, gridy 15, lines shown).
class picture : public screen {
  protected:
    // The cell's painted square in the expected copy.
    void cell(int i, int j, uint8_t c) {
        const int s = muralo::scale, g = muralo::grid_showing;
        fill(muralo::gridx + i * s + 1, muralo::gridy + j * s + 1, muralo::gridx + (i + 1) * s - g,
             muralo::gridy + (j + 1) * s - g, c);
    }
    // A picture pixel on the screen; its cell shows it in the expected copy, and on the screen
    // once show() has run.
    void put(int i, int j, uint8_t c) {
        both(220 + i, 95 + j, c);
        cell(i, j, c);
    }
    // What a tool should leave: the pixel and its repainted cell.
    void want(int i, int j, uint8_t c) {
        set(220 + i, 95 + j, c);
        cell(i, j, c);
    }
    // Shows the picture in the grid, as it would be before any tool runs.
    void show() { muralo::update_grid(); }
    // The pointer over the middle of cell (i, j), with these buttons held.
    void press(int i, int j, uint8_t buttons) {
        pointer(muralo::gridx + i * muralo::scale + muralo::scale / 2,
                muralo::gridy + j * muralo::scale + muralo::scale / 2);
        pc::mouse_buttons(buttons);
    }
};

} // namespace edtest
