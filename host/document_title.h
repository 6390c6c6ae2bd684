// A window's title from what the program says it works on (pc::set_document), as desktop
// programs write it: "sprite.png — muralo", with "• " before it while there are unsaved changes.
// A program that has said nothing is titled with its own name alone.
#pragma once

#include <string>

#include "pc/pc.h"

namespace host_title {

inline std::string document_title(const char* program) {
    const std::string name = pc::document_name();
    const std::string mark = pc::document_unsaved() ? "\u2022 " : "";
    if (name.empty()) return mark + program;
    // The file's own name: the folders it was found in say nothing a title has room for.
    return mark + name.substr(name.rfind('/') + 1) + " \u2014 " + program;
}

} // namespace host_title
