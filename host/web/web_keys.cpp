// The page's key names (KeyboardEvent.code) for the machine's keys. The page sends a key's
// number, its place in this table, which is the machine's own key number; the machine does the
// rest (shift state, repeat, what a press types).
#include <emscripten.h>

#include <iterator>
#include <string>

#include <muralo/pc.h>

#include "host/web/web_internal.h"

namespace host_web {

namespace {

// In the order of pc::key, from key::none (which has no name) on.
constexpr const char* code_names[] = {
    "",
    "Escape",
    "Digit1",
    "Digit2",
    "Digit3",
    "Digit4",
    "Digit5",
    "Digit6",
    "Digit7",
    "Digit8",
    "Digit9",
    "Digit0",
    "Minus",
    "Equal",
    "Backspace",
    "Tab",
    "KeyQ",
    "KeyW",
    "KeyE",
    "KeyR",
    "KeyT",
    "KeyY",
    "KeyU",
    "KeyI",
    "KeyO",
    "KeyP",
    "BracketLeft",
    "BracketRight",
    "Enter",
    "ControlLeft",
    "KeyA",
    "KeyS",
    "KeyD",
    "KeyF",
    "KeyG",
    "KeyH",
    "KeyJ",
    "KeyK",
    "KeyL",
    "Semicolon",
    "Quote",
    "Backquote",
    "ShiftLeft",
    "Backslash",
    "KeyZ",
    "KeyX",
    "KeyC",
    "KeyV",
    "KeyB",
    "KeyN",
    "KeyM",
    "Comma",
    "Period",
    "Slash",
    "ShiftRight",
    "NumpadMultiply",
    "AltLeft",
    "Space",
    "CapsLock",
    "F1",
    "F2",
    "F3",
    "F4",
    "F5",
    "F6",
    "F7",
    "F8",
    "F9",
    "F10",
    "NumLock",
    "ScrollLock",
    "Numpad7",
    "Numpad8",
    "Numpad9",
    "NumpadSubtract",
    "Numpad4",
    "Numpad5",
    "Numpad6",
    "NumpadAdd",
    "Numpad1",
    "Numpad2",
    "Numpad3",
    "Numpad0",
    "NumpadDecimal",
    "IntlBackslash",
    "F11",
    "F12",
    "NumpadEnter",
    "ControlRight",
    "NumpadDivide",
    "PrintScreen",
    "AltRight",
    "Home",
    "ArrowUp",
    "PageUp",
    "ArrowLeft",
    "ArrowRight",
    "End",
    "ArrowDown",
    "PageDown",
    "Insert",
    "Delete",
};
static_assert(std::size(code_names) == static_cast<size_t>(pc::key::count),
              "one name for every key of the machine");

constexpr int lock_bits = pc::scroll_lock_on | pc::num_lock_on | pc::caps_lock_on;

struct keyboard_state {
    int locks = -1; // the page's lock keys as last told to the machine; -1 before the first key
};

keyboard_state keyboard;

EM_JS(void, web_key_names, (const char* names), { muraloPage.setKeyNames(UTF8ToString(names)); });

} // namespace

void announce_keys() {
    std::string names;
    for (const char* n : code_names)
        names += std::string(n) + ' ';
    names.pop_back();
    web_key_names(names.c_str());
}

void push_key(uint64_t us, bool down, int id, int typed, int locks) {
    if (id <= 0 || id >= static_cast<int>(pc::key::count)) return;
    const auto k = static_cast<pc::key>(id);
    if (!down) {
        pc::push_key_up(us, k);
        return;
    }
    // The page's lock keys may have been set before it had the keyboard. A lock key's own
    // press already shows its new state, which the machine reaches by toggling.
    const bool lock_key =
        k == pc::key::caps_lock || k == pc::key::num_lock || k == pc::key::scroll_lock;
    if (!lock_key && (locks & lock_bits) != keyboard.locks) {
        keyboard.locks = locks & lock_bits;
        pc::push_locks(us, static_cast<uint8_t>(keyboard.locks));
    }
    if (typed != 0)
        pc::push_key_down(us, k, static_cast<uint8_t>(typed));
    else
        pc::push_key_down(us, k);
}

} // namespace host_web
