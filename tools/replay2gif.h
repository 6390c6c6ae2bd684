// muralo-convert replay2gif: a time-lapse of a recorded session (tools/replay2gif.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The most frames a second, and the largest scale, replay2gif takes.
inline constexpr int max_timelapse_fps = 50, max_timelapse_scale = 8;

// The GIF of the recording at path: a frame each time the screen (or with picture the picture
// area, at the session's largest grid) had changed, at most fps a second of the session, each
// frame shown 1/fps s and enlarged scale times; the last, the screen the replay ends on, shown
// 3 s. The editor runs in this process, its data files looked for from program_path as it
// does from its own. Empty, with *error, when the recording cannot be read or replayed.
std::vector<uint8_t> timelapse_gif(const std::string& recording, int fps, int scale, bool picture,
                                   const char* program_path, std::string* error);
