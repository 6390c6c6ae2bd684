// What a picture of frames carries beside its pixels: the rate its frames play at, the ranges
// of colour registers that cycle, and whether its GIFs show colour 0 as see-through. Written in
// sheets, read back from them.
#pragma once

#include <array>
#include <cstdint>

namespace muralo {

// The most frames a picture holds.
inline constexpr int16_t max_frames = 256;

inline constexpr int16_t default_play_rate = 8; // frames a second
inline constexpr int16_t max_play_rate = 60;
inline constexpr int max_cycles = 4;
inline constexpr int16_t max_cycle_rate = 60; // steps a second

// Registers first to last turn round by one place rate times a second: upwards (each colour
// moves to the next register, the last one's to the first) or downwards. Rate 0: the range is
// off.
struct cycletype {
    uint8_t first = 0, last = 0;
    int16_t rate = 0;
    bool upwards = true;
    bool operator==(const cycletype&) const = default;
};

struct animationtype {
    int16_t rate = default_play_rate;
    std::array<cycletype, max_cycles> cycles{};
    bool transparent_gif = false; // GIFs are written with colour 0 transparent
    bool operator==(const animationtype&) const = default;
};

} // namespace muralo
