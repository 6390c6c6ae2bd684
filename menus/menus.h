// The menu file, the menu bar along the top of the screen, and the drop-down menus.
#pragma once

#include <cstdint>

namespace muralo {

// 4 menus of 16 entries of 20 bytes: entry 0 the title (with its newline), 1..15 the items.
extern uint8_t menu[4][16][20];
extern int16_t nummenus;
// The colour of the menu bar's titles and the items' text: 65 until the program sets it.
extern uint8_t textcolour;

// Why the last load_menus refused its file ("FILE:LINE: ..."), empty after a good load.
extern char menu_error[512];

// 1 when the file was read; 0, with menu_error set and the table left empty, when it is missing
// or breaks the grammar or its limits.
int8_t load_menus(const char* filename, int16_t* nummenus, int16_t* menulength);
void drawmenus(int16_t nummenus);
int16_t current_menu(int16_t mx, int16_t my, int16_t nummenus);

void open_menu(int16_t cm, const int16_t* menulength, uint8_t* undermenu, int16_t* mnux,
               int16_t* mnuy);
void close_menu(const uint8_t* undermenu, int16_t menux, int16_t menuy, int16_t* menu_open);
int16_t on_open_menu(int16_t mx, int16_t my, int16_t menux, int16_t menuy, int16_t menuxsize,
                     int16_t menuysize);
int16_t current_option(int16_t my, int16_t menuy, int16_t menulength);

} // namespace muralo
