// The page's key names (KeyboardEvent.code) and what each key does on the machine.
#include <emscripten.h>

#include "host/web/web_internal.h"
#include "pc/pc.h"

namespace host_web {

EM_JS(void, web_key_names, (const char* names), { muraloPage.setKeyNames(UTF8ToString(names)); });

void announce_keys() {
    web_key_names("");
}

void deliver_key(bool, int, int, bool) {}

} // namespace host_web
