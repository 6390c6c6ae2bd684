// Undo and redo: the history of the picture's states, one per change a user action made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <muralo/palettes.h>

#include "editor/animation.h"

namespace muralo {

// The history's memory bound: states are dropped oldest first to stay within it. A state of
// the whole picture area (100 x 105 bytes) with its 768 palette bytes takes about 11.3 KB, so
// even the largest picture keeps well over 256 changes.
inline constexpr std::size_t history_bytes = std::size_t{4} << 20;

// Empties the history and takes the picture as it now stands as its first state.
void reset_history();
// An action that may change the picture (a press on the grid, a menu command) has started.
// `drawn`: what it draws goes straight into the picture, so the screen shows the picture all
// along (the pencil, the brushes, the fills); not so for a shape's preview or a command's boxes.
void begin_action(bool drawn);
// The tool or command has returned: the screen shows the picture as the action left it.
void action_drawn();
// The action is over: if it changed the picture, the grid's size or scale, or the colour
// registers, that is one change, and any redo steps are dropped.
void end_action();
// Each puts back the state before (after) the last undone change and redraws the grid and the
// picture; with nothing to undo (redo) they do nothing. They end a pending action first.
void undo_change();
void redo_change();

// The picture as a save writes it (width, height, the pixels row by row, cropped to the box of
// its non-zero pixels within the grid), or nothing when it is all 0, as the screen shows it now;
// for a picture of several frames, the same for every frame (see picture_file_of).
std::vector<uint8_t> picture_file_on_screen();

// The largest grid: 100 x 100 cells.
inline constexpr int16_t max_grid_side = 100;

// The picture to keep when the program ends: the grid's size, every frame at that size side by
// side as a sheet (row y holds row y of each frame in turn), the frames' durations and the
// animation, and the colour registers (the real ones while colours cycle).
struct keptpicture {
    int16_t width = 0, height = 0; // of a frame
    int16_t frames = 1;
    uint8_t pixels[max_frames * max_grid_side * max_grid_side];
    int16_t durations[max_frames];
    animationtype animation;
    palettetype colours;
};
// The bytes picture_file_of can give at most, for a picture of `frames` frames of w x h and for
// any picture.
constexpr std::size_t kept_file_bytes(std::size_t frames, std::size_t w, std::size_t h) {
    return 6 + frames * w * h;
}
inline constexpr std::size_t max_kept_file = kept_file_bytes(max_frames, max_grid_side, max_grid_side);
// Fills `out` with the picture to keep: the screen's while it shows the picture, else the one the
// last change left (a shape's preview or a box covers it). False under --classic, which keeps
// no history. Uses no heap and no service of the machine, so a signal handler may call it.
bool picture_to_keep(keptpicture& out);
// `picture` as a save writes it, into `file` (room for max_kept_file bytes): the number of
// bytes, 0 when the picture is all 0. A picture of several frames gives two bytes 0, the frame
// count (16 bits), then the width and height of the box of every frame's non-zero pixels and
// each frame's pixels in that box: bytes to compare, not a file. No heap.
std::size_t picture_file_of(const keptpicture& picture, uint8_t* file);

// For tests and measures: the states held and the bytes they take.
std::size_t history_states();
std::size_t history_bytes_used();

} // namespace muralo
