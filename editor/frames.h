// Frames: a picture of several frames of the grid's size. The current frame is the picture area,
// as the single picture always was, and every tool and command works on it there; the others
// wait in picture buffers. Off under --classic, where a picture is one frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include <muralo/graphics.h>

#include "editor/animation.h"
#include "editor/editor.h"

namespace muralo {

// The whole area a picture can reach, from the picture's corner to the screen's edges: a load
// that does not resize puts up to 255 x 255 pixels there, and what lies beyond the grid shows
// again when the grid grows.
inline constexpr int16_t area_w = pc::screen_width - picture_x, area_h = pc::screen_height - picture_y;

// A picture area kept off the screen: the picture buffer of the box of its non-zero pixels
// (empty when they are all 0) and the box's corner within the area. Frames and undo states
// share these, so one is never changed once made.
struct areapicture {
    int16_t left = 0, top = 0;
    std::vector<uint8_t> picture;

    int16_t width() const { return picture.empty() ? 0 : picture[0]; }
    int16_t height() const { return picture.empty() ? 0 : picture[1]; }
    // Pixel (x, y) of the area, 0 outside the box.
    uint8_t pixel(int16_t x, int16_t y) const;
    bool operator==(const areapicture& o) const = default;
};
using arearef = std::shared_ptr<const areapicture>;

struct frametype {
    arearef image;
    // How long the frame shows when the frames play, in milliseconds; 0: at the play rate.
    int16_t duration = 0;
    bool operator==(const frametype& o) const;
};

// Row y of the picture area in the frame buffer, area_w pixels.
uint8_t* area_row(int16_t y);
// The picture area as the screen shows it now, and the area set to a kept one.
areapicture take_area();
void show_area(const areapicture& a);

// A picture of width x height pixels (row by row) put at the picture's corner, as the area
// keeps it: only what falls inside the area.
arearef area_of(const uint8_t* pixels, int16_t width, int16_t height);

// How fast the frames play and which colours cycle: kept with the frames in a sheet.
extern animationtype animation;

// One frame: the picture area as it stands. Called with the pointer hidden.
void reset_frames();
int16_t frame_count();
int16_t current_frame();
// Every frame, the current one as the screen shows it now.
const std::vector<frametype>& all_frames();
// Frame n as the store keeps it, without the heap: the current frame's picture as it was last
// kept, not as the screen shows it.
const frametype& frame_at(int16_t n);
// Takes these frames (at least one) and shows frame `current` in the picture area, repainting
// the grid and the frame number. Called with the pointer hidden.
void set_frames(std::vector<frametype> frames, int16_t current);
// The same where the screen shows frame `current` already (a state put back): nothing drawn.
void restore_frames(std::vector<frametype> frames, int16_t current);
// The frame `by` places from the current one, going round; null with a single frame.
const areapicture* neighbour_frame(int16_t by);
// Runs `work` once for each frame with that frame in the picture area, the current frame last,
// and keeps what it left; the screen then shows the current frame as `work` left it. The grid
// is not repainted. With one frame it is `work` on the screen. Called with the pointer hidden.
void for_each_frame(const std::function<void()>& work);

// The box of every frame's non-zero pixels within the grid, in screen positions, as
// picture_bounds gives one frame's: right < left when every frame is all 0.
boundstype frames_bounds();

// The current frame shows for `ms` milliseconds when the frames play; 0: at the play rate.
void set_frame_duration(int16_t ms);

// The frame commands. Each hides the pointer while it draws and shows the frame it leaves.
void next_frame();
void previous_frame();
// A copy of the current frame (or a blank one) after it, which becomes the current frame.
void add_frame(bool blank);
// Removes the current frame, never the last one; the frame that took its place is shown.
void delete_frame();
// The current frame one place earlier (by -1) or later (by 1), staying current.
void move_frame(int16_t by);

// The frame commands' menu labels, for the items of a menu file (none under --classic).
struct commandtype;
std::span<const commandtype> frame_commands();

// The frame number and count beside the picture, or nothing with a single frame. Called with
// the pointer hidden.
void show_frame_number();
// The screen was cleared under the frame number: it is drawn again only when it is wanted.
void frame_number_cleared();

} // namespace muralo
