// Replacing a file without ever losing it: every save of the editor (pictures and any other
// file it writes) goes through safe_save.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace muralo {

// Makes the file `filename` names hold exactly `bytes`. The bytes go to a temporary file beside
// the target, reach the disk, and are renamed over it, so a failure or a kill at any moment
// leaves either the old file whole or the new one complete. Links are followed and the file
// they name is replaced (the links survive). Returns false, touching nothing, when the name is
// no regular file, the file may not be written, or any step fails; the caller tells the user.
bool safe_save(const char* filename, std::span<const uint8_t> bytes);

} // namespace muralo
