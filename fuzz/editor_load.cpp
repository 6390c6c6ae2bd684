// The editor's "Load" command on the file, answering "Yes" to the resize question and, when the
// question is asked, "No" too, each from the editor's starting state; after the "Yes" the
// picture is saved again, through the safe save, beside the input.
#include <cstdio>
#include <cstdlib>

#include <muralo/graphics.h>
#include <muralo/input.h>
#include <muralo/menus.h>
#include <muralo/text.h>

#include "editor/editor.h"
#include "editor/editor_test_access.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr uint8_t enter_scan = 0x1C, esc_scan = 0x01;

fuzz::key_host keys;

void start() {
    fuzz::fresh_screen();
    if (muralo::load_font(fuzz::data_file("6X6.BLF").c_str()) == 0) std::abort();
    int16_t lengths[muralo::max_menus] = {};
    if (muralo::load_menus(fuzz::data_file("MURALO.MNU").c_str(), &muralo::nummenus, lengths) == 0)
        std::abort();
    muralo::initmouse();
    pc::set_host(&keys);
}

// Every box the command may show gets a key: the answer to the resize question, Enter for a
// message. Keys no box asked for are dropped. The box that asks for the name is the same for
// every input and is left out: the name is given.
void load(uint8_t answer_scan, uint8_t answer) {
    muralo::test_access::reset_editor_state();
    keys.clear();
    keys.press(answer_scan, answer);
    keys.press(enter_scan, 13);
    muralo::showmouse(0);
    muralo::load_picture_file(fuzz::input_file_name().c_str());
    muralo::showmouse(1);
    keys.clear();
    while (muralo::kbhit() != 0)
        muralo::getch();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const bool ready = (start(), true);
    static_cast<void>(ready);
    fuzz::input_file(data, size);
    char name[muralo::name_capacity];
    std::snprintf(name, sizeof name, "%s/saved", fuzz::scratch_dir().c_str());
    load(enter_scan, 13);
    keys.press(enter_scan, 13); // for "Picture is empty" or "Unable to save file."
    muralo::save_picture(name);
    keys.clear();
    while (muralo::kbhit() != 0)
        muralo::getch();
    // The answer "No" differs from "Yes" only when the question is asked: a picture larger
    // than the starting 24 x 20 grid.
    if (size >= 2 && (data[0] > 24 || data[1] > 20)) load(esc_scan, 27);
    return 0;
}
