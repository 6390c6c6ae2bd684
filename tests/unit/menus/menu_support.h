// Helpers for the menu tests: menu files written to a scratch folder and the background the
// menus open over; the screen model and mode 19 with the editor's font are the shared ones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/files.h"
#include "support/screen_support.h"

namespace menutest {

using testsupport::screen;

// The menu tests' background.
inline screen background() {
    return screen::pattern(1, 3);
}

// A menu file of the test's own; returns its path.
inline std::string write_file(const std::string& name, const std::string& bytes) {
    const std::string path = testsupport::temp_path(name);
    testsupport::write_text(path, bytes);
    return path;
}

using menu_test = testsupport::font_screen_test;

} // namespace menutest
