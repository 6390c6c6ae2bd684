// No picture lost on quit: a picture changed since it was last saved or loaded is kept in a
// recovery file in the state folder, however the program ends.
#pragma once

namespace muralo {

// The exit status of a program that ended without keeping a picture it had to keep.
inline constexpr int exit_picture_not_kept = 3;

// Start-up: the empty picture counts as kept; from here on an end of the program keeps the
// picture (off under --classic). Keeping is the program's last words (pc::say_last_words),
// which return exit_picture_not_kept when it failed.
void start_keeping();
// The picture as the screen shows it was just saved or loaded.
void mark_picture_kept();
// On the way out: if the picture differs from the one last saved or loaded and is not empty,
// writes it in the raw format through the safe save to
// $XDG_STATE_HOME/muralo/unsaved-DATE-TIME.pic (~/.local/state/muralo when unset) and names
// the file on standard error; a failure is said there too, and the result is false. Once per
// start: later calls return true.
bool keep_unsaved_picture();
// Whether the picture on screen differs from the one last saved or loaded; an empty picture,
// which a save does not write, never does.
bool picture_changed_since_kept();

} // namespace muralo
