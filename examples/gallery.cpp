// gallery: one screen for each group of the toolkit's drawing calls, each call labelled, waiting
// for a key between screens. docs/toolkit/gallery.script replays it and keeps every screen as
// the pictures of docs/toolkit.md.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <muralo/muralo.h>

namespace {

using picture = std::vector<uint8_t>;

constexpr uint8_t white = 15, grey = 24, dark = 19, yellow = 14, blue = 1, red = 4, green = 2;
const char* const mode_names[7] = {"0 COPY", "1 XOR", "2 OR", "3 AND", "4 SKIP", "5 ONTO", "6 ADD"};

// A 16 x 16 sprite: a yellow ring round a red heart, an arrow along +x, colour 0 round it.
picture sprite() {
    picture p{16, 16};
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const float d = std::hypot(static_cast<float>(x) - 7.5f, static_cast<float>(y) - 7.5f);
            uint8_t c = d > 7.9f ? 0 : d > 5.5f ? yellow : d < 2.5f ? red : 0;
            if (y >= 7 && y <= 8 && x >= 8) c = white;
            p.push_back(c);
        }
    }
    return p;
}

// An 8 x 8 tile: a blue and grey checker with a white corner.
picture tile() {
    picture p{8, 8};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            p.push_back(x == 0 && y == 0 ? white : (x / 4 + y / 4) % 2 == 0 ? blue : dark);
    return p;
}

void label(int x, int y, const char* text) {
    muralo::drawtext(static_cast<int16_t>(x), static_cast<int16_t>(y), text, white, 4);
}

// A fresh screen with its title along the top.
void panel(const char* title) {
    muralo::box(0, 0, pc::screen_width - 1, pc::screen_height - 1, dark, 0);
    muralo::box(0, 0, pc::screen_width - 1, 9, blue, 0);
    label(3, 2, title);
}

// What a write mode meets: half colour 0, half green, with a red bar down the middle.
void backdrop(int x, int y) {
    const auto x1 = static_cast<int16_t>(x), y1 = static_cast<int16_t>(y);
    muralo::box(x1, y1, static_cast<int16_t>(x1 + 39), static_cast<int16_t>(y1 + 19), 0, 0);
    muralo::box(x1, static_cast<int16_t>(y1 + 20), static_cast<int16_t>(x1 + 39),
                static_cast<int16_t>(y1 + 39), green, 0);
    muralo::box(static_cast<int16_t>(x1 + 18), y1, static_cast<int16_t>(x1 + 21),
                static_cast<int16_t>(y1 + 39), red, 0);
}

void write_modes(const picture& spr) {
    panel("WRITE MODES: BOX AND PUT OVER 0, GREEN, RED");
    for (int m = 0; m < 7; ++m) {
        const int x = 6 + 44 * m;
        label(x, 18, mode_names[m]);
        backdrop(x, 30);
        muralo::box(static_cast<int16_t>(x + 8), 38, static_cast<int16_t>(x + 31), 61, yellow,
                    static_cast<int8_t>(m));
        backdrop(x, 100);
        for (int k = 0; k < 4; ++k)
            muralo::put(static_cast<int16_t>(x + 2 + (k % 2) * 20),
                        static_cast<int16_t>(102 + (k / 2) * 20), spr.data(),
                        static_cast<int8_t>(m));
    }
    label(6, 78, "BOX: MODE 4 OUTLINES");
    label(6, 148, "PUT: MODE 4 SKIPS COLOUR 0, NO MODE 6");
}

void shapes() {
    panel("PIXELS, RUNS, BOXES, LINES, CIRCLES");
    label(6, 16, "PUTPIXEL");
    for (int k = 0; k < 10; ++k)
        muralo::putpixel(static_cast<int16_t>(10 + 4 * k), static_cast<int16_t>(30 + k % 3), white,
                         0);
    label(6, 46, "HLINE");
    muralo::hline(6, 60, 56, yellow, 0);
    label(80, 16, "BOX");
    muralo::box(80, 26, 120, 50, red, 0);
    label(140, 16, "BOX MODE 4");
    muralo::box(140, 26, 190, 50, yellow, 4);
    label(210, 16, "LIMBOX");
    muralo::box(210, 26, 250, 50, grey, 4);
    muralo::limbox(190, 20, 270, 45, green, 0, 211, 27, 249, 49);
    label(6, 76, "LINE");
    for (int k = 0; k < 6; ++k)
        muralo::line(10, 90, static_cast<int16_t>(10 + 12 * k), static_cast<int16_t>(150 - 8 * k),
                     static_cast<uint8_t>(32 + 8 * k), 0);
    label(100, 76, "CIRCLE");
    muralo::circle(120, 120, 20, blue, 0);
    muralo::circle(170, 120, 20, yellow, 4);
    label(150, 150, "MODE 4");
    label(220, 76, "LIMCIRCLE");
    muralo::box(220, 95, 300, 140, grey, 4);
    muralo::limcircle(240, 118, 30, red, 0, 221, 96, 299, 139);
}

void fills() {
    panel("SPILL IN AN AREA, DRAWPOLY");
    label(6, 16, "SPILL");
    const muralo::boundstype area{10, 28, 130, 128};
    muralo::box(area.left, area.top, area.right, area.bottom, 0, 0);
    muralo::circle(50, 70, 25, grey, 4);
    muralo::line(10, 100, 130, 60, grey, 0);
    muralo::box(90, 90, 120, 120, grey, 4);
    muralo::spill(50, 70, yellow, area);
    muralo::spill(125, 35, blue, area);
    label(6, 134, "AREA ONLY, 4-WAY");
    label(160, 16, "DRAWPOLY");
    const int16_t px[4] = {170, 230, 250, 180}, py[4] = {40, 30, 90, 110};
    muralo::drawpoly(px, py, green, 0);
    const int16_t qx[4] = {260, 310, 285, 300}, qy[4] = {40, 50, 80, 130};
    muralo::drawpoly(qx, qy, red, 0);
}

void pictures(const picture& spr, const picture& floor) {
    panel("GET, PUT, ERASE, TOUCHING");
    label(6, 16, "ERASE: THE TILED FLOOR");
    muralo::erase(6, 26, 150, 100, 0, 0, floor.data());
    muralo::put(30, 40, spr.data(), 4);
    muralo::put(70, 40, spr.data(), 4);
    muralo::put(110, 40, spr.data(), 4);
    muralo::erase(70, 40, 85, 55, 0, 0, floor.data());
    label(6, 106, "A SPRITE TAKEN OFF");
    label(170, 16, "GET, PUT");
    std::vector<uint8_t> copy(2 + 40 * 30);
    muralo::get(20, 35, 59, 64, copy.data());
    muralo::put(170, 30, copy.data(), 0);
    muralo::put(220, 30, copy.data(), 1);
    label(220, 64, "XOR");
    label(170, 90, "TOUCHING");
    // Diagonal neighbours: the rectangles share a corner where both pictures are colour 0.
    muralo::put(170, 100, spr.data(), 4);
    muralo::put(184, 114, spr.data(), 4);
    char text[32];
    std::snprintf(text, sizeof text, "RECT %d PIXEL %d",
                  muralo::touching(170, 100, spr.data(), 184, 114, spr.data(), 0),
                  muralo::touching(170, 100, spr.data(), 184, 114, spr.data(), 1));
    label(210, 112, text);
    muralo::put(170, 140, spr.data(), 4);
    muralo::put(180, 145, spr.data(), 4);
    std::snprintf(text, sizeof text, "RECT %d PIXEL %d",
                  muralo::touching(170, 140, spr.data(), 180, 145, spr.data(), 0),
                  muralo::touching(170, 140, spr.data(), 180, 145, spr.data(), 1));
    label(210, 148, text);
}

void scaled(const picture& spr) {
    panel("SCALEPUT: SOURCE PIXELS PER SCREEN PIXEL");
    struct scaling {
        int x, y;
        float xscale, yscale;
        const char* name;
    };
    const scaling cases[] = {
        {6, 16, 1, 1, "1 1"},   {50, 16, 0.5f, 0.5f, "0.5 0.5"}, {120, 16, 0.25f, 0.25f, "0.25"},
        {200, 16, 2, 2, "2 2"}, {6, 110, 0.25f, 1, "0.25 1"},    {120, 110, 1, 0.5f, "1 0.5"}};
    for (const scaling& c : cases) {
        label(c.x, c.y, c.name);
        muralo::scaleput(static_cast<int16_t>(c.x), static_cast<int16_t>(c.y + 12), c.xscale,
                         c.yscale, spr.data(), 4);
    }
}

void rotated(const picture& spr, const picture& floor) {
    panel("ROTPUT ABOUT A PIVOT, ROTERASE");
    const float angles[] = {0.0f, 0.5235988f, 1.5707964f, -0.7853982f};
    const char* names[] = {"0", "PI/6", "PI/2", "-PI/4"};
    for (int k = 0; k < 4; ++k) {
        const auto cx = static_cast<int16_t>(40 + 72 * k);
        label(cx - 20, 16, names[k]);
        // The pivot is the sprite's pixel (2, 7), left of the ring: it stays on the cross.
        muralo::rotput(cx, 60, 2, 7, angles[k], 1.5f, spr.data(), 4);
        muralo::putpixel(cx, 60, white, 0);
        muralo::putpixel(static_cast<int16_t>(cx - 2), 60, white, 0);
        muralo::putpixel(static_cast<int16_t>(cx + 2), 60, white, 0);
        muralo::putpixel(cx, 58, white, 0);
        muralo::putpixel(cx, 62, white, 0);
    }
    label(6, 96, "SCALE 1.5; POSITIVE ANGLES TURN CLOCKWISE");
    label(6, 112, "ROTERASE: THE FLOOR TURNED PI/6 AND DOUBLED");
    muralo::roterase(6, 124, 150, 190, 78, 157, 0.5235988f, 2.0f, floor.data());
    muralo::erase(170, 124, 314, 190, 0, 0, floor.data());
}

void text() {
    panel("DRAWTEXT IN THE 6 X 6 FONT");
    for (int m = 0; m < 7; ++m) {
        const int y = 20 + 14 * m;
        muralo::box(6, static_cast<int16_t>(y - 2), 160, static_cast<int16_t>(y + 7), green, 0);
        muralo::box(40, static_cast<int16_t>(y - 2), 60, static_cast<int16_t>(y + 7), 0, 0);
        muralo::drawtext(8, static_cast<int16_t>(y), "MODE SEEN THROUGH", yellow,
                         static_cast<int8_t>(m));
        label(170, y, mode_names[m]);
    }
    label(6, 124, "CODES: CR, LF, TAB");
    muralo::drawtext(6, 140, "ONE\rTWO\nTHREE\tFOUR", yellow, 4);
}

int gallery() {
    if (!muralo::load_font("6X6.BLF")) {
        std::fprintf(stderr, "gallery: cannot load the font 6X6.BLF\n");
        return 1;
    }
    const uint8_t oldmode = muralo::csmode();
    muralo::initscrn(19);
    const picture spr = sprite(), floor = tile();
    write_modes(spr);
    muralo::getch();
    shapes();
    muralo::getch();
    fills();
    muralo::getch();
    pictures(spr, floor);
    muralo::getch();
    scaled(spr);
    muralo::getch();
    rotated(spr, floor);
    muralo::getch();
    text();
    muralo::getch();
    muralo::initscrn(static_cast<int8_t>(oldmode));
    muralo::unload_font();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string script = argc == 3 && std::strcmp(argv[1], "--script") == 0 ? argv[2] : "";
    return host_pick::run_on_host("gallery", script, {}, gallery);
}
