// Pictures of several frames in files: sheets (PNG) and animated GIFs out of the frame store
// and back into it, the refusal of the raw format, and cutting a sheet into frames.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "editor/sheet.h"

namespace muralo {

// Saves the picture when its frames decide the file: a sheet for a ".png" name, a GIF for a
// ".gif" one, the raw format's refusal. False when it is a picture of one frame for today's
// save. Called with the pointer hidden.
bool save_frames(const char* filename);
// A PNG with a frames chunk loaded (or refused as damaged): true; false for one without, which
// loads as a single picture. Called with the pointer hidden.
bool load_sheet_png(const std::vector<uint8_t>& bytes);
void load_gif(std::FILE* fin);
// The "Cut Sheet" command.
void cut_sheet_command();
// Asks the frame size and shows the image cut into frames of that size (true), or says it does
// not cut so. Called with the pointer hidden.
bool cut_into_frames(const png_image& image);

// Shows frames read from a file as a load shows a picture (picture_io.cpp): the offer to resize
// the grid to the frame size, the screen redrawn, the first frame in the picture area; the
// sheet's colours are shown when it has its own. Called with the pointer hidden.
void show_loaded_frames(const sheettype& sheet);

} // namespace muralo
