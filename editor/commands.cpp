// The menu commands: a chosen item's text is matched against fixed labels, in table order, and
// the first equal label runs its command. The menu file decides which commands can be reached.
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include <muralo/dialogs.h>
#include <muralo/helpers.h>
#include <muralo/input.h>
#include <muralo/menus.h>
#include <muralo/palette_files.h>

#include "editor/editor.h"
#include "editor/frames.h"

namespace muralo {

namespace {

// Text palettes of 256 colours are a few kilobytes; anything this large is no palette.
constexpr std::size_t max_palette_file = std::size_t{1} << 20;

void set_tool(drawmodetype mode) {
    drawmode = mode;
}

// The name is taken before the button is looked at: after Cancel it still holds what was typed.
void ask_name(char* name, int8_t* button) {
    const char* text =
        taketext("What would you like to call it?", button, 2, "Okay", 13, "Cancel", 27);
    std::strncpy(name, text, name_capacity - 1);
    name[name_capacity - 1] = '\0';
}

void save_as() {
    int8_t c = 1;
    showmouse(0);
    ask_name(picname, &c);
    showmouse(1);
    if (picname[0] != '\0' && c == 0) save_picture(picname);
}

void new_picture() {
    showmouse(0);
    clear_screen();
    reset_frames();
    showmouse(1);
    picname[0] = '\0';
}

void toggle_grid() {
    showmouse(0);
    grid_showing = static_cast<int16_t>(1 - grid_showing);
    draw_grid();
    update_grid();
    showmouse(1);
}

void choose_highlight() {
    // Button labels are the arrow glyphs of the PC character set; the keys are the scan codes
    // that follow the 0 of an extended key, so the arrow keys pick them.
    static const char junk[4][2] = {{24, 0}, {25, 0}, {27, 0}, {26, 0}};
    drawmode = HIGHLIGHT;
    showmouse(0);
    highlight_direction = static_cast<int8_t>(choose("Please choose a direction:", 4, junk[0], 72,
                                                     junk[1], 80, junk[2], 75, junk[3], 77));
    showmouse(1);
}

void set_grid_colour() {
    adjust_value("Colour:", &gridcolour, 0, 255);
    showmouse(0);
    draw_grid();
    showmouse(1);
}

void set_air_speed() {
    adjust_value("Speed:", &airbrush_rate, 1, 100);
    adjust_value("Spread:", &airbrush_range, 1, 100);
}

// A GIMP, JASC-PAL or Adobe palette sets the colours it holds and leaves the others as the
// screen shows them. 1 when it was one of those, shown or refused; 0 for a raw palette file.
int8_t load_other_palette(const char* palname) {
    std::FILE* fin = open_regular_file(palname);
    if (fin == nullptr) return 0;
    std::vector<uint8_t> bytes;
    const bool whole = read_rest(fin, max_palette_file, bytes);
    std::fclose(fin);
    const palette_format format = palette_format_of(palname, bytes, false);
    if (format == PALETTE_RAW) return 0;
    palettetype colours;
    colours.read();
    int16_t count = 0;
    std::string error;
    showmouse(0);
    if (whole && read_palette(format, bytes, palname, colours, count, error)) {
        palette = colours;
        palette.apply();
    } else {
        choose("Palette file is damaged.", 1, "Okay", 13);
    }
    showmouse(1);
    return 1;
}

void load_palette_file() {
    char palname[name_capacity];
    int8_t c = 1;
    showmouse(0);
    ask_name(palname, &c);
    showmouse(1);
    if (c != 0) return;
    const std::string file = file_to_read(palname);
    if (!classic_mode && load_other_palette(file.c_str())) return;
    if (palette.load(file.c_str())) {
        palette.apply();
    } else {
        showmouse(0);
        choose("Unable to open file.", 1, "Okay", 13);
        showmouse(1);
    }
}

const commandtype commands[] = {
    {"Save as...", save_as},
    {"Save", [] { save_picture(picname); }},
    {"Resize Grid", resize_grid},
    {"Load", load_picture},
    {"New", new_picture},
    {"Exit", [] { done = 1; }},
    {"Show Grid", toggle_grid},
    {"Pencil", [] { set_tool(PENCIL); }},
    {"Spill", [] { set_tool(SPILL); }},
    {"Line", [] { set_tool(LINE); }},
    {"Full Circle", [] { set_tool(CIRCLE_FULL); }},
    {"Full Box", [] { set_tool(BOX_FULL); }},
    {"Empty Box", [] { set_tool(BOX_EMPTY); }},
    {"Airbrush", [] { set_tool(AIRBRUSH); }},
    {"Paintbrush", [] { set_tool(PAINTBRUSH); }},
    {"Replace", [] { set_tool(REPLACE); }},
    {"Highlight", choose_highlight},
    {"Envelop", [] { set_tool(ENVELOP); }},
    {"Optimize Grid", optimize_grid},
    {"Grid Colour", set_grid_colour},
    {"Air Speed", set_air_speed},
    {"Load Palette", load_palette_file},
};

} // namespace

void handle_option(int16_t mop, int16_t copt) {
    if (mop < 0 || mop >= max_menus || copt < 0 || copt >= 16) return;
    // An entry is at most 19 characters and its terminator, but a table entry read from a
    // broken file need not be terminated: compare within the entry only.
    const char* text = reinterpret_cast<const char*>(menu[mop][copt]);
    const auto run_if_named = [text, &mop, &copt](std::span<const commandtype> table) {
        for (const commandtype& command : table) {
            const std::size_t n = std::strlen(command.label);
            if (n < sizeof menu[mop][copt] && std::strncmp(text, command.label, n + 1) == 0) {
                command.run();
                return true;
            }
        }
        return false;
    };
    if (!run_if_named(commands) && !classic_mode) run_if_named(frame_commands());
}

} // namespace muralo
