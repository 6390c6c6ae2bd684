// The mouse driver's pointer as every host draws it over the screen it shows (never into the
// frame buffer): 8 x 11, a white wedge with a black rim, its hot spot the top-left pixel.
#pragma once

#include <iterator>

namespace host_pointer {

inline constexpr const char* arrow[] = {
    "B.......", "BB......", "BWB.....", "BWWB....", "BWWWB...", "BWWWWB..",
    "BWWWWWB.", "BWWWWWWB", "BWWWBBBB", "BWWB....", "BBB.....",
};
inline constexpr int arrow_h = static_cast<int>(std::size(arrow));

} // namespace host_pointer
