// A window's title from what the program says it works on (pc::set_document), in the form
// GNOME's own programs use: "sprite.png - muralo", "*sprite.png - muralo" while it holds unsaved
// changes. A program that has said nothing is titled with its own name alone. Plain ASCII:
// under X11 in the C locale, which the program keeps, a title with any other character reaches
// the window manager garbled (WM_NAME) or not at all (_NET_WM_NAME).
#pragma once

#include <string>

#include <muralo/pc.h>

namespace host_title {

inline std::string document_title(const char* program) {
    const std::string name = pc::document_name();
    const std::string mark = pc::document_unsaved() ? "*" : "";
    if (name.empty()) return mark + program;
    // The file's own name: the folders it was found in say nothing a title has room for.
    return mark + name.substr(name.rfind('/') + 1) + " - " + program;
}

} // namespace host_title
