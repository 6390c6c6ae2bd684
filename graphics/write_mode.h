// The write modes as loops use them: one mode applied to one byte, and the mode picked once
// outside a loop over many bytes.
#pragma once

#include <cstdint>

namespace muralo {

// One write mode applied to one byte, for loops that pick the mode once outside the loop.
template <int M> inline void combine_as(uint8_t& d, uint8_t s) {
    if constexpr (M == 0)
        d = s;
    else if constexpr (M == 1)
        d = static_cast<uint8_t>(d ^ s);
    else if constexpr (M == 2)
        d = static_cast<uint8_t>(d | s);
    else if constexpr (M == 3)
        d = static_cast<uint8_t>(d & s);
    else if constexpr (M == 4) {
        if (s != 0) d = s;
    } else if constexpr (M == 5) {
        if (d == 0) d = s;
    } else if constexpr (M == 6)
        d = static_cast<uint8_t>(d + s);
}

// Runs body.template operator()<M>() for the write mode M equal to mode, so that a loop over
// many bytes picks its mode once, outside the loop; codes outside 0..6 run nothing.
template <class Body> inline void with_write_mode(int8_t mode, Body&& body) {
    switch (mode) {
    case 0:
        body.template operator()<0>();
        break;
    case 1:
        body.template operator()<1>();
        break;
    case 2:
        body.template operator()<2>();
        break;
    case 3:
        body.template operator()<3>();
        break;
    case 4:
        body.template operator()<4>();
        break;
    case 5:
        body.template operator()<5>();
        break;
    case 6:
        body.template operator()<6>();
        break;
    default:
        break;
    }
}

// One byte with the mode decided per call; codes outside 0..6 leave d alone.
inline void combine(uint8_t& d, uint8_t s, int8_t mode) {
    with_write_mode(mode, [&]<int M>() { combine_as<M>(d, s); });
}

} // namespace muralo
