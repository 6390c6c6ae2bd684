// The "Load" and "Save" commands: picture files in and out of the picture area. A save is
// cropped to the rectangle of non-zero pixels and replaces the old file only once every byte of
// the new one is safely on disk.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dialogs/dialogs.h"
#include "editor/editor.h"
#include "graphics/graphics.h"
#include "helpers.h"
#include "input/input.h"
#include "menus/menus.h"
#include "pictures/pictures.h"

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

void show_loaded(const uint8_t* picture) {
    if (picture[0] > xgridsize || picture[1] > ygridsize) offer_resize(picture[0], picture[1]);
    cls();
    drawmenus(nummenus);
    draw_grid();
    draw_palette();
    put(picture_x, picture_y, picture, 0);
    update_grid();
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

mode_t new_file_mode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

std::string folder_of(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : target.substr(0, slash);
}

// The temporary file stands beside the target, so the rename never crosses file systems; a
// name too long to take the suffix gets a short one in the same folder.
std::string temp_template(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    const std::size_t base = slash == std::string::npos ? target.size() : target.size() - slash - 1;
    if (base + 10 <= NAME_MAX) return target + ".tmpXXXXXX";
    return folder_of(target) + "/.tmpXXXXXX";
}

void sync_folder_of(const std::string& target) {
    const int fd = open(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// The file a name stands for, links followed to the end, also when the last one names a file
// that does not exist yet: a write in place would create that file and keep the link.
std::string follow_links(const char* filename) {
    std::string path = filename;
    // As many links as the kernel itself follows; a longer chain is left to fail with ELOOP.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        char buf[PATH_MAX];
        const ssize_t n = readlink(path.c_str(), buf, sizeof buf - 1);
        if (n <= 0) break;
        std::string next(buf, static_cast<std::size_t>(n));
        const std::size_t slash = path.rfind('/');
        if (next[0] != '/' && slash != std::string::npos) next = path.substr(0, slash + 1) + next;
        path = next;
    }
    return path;
}

// Writes the picture buffer as savepic would (width, height, pixels), but through a temporary
// file renamed over the target, so a failed write leaves the old file as it was. A link is
// followed, and the file it names replaced, so the link itself survives.
bool write_picture_file(const uint8_t* image, int16_t arraysize, const char* filename) {
    const std::string target = follow_links(filename);
    struct stat st;
    mode_t mode;
    if (stat(target.c_str(), &st) == 0) {
        // A file the user may not write stays as it is, as it would for a write in place; the
        // rename alone would replace it whenever the folder is writable.
        if (!S_ISREG(st.st_mode) || access(target.c_str(), W_OK) != 0) return false;
        mode = st.st_mode & 07777;
    } else if (errno == ENOENT) {
        mode = new_file_mode();
    } else {
        return false;
    }
    std::size_t count = static_cast<std::size_t>(image[0]) * image[1] + 2;
    if (static_cast<std::size_t>(arraysize) < count) count = static_cast<std::size_t>(arraysize);

    std::string temp = temp_template(target);
    const int fd = mkstemp(temp.data());
    if (fd < 0) return false;
    std::FILE* f = fdopen(fd, "wb");
    if (f == nullptr) {
        close(fd);
        unlink(temp.c_str());
        return false;
    }
    bool ok = std::fwrite(image, 1, count, f) == count;
    ok = ok && std::fflush(f) == 0;
    ok = ok && fchmod(fd, mode) == 0;
    ok = ok && fsync(fd) == 0;
    ok = std::fclose(f) == 0 && ok;
    ok = ok && std::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        unlink(temp.c_str());
        return false;
    }
    sync_folder_of(target);
    return true;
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
    if (!write_picture_file(picture, arraysize, filename)) {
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
    std::FILE* fin = open_regular_file(picname);
    if (fin != nullptr && c == 0) read_picture(fin);
    if (fin != nullptr) std::fclose(fin);
    showmouse(1);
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
