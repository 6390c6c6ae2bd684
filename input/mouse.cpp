// Mouse services through the mouse driver (int 33h). In mode 19 the driver counts horizontal
// positions 0..639, twice the screen width, so every x read is halved and every x given doubled.
#include <muralo/input.h>

#include <muralo/pc.h>

namespace muralo {

vectortype<int16_t> mousediff;

namespace {

pc::regs mousecall(uint16_t function) {
    pc::regs r;
    r.ax = function;
    pc::int86(0x33, r);
    return r;
}

// The driver's x as a signed 16-bit value, halved with an arithmetic shift.
int16_t halve(uint16_t driverx) {
    return static_cast<int16_t>(static_cast<int16_t>(driverx) >> 1);
}

uint16_t twice(int16_t x) {
    return static_cast<uint16_t>(static_cast<uint16_t>(x) << 1);
}

} // namespace

void initmouse() {
    mousecall(0);
}

void showmouse(int16_t onoff) {
    mousecall(onoff == 0 ? 2 : 1);
}

int8_t turnoffmouse() {
    return static_cast<int8_t>(pc::lo(mousecall(0x1F).ax));
}

int8_t buttonpressed() {
    return static_cast<int8_t>(pc::lo(mousecall(3).bx));
}

int16_t mousex() {
    return halve(mousecall(3).cx);
}

int16_t mousey() {
    return static_cast<int16_t>(mousecall(3).dx);
}

void readmousepos(int16_t* mx, int16_t* my) {
    pc::regs r = mousecall(3);
    *mx = halve(r.cx);
    *my = static_cast<int16_t>(r.dx);
}

void readmousediff() {
    pc::regs r = mousecall(0x0B);
    mousediff.deltax = static_cast<int16_t>(r.cx);
    mousediff.deltay = static_cast<int16_t>(r.dx);
}

void setmousepos(int16_t x, int16_t y) {
    pc::regs r;
    r.ax = 4;
    r.cx = twice(x);
    r.dx = static_cast<uint16_t>(y);
    pc::int86(0x33, r);
}

void setmouselimits(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    pc::regs r;
    r.ax = 7;
    r.cx = twice(x1);
    r.dx = twice(x2);
    pc::int86(0x33, r);
    r = pc::regs{};
    r.ax = 8;
    r.cx = static_cast<uint16_t>(y1);
    r.dx = static_cast<uint16_t>(y2);
    pc::int86(0x33, r);
}

} // namespace muralo
