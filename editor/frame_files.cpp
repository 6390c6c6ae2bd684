// Sheets and GIFs of the frame store: saving cuts every frame to the box that holds all their
// non-zero pixels, so the frames stay aligned, and loading puts each at the picture's corner.
#include "editor/frame_files.h"

#include <string>

#include <muralo/dialogs.h>
#include <muralo/graphics.h>
#include <muralo/helpers.h>
#include <muralo/input.h>

#include "editor/editor.h"
#include "editor/frames.h"
#include "editor/gif.h"
#include "editor/recovery.h"
#include "editor/replay_files.h"
#include "editor/safe_save.h"

namespace muralo {

namespace {

// A sheet or GIF far beyond what max_frames frames of 255 x 255 need is taken as damaged unread.
constexpr std::size_t max_frames_file = std::size_t{64} << 20;

void message(const char* text) {
    choose(text, 1, "Okay", 13);
}

bool gif_name(const char* filename) {
    return !classic_mode && has_extension(filename, "gif");
}

// Every frame cut to the box b (screen positions within the picture area).
sheettype sheet_of_frames(const boundstype& b) {
    sheettype sheet;
    sheet.width = static_cast<int16_t>(b.right - b.left + 1);
    sheet.height = static_cast<int16_t>(b.bottom - b.top + 1);
    sheet.animation = animation;
    const int16_t left = static_cast<int16_t>(b.left - picture_x);
    const int16_t top = static_cast<int16_t>(b.top - picture_y);
    for (const frametype& f : all_frames()) {
        std::vector<uint8_t> pixels(static_cast<std::size_t>(sheet.width) * sheet.height, 0);
        if (f.image)
            for (int16_t y = 0; y < sheet.height; ++y)
                for (int16_t x = 0; x < sheet.width; ++x)
                    pixels[static_cast<std::size_t>(y) * sheet.width + x] = f.image->pixel(
                        static_cast<int16_t>(left + x), static_cast<int16_t>(top + y));
        sheet.frames.push_back(std::move(pixels));
        sheet.durations.push_back(f.duration);
    }
    return sheet;
}

std::vector<frametype> frames_of_sheet(const sheettype& sheet) {
    std::vector<frametype> frames;
    for (std::size_t n = 0; n < sheet.frames.size(); ++n)
        frames.push_back({area_of(sheet.frames[n].data(), sheet.width, sheet.height),
                          n < sheet.durations.size() ? sheet.durations[n] : int16_t{0}});
    return frames;
}

bool read_whole(std::FILE* fin, std::vector<uint8_t>& bytes) {
    return read_rest(fin, max_frames_file, bytes);
}

} // namespace

bool save_frames(const char* filename) {
    const bool gif = gif_name(filename);
    if (frame_count() == 1 && !gif) return false;
    if (!gif && !has_extension(filename, "png")) {
        message("This picture has frames: save it as .png or .gif.");
        return true;
    }
    const boundstype b = frames_bounds();
    if (b.left > b.right || b.top > b.bottom) {
        message("Picture is empty: nothing saved.");
        return true;
    }
    const sheettype sheet = sheet_of_frames(b);
    palettetype colours;
    colours.read();
    const std::vector<uint8_t> bytes =
        gif ? sheet_to_gif(sheet, colours, animation.transparent_gif) : sheet_to_png(sheet, colours);
    if (!bytes.empty() && safe_save(filename, bytes, gif ? whole_gif : whole_png)) {
        mark_picture_kept();
    } else {
        message("Unable to save file.");
    }
    return true;
}

bool load_sheet_png(const std::vector<uint8_t>& bytes) {
    palettetype current;
    current.read();
    png_image probe;
    if (png_to_image(bytes.data(), bytes.size(), current, max_sheet_pixels, max_sheet_pixels,
                     probe) != PNG_READ ||
        probe.frames.empty())
        return false;
    sheettype sheet;
    if (png_to_sheet(bytes.data(), bytes.size(), current, sheet) != PNG_READ) {
        message("Picture file is damaged.");
        return true;
    }
    show_loaded_frames(sheet);
    return true;
}

void load_gif(std::FILE* fin) {
    palettetype current;
    current.read();
    std::vector<uint8_t> bytes;
    sheettype sheet;
    if (!read_whole(fin, bytes) ||
        gif_to_sheet(bytes.data(), bytes.size(), current, sheet) != PNG_READ) {
        message("Picture file is damaged.");
        return;
    }
    show_loaded_frames(sheet);
}

void cut_sheet_command() {
    char name[name_capacity];
    showmouse(0);
    // The name becomes the picture's only once its frames are shown, as a loaded one does, so
    // that the next "Save" never writes over a file that was cancelled or could not be cut.
    if (ask_name("Which sheet do you want to cut?", name)) {
        std::FILE* fin = open_regular_file(file_to_read(name).c_str());
        if (fin == nullptr) {
            showmouse(1);
            return;
        }
        std::vector<uint8_t> bytes;
        palettetype current;
        current.read();
        png_image image;
        const bool read = read_whole(fin, bytes) &&
                          png_to_image(bytes.data(), bytes.size(), current, max_sheet_pixels,
                                       max_sheet_pixels, image) == PNG_READ;
        std::fclose(fin);
        if (!read) {
            message("Picture file is damaged.");
        } else if (cut_into_frames(image)) {
            copy_name(picname, name);
            note_kept_name(name);
        }
    }
    showmouse(1);
}

bool cut_into_frames(const png_image& image) {
    int8_t b = 0;
    const int16_t w = atoi(taketext("Frame width?", &b, 1, "Okay", 13));
    const int16_t h = atoi(taketext("Frame height?", &b, 1, "Okay", 13));
    sheettype sheet;
    if (!cut_sheet(image, w, h, sheet)) {
        message("The sheet does not cut into frames of that size.");
        return false;
    }
    show_loaded_frames(sheet);
    return true;
}

void show_loaded_frames(const sheettype& sheet) {
    if (sheet.numcolours > 0) {
        palette = sheet.colours;
        palette.apply();
    }
    clear_for_loaded(static_cast<uint8_t>(sheet.width), static_cast<uint8_t>(sheet.height));
    set_frames(frames_of_sheet(sheet), 0);
    animation = sheet.animation;
    mark_picture_kept();
}

} // namespace muralo
