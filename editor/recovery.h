// No picture lost on quit: a picture changed since it was last saved or loaded is kept in a
// recovery file in the state folder, however the program ends, and offered at the next start.
#pragma once

#include <cstdint>

namespace muralo {

// The exit status of a program that ended without keeping a picture it had to keep.
inline constexpr int exit_picture_not_kept = 4;

// What is done with unsaved pictures (--classic does nothing whatever this says): nothing; keep
// them on the way out; keep them and offer the newest at start.
enum recoverytype : int8_t { RECOVER_OFF, RECOVER_KEEP, RECOVER_KEEP_AND_OFFER };
extern recoverytype recovery;

// Start-up: the empty picture counts as kept; from here on an end of the program keeps the
// picture. Keeping is the program's last words (pc::say_last_words), which return
// exit_picture_not_kept when it failed. Works out the folder and the local time now, so that
// keeping needs nothing but system calls.
void start_keeping();
// The newest recovered picture not offered before is offered in a choice box, and loaded as it
// was (grid size, pixels, colours) on "Yes"; pictures beyond the newest 20 or older than 30 days
// are removed first, under RECOVER_KEEP too; the offer only under RECOVER_KEEP_AND_OFFER.
void offer_recovered_picture();
// The picture as the screen shows it was just loaded (or saved).
void mark_picture_kept();
// The picture was just saved: also removes the recovered picture it was loaded from, if any.
void mark_picture_saved();
// On the way out: if the picture differs from the one last saved or loaded and is not empty,
// writes the whole picture area at the grid's size with the colour registers as an indexed PNG,
// mode 0600, to $XDG_STATE_HOME/muralo/unsaved-DATE-TIME.png (~/.local/state/muralo when
// unset; -2, -3... when the name is taken) and names the file on standard error. A folder that
// others may write, or a link someone else owns, is refused. A failure is said on standard
// error too, and the result is false. Once per start: later calls return true. Safe in a signal
// handler; the quit signals wait while it writes.
bool keep_unsaved_picture();
// Whether the picture on screen differs from the one last saved or loaded; an empty picture,
// which a save does not write, never does.
bool picture_changed_since_kept();
// How many times a picture was marked kept (saved or loaded) so far: a command that compares
// the count before and after it knows whether it saved or loaded one.
uint32_t pictures_kept();

} // namespace muralo
