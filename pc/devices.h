// The virtual PC's devices as seen from its dispatcher: each device file implements its ports
// and its software interrupt; nothing outside pc/ includes this.
#pragma once

#include <cstdint>

#include <muralo/pc.h>

#include "pc/machine.h"

namespace pc::device {

// The program is polling the machine: let the host deliver input.
void poll_host();

void clear_memory();
// Copies the keyboard state into the BIOS data area where programs read it.
void sync_bios_data();

void video_interrupt(regs& r);
void dac_out(uint16_t port, uint8_t value);
uint8_t dac_in(uint16_t port);

void keyboard_interrupt(regs& r); // int 09h
void keyboard_bios(regs& r);      // int 16h
void dos(regs& r);                // int 21h

void mouse_interrupt(regs& r); // int 33h
void mouse_reset();

void timer_out(uint16_t port, uint8_t value);
uint8_t timer_in(uint16_t port);

} // namespace pc::device
