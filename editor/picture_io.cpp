// The "Load" and "Save" commands: picture files in and out of the picture area. A save is
// cropped to the rectangle of non-zero pixels and goes through the safe save. A name ending in
// ".png" is read and written as PNG (unless --classic); every other name as the raw format.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include <muralo/dialogs.h>
#include <muralo/graphics.h>
#include <muralo/helpers.h>
#include <muralo/input.h>
#include <muralo/menus.h>
#include <muralo/pictures.h>
#include <muralo/png.h>

#include "editor/editor.h"
#include "editor/replay_files.h"
#include "editor/frame_files.h"
#include "editor/frames.h"
#include "editor/history.h"
#include "editor/recovery.h"
#include "editor/safe_save.h"

namespace muralo {

namespace {

void show_damaged() {
    choose("Picture file is damaged.", 1, "Okay", 13);
}

// Sizes are unsigned bytes, so a width of 200 is as much out of range as one of 120.
void offer_resize(uint8_t width, uint8_t height) {
    if (choose("Resize grid to fit picture?", 2, "Yes", 13, "No", 27) != 0) return;
    if (width >= 1 && width <= 100 && height >= 1 && height <= 100) {
        set_grid_size(width, height);
    } else {
        choose("Picture size exceeds range (1-100)", 1, "Okay", 13);
    }
}

} // namespace

void clear_for_loaded(uint8_t width, uint8_t height) {
    if (width > xgridsize || height > ygridsize) offer_resize(width, height);
    cls();
    frame_number_cleared();
    drawmenus(nummenus);
    draw_grid();
    draw_palette();
}

namespace {

// A picture the grid can never hold (over max_grid_side on a side) is not drawn to be cut
// without a word at the next save: the user is told its size and chooses its top-left part
// (the grid taking that size), the picture cut into frames, or nothing. True when it is to be
// shown as one picture, cut down to the part.
bool fit_oversized(png_picture& loaded) {
    std::vector<uint8_t>& picture = loaded.picture;
    const int16_t width = picture[0], height = picture[1];
    const int16_t kept_w = std::min(width, max_grid_side);
    const int16_t kept_h = std::min(height, max_grid_side);
    char title[max_box_title + 1], crop[24];
    std::snprintf(title, sizeof title, "Picture of %d x %d exceeds the grid.", width, height);
    std::snprintf(crop, sizeof crop, "Crop to %d x %d", kept_w, kept_h);
    const uint8_t answer = choose(title, 3, crop, 13, "Cut into frames", 'f', "Cancel", 27);
    if (answer == 1) {
        png_image image;
        image.width = static_cast<uint32_t>(width);
        image.height = static_cast<uint32_t>(height);
        image.pixels.assign(picture.begin() + 2, picture.end());
        image.colours = loaded.colours;
        image.numcolours = loaded.numcolours;
        cut_into_frames(image);
    }
    if (answer != 0) return false;
    std::vector<uint8_t> part{static_cast<uint8_t>(kept_w), static_cast<uint8_t>(kept_h)};
    for (int16_t y = 0; y < kept_h; ++y) {
        const auto row = picture.begin() + 2 + y * width;
        part.insert(part.end(), row, row + kept_w);
    }
    picture = std::move(part);
    set_grid_size(kept_w, kept_h);
    return true;
}

// A picture read from a file, with the colours it brings (an indexed PNG's), shown as the
// picture: the colours as "Load Palette" shows a palette.
void show_loaded(png_picture loaded) {
    if (!classic_mode && (loaded.picture[0] > max_grid_side || loaded.picture[1] > max_grid_side) &&
        !fit_oversized(loaded))
        return;
    if (loaded.numcolours > 0) {
        palette = loaded.colours;
        palette.apply();
    }
    clear_for_loaded(loaded.picture[0], loaded.picture[1]);
    put(picture_x, picture_y, loaded.picture.data(), 0);
    reset_frames();
    update_grid();
    mark_picture_kept();
}

// A file that ends before its header or before the pixels its header promises is refused
// before anything is drawn.
void read_picture(std::FILE* fin) {
    const int xsize = std::fgetc(fin);
    const int ysize = std::fgetc(fin);
    if (xsize == EOF || ysize == EOF) {
        show_damaged();
        return;
    }
    // At most 255 x 255 + 2 = 65,027 bytes.
    png_picture loaded;
    loaded.picture.resize(static_cast<std::size_t>(xsize * ysize + 2));
    loaded.picture[0] = static_cast<uint8_t>(xsize);
    loaded.picture[1] = static_cast<uint8_t>(ysize);
    const std::size_t wanted = loaded.picture.size() - 2;
    if (std::fread(loaded.picture.data() + 2, 1, wanted, fin) != wanted) {
        show_damaged();
        return;
    }
    loaded.colours.read();
    show_loaded(std::move(loaded));
}

// A PNG far beyond what a 255 x 255 picture with its palette needs is refused unread.
constexpr std::size_t max_png_file = std::size_t{16} << 20;

bool png_name(const char* filename) {
    return !classic_mode && has_extension(filename, "png");
}

// A sheet of frames loads as frames; any other PNG as one picture, an indexed one with its
// colours, a true-colour or grey one mapped to the colours on the screen. A PNG that is refused
// changes nothing, and the box says why in a line it has room for.
void read_png_picture(std::FILE* fin) {
    palettetype current;
    current.read();
    std::vector<uint8_t> bytes;
    if (!read_rest(fin, max_png_file, bytes)) {
        choose("Picture file is too large to load.", 1, "Okay", 13);
        return;
    }
    if (load_sheet_png(bytes)) return;
    png_picture png;
    const png_result r = png_to_picture(bytes.data(), bytes.size(), current, png);
    if (r == PNG_TOO_LARGE) {
        choose("Picture is over 255 x 255: not loaded.", 1, "Okay", 13);
    } else if (r != PNG_READ) {
        show_damaged();
    } else {
        show_loaded(std::move(png));
    }
}

// The crop as an indexed PNG with every colour register, or the crop's own bytes.
bool write_cropped(const char* filename, const uint8_t* picture, std::size_t size) {
    const std::string file = file_to_write(filename);
    if (!png_name(filename))
        return safe_save(file.c_str(), std::span<const uint8_t>(picture, size),
                         whole_picture_file);
    palettetype current;
    current.read();
    const std::vector<uint8_t> png = picture_to_png(picture, current);
    return !png.empty() && safe_save(file.c_str(), png, whole_png);
}

void save_cropped(const char* filename) {
    if (!classic_mode && save_frames(filename)) return;
    const boundstype b = picture_bounds();
    if (b.left > b.right || b.top > b.bottom) {
        choose("Picture is empty: nothing saved.", 1, "Okay", 13);
        return;
    }
    const auto arraysize =
        static_cast<int16_t>((b.right - b.left + 1) * (b.bottom - b.top + 1) + 2);
    auto* picture = static_cast<uint8_t*>(std::malloc(static_cast<std::size_t>(arraysize)));
    if (picture == nullptr) {
        // No memory even for the crop: a low tone until a key is pressed.
        sound(100);
        getch();
        nosound();
        return;
    }
    get(b.left, b.top, b.right, b.bottom, picture);
    // The buffer holds the header and width x height pixels: all of it is the file.
    if (write_cropped(filename, picture, static_cast<std::size_t>(arraysize))) {
        mark_picture_saved();
    } else {
        choose("Unable to save file.", 1, "Okay", 13);
    }
    std::free(picture);
}

} // namespace

void copy_name(char* name, const char* text) {
    const std::size_t n = std::min(std::strlen(text), std::size_t{name_capacity - 1});
    std::memmove(name, text, n);
    name[n] = '\0';
}

bool ask_name(const char* question, char* name) {
    int8_t c = 1;
    copy_name(name, taketext(question, &c, 2, "Okay", 13, "Cancel", 27));
    return c == 0;
}

void load_picture() {
    char name[name_capacity];
    showmouse(0);
    const bool okay = ask_name("What picture do you want to load?", name);
    // The typed name becomes the picture's at once; outside --classic only once the picture
    // it names is shown, so that the next "Save" never writes over a file that was not loaded.
    if (classic_mode) copy_name(picname, name);
    if (okay && load_picture_file(name) == LOAD_SHOWN) copy_name(picname, name);
    showmouse(1);
}

loadresulttype load_picture_file(const char* name) {
    std::FILE* fin = open_regular_file(file_to_read(name).c_str());
    if (fin == nullptr) return LOAD_NOT_OPENED;
    // Every way of showing a picture (one, a sheet's frames, a GIF's) marks it kept.
    const uint32_t kept_before = pictures_kept();
    if (png_name(name)) {
        read_png_picture(fin);
    } else if (!classic_mode && has_extension(name, "gif")) {
        load_gif(fin);
    } else {
        read_picture(fin);
    }
    std::fclose(fin);
    if (pictures_kept() == kept_before) return LOAD_NOT_SHOWN;
    note_kept_name(name);
    return LOAD_SHOWN;
}

void save_picture(char* filename) {
    if (filename[0] == '\0') {
        showmouse(0);
        const bool okay = ask_name(name_question, filename);
        showmouse(1);
        if (!okay) return;
    }
    if (filename[0] == '\0') return;
    if (filename != picname) copy_name(picname, filename);
    showmouse(0);
    const uint32_t kept_before = pictures_kept();
    save_cropped(filename);
    if (pictures_kept() != kept_before) note_kept_name(filename);
    showmouse(1);
}

} // namespace muralo
