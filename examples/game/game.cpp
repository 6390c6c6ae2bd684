// muralo-game: the toolkit's example game. A ship in a field of drifting rocks under a night
// sky: turn with Left and Right or by moving the mouse, thrust with Up or the right button, fire
// with Space or the left button. A rock that is shot breaks into two pebbles, a pebble that is
// shot is gone; a cleared sky brings a new wave with one rock more. Three ships; Esc ends the
// game. It runs in a window, or with --script FILE on a script and virtual time, and prints
// its score as it ends.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <muralo/muralo.h>

namespace {

using picture = std::vector<uint8_t>;

// The playing field lies under the status bar; everything in it wraps round its edges.
constexpr int bar_height = 10;
constexpr int field_top = bar_height;
constexpr int field_width = pc::screen_width;
constexpr int field_height = pc::screen_height - bar_height;
// Positions and speeds are kept in 1/256 of a pixel, so slow rocks still drift.
constexpr int32_t unit = 256;
constexpr int frame_rate = 35; // frames (timer ticks) a second
constexpr int max_steps = 4;   // frames caught up at most after a late look at the clock
constexpr int max_shots = 4;
constexpr int shot_life = 40;         // frames
constexpr int respawn_delay = 35;     // frames without a ship after a hit
constexpr int shield_time = 70;       // frames a new ship cannot be hit
constexpr float turn_step = 0.19635f; // a key's turn: a 32nd of a full turn, in radians
constexpr float mouse_turn = 0.02f;   // radians a mickey of sideways motion
constexpr int starting_ships = 3;

constexpr uint8_t bar_colour = 1, text_colour = 15, title_colour = 14;

// The pictures drawn in the editor, and where the data files are looked for.
struct sprites {
    picture ship, rock, pebble, shot, stars, core;
};

std::string program_dir;
const char* script_file = "";

// A data file beside the program, else in the data folder of the install tree the program
// stands in (bin/../share/muralo/FOLDER, wherever the tree was put), else in the folder it was
// installed to.
std::string data_file(const char* name, const char* folder, const char* installed_dir) {
    const std::string tree = program_dir.empty() ? "" : program_dir + "/../share/muralo/" + folder;
    for (const std::string& dir : {program_dir, tree, std::string(installed_dir)}) {
        const std::string path = dir.empty() ? name : dir + "/" + name;
        if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
            std::fclose(f);
            return path;
        }
    }
    return name;
}

// A picture file as the editor saves it. An empty picture when it is missing or short.
picture load_sprite(const char* name) {
    const std::string path = data_file(name, "game", MURALO_GAME_DATADIR);
    picture p(2 + 100 * 100, 0);
    p[0] = p[1] = 0;
    muralo::loadpic(p.data(), static_cast<int16_t>(p.size()), path.c_str());
    const size_t size = 2 + static_cast<size_t>(p[0]) * p[1];
    if (p[0] == 0 || p[1] == 0 || size > p.size()) return {};
    p.resize(size);
    return p;
}

bool load_sprites(sprites& s) {
    s.ship = load_sprite("ship.pic");
    s.rock = load_sprite("rock.pic");
    s.pebble = load_sprite("pebble.pic");
    s.shot = load_sprite("shot.pic");
    s.stars = load_sprite("stars.pic");
    // What of the ship a rock must touch to hit it: a solid 7 x 7 square about its middle, the
    // same whichever way it points.
    s.core = picture(2 + 49, 1);
    s.core[0] = s.core[1] = 7;
    return !s.ship.empty() && !s.rock.empty() && !s.pebble.empty() && !s.shot.empty() &&
           !s.stars.empty();
}

// The same start on every run: a round replayed from a script always plays out alike.
struct dice {
    uint32_t state = 2027;
    int roll(int n) {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) % static_cast<uint32_t>(n));
    }
};

struct body {
    int32_t x = 0, y = 0, dx = 0, dy = 0; // the middle, in 1/256 pixel; speed a frame
    void move() {
        x = (x + dx + field_width * unit) % (field_width * unit);
        y = (y + dy + field_height * unit) % (field_height * unit);
    }
    int16_t screen_x() const { return static_cast<int16_t>(x / unit); }
    int16_t screen_y() const { return static_cast<int16_t>(field_top + y / unit); }
};

struct rock {
    body b;
    bool big = true;
};

struct shot {
    body b;
    int life = 0;
};

struct box_area {
    int16_t x1, y1, x2, y2;
};

// What the player asked for since the last frame: keys and buttons are gathered while the game
// waits for the clock, and acted on at the next frame.
struct controls {
    float turn = 0;
    int thrust = 0; // frames of thrust still asked for
    int fire = 0;
    bool quit = false;
    int8_t buttons = 0; // as last seen, for the press of a button
};

struct game {
    sprites art;
    dice rnd;
    body ship;
    float angle = 0; // radians; positive turns from +x towards +y, clockwise on the screen
    std::vector<rock> rocks;
    std::vector<shot> shots;
    std::vector<box_area> drawn; // what the last frame drew, repainted from the sky next time
    controls in;
    long score = 0;
    int ships = starting_ships;
    int wave = 0;
    int down_frames = 0;  // while > 0 the ship is gone and comes back when it reaches 0
    int shield = 0;       // while > 0 the ship cannot be hit, and blinks
    int sound_frames = 0; // the speaker stops when this reaches 0
};

// The top-left corner of a picture whose middle is at the body's position.
int16_t left_of(const body& b, const picture& p) {
    return static_cast<int16_t>(b.screen_x() - p[0] / 2);
}
int16_t top_of(const body& b, const picture& p) {
    return static_cast<int16_t>(b.screen_y() - p[1] / 2);
}

void beep(game& g, uint16_t frequency, int frames) {
    muralo::sound(frequency);
    g.sound_frames = frames;
}

void new_wave(game& g) {
    ++g.wave;
    const int count = std::min(2 + g.wave, 8);
    for (int n = 0; n < count; ++n) {
        rock r;
        // Along the left or the top edge, well away from the ship in the middle.
        if (n % 2 == 0) {
            r.b.x = g.rnd.roll(40) * unit;
            r.b.y = g.rnd.roll(field_height) * unit;
        } else {
            r.b.x = g.rnd.roll(field_width) * unit;
            r.b.y = g.rnd.roll(30) * unit;
        }
        r.b.dx = (g.rnd.roll(2) == 0 ? -1 : 1) * (64 + g.rnd.roll(96 + 16 * g.wave));
        r.b.dy = (g.rnd.roll(2) == 0 ? -1 : 1) * (64 + g.rnd.roll(96 + 16 * g.wave));
        g.rocks.push_back(r);
    }
}

void place_ship(game& g) {
    g.ship = body{};
    g.ship.x = field_width / 2 * unit;
    g.ship.y = field_height / 2 * unit;
    g.angle = -1.5707964f; // nose up
    g.shield = shield_time;
}

// Keys, mouse motion and buttons, gathered between frames.
void read_controls(controls& in) {
    while (muralo::kbhit()) {
        const uint8_t c = muralo::getch();
        if (c == 0) {
            const uint8_t scan = muralo::getch();
            if (scan == 75) in.turn -= turn_step; // Left
            if (scan == 77) in.turn += turn_step; // Right
            if (scan == 72) in.thrust = 8;        // Up: a burst, renewed while the key repeats
        } else if (c == ' ') {
            ++in.fire;
        } else if (c == 27) {
            in.quit = true;
        }
    }
    muralo::readmousediff();
    in.turn += static_cast<float>(muralo::mousediff.deltax) * mouse_turn;
    const int8_t buttons = muralo::buttonpressed();
    if ((buttons & 1) != 0 && (in.buttons & 1) == 0) ++in.fire;
    if ((buttons & 2) != 0) in.thrust = std::max(in.thrust, 1);
    in.buttons = buttons;
}

void fire(game& g) {
    if (g.down_frames > 0 || static_cast<int>(g.shots.size()) >= max_shots) return;
    shot s;
    const float c = std::cos(g.angle), si = std::sin(g.angle);
    s.b = g.ship;
    s.b.x += static_cast<int32_t>(c * 8 * unit); // from the nose
    s.b.y += static_cast<int32_t>(si * 8 * unit);
    s.b.dx = g.ship.dx + static_cast<int32_t>(c * 4 * unit);
    s.b.dy = g.ship.dy + static_cast<int32_t>(si * 4 * unit);
    s.life = shot_life;
    g.shots.push_back(s);
    beep(g, 880, 2);
}

void steer(game& g) {
    g.angle = std::remainder(g.angle + g.in.turn, 6.2831853f);
    g.in.turn = 0;
    if (g.down_frames == 0 && g.in.thrust > 0) {
        g.ship.dx += static_cast<int32_t>(std::cos(g.angle) * 24);
        g.ship.dy += static_cast<int32_t>(std::sin(g.angle) * 24);
    }
    if (g.in.thrust > 0) --g.in.thrust;
    // Space is thin: the ship slows by itself, so it can be stopped.
    g.ship.dx -= g.ship.dx / 32;
    g.ship.dy -= g.ship.dy / 32;
    for (; g.in.fire > 0; --g.in.fire)
        fire(g);
}

// Shots against rocks, pixel by pixel: a big rock leaves two pebbles flying apart.
void shoot_rocks(game& g) {
    std::vector<rock> pieces;
    for (shot& s : g.shots) {
        for (rock& r : g.rocks) {
            const picture& rp = r.big ? g.art.rock : g.art.pebble;
            if (s.life == 0 || !muralo::touching(left_of(s.b, g.art.shot), top_of(s.b, g.art.shot),
                                                 g.art.shot.data(), left_of(r.b, rp),
                                                 top_of(r.b, rp), rp.data(), 1))
                continue;
            s.life = 0;
            g.score += r.big ? 20 : 50;
            beep(g, r.big ? 220 : 330, 4);
            if (r.big) {
                for (int side : {-1, 1}) {
                    rock p;
                    p.big = false;
                    p.b = r.b;
                    p.b.dx = r.b.dx + side * s.b.dy / 6;
                    p.b.dy = r.b.dy - side * s.b.dx / 6;
                    pieces.push_back(p);
                }
            }
            r.big = false;
            r.b.x = -1; // marks the rock gone
        }
    }
    std::erase_if(g.rocks, [](const rock& r) { return r.b.x < 0; });
    std::erase_if(g.shots, [](const shot& s) { return s.life == 0; });
    g.rocks.insert(g.rocks.end(), pieces.begin(), pieces.end());
}

void hit_ship(game& g) {
    if (g.down_frames > 0 || g.shield > 0) return;
    const int16_t cx = static_cast<int16_t>(g.ship.screen_x() - 3);
    const int16_t cy = static_cast<int16_t>(g.ship.screen_y() - 3);
    for (const rock& r : g.rocks) {
        const picture& rp = r.big ? g.art.rock : g.art.pebble;
        if (!muralo::touching(cx, cy, g.art.core.data(), left_of(r.b, rp), top_of(r.b, rp),
                              rp.data(), 1))
            continue;
        --g.ships;
        g.down_frames = respawn_delay;
        beep(g, 110, 12);
        return;
    }
}

// One frame of the world: nothing is drawn here.
void step(game& g) {
    steer(g);
    if (g.down_frames == 0) g.ship.move();
    for (rock& r : g.rocks)
        r.b.move();
    for (shot& s : g.shots) {
        s.b.move();
        --s.life;
    }
    shoot_rocks(g);
    hit_ship(g);
    if (g.shield > 0) --g.shield;
    if (g.down_frames > 0 && --g.down_frames == 0 && g.ships > 0) place_ship(g);
    if (g.rocks.empty()) new_wave(g);
    if (g.sound_frames > 0 && --g.sound_frames == 0) muralo::nosound();
}

// The sky behind everything the last frame drew, kept off the status bar.
void repaint_sky(game& g) {
    for (const box_area& a : g.drawn) {
        if (a.y2 < field_top) continue;
        muralo::erase(a.x1, std::max<int16_t>(a.y1, field_top), a.x2, a.y2, 0, 0,
                      g.art.stars.data());
    }
    g.drawn.clear();
}

void draw_sprite(game& g, const body& b, const picture& p) {
    const int16_t x = left_of(b, p), y = top_of(b, p);
    muralo::put(x, y, p.data(), 4);
    g.drawn.push_back(
        {x, y, static_cast<int16_t>(x + p[0] - 1), static_cast<int16_t>(y + p[1] - 1)});
}

void draw_ship(game& g) {
    // The ship turns about the middle of its tail-to-nose line, pixel (7, 5) of its picture.
    const int16_t x = g.ship.screen_x(), y = g.ship.screen_y();
    box_area a{};
    muralo::calcrotarea(x, y, 7, 5, g.angle, 1.0f, g.art.ship.data(), &a.x1, &a.y1, &a.x2, &a.y2);
    muralo::rotput(x, y, 7, 5, g.angle, 1.0f, g.art.ship.data(), 4);
    g.drawn.push_back({static_cast<int16_t>(a.x1 - 1), static_cast<int16_t>(a.y1 - 1),
                       static_cast<int16_t>(a.x2 + 1), static_cast<int16_t>(a.y2 + 1)});
}

// The score, the wave and a small ship for each one left, drawn at half size.
void draw_bar(const game& g) {
    muralo::box(0, 0, pc::screen_width - 1, bar_height - 1, bar_colour, 0);
    char text[40];
    std::snprintf(text, sizeof text, "SCORE %ld", g.score);
    muralo::drawtext(3, 2, text, text_colour, 4);
    std::snprintf(text, sizeof text, "WAVE %d", g.wave);
    muralo::drawtext(140, 2, text, text_colour, 4);
    for (int n = 0; n < g.ships; ++n)
        muralo::scaleput(static_cast<int16_t>(pc::screen_width - 12 - 10 * n), 2, 2.0f, 2.0f,
                         g.art.ship.data(), 4);
}

void draw(game& g) {
    repaint_sky(g);
    for (const rock& r : g.rocks)
        draw_sprite(g, r.b, r.big ? g.art.rock : g.art.pebble);
    for (const shot& s : g.shots)
        draw_sprite(g, s.b, g.art.shot);
    // A shielded ship blinks, four frames on and four off.
    if (g.down_frames == 0 && g.ships > 0 && (g.shield / 4) % 2 == 0) draw_ship(g);
    // Last, over any sprite that reaches up into it across the field's top edge.
    draw_bar(g);
}

// Text in the middle of the screen, each line centred.
void centred(int16_t y, const char* text, uint8_t colour) {
    const auto width = static_cast<int16_t>(std::strlen(text) * muralo::xfontsize);
    const auto x = static_cast<int16_t>((pc::screen_width - width) / 2);
    muralo::box(static_cast<int16_t>(x - 3), static_cast<int16_t>(y - 3),
                static_cast<int16_t>(x + width + 2),
                static_cast<int16_t>(y + muralo::yfontsize + 2), bar_colour, 0);
    muralo::drawtext(x, y, text, colour, 4);
}

void play(game& g) {
    muralo::erase(0, field_top, pc::screen_width - 1, pc::screen_height - 1, 0, 0,
                  g.art.stars.data());
    place_ship(g);
    new_wave(g);
    draw(g);
    uint16_t last = muralo::counter();
    while (!g.in.quit && (g.ships > 0 || g.down_frames > 0)) {
        // Waiting for the next tick, the player's keys and buttons are gathered.
        uint16_t now = muralo::counter();
        while (now == last && !g.in.quit) {
            read_controls(g.in);
            now = muralo::counter();
        }
        const int steps = std::min<int>(static_cast<uint16_t>(now - last), max_steps);
        last = now;
        for (int n = 0; n < steps && (g.ships > 0 || g.down_frames > 0); ++n)
            step(g);
        draw(g);
    }
    muralo::nosound();
}

int game_main() {
    game g;
    if (!muralo::load_font(data_file("6X6.BLF", "", MURALO_FONT_DIR).c_str())) {
        std::fprintf(stderr, "muralo-game: cannot load the font 6X6.BLF\n");
        return 1;
    }
    if (!load_sprites(g.art)) {
        std::fprintf(stderr, "muralo-game: cannot load its pictures (ship.pic, rock.pic, ...)\n");
        muralo::unload_font();
        return 1;
    }
    const uint8_t oldmode = muralo::csmode();
    muralo::initscrn(19);
    muralo::initmouse();
    muralo::showmouse(0);
    muralo::set_keyboard_rate(0, 0); // the fastest repeat, 30 a second after a quarter second
    muralo::set_count_rate(frame_rate);
    play(g);

    if (!g.in.quit) {
        char text[40];
        std::snprintf(text, sizeof text, "SCORE %ld", g.score);
        centred(88, "GAME OVER", title_colour);
        centred(104, text, text_colour);
        muralo::getch();
    }
    std::printf("muralo-game: score %ld, wave %d\n", g.score, g.wave);
    // The timer back to its power-on rate, the keyboard to its power-on repeat (10.9 a second
    // after half a second), the display to its mode.
    muralo::standard_count_rate();
    muralo::set_keyboard_rate(0x0B, 1);
    muralo::initscrn(static_cast<int8_t>(oldmode));
    muralo::unload_font();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--script") == 0 && i + 1 < argc) {
            script_file = argv[++i];
        } else {
            std::fprintf(stderr, "usage: muralo-game [--script FILE]\n");
            return 2;
        }
    }
    // The real file, through any link; a bare name was found through PATH.
    std::string self = argc > 0 ? argv[0] : "";
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) self.assign(exe, static_cast<size_t>(n));
    program_dir = self.find('/') == std::string::npos ? "" : self.substr(0, self.rfind('/'));
    return host_pick::run_on_host("muralo-game", script_file, {}, game_main);
}
