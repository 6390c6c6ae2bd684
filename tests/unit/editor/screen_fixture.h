// A fresh machine in mode 19 with the editor's globals at their starting values, and an expected
// copy of the frame buffer that tests build pixel by pixel and compare whole.
#pragma once

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "graphics/graphics.h"
#include "pc/pc.h"

namespace edtest {

class screen : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::set_host(nullptr);
        pc::reset();
        muralo::reset_editor_state();
        muralo::initscrn(19);
        expected.assign(pc::framebuffer(), pc::framebuffer() + pc::framebuffer_size);
    }

    void set(int x, int y, uint8_t c) {
        if (x >= 0 && x < 320 && y >= 0 && y < 200) expected[y * 320 + x] = c;
    }
    // Both corners included, in any order.
    void fill(int x1, int y1, int x2, int y2, uint8_t c) {
        if (x1 > x2) std::swap(x1, x2);
        if (y1 > y2) std::swap(y1, y2);
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                set(x, y, c);
    }
    void outline(int x1, int y1, int x2, int y2, uint8_t c) {
        fill(x1, y1, x2, y1, c);
        fill(x1, y2, x2, y2, c);
        fill(x1, y1, x1, y2, c);
        fill(x2, y1, x2, y2, c);
    }
    // Puts a pixel on the real screen and in the expected copy alike.
    void both(int x, int y, uint8_t c) {
        pc::linear(0xA000, 0)[y * 320 + x] = c;
        set(x, y, c);
    }
    // The pointer at screen pixel (x, y): the driver counts x in half pixels.
    static void pointer(int x, int y) { pc::mouse_position(2 * x, y); }

    uint8_t px(int x, int y) const { return pc::framebuffer()[y * 320 + x]; }

    // Every pixel that differs, as "(x,y) got G want W", the first few only.
    std::string differences() const {
        std::string out;
        int count = 0;
        for (int i = 0; i < 64000; ++i) {
            if (pc::framebuffer()[i] == expected[i]) continue;
            if (++count <= 12) {
                out += "(" + std::to_string(i % 320) + "," + std::to_string(i / 320) + ") got " +
                       std::to_string(pc::framebuffer()[i]) + " want " +
                       std::to_string(expected[i]) + "\n";
            }
        }
        if (count > 12) out += "... " + std::to_string(count) + " pixels differ\n";
        return out;
    }

    std::vector<uint8_t> expected;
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
