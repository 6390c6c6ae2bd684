// Helpers for the menu tests: menu files written to a scratch folder, a screen model to build
// expected frames from, and mode 19 with the editor's font.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/graphics.h"
#include "pc/pc.h"
#include "text/text.h"

namespace menutest {

struct screen {
    std::vector<uint8_t> px = std::vector<uint8_t>(64000, 0);

    uint8_t& at(int x, int y) { return px[static_cast<size_t>(y * 320 + x)]; }
    static screen current() {
        screen s;
        std::memcpy(s.px.data(), pc::framebuffer(), 64000);
        return s;
    }
    static screen pattern() {
        screen s;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                s.at(x, y) = static_cast<uint8_t>(40 + (x + 3 * y) % 200);
        return s;
    }
    void show() const { std::memcpy(muralo::vmem, px.data(), 64000); }
    void fill(int x1, int y1, int x2, int y2, uint8_t c) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                at(x, y) = c;
    }
    // The set pixels of each glyph, one cell apart; a newline only ends the text.
    void text(int x, int y, const std::string& s, uint8_t colour) {
        for (unsigned char c : s) {
            if (c == '\n') break;
            const uint8_t* g = muralo::font[c];
            for (int j = 0; j < g[1]; ++j)
                for (int i = 0; i < g[0]; ++i)
                    if (g[2 + j * g[0] + i]) at(x + i, y + j) = colour;
            x += muralo::xfontsize;
        }
    }
};

inline std::string first_difference(const screen& want, const screen& got) {
    for (int i = 0; i < 64000; ++i) {
        if (want.px[i] != got.px[i]) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "first difference at (%d, %d): want %d, got %d", i % 320,
                          i / 320, want.px[i], got.px[i]);
            return buf;
        }
    }
    return "";
}

#define EXPECT_SCREEN(want, got) EXPECT_EQ("", menutest::first_difference((want), (got)))

// A scratch folder of its own for each test program run.
inline std::filesystem::path scratch() {
    static const std::filesystem::path dir = [] {
        auto d =
            std::filesystem::temp_directory_path() / ("muralo-menus-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

inline std::string write_file(const std::string& name, const std::string& bytes) {
    const std::string path = (scratch() / name).string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}

class menu_test : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::reset();
        pc::set_host(nullptr);
        muralo::initscrn(19);
        ASSERT_EQ(1, muralo::load_font(MURALO_BUILD_DIR "/6X6.BLF"));
    }
    void TearDown() override { muralo::unload_font(); }
};

} // namespace menutest
