// --classic keeps the original program's every screen: sessions through every menu, tool, box and
// the keys the later additions took (undo, the frame keys), each screen and the colour
// registers compared with the ones recorded from the program before those additions
// (tests/e2e/classic_screens.txt). MURALO_RECORD_CLASSIC=FILE writes that table afresh.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "expected_screen.h"
#include "support/session.h"

namespace {

using namespace e2e;
using testsupport::read_file;
using testsupport::write_file;

std::string answer(const std::string& text, const char* key = "enter") {
    return (text.empty() ? "" : "type " + text + "\n") + "key " + key + "\n";
}

// FNV-1a over the screen and the colour registers: a fingerprint to compare, not to guard.
uint64_t fingerprint(const std::vector<uint8_t>& bytes) {
    uint64_t h = 14695981039346656037ull;
    for (uint8_t b : bytes) {
        h ^= b;
        h *= 1099511628211ull;
    }
    return h;
}

struct classic_case {
    const char* name;
    std::string script; // DIR stands for a folder of the test's own
};

const std::string drawing = pick_colour(40) + click_cell(2, 2) + drag(3, 3, 9, 3) +
                            pick_colour(12) + click_cell(5, 5) + click_cell(6, 5);

std::vector<classic_case> cases() {
    return {
        {"start", ""},
        // PgUp, PgDn, Insert and Delete, Ctrl+Z and Ctrl+Y: keys the original dropped.
        {"dropped keys", drawing + "key pgdn\nkey insert\nkey pgup\nkey delete\nkey 26\nkey 25\n"},
        {"every menu open", drawing + click_title(0) + dump("DIR/0") + click_title(1) +
                                dump("DIR/1") + click_title(2) + dump("DIR/2") + click_title(3) +
                                dump("DIR/3")},
        // Where a fifth title would stand the bar ends: the press does nothing.
        {"right of the titles", drawing + click(150, 3) + click(200, 5)},
        {"tools", drawing + choose_item("Line") + drag(1, 10, 12, 16) + choose_item("Full Box") +
                      drag(14, 1, 18, 4) + choose_item("Empty Box") + drag(14, 8, 20, 12) +
                      choose_item("Full Circle") + drag(6, 14, 8, 16) + choose_item("Spill") +
                      pick_colour(77) + click_cell(22, 18) + choose_item("Paintbrush") +
                      drag(1, 18, 10, 18)},
        {"colour tools", drawing + pick_colour(90) + choose_item("Replace") + click_cell(5, 5) +
                             choose_item("Envelop") + click_cell(2, 2) + choose_item("Highlight") +
                             "key right\n" + click_cell(4, 3)},
        {"grid commands", drawing + choose_item("Show Grid") + dump("DIR/lines") +
                              choose_item("Show Grid") + choose_item("Resize Grid") + answer("30") +
                              answer("12") + dump("DIR/resized") + choose_item("Optimize Grid")},
        {"save and load", drawing + choose_item("Save as...") + answer("DIR/a.pic") +
                              choose_item("New") + dump("DIR/new") + choose_item("Load") +
                              answer("DIR/a.pic")},
        {"png names are raw", drawing + choose_item("Save as...") + answer("DIR/a.png") +
                                  choose_item("New") + choose_item("Load") + answer("DIR/a.png")},
        {"palette", drawing + choose_item("Load Palette") + answer("DIR/grey.pal")},
        {"refusals", choose_item("Load") + answer("DIR/missing") + choose_item("Resize Grid") +
                         answer("0") + answer("101") + dump("DIR/refused") + "key enter\n"},
    };
}

std::string replaced(std::string s, const std::string& dir) {
    for (std::size_t at = s.find("DIR"); at != std::string::npos; at = s.find("DIR", at))
        s.replace(at, 3, dir);
    return s;
}

// Every screen a case shows: each dump in the order the script makes them, then the last.
std::vector<uint64_t> screens_of(const classic_case& c) {
    const std::string dir = testsupport::temp_dir();
    std::vector<uint8_t> grey;
    for (int n = 0; n < 768; ++n)
        grey.push_back(static_cast<uint8_t>(n / 3 % 64));
    write_file(dir + "/grey.pal", grey);
    const std::string script = replaced(c.script, dir);
    EXPECT_EQ(run(script, [] { muralo::classic_mode = true; }), 0) << testsupport::last_failure();
    std::vector<uint64_t> prints;
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("dump ", 0) == 0) prints.push_back(fingerprint(read_file(line.substr(5))));
    std::vector<uint8_t> last = testsupport::framebuffer_copy();
    const std::vector<uint8_t> dac = testsupport::dac_copy();
    last.insert(last.end(), dac.begin(), dac.end());
    prints.push_back(fingerprint(last));
    return prints;
}

std::string line_of(const char* name, const std::vector<uint64_t>& prints) {
    std::ostringstream out;
    out << name << ':';
    for (uint64_t p : prints)
        out << ' ' << std::hex << p;
    return out.str();
}

TEST(Classic, EveryScreenIsTheOriginalOne) {
    if (const char* record = std::getenv("MURALO_RECORD_CLASSIC")) {
        std::ofstream out(record);
        for (const classic_case& c : cases())
            out << line_of(c.name, screens_of(c)) << '\n';
        return;
    }
    std::map<std::string, std::string> recorded;
    std::ifstream in(MURALO_SOURCE_DIR "/tests/e2e/classic_screens.txt");
    for (std::string line; std::getline(in, line);)
        recorded[line.substr(0, line.find(':'))] = line;
    for (const classic_case& c : cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(recorded[c.name], line_of(c.name, screens_of(c)));
    }
}

} // namespace
