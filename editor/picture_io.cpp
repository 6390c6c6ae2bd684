// The "Load" and "Save" commands: picture files in and out of the picture area. A save is
// cropped to the rectangle of non-zero pixels and goes through the safe save. A name ending in
// ".png" is read and written as PNG (unless --classic); every other name as the raw format.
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
#include "editor/frame_files.h"
#include "editor/frames.h"
#include "editor/recovery.h"
#include "editor/safe_save.h"

namespace muralo {

namespace {

void copy_name(char* name, const char* text) {
    std::strncpy(name, text, name_capacity - 1);
    name[name_capacity - 1] = '\0';
}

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

void show_loaded(const uint8_t* picture) {
    clear_for_loaded(picture[0], picture[1]);
    put(picture_x, picture_y, picture, 0);
    reset_frames();
    update_grid();
    mark_picture_kept();
}

// A file that ends before its header or before the pixels its header promises is refused
// before anything is drawn; the buffer is never read past what the file filled.
void read_picture(std::FILE* fin) {
    const int xsize = std::fgetc(fin);
    const int ysize = std::fgetc(fin);
    if (xsize == EOF || ysize == EOF) {
        show_damaged();
        return;
    }
    // At most 255 x 255 + 2 = 65,027: the 16-bit size taken as unsigned, as the allocator did.
    const auto arraysize = static_cast<uint16_t>(xsize * ysize + 2);
    auto* picture = static_cast<uint8_t*>(std::malloc(arraysize));
    if (picture == nullptr) return;
    picture[0] = static_cast<uint8_t>(xsize);
    picture[1] = static_cast<uint8_t>(ysize);
    const std::size_t wanted = arraysize - 2u;
    if (std::fread(picture + 2, 1, wanted, fin) == wanted) {
        show_loaded(picture);
    } else {
        show_damaged();
    }
    std::free(picture);
}

// A PNG far beyond what a 255 x 255 picture with its palette needs is taken as damaged unread.
constexpr std::size_t max_png_file = std::size_t{16} << 20;

bool png_name(const char* filename) {
    return !classic_mode && has_extension(filename, "png");
}

// An indexed PNG brings its colours, shown as "Load Palette" shows a palette; a true-colour or
// grey one is mapped to the colours on the screen. A PNG that is refused changes nothing.
void read_png_picture(std::FILE* fin) {
    palettetype current;
    current.read();
    std::vector<uint8_t> bytes;
    png_picture png;
    const bool whole = read_rest(fin, max_png_file, bytes);
    if (whole && load_sheet_png(bytes)) return;
    if (!whole || png_to_picture(bytes.data(), bytes.size(), current, png) != PNG_READ) {
        show_damaged();
        return;
    }
    if (png.numcolours > 0) {
        palette = png.colours;
        palette.apply();
    }
    show_loaded(png.picture.data());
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

void load_picture() {
    int8_t c = 1;
    showmouse(0);
    copy_name(picname,
              taketext("What picture do you want to load?", &c, 2, "Okay", 13, "Cancel", 27));
    if (c == 0) load_picture_file(picname);
    showmouse(1);
}

void load_picture_file(const char* name) {
    std::FILE* fin = open_regular_file(file_to_read(name).c_str());
    if (fin == nullptr) return;
    if (png_name(name)) {
        read_png_picture(fin);
    } else if (!classic_mode && has_extension(name, "gif")) {
        load_gif(fin);
    } else {
        read_picture(fin);
    }
    std::fclose(fin);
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
