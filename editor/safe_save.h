// Replacing a file without ever losing it: every save of the editor (pictures and any other
// file it writes) goes through safe_save.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace muralo {

// Whether some bytes are one whole file of the format a save writes, nothing missing and
// nothing after it. A save takes a file left at its temporary's name for one that an earlier
// save of its own left behind only when it holds such a file (or nothing at all).
using whole_file_check = bool (*)(std::span<const uint8_t> bytes);

// Makes the file `filename` names hold exactly `bytes`. The bytes go to a temporary file beside
// the target, reach the disk, and are renamed over it, so a failure or a kill at any moment
// leaves either the old file whole or the new one complete. The new file keeps the old one's
// owner, group, mode, ACL and extended attributes; where the temporary cannot be given them,
// or no temporary can stand beside the file, the file is rewritten in place instead. Links are
// followed and the file they name is replaced (the links survive). Returns false, with the old
// file as it was, when the name is no regular file, the file may not be written, or any step
// fails; the caller tells the user. `is_whole` is the format's check (null: the format has
// none, and only an empty leftover counts as one of the save's own).
bool safe_save(const char* filename, std::span<const uint8_t> bytes,
               whole_file_check is_whole = nullptr);

} // namespace muralo
