// Draws on the virtual PC with no host at all and checks what landed in the frame buffer: the
// toolkit's calls as a program outside the tree reaches them, through <muralo/...> alone.
#include <cstdio>
#include <string>
#include <vector>

#include <muralo/graphics.h>
#include <muralo/pc.h>
#include <muralo/pictures.h>
#include <muralo/text.h>

namespace {

int failures = 0;

void expect(bool ok, const char* what) {
    if (!ok) {
        std::printf("consumer: %s\n", what);
        ++failures;
    }
}

uint8_t at(int x, int y) {
    return pc::framebuffer()[y * pc::screen_width + x];
}

} // namespace

int main(int argc, char** argv) {
    pc::reset();
    muralo::initscrn(19);
    muralo::box(0, 0, pc::screen_width - 1, pc::screen_height - 1, 1, 0);
    muralo::line(10, 10, 20, 10, 14, 0);
    expect(at(0, 0) == 1 && at(319, 199) == 1, "the box does not cover the screen");
    expect(at(10, 10) == 14 && at(20, 10) == 14 && at(21, 10) == 1, "the line is not 10..20");

    // A 2 x 2 picture with a transparent pixel, drawn in mode 4, and hit-tested.
    const std::vector<uint8_t> pic{2, 2, 7, 0, 7, 7};
    muralo::put(100, 100, pic.data(), 4);
    expect(at(100, 100) == 7 && at(101, 100) == 1, "put in mode 4 does not skip colour 0");
    expect(muralo::touching(100, 100, pic.data(), 101, 101, pic.data(), 1) == 1,
           "overlapping pictures do not touch");

    // With the font's folder as the argument, text too.
    if (argc == 2) {
        const std::string font = std::string(argv[1]) + "/6X6.BLF";
        expect(muralo::load_font(font.c_str()) == 1, "the installed font does not load");
        muralo::drawtext(50, 50, "MURALO", 15, 0);
        int lit = 0;
        for (int y = 50; y < 56; ++y)
            for (int x = 50; x < 86; ++x)
                lit += at(x, y) == 15;
        expect(lit > 20, "drawtext drew nothing");
        muralo::unload_font();
    }
    muralo::initscrn(3);
    if (failures == 0) std::printf("consumer: ok\n");
    return failures == 0 ? 0 : 1;
}
