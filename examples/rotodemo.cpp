// rotodemo: a sprite turning and growing over a slowly turning tiled floor, drawn with the
// toolkit's rotated blits. Runs in a window, or with --script FILE on virtual time; Esc or
// --frames N ends it.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <muralo/graphics.h>
#include <muralo/host.h>
#include <muralo/input.h>
#include <muralo/pc.h>
#include <muralo/pictures.h>

namespace {

using picture = std::vector<uint8_t>;

// A 16 x 16 floor tile: two shades of grey in a checker with a blue seam.
picture make_tile() {
    picture p{16, 16};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            p.push_back(x == 0 || y == 0 ? 1 : ((x / 8 + y / 8) % 2 == 0 ? 22 : 26));
    return p;
}

// A 31 x 31 diamond with a yellow rim, a red heart and an arrow pointing along +x; the
// corners are 0 and stay transparent in write mode 4.
picture make_sprite() {
    picture p{31, 31};
    for (int y = 0; y < 31; ++y) {
        for (int x = 0; x < 31; ++x) {
            const int d = std::abs(x - 15) + std::abs(y - 15);
            uint8_t c = d > 15 ? 0 : d > 12 ? 14 : d < 4 ? 40 : 43;
            if (y == 15 && x > 15 && x < 27) c = 15;
            p.push_back(c);
        }
    }
    return p;
}

int run(int frames) {
    const uint8_t oldmode = muralo::csmode();
    muralo::initscrn(19);
    muralo::set_count_rate(60); // a frame per tick at 60 Hz instead of 18.2
    const picture tile = make_tile();
    const picture sprite = make_sprite();
    bool quit = false;
    for (int frame = 0; !quit && (frames < 0 || frame < frames); ++frame) {
        const float floor_ang = static_cast<float>(frame) * 0.01f;
        const float ang = static_cast<float>(frame) * 0.06f;
        const float scale = 1.5f + std::sin(static_cast<float>(frame) * 0.04f);
        const auto cx =
            static_cast<int16_t>(160 + 90 * std::cos(static_cast<float>(frame) * 0.02f));
        const auto cy =
            static_cast<int16_t>(100 + 50 * std::sin(static_cast<float>(frame) * 0.03f));
        muralo::roterase(0, 0, 319, 199, 160, 100, floor_ang, 1.0f, tile.data());
        muralo::rotput(cx, cy, 15, 15, ang, scale, sprite.data(), 4);
        const uint16_t start = muralo::counter();
        while (!quit && muralo::counter() == start)
            quit = muralo::kbhit() && muralo::getch() == 27;
    }
    muralo::standard_count_rate();
    muralo::initscrn(static_cast<int8_t>(oldmode));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string script;
    int frames = -1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--script") == 0 && i + 1 < argc) {
            script = argv[++i];
        } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            frames = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: rotodemo [--frames N] [--script FILE]\n");
            return 2;
        }
    }
    pc::reset();
    const std::unique_ptr<pc::host> host = host_pick::make_host("rotodemo", script, {});
    if (!host) return 2;
    pc::set_host(host.get());
    const int status = run(frames);
    pc::set_host(nullptr);
    return status;
}
