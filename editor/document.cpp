// What the editor tells a host about the picture it works on: its name and whether it holds
// unsaved changes, for a window's title or a page that asks before it is closed.
#include <string>

#include <muralo/graphics.h>
#include <muralo/pc.h>

#include "editor/editor.h"
#include "editor/recovery.h"

namespace muralo {

namespace {

std::string kept_name; // the name of the last save or load

} // namespace

void start_document() {
    kept_name.clear();
}

void note_kept_name(const char* name) {
    kept_name = name;
}

void tell_document() {
    if (classic_mode) return;
    // A name typed and then cancelled in "Save as..." is where the next "Save" writes: until
    // then its file does not hold the picture. Nor does any file the user knows hold one that
    // was recovered.
    const boundstype b = picture_bounds();
    const bool empty = b.left > b.right || b.top > b.bottom;
    const bool unsaved = picture_changed_since_kept() || (kept_name != picname && !empty);
    pc::set_document(picname[0] != '\0' ? picname : "Untitled", unsaved);
}

} // namespace muralo
