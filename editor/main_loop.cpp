// The editor's spine: start-up, the main loop that routes every press to the menus, the grid or
// the palette panel, the keys, the palette panel itself, and the orderly shutdown.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <muralo/dialogs.h>
#include <muralo/graphics.h>
#include <muralo/input.h>
#include <muralo/menus.h>
#include <muralo/pc.h>
#include <muralo/text.h>

#include "editor/cycling.h"
#include "editor/editor.h"
#include "editor/frames.h"
#include "editor/history.h"
#include "editor/recovery.h"

namespace muralo {

namespace {

// The palette panel: 16 x 16 cells of 5 pixels, colour n in column n % 16 of row n / 16.
constexpr int16_t palette_x = 220;
constexpr int16_t palette_y = 5;
constexpr int16_t palette_cell = 5;
constexpr int16_t palette_right = palette_x + 16 * palette_cell;
constexpr int16_t palette_bottom = palette_y + 16 * palette_cell;

int16_t cell_left(int c) {
    return static_cast<int16_t>(palette_x + palette_cell * (c % 16));
}
int16_t cell_top(int c) {
    return static_cast<int16_t>(palette_y + palette_cell * (c / 16));
}

// The main loop's own state, kept from start-up to shutdown.
struct loopstate {
    int16_t menu_open = -1;
    int16_t pointed_menu = -1; // the menu title under the pointer
    int16_t menux = 0, menuy = 0;
    int16_t menulength[max_menus] = {};
    uint8_t* undermenu = nullptr;
    bool acted = false; // a tool, a command or a key ran since the document was last told
    // Keys that change the picture (Ctrl+Z, Ctrl+Y, Ctrl+S, Ctrl+O, the frame keys) typed while
    // a button was down, in order, waiting for its release. The BIOS buffer holds no more.
    uint8_t held_keys[16] = {};
    int16_t held_count = 0;
};

loopstate loop;

// The shape tools show their shape in XOR over the picture until the button is let go.
bool draws_preview(drawmodetype mode) {
    return mode == LINE || mode == BOX_FULL || mode == BOX_EMPTY || mode == CIRCLE_FULL;
}

void wait_for_release() {
    while (buttonpressed() != 0) {
    }
}

void close_open_menu() {
    if (loop.menu_open != -1) close_menu(loop.undermenu, loop.menux, loop.menuy, &loop.menu_open);
}

void press_on_title() {
    // A change still pending is taken now, before a menu covers part of the screen.
    end_action();
    close_open_menu();
    showmouse(0);
    mark_toggles(loop.pointed_menu);
    open_menu(loop.pointed_menu, loop.menulength, loop.undermenu, &loop.menux, &loop.menuy);
    loop.menu_open = loop.pointed_menu;
    showmouse(1);
    wait_for_release();
}

void press_elsewhere(int16_t mx, int16_t my) {
    close_open_menu();
    const int16_t px = picx(mx);
    const int16_t py = picy(my);
    if (px != -1 && py != -1) {
        begin_action(!draws_preview(drawmode));
        handle_drawing(px, py);
        action_drawn();
        loop.acted = true;
        // A drag applies the tool once per cell entered: wait for the pointer to leave this one.
        while (buttonpressed() != 0) {
            if (picx(mousex()) != px || picy(mousey()) != py) break;
        }
    } else if (on_palette(mx, my) != 0) {
        showmouse(0);
        draw_marker(colour, 8);
        colour = static_cast<uint8_t>((mx - palette_x) / palette_cell +
                                      16 * ((my - palette_y) / palette_cell));
        draw_marker(colour, 15);
        showmouse(1);
    }
}

// A key that runs a command (a frame key, Ctrl+S, Ctrl+O): what it changes is one change.
void command_key(void (*command)()) {
    end_action();
    begin_action(false);
    command();
    action_drawn();
    end_action();
}

// The keys desktop programs share: Ctrl+Z and Ctrl+Y undo and redo, Ctrl+S saves as "Save" does,
// Ctrl+O loads as "Load" does.
constexpr uint8_t ctrl_o = 15, ctrl_s = 19, ctrl_y = 25, ctrl_z = 26;

// One of those, or the scan code of PgUp, PgDn, Insert or Delete (none of them is a Ctrl code).
// An open menu goes first, so that nothing is redrawn under it.
void run_change_key(uint8_t c) {
    close_open_menu();
    loop.acted = true;
    switch (c) {
    case ctrl_z:
        undo_change();
        break;
    case ctrl_y:
        redo_change();
        break;
    case ctrl_s:
        command_key([] { save_picture(picname); });
        break;
    case ctrl_o:
        command_key(load_picture);
        break;
    case 73:
        command_key(previous_frame);
        break;
    case 81:
        command_key(next_frame);
        break;
    case 82:
        command_key([] { add_frame(false); });
        break;
    default:
        command_key(delete_frame);
        break;
    }
}

// Keys that change the picture wait, while a button is down, for its release: a stroke stays
// one change however the keys fall.
void change_key(uint8_t c) {
    if (buttonpressed() == 0) {
        run_change_key(c);
    } else if (loop.held_count < static_cast<int16_t>(sizeof loop.held_keys)) {
        loop.held_keys[loop.held_count++] = c;
    }
}

void run_held_keys() {
    for (int16_t n = 0; n < loop.held_count; ++n)
        run_change_key(loop.held_keys[n]);
    loop.held_count = 0;
}

void main_loop_pass() {
    // Only while the colours cycle does the loop look at the keys and buttons an extra time.
    if (cycle_while_editing) cycling_between_actions(kbhit() != 0 || buttonpressed() != 0);
    const int16_t mx = mousex();
    const int16_t my = mousey();
    const bool key = kbhit() != 0;
    if (key) handle_keypress();
    if (buttonpressed() == 0) {
        // A stroke lasts from press to release, over as many passes as the drag takes.
        end_action();
        run_held_keys();
        if (loop.acted) tell_document();
        loop.acted = false;
        // Nothing open, held or half done: the editor's state is all in its globals.
        if (!key && loop.menu_open == -1 && loop.held_count == 0 && done == 0) pc::at_rest();
        return;
    }
    if (loop.menu_open != -1 &&
        on_open_menu(mx, my, loop.menux, loop.menuy, loop.undermenu[0], loop.undermenu[1]) != 0) {
        // The item is chosen by the position read at the top of the pass.
        const int16_t mop = loop.menu_open;
        const int16_t copt = current_option(my, loop.menuy, loop.menulength[loop.menu_open]);
        close_menu(loop.undermenu, loop.menux, loop.menuy, &loop.menu_open);
        begin_action(false);
        handle_option(mop, copt);
        action_drawn();
        loop.acted = true;
        wait_for_release();
        return;
    }
    loop.pointed_menu = current_menu(mx, my, nummenus);
    if (loop.pointed_menu != -1) {
        if (loop.pointed_menu != loop.menu_open) press_on_title();
        return;
    }
    press_elsewhere(mx, my);
}

// The picture named on the command line, loaded as "Load" loads it; a name that cannot be
// opened is said in a box, where "Load" says nothing (the user sees the name typed).
void open_at_start(const char* name) {
    const loadresulttype r = load_picture_file(name);
    if (r == LOAD_SHOWN) copy_name(picname, name);
    if (r == LOAD_NOT_OPENED) choose("Unable to open file.", 1, "Okay", 13);
}

void release_startup(const char* message) {
    if (message != nullptr) std::fprintf(stderr, "muralo: %s\n", message);
    std::free(loop.undermenu);
    loop.undermenu = nullptr;
    unload_font();
}

} // namespace

int16_t on_palette(int16_t x, int16_t y) {
    return x >= palette_x && x < palette_right && y >= palette_y && y < palette_bottom;
}

void draw_marker(uint8_t c, uint8_t markercolour) {
    const int16_t x = cell_left(c), y = cell_top(c);
    box(x, y, static_cast<int16_t>(x + palette_cell), static_cast<int16_t>(y + palette_cell),
        markercolour, 4);
}

void draw_palette() {
    for (int16_t n = 0; n < 256; ++n) {
        const int16_t x = cell_left(n), y = cell_top(n);
        box(x, y, static_cast<int16_t>(x + palette_cell), static_cast<int16_t>(y + palette_cell), n,
            0);
    }
    for (int16_t k = 0; k < 16; ++k) {
        const auto across = static_cast<int16_t>(palette_x + palette_cell * k);
        const auto down = static_cast<int16_t>(palette_y + palette_cell * k);
        box(across, palette_y, across, palette_bottom, 8, 0);
        box(palette_x, down, palette_right, down, 8, 0);
    }
    box(palette_x, palette_y, palette_right, palette_bottom, 8, 4);
    draw_marker(colour, 15);
}

void clear_screen() {
    cls();
    frame_number_cleared();
    drawmenus(nummenus);
    draw_grid();
    draw_palette();
}

void handle_keypress() {
    const uint8_t c = getch();
    if (c == 0) {
        showmouse(0);
        draw_marker(colour, 8);
        const uint8_t scan = getch();
        switch (scan) {
        case 72:
            colour = static_cast<uint8_t>(colour - 16);
            break;
        case 75:
            colour = static_cast<uint8_t>(colour - 1);
            break;
        case 77:
            colour = static_cast<uint8_t>(colour + 1);
            break;
        case 80:
            colour = static_cast<uint8_t>(colour + 16);
            break;
        default:
            break;
        }
        draw_marker(colour, 15);
        showmouse(1);
        // PgUp, PgDn, Insert and Delete.
        if (!classic_mode && (scan == 73 || scan == 81 || scan == 82 || scan == 83))
            change_key(scan);
    } else if (c == 9) {
        const int16_t x = mousex();
        const int16_t y = mousey();
        showmouse(0);
        draw_marker(colour, 8);
        if (picx(x) != -1 && picy(y) != -1) {
            colour = static_cast<uint8_t>(getpixel(static_cast<int16_t>(picture_x + picx(x)),
                                                   static_cast<int16_t>(picture_y + picy(y))));
        }
        draw_marker(colour, 15);
        showmouse(1);
    } else if (c == 27) {
        done = 1;
    } else if ((c == ctrl_z || c == ctrl_y || c == ctrl_s || c == ctrl_o) && !classic_mode) {
        change_key(c);
    }
}

int editor_main() {
    // A test that ended a session from inside the loop left its buffer behind.
    std::free(loop.undermenu);
    loop = loopstate{};
    scale = scale_across(xgridsize);
    picname[0] = '\0';

    const std::string font_path = data_path("6X6.BLF");
    load_font(font_path.c_str());
    if (font == nullptr) {
        release_startup(
            data_file_error("font", "6X6.BLF", font_path.c_str(), "not a complete font file")
                .c_str());
        return 1;
    }
    // Room for a drop-down of 16 lines of 20 characters with its frame, plus the two size
    // bytes. Reckoned wider than 16 bits so that no font size can make it too small.
    const int32_t undersize = (int32_t{xfontsize} * 20 + 6) * (int32_t{yfontsize} * 16 + 6) + 2;
    loop.undermenu = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(undersize)));
    if (loop.undermenu == nullptr) {
        release_startup("no memory for the menu buffer");
        return 1;
    }
    const std::string menu_path = data_path("MURALO.MNU");
    if (load_menus(menu_path.c_str(), &nummenus, loop.menulength,
                   classic_mode ? classic_menus : max_menus) == 0) {
        // The reader's message starts with the path it was given; the line number follows.
        const char* reason = menu_error + std::min(std::strlen(menu_error), menu_path.size() + 1);
        const std::string line = std::string("line ") + reason;
        release_startup(
            data_file_error("menu", "MURALO.MNU", menu_path.c_str(), line.c_str()).c_str());
        return 1;
    }

    const uint8_t smode = csmode();
    initscrn(19);
    initmouse();
    drawmenus(nummenus);
    draw_grid();
    draw_palette();
    reset_frames();
    start_keeping();
    start_document();
    if (picture_at_start != nullptr) open_at_start(picture_at_start);
    // The history starts with the picture as the user first sees it: undo goes no further.
    reset_history();
    // A host that cannot let the program go on (a second request to close the window, a
    // program that never reads the Esc of the first) ends it from inside a poll, unwinding
    // past the shutdown below: the picture is kept on the way out all the same.
    struct keeper {
        ~keeper() { pc::say_last_words(); }
    } keep_on_any_end;
    // The picture the user named wins: a recovered one is offered at the next start instead.
    if (picture_at_start == nullptr) offer_recovered_picture();
    tell_document();
    keep_state_at_rest();
    showmouse(1);
    while (done == 0)
        main_loop_pass();
    // An action the last pass left open is over now: the picture it drew is kept, in the
    // colours it has, not the cycling ones.
    stop_cycling();
    end_action();
    const int status = pc::say_last_words();
    showmouse(0);
    initscrn(static_cast<int8_t>(smode));

    release_startup(nullptr);
    return status;
}

} // namespace muralo
