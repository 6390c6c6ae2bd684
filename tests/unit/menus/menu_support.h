// Helpers for the menu tests: menu files written to a scratch folder and the background the
// menus open over; the screen model and mode 19 with the editor's font are the shared ones.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/screen_support.h"

namespace menutest {

using testsupport::screen;

// The menu tests' background.
inline screen background() {
    return screen::pattern(1, 3);
}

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

using menu_test = testsupport::font_screen_test;

} // namespace menutest
