// The choice box: a title and a row of buttons in the middle of the screen, picked with the
// mouse or with a button's key.
#include <cstdarg>

#include <muralo/input.h>
#include <muralo/text.h>

#include "dialogs/frame.h"

namespace muralo {

uint8_t choose(const char* title, int count, ...) {
    // The count is a signed byte; it comes in as an int because va_start wants the type an
    // argument is passed as.
    const auto numbuttons = static_cast<int8_t>(count);
    dialogboxtype d;
    va_list args;
    va_start(args, count);
    gather_buttons(d, title, numbuttons, args);
    va_end(args);

    // A box that cannot be shown answers with its last button: every question the editor asks
    // puts its cautious answer ("No") last, and a one-button message has nothing else to say.
    // A box without buttons could never be closed, so it is not shown either.
    uint8_t buttonused = static_cast<uint8_t>(numbuttons > 0 ? numbuttons - 1 : 0);
    if (numbuttons < 1) d.memgood = false;

    d.boxy1 = static_cast<int16_t>(100 - 2 * yfontsize);
    d.boxy2 = static_cast<int16_t>(d.boxy1 + 4 * yfontsize - 1);
    reserve_underbox(d);
    if (d.memgood) {
        draw_dialog(d, title);
        showmouse(1);
        bool fini = false;
        while (!fini) {
            if (kbhit()) {
                uint8_t keypressed = getch();
                int16_t n = button_for_key(d, keypressed);
                if (n >= 0) {
                    fini = true;
                    buttonused = static_cast<uint8_t>(n);
                }
            }
            // Tested after the key, so a press on a button wins over a key in the same pass.
            if (buttonpressed() != 0) {
                int16_t x = mousex();
                int16_t y = mousey();
                int16_t n = button_at(d, x, y);
                if (n >= 0) {
                    fini = true;
                    buttonused = static_cast<uint8_t>(n);
                }
            }
        }
        remove_dialog(d);
    }
    release_dialog(d);
    return buttonused;
}

} // namespace muralo
