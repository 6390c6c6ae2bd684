// Undo and redo: the history of the picture's states, one per change a user action made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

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
// its non-zero pixels within the grid), or nothing when it is all 0: as the screen shows it now;
// or the picture to keep when the program ends, which is the screen's while it shows the
// picture and otherwise the one the last change left (empty under --classic, which keeps no
// history).
std::vector<uint8_t> picture_file_on_screen();
std::vector<uint8_t> picture_file_to_keep();

// For tests and measures: the states held and the bytes they take.
std::size_t history_states();
std::size_t history_bytes_used();

} // namespace muralo
