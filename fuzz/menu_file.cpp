// The menu file reader, then the menu bar and every drop-down it describes drawn, opened and
// closed as the editor does, in the font the editor ships with.
#include <cstdlib>

#include <muralo/menus.h>
#include <muralo/text.h>

#include "fuzz/fuzz_support.h"

namespace {

uint8_t* undermenu = nullptr;

void start() {
    fuzz::fresh_screen();
    if (muralo::load_font(fuzz::data_file("6X6.BLF").c_str()) == 0) std::abort();
    // The editor's buffer for the screen beneath an open menu.
    const int32_t size =
        (int32_t{muralo::xfontsize} * 20 + 6) * (int32_t{muralo::yfontsize} * 16 + 6) + 2;
    undermenu = static_cast<uint8_t*>(std::malloc(static_cast<std::size_t>(size)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const bool ready = (start(), true);
    static_cast<void>(ready);
    int16_t count = 0;
    int16_t lengths[muralo::max_menus] = {};
    if (muralo::load_menus(fuzz::input_file(data, size), &count, lengths) == 0) return 0;
    muralo::drawmenus(count);
    for (int16_t m = 0; m < count; ++m) {
        int16_t x = 0, y = 0, open = m;
        muralo::open_menu(m, lengths, undermenu, &x, &y);
        muralo::on_open_menu(x, y, x, y, undermenu[0], undermenu[1]);
        muralo::current_option(static_cast<int16_t>(y + 9), y, lengths[m]);
        muralo::close_menu(undermenu, x, y, &open);
    }
    return 0;
}
