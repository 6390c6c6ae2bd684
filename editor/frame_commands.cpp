// The menu items of the frame commands, found by their labels after the original commands' own.
#include "editor/cycling.h"
#include "editor/editor.h"
#include "editor/frame_files.h"
#include "editor/frames.h"
#include "editor/onion.h"
#include "editor/play.h"

namespace muralo {

namespace {

const commandtype commands[] = {
    {"Next Frame", next_frame},
    {"Previous Frame", previous_frame},
    {"Add Frame", [] { add_frame(false); }},
    {"Blank Frame", [] { add_frame(true); }},
    {"Delete Frame", delete_frame},
    {"Frame Earlier", [] { move_frame(-1); }},
    {"Frame Later", [] { move_frame(1); }},
    {"Onion Skin", toggle_onion_skin, [] { return onion_skin; }},
    {"Onion Next", toggle_onion_next, [] { return onion_next; }},
    {"Play", play_frames},
    {"Play Rate", set_play_rate},
    {"Frame Time", set_frame_time},
    {"Colour Cycling", colour_cycling_dialog},
    {"Cycle Colours", toggle_cycling, [] { return cycle_while_editing; }},
    {"Cut Sheet", cut_sheet_command},
    {"Transparent GIF", [] { animation.transparent_gif = !animation.transparent_gif; },
     [] { return animation.transparent_gif; }},
};

} // namespace

std::span<const commandtype> frame_commands() {
    return commands;
}

} // namespace muralo
