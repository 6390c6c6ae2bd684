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
#include <muralo/png.h>

#include "editor/editor.h"
#include "editor/replay_files.h"
#include "editor/frames.h"

namespace muralo {

namespace {

// Text palettes of 256 colours are a few kilobytes; anything this large is no palette.
constexpr std::size_t max_palette_file = std::size_t{1} << 20;

void set_tool(drawmodetype mode) {
    drawmode = mode;
}

void save_as() {
    showmouse(0);
    const bool okay = ask_name(name_question, picname);
    showmouse(1);
    if (picname[0] != '\0' && okay) save_picture(picname);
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

// Why a palette file of another program was refused, in a line the box has room for: a PNG
// that reads but is no indexed one has no palette to give.
const char* palette_refusal(palette_format format, const std::vector<uint8_t>& bytes) {
    png_picture png;
    if (format == PALETTE_PNG &&
        png_to_picture(bytes.data(), bytes.size(), palettetype{}, png) == PNG_READ)
        return "PNG has no palette: nothing loaded.";
    return "Palette file is damaged.";
}

// A GIMP, JASC-PAL, Adobe or PNG palette sets the colours it holds and leaves the others as
// the screen shows them; of a longer one the first 256 are taken, and the user told. 1 when
// it was one of those, shown or refused; 0 for a raw palette file.
int8_t load_other_palette(const char* palname) {
    std::FILE* fin = open_regular_file(palname);
    if (fin == nullptr) return 0;
    std::vector<uint8_t> bytes;
    const bool whole = read_rest(fin, max_palette_file, bytes);
    std::fclose(fin);
    const palette_format format = palette_format_of(palname, bytes, true);
    if (format == PALETTE_RAW) return 0;
    palettetype colours;
    colours.read();
    int32_t count = 0;
    std::string error;
    showmouse(0);
    if (whole && read_palette(format, bytes, palname, colours, count, error)) {
        palette = colours;
        palette.apply();
        if (count > 256) {
            // A file of at most a megabyte lists fewer than a million colours: the line fits.
            char title[48];
            std::snprintf(title, sizeof title, "Loaded the first 256 of %ld colours.",
                          static_cast<long>(count));
            choose(title, 1, "Okay", 13);
        }
    } else {
        choose(whole ? palette_refusal(format, bytes) : "Palette file is damaged.", 1, "Okay", 13);
    }
    showmouse(1);
    return 1;
}

void load_palette_file() {
    char palname[name_capacity];
    showmouse(0);
    const bool okay = ask_name(name_question, palname);
    showmouse(1);
    if (!okay) return;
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
    {"Show Grid", toggle_grid, [] { return grid_showing != 0; }},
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

// The command of a menu entry's text: the original commands first, then the frame commands.
const commandtype* command_named(int16_t mop, int16_t copt) {
    if (mop < 0 || mop >= max_menus || copt < 0 || copt > max_items) return nullptr;
    // An entry is at most 19 characters and its terminator, but a table entry read from a
    // broken file need not be terminated: compare within the entry only.
    const char* text = reinterpret_cast<const char*>(menu[mop][copt]);
    const auto named = [text](std::span<const commandtype> table) -> const commandtype* {
        for (const commandtype& command : table) {
            const std::size_t n = std::strlen(command.label);
            if (n < sizeof menu[0][0] && std::strncmp(text, command.label, n + 1) == 0)
                return &command;
        }
        return nullptr;
    };
    const commandtype* c = named(commands);
    return c != nullptr || classic_mode ? c : named(frame_commands());
}

} // namespace

void handle_option(int16_t mop, int16_t copt) {
    if (const commandtype* c = command_named(mop, copt)) c->run();
}

void mark_toggles(int16_t mop) {
    if (classic_mode || mop < 0 || mop >= max_menus) return;
    for (int16_t n = 1; n <= max_items; ++n) {
        const commandtype* c = command_named(mop, n);
        menu_toggles[mop][n] =
            c == nullptr || c->on == nullptr ? 0 : c->on() ? toggle_on : toggle_off;
    }
}

} // namespace muralo
