// The smallest program on the toolkit: it switches to mode 19, draws a few shapes, waits for a key and puts the display back as it found it.
#include <memory>
#include <string>

#include <muralo/graphics.h>
#include <muralo/host.h>
#include <muralo/input.h>
#include <muralo/pc.h>

int main(int argc, char** argv) {
    // With --script FILE it runs on scripted input and virtual time instead of a window.
    const std::string script = argc == 3 && std::string(argv[1]) == "--script" ? argv[2] : "";
    pc::reset();
    const std::unique_ptr<pc::host> host = host_pick::make_host("hello", script, {});
    if (!host) return 2;
    pc::set_host(host.get());

    const uint8_t oldmode = muralo::csmode();
    muralo::initscrn(19);
    muralo::box(0, 0, 319, 199, 1, 0);    // the screen in blue
    muralo::box(40, 40, 279, 159, 15, 4); // a white outline: mode 4 outlines a box
    muralo::line(40, 40, 279, 159, 14, 0);
    muralo::circle(160, 100, 30, 40, 0);
    muralo::getch();
    muralo::initscrn(static_cast<int8_t>(oldmode));

    pc::set_host(nullptr);
    return 0;
}
