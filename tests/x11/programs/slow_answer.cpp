// A program that takes its time answering a press, for the window tests: when a button goes
// down it works for a while without calling the driver, reads the buttons once more, then
// fills the box at the screen's top-left corner in colour 40 and keeps it there until the
// button comes up. Esc ends it with status 0.
#include <chrono>
#include <memory>

#include <muralo/graphics.h>
#include <muralo/host.h>
#include <muralo/input.h>
#include <muralo/pc.h>

namespace {

// Work that makes no driver call, as a long computation or a slow disk would.
void work_a_while() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(40);
    while (std::chrono::steady_clock::now() < until) {
    }
}

int run() {
    const uint8_t oldmode = muralo::csmode();
    muralo::initscrn(19);
    muralo::initmouse();
    muralo::showmouse(1);
    for (;;) {
        if (muralo::kbhit() != 0 && muralo::getch() == 27) break;
        if (muralo::buttonpressed() == 0) continue;
        work_a_while();
        // This read lets the host look at the screen once between the press and the answer.
        if (muralo::buttonpressed() == 0) continue;
        muralo::box(0, 0, 49, 49, 40, 0);
        while (muralo::buttonpressed() != 0) {
        }
        muralo::box(0, 0, 49, 49, 0, 0);
    }
    muralo::initscrn(static_cast<int8_t>(oldmode));
    return 0;
}

} // namespace

int main() {
    pc::reset();
    const std::unique_ptr<pc::host> host = host_pick::make_host("slow_answer", "", {});
    if (!host) return 2;
    pc::set_host(host.get());
    const int status = pc::run_program(run);
    pc::set_host(nullptr);
    return status;
}
