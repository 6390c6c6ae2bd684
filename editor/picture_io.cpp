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
#include "editor/frames.h"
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

// A picture over 100 on a side can never be held by the grid: the user is told so before any of
// it is lost, and chooses between its top-left part, as large as the grid goes, and nothing.
// False when nothing is to be loaded; otherwise the picture is cut down and the grid fits it.
bool fit_oversized(std::vector<uint8_t>& picture) {
    const int16_t width = picture[0], height = picture[1];
    const int16_t kept_w = std::min<int16_t>(width, 100), kept_h = std::min<int16_t>(height, 100);
    char title[max_box_title + 1], crop[24];
    std::snprintf(title, sizeof title, "Picture of %d x %d exceeds the grid.", width, height);
    std::snprintf(crop, sizeof crop, "Crop to %d x %d", kept_w, kept_h);
    if (choose(title, 2, crop, 13, "Cancel", 27) != 0) return false;
    std::vector<uint8_t> kept{static_cast<uint8_t>(kept_w), static_cast<uint8_t>(kept_h)};
    for (int16_t y = 0; y < kept_h; ++y) {
        const auto row = picture.begin() + 2 + y * width;
        kept.insert(kept.end(), row, row + kept_w);
    }
    picture = std::move(kept);
    set_grid_size(kept_w, kept_h);
    return true;
}

// Shows a picture buffer read from the file `name` as the picture; false when the user chose
// to load nothing after all.
bool show_loaded(std::vector<uint8_t> picture, const char* name) {
    if (!classic_mode && (picture[0] > 100 || picture[1] > 100)) {
        if (!fit_oversized(picture)) return false;
    } else if (picture[0] > xgridsize || picture[1] > ygridsize) {
        offer_resize(picture[0], picture[1]);
    }
    cls();
    frame_number_cleared();
    drawmenus(nummenus);
    draw_grid();
    draw_palette();
    put(picture_x, picture_y, picture.data(), 0);
    reset_frames();
    update_grid();
    mark_picture_kept();
    note_kept_name(name);
    return true;
}

// A file that ends before its header or before the pixels its header promises is refused
// before anything is drawn.
bool read_picture(std::FILE* fin, const char* name) {
    const int xsize = std::fgetc(fin);
    const int ysize = std::fgetc(fin);
    if (xsize == EOF || ysize == EOF) {
        show_damaged();
        return false;
    }
    // At most 255 x 255 + 2 = 65,027 bytes.
    std::vector<uint8_t> picture(static_cast<std::size_t>(xsize * ysize + 2));
    picture[0] = static_cast<uint8_t>(xsize);
    picture[1] = static_cast<uint8_t>(ysize);
    const std::size_t wanted = picture.size() - 2;
    if (std::fread(picture.data() + 2, 1, wanted, fin) != wanted) {
        show_damaged();
        return false;
    }
    return show_loaded(std::move(picture), name);
}

// A PNG far beyond what a 255 x 255 picture with its palette needs is refused unread.
constexpr std::size_t max_png_file = std::size_t{16} << 20;

bool png_name(const char* filename) {
    return !classic_mode && has_extension(filename, "png");
}

// An indexed PNG brings its colours, shown as "Load Palette" shows a palette; a true-colour or
// grey one is mapped to the colours on the screen. A PNG that is refused changes nothing, and
// the box says why in a line it has room for.
bool read_png_picture(std::FILE* fin, const char* name) {
    palettetype current;
    current.read();
    std::vector<uint8_t> bytes;
    if (!read_rest(fin, max_png_file, bytes)) {
        choose("Picture file is too large to load.", 1, "Okay", 13);
        return false;
    }
    png_picture png;
    const png_result r = png_to_picture(bytes.data(), bytes.size(), current, png);
    if (r == PNG_TOO_LARGE) {
        choose("Picture is over 255 x 255: not loaded.", 1, "Okay", 13);
        return false;
    }
    if (r != PNG_READ) {
        show_damaged();
        return false;
    }
    // The colours come with the picture: a load cancelled at the size question keeps them.
    if (!show_loaded(std::move(png.picture), name)) return false;
    if (png.numcolours > 0) {
        palette = png.colours;
        palette.apply();
    }
    return true;
}

// The crop as an indexed PNG with every colour register, or the crop's own bytes.
bool write_cropped(const char* filename, const uint8_t* picture, std::size_t size) {
    if (!png_name(filename))
        return safe_save(filename, std::span<const uint8_t>(picture, size), whole_picture_file);
    palettetype current;
    current.read();
    const std::vector<uint8_t> png = picture_to_png(picture, current);
    return !png.empty() && safe_save(filename, png, whole_png);
}

void save_cropped(const char* filename) {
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
        note_kept_name(filename);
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

void load_picture() {
    int8_t c = 1;
    char name[name_capacity];
    showmouse(0);
    copy_name(name,
              taketext("What picture do you want to load?", &c, 2, "Okay", 13, "Cancel", 27));
    // The typed name becomes the picture's at once; outside --classic only once the picture
    // it names is shown, so that the next "Save" never writes over a file that was not loaded.
    if (classic_mode) copy_name(picname, name);
    if (c == 0 && load_picture_file(name) == LOAD_SHOWN) copy_name(picname, name);
    showmouse(1);
}

loadresulttype load_picture_file(const char* name) {
    std::FILE* fin = open_regular_file(name);
    if (fin == nullptr) return LOAD_NOT_OPENED;
    const bool shown = png_name(name) ? read_png_picture(fin, name) : read_picture(fin, name);
    std::fclose(fin);
    return shown ? LOAD_SHOWN : LOAD_NOT_SHOWN;
}

void save_picture(char* filename) {
    if (filename[0] == '\0') {
        int8_t c = 1;
        showmouse(0);
        copy_name(filename,
                  taketext("What would you like to call it?", &c, 2, "Okay", 13, "Cancel", 27));
        showmouse(1);
        if (c != 0) return;
    }
    if (filename[0] == '\0') return;
    if (filename != picname) copy_name(picname, filename);
    showmouse(0);
    save_cropped(filename);
    showmouse(1);
}

} // namespace muralo
