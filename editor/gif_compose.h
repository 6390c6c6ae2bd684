// The frames of a GIF from its images as they were coded, whichever codec read them (giflib on
// the desktop, the page's own): each frame composed as a viewer shows it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "editor/sheet.h"

namespace muralo {

struct gifimage {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> indices;              // width x height, row by row
    std::vector<std::array<uint8_t, 3>> table; // its colours: its own table or the file's
    int disposal = 0;                          // 2: cleared after it, 3: put back as before
    int transparent = -1;                      // the index drawn as see-through, or -1
    uint16_t delay = 0;                        // hundredths of a second
};

// The GIF's frames on a screen of width x height: at most max_picture_side a side and
// max_frames images (PNG_TOO_LARGE beyond); an image larger than the screen, one without
// colours, or no image at all is PNG_DAMAGED. With one colour table the indices are kept and
// its colours given; with several, every pixel takes the nearest of `current`.
png_result sheet_of_gif(int width, int height, const std::vector<gifimage>& images,
                        const palettetype& current, sheettype& sheet);

} // namespace muralo
