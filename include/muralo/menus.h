// Menus read from a text file: the menu table, the menu bar drawn along the top of the screen,
// the drop-down menus hung from it, and their hit tests. A program routes presses itself: the
// title under a press (current_menu) opens its menu (open_menu), the item under the next press
// (current_option) is the program's to act on, and close_menu puts the screen back.
//
// The menu file, one entry a line, each line at most 18 characters and ended by a newline
// (CR LF reads the same):
//   the number of menus (1..max_menus)
//   then for each menu: its title; the number of its items (0..max_items); one line per item.
// Nothing after the last item is read. Sizes and positions below are in units of the loaded
// font's glyph size (xfontsize, yfontsize, <muralo/text.h>): a font must be loaded before a
// menu is drawn.
#pragma once

#include <cstdint>

namespace muralo {

// The most menus the table holds: the original program's table held 4 (classic_menus), the
// fifth is for the editor's frame commands.
inline constexpr int16_t max_menus = 5;
inline constexpr int16_t classic_menus = 4;

// The most items a menu holds. The original's table held 15; the buffer that keeps the screen
// beneath an open menu always had room for 16 lines (with 16 items, a font of at most 15 rows
// keeps the box within a picture buffer's 255).
inline constexpr int16_t max_items = 16;

// max_menus menus of max_items + 1 entries of 20 bytes: entry 0 the title, with the newline that
// ended its line (it gives every title a glyph of room), entries 1..max_items the items,
// without it.
extern uint8_t menu[max_menus][max_items + 1][20];

// Items that are toggles: 0 a plain item, toggle_off or toggle_on. A menu that has a toggle is
// two glyphs wider, and each toggle that is on shows a tick (character 251) in its last glyph.
// The program sets them before it opens the menu; until it does all are 0, as the original's
// menus were.
enum : uint8_t { toggle_off = 1, toggle_on = 2 };
extern uint8_t menu_toggles[max_menus][max_items + 1];
// How many menus the last load read (0 to max_menus).
extern int16_t nummenus;
// The colour of the menu bar's titles and the items' text: 65 until the program sets it.
extern uint8_t textcolour;

// Why the last load_menus refused its file ("FILE:LINE: ..."), empty after a good load.
extern char menu_error[512];

// Reads the menu file filename into menu, *nummenus and menulength (room for max_menus item
// counts). 1 when the file was read; 0, with menu_error set and the table left empty, when it
// is missing or breaks the grammar or its limits (too many menus or items, a line too long, a
// zero byte, a file that ends early). A file of more than `most` menus (and at most max_menus)
// gives its first `most`: what follows them is never read, as nothing after the last menu is.
int8_t load_menus(const char* filename, int16_t* nummenus, int16_t* menulength,
                  int16_t most = max_menus);
// Draws the bar of the first nummenus titles: a raised strip yfontsize + 6 rows high from the
// top-left corner, as wide as the titles, in greys 18, 22 and 26 with the titles in textcolour.
// It does not hide the mouse pointer.
void drawmenus(int16_t nummenus);
// The number of the title under screen point (mx, my), or -1.
int16_t current_menu(int16_t mx, int16_t my, int16_t nummenus);

// Opens menu cm under its title: saves the screen beneath the box into undermenu (a picture
// buffer with room for the box: 20 x xfontsize + 6 wide, 16 x yfontsize + 6 high covers any
// menu, its toggles' ticks included), draws the box and its items, and gives its top-left
// corner in *mnux, *mnuy. Call it with the pointer hidden.
void open_menu(int16_t cm, const int16_t* menulength, uint8_t* undermenu, int16_t* mnux,
               int16_t* mnuy);
// Closes the menu open at (menux, menuy): *menu_open becomes -1 and the screen beneath is put
// back from undermenu, the pointer hidden meanwhile and shown after.
void close_menu(const uint8_t* undermenu, int16_t menux, int16_t menuy, int16_t* menu_open);
// 1 when (mx, my) lies in the box menux..menux + menuxsize - 1 by menuy..menuy + menuysize - 1.
int16_t on_open_menu(int16_t mx, int16_t my, int16_t menux, int16_t menuy, int16_t menuxsize,
                     int16_t menuysize);
// The item (1..menulength) under row my of a menu open with its top at menuy; 0 on no item.
int16_t current_option(int16_t my, int16_t menuy, int16_t menulength);

} // namespace muralo
