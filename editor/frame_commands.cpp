// The menu items of the frame commands, found by their labels after the original commands' own.
#include "editor/editor.h"
#include "editor/frame_files.h"
#include "editor/frames.h"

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
    {"Cut Sheet", cut_sheet_command},
};

} // namespace

std::span<const commandtype> frame_commands() {
    return commands;
}

} // namespace muralo
