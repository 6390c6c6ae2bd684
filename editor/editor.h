// The editor: its process-wide state, the main loop, the grid view, the tools and the commands.
#pragma once

#include <cstdint>
#include <string>

#include <muralo/palettes.h>
#include <muralo/pc.h>

namespace muralo {

struct boundstype;

enum drawmodetype : int16_t {
    PENCIL = 0,
    PAINTBRUSH = 1,
    AIRBRUSH = 2,
    CIRCLE_EMPTY = 3,
    CIRCLE_FULL = 4,
    BOX_EMPTY = 5,
    BOX_FULL = 6,
    SPILL = 7,
    LINE = 8,
    DITHER = 9,
    REPLACE = 10,
    HIGHLIGHT = 11,
    ENVELOP = 12
};

// A typed name is kept whole: the text entry box returns at most 1,023 characters.
inline constexpr int name_capacity = 1024;

// The picture being edited: xgridsize by ygridsize pixels of the frame buffer from here, the
// only copy of it.
inline constexpr int16_t picture_x = 220;
inline constexpr int16_t picture_y = 95;

extern int16_t gridx, gridy, gridcolour, grid_showing, xgridsize, ygridsize, scale;
extern int16_t airbrush_rate, airbrush_range;
extern uint8_t colour;
extern int8_t done;
extern char picname[name_capacity];
extern int8_t highlight_direction;
extern drawmodetype drawmode;
extern palettetype palette;
// Set by `--classic`: the program behaves exactly as the original did. Every addition beyond it
// (undo and redo, recovery files, PNG by name, the extra palette formats) stays off while set.
extern bool classic_mode;
// The picture named on the command line, loaded at start; null for none.
extern const char* picture_at_start;

// The program: start-up, main loop, shutdown. Returns the exit status (0 after Esc or Exit,
// non-zero when a data file is missing or bad, after printing one line on standard error).
int editor_main();
// Where a data file is looked for: the current directory, then beside the executable, then the
// installed data directory. Returns the first that exists, else the bare name; the text stays
// valid until the next call.
const char* data_path(const char* name);
// The start-up message for data file NAME of KIND ("font", "menu") that failed to load from
// PATH (what data_path gave): the places looked in when it is nowhere, else the path tried and
// REASON (or why it cannot be opened).
std::string data_file_error(const char* kind, const char* name, const char* path,
                            const char* reason);
// An empty or null argv0 turns the look-up beside the executable off.
void set_program_path(const char* argv0);

void handle_keypress();
void clear_screen();
int16_t on_palette(int16_t x, int16_t y);
void draw_palette();
void draw_marker(uint8_t c, uint8_t markercolour);

// Grid view.
int16_t picx(int16_t x);
int16_t picy(int16_t y);
void update_grid_area(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void update_grid();
// After a tool changed only the picture pixels inside b (screen positions): repaints what
// those changes show in, to the same pixels as repainting the whole grid; nothing when b is empty.
void update_changed_cells(const boundstype& b);
void draw_grid();
void erase_grid();
// Fills the square of cell (i, j) between its grid lines with c.
void paint_cell(int16_t i, int16_t j, uint8_t c);
// Erases the grid, takes the new size, recomputes scale and draws and repaints the grid.
void set_grid_size(int16_t xsize, int16_t ysize);
void resize_grid();
void optimize_grid();
// The largest cell for a grid xsize cells wide: the scale at start-up, which looks at the width
// alone.
int16_t scale_across(int16_t xsize);
// Bounding box of the non-zero pixels of the picture area; right < left when there is none.
boundstype picture_bounds();

// Tools.
// The colour a tool draws with, taken once at its start: colour, or 0 for the right button alone.
uint8_t drawing_colour();
void handle_drawing(int16_t px, int16_t py);
void handle_pencil(int16_t px, int16_t py);
void handle_spill(int16_t px, int16_t py);
void handle_airbrush();
// The airbrush's random numbers start again from the start of their sequence.
void restart_random_numbers();
// Where they stand, for a recording that starts here (editor/checkpoint.cpp).
void take_random_numbers(pc::state_writer& w);
bool put_random_numbers(pc::state_reader& r);
// The editor's state at rest, taken and put back for a recording that starts there: the machine
// is told how (pc::set_program_state).
void keep_state_at_rest();
void handle_paintbrush();
void handle_line(int16_t px, int16_t py);
void handle_box(int16_t px, int16_t py);
void handle_empty_box(int16_t px, int16_t py);
void handle_circle(int16_t px, int16_t py);
void handle_replacement();
void handle_envelopment();
void handle_highlighting(int16_t mx, int16_t my);

// Commands.
// A menu item's label and the command it runs; for a toggle, whether it is on.
struct commandtype {
    const char* label;
    void (*run)();
    bool (*on)() = nullptr;
};
void handle_option(int16_t mop, int16_t copt);
// Marks the toggles of menu mop as on or off, for the ticks its drop-down shows (none under
// --classic).
void mark_toggles(int16_t mop);
// The name the user types, asked in the text entry box with Okay and Cancel (call it with the
// pointer hidden). The text goes into name, cut to name_capacity - 1 characters, whatever the
// answer: after Cancel it still holds what was typed. True for Okay or Enter.
bool ask_name(const char* question, char* name);
// name becomes text, cut to name_capacity - 1 characters.
void copy_name(char* name, const char* text);
// What "Save as...", an unnamed Save and "Load Palette" ask.
inline constexpr const char* name_question = "What would you like to call it?";
void load_picture();
// The rest of "Load" once the name is taken: reads the picture file and shows it, with the
// resize question and the damaged-file message, and says whether it was shown; picname is the
// caller's. Called with the pointer hidden.
enum loadresulttype : int8_t {
    LOAD_NOT_OPENED, // nothing shown, nothing said
    LOAD_NOT_SHOWN,  // refused (a box said why) or cancelled at the size question
    LOAD_SHOWN
};
loadresulttype load_picture_file(const char* name);
void save_picture(char* filename);
// The screen cleared and redrawn for a loaded picture of width x height, after the offer to
// resize the grid to it. Called with the pointer hidden.
void clear_for_loaded(uint8_t width, uint8_t height);

// The document a host may show (a window's title): the picture's name and whether it holds
// changes that its file does not. Off under --classic.
// Start-up: nothing has been saved or loaded yet.
void start_document();
// The picture on screen was just saved to, or loaded from, the file `name`.
void note_kept_name(const char* name);
// Tells the machine the picture's name ("Untitled" while it has none) and whether it is unsaved:
// changed since its last save or load, or not named as the file of that save or load (a name
// typed and cancelled, a recovered picture), and not empty (an empty picture writes no file).
void tell_document();

} // namespace muralo
