// The frame store: the frames of the picture, the current one in the picture area and the rest
// as picture buffers of their non-zero boxes, with the commands that add, remove, reorder and
// go from frame to frame, and the frame number shown beside the picture.
#include "editor/frames.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include <muralo/dialogs.h>
#include <muralo/graphics.h>
#include <muralo/input.h>
#include <muralo/pictures.h>
#include <muralo/text.h>

#include "editor/editor.h"

namespace muralo {

namespace {

struct framestoretype {
    std::vector<frametype> frames{frametype{}};
    int16_t current = 0;
    bool number_shown = false;
};

framestoretype store;

// Between the palette panel (its last row is 85) and the picture (its first is 95).
constexpr int16_t number_x = picture_x, number_y = 88;
constexpr int16_t number_top = 86, number_bottom = picture_y - 1;

// The current frame's slot made to hold the screen's picture area, keeping the kept picture
// (which undo states may share) when the two are alike.
void keep_current() {
    frametype& f = store.frames[static_cast<std::size_t>(store.current)];
    areapicture now = take_area();
    if (f.image && *f.image == now) return;
    f.image = std::make_shared<const areapicture>(std::move(now));
}

void show_current() {
    const arearef& image = store.frames[static_cast<std::size_t>(store.current)].image;
    show_area(image ? *image : areapicture{});
    update_grid();
    show_frame_number();
}

void go_to(int16_t n) {
    keep_current();
    showmouse(0);
    store.current = n;
    show_current();
    showmouse(1);
}

} // namespace

uint8_t* area_row(int16_t y) {
    return vmem + (picture_y + y) * screen_width + picture_x;
}

uint8_t areapicture::pixel(int16_t x, int16_t y) const {
    x = static_cast<int16_t>(x - left);
    y = static_cast<int16_t>(y - top);
    if (x < 0 || y < 0 || x >= width() || y >= height()) return 0;
    return picture[2 + static_cast<std::size_t>(y) * width() + x];
}

bool frametype::operator==(const frametype& o) const {
    if (duration != o.duration) return false;
    if (image == o.image) return true;
    const areapicture none;
    return (image ? *image : none) == (o.image ? *o.image : none);
}

areapicture take_area() {
    // A row is first compared whole with an empty one, and only the ends of a row that holds
    // something are looked for.
    static const uint8_t empty_row[area_w] = {};
    int16_t left = area_w, top = area_h, right = -1, bottom = -1;
    for (int16_t y = 0; y < area_h; ++y) {
        const uint8_t* row = area_row(y);
        if (std::memcmp(row, empty_row, area_w) == 0) continue;
        int16_t first = 0, last = area_w - 1;
        while (row[first] == 0)
            ++first;
        while (row[last] == 0)
            --last;
        if (first < left) left = first;
        if (last > right) right = last;
        if (top > y) top = y;
        bottom = y;
    }
    areapicture a;
    if (right < 0) return a;
    a.left = left;
    a.top = top;
    a.picture.resize(static_cast<std::size_t>(right - left + 1) * (bottom - top + 1) + 2);
    get(static_cast<int16_t>(picture_x + left), static_cast<int16_t>(picture_y + top),
        static_cast<int16_t>(picture_x + right), static_cast<int16_t>(picture_y + bottom),
        a.picture.data());
    return a;
}

void show_area(const areapicture& a) {
    for (int16_t y = 0; y < area_h; ++y)
        std::memset(area_row(y), 0, area_w);
    if (!a.picture.empty())
        put(static_cast<int16_t>(picture_x + a.left), static_cast<int16_t>(picture_y + a.top),
            a.picture.data(), 0);
}

animationtype animation;

arearef area_of(const uint8_t* pixels, int16_t width, int16_t height) {
    const int16_t w = width < area_w ? width : area_w, h = height < area_h ? height : area_h;
    int16_t left = w, top = h, right = -1, bottom = -1;
    for (int16_t y = 0; y < h; ++y) {
        for (int16_t x = 0; x < w; ++x) {
            if (pixels[static_cast<std::size_t>(y) * width + x] == 0) continue;
            if (x < left) left = x;
            if (x > right) right = x;
            if (y < top) top = y;
            bottom = y;
        }
    }
    areapicture a;
    if (right >= 0) {
        a.left = left;
        a.top = top;
        a.picture = {static_cast<uint8_t>(right - left + 1),
                     static_cast<uint8_t>(bottom - top + 1)};
        for (int16_t y = top; y <= bottom; ++y)
            for (int16_t x = left; x <= right; ++x)
                a.picture.push_back(pixels[static_cast<std::size_t>(y) * width + x]);
    }
    return std::make_shared<const areapicture>(std::move(a));
}

boundstype frames_bounds() {
    boundstype b{static_cast<int16_t>(picture_x + xgridsize),
                 static_cast<int16_t>(picture_y + ygridsize), picture_x, picture_y};
    for (const frametype& f : all_frames()) {
        if (!f.image) continue;
        for (int16_t y = 0; y < ygridsize; ++y) {
            for (int16_t x = 0; x < xgridsize; ++x) {
                if (f.image->pixel(x, y) == 0) continue;
                const auto sx = static_cast<int16_t>(picture_x + x);
                const auto sy = static_cast<int16_t>(picture_y + y);
                if (sx < b.left) b.left = sx;
                if (sy < b.top) b.top = sy;
                if (sx > b.right) b.right = sx;
                if (sy > b.bottom) b.bottom = sy;
            }
        }
    }
    return b;
}

void reset_frames() {
    store.frames.assign(1, frametype{});
    animation = animationtype{};
    store.current = 0;
    show_frame_number();
}

int16_t frame_count() {
    return static_cast<int16_t>(store.frames.size());
}

int16_t current_frame() {
    return store.current;
}

const std::vector<frametype>& all_frames() {
    keep_current();
    return store.frames;
}

const frametype& frame_at(int16_t n) {
    return store.frames[static_cast<std::size_t>(n)];
}

void set_frames(std::vector<frametype> frames, int16_t current) {
    if (frames.empty()) frames.emplace_back();
    store.frames = std::move(frames);
    store.current = current < 0 ? 0 : current < frame_count() ? current : frame_count() - 1;
    show_current();
}

void restore_frames(std::vector<frametype> frames, int16_t current) {
    if (frames.empty()) frames.emplace_back();
    store.frames = std::move(frames);
    store.current = current < 0 ? 0 : current < frame_count() ? current : frame_count() - 1;
    store.number_shown = frame_count() > 1;
}

const areapicture* neighbour_frame(int16_t by) {
    const int16_t n = frame_count();
    if (n == 1) return nullptr;
    static const areapicture none;
    const int16_t k = static_cast<int16_t>(((store.current + by) % n + n) % n);
    const arearef& image = store.frames[static_cast<std::size_t>(k)].image;
    return image ? image.get() : &none;
}

void for_each_frame(const std::function<void()>& work) {
    if (frame_count() == 1) {
        work();
        return;
    }
    keep_current();
    for (int16_t n = 0; n < frame_count(); ++n) {
        if (n == store.current) continue;
        frametype& f = store.frames[static_cast<std::size_t>(n)];
        show_area(f.image ? *f.image : areapicture{});
        work();
        areapicture done_here = take_area();
        if (!f.image || !(*f.image == done_here))
            f.image = std::make_shared<const areapicture>(std::move(done_here));
    }
    const arearef& image = store.frames[static_cast<std::size_t>(store.current)].image;
    show_area(image ? *image : areapicture{});
    work();
}

void set_frame_duration(int16_t ms) {
    store.frames[static_cast<std::size_t>(store.current)].duration = ms;
}

void next_frame() {
    go_to(static_cast<int16_t>((store.current + 1) % frame_count()));
}

void previous_frame() {
    go_to(static_cast<int16_t>((store.current + frame_count() - 1) % frame_count()));
}

void add_frame(bool blank) {
    if (frame_count() >= max_frames) {
        showmouse(0);
        choose("A picture holds at most 256 frames.", 1, "Okay", 13);
        showmouse(1);
        return;
    }
    keep_current();
    frametype f = store.frames[static_cast<std::size_t>(store.current)];
    if (blank) f = frametype{};
    store.frames.insert(store.frames.begin() + store.current + 1, f);
    go_to(static_cast<int16_t>(store.current + 1));
}

void delete_frame() {
    if (frame_count() == 1) return;
    store.frames.erase(store.frames.begin() + store.current);
    if (store.current == frame_count()) --store.current;
    showmouse(0);
    show_current();
    showmouse(1);
}

void move_frame(int16_t by) {
    const int n = store.current + by;
    if (n < 0 || n >= frame_count()) return;
    keep_current();
    std::swap(store.frames[static_cast<std::size_t>(store.current)],
              store.frames[static_cast<std::size_t>(n)]);
    store.current = static_cast<int16_t>(n);
    showmouse(0);
    // The frame stays, its neighbours change: the onion skin's dots with them.
    update_grid();
    show_frame_number();
    showmouse(1);
}

void show_frame_number() {
    if (store.number_shown) box(number_x, number_top, screen_right, number_bottom, 0, 0);
    store.number_shown = frame_count() > 1;
    if (!store.number_shown) return;
    char text[32];
    std::snprintf(text, sizeof text, "Frame %d/%d", store.current + 1, frame_count());
    drawtext(number_x, number_y, text, 15, 0);
}

void frame_number_cleared() {
    store.number_shown = false;
}

} // namespace muralo
