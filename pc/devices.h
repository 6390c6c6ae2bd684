// The virtual PC's devices as seen from its dispatcher: each device file implements its ports
// and its software interrupt; nothing outside pc/ includes this.
#pragma once

#include <cstdint>

#include <muralo/pc.h>

#include "pc/machine.h"

namespace pc::device {

// The program is polling the machine: let the host deliver input.
void poll_host();
// The program waits for a key: the host's wait_for_key, counted as a poll.
void wait_for_key();

// A device took an input from its host: the recorder hears it (pc/record.cpp).
void note_input(const device_input& in);
// The same for a key's or a button's input, built here.
void note_key(device_input::kind what, key k);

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
