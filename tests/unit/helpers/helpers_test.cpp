// The 16-bit helpers: sign, magnitude, decimal conversion and the memory read.
#include <gtest/gtest.h>

#include <cmath>

#include <muralo/geoclass.h>
#include <muralo/helpers.h>
#include <muralo/pc.h>

namespace {

TEST(Helpers, SignAndMagnitudeAtTheSixteenBitEdges) {
    struct numbercase {
        int16_t v;
        int8_t sign;
        int16_t magnitude;
    };
    // The magnitude of -32768 would be 32768, which 16 bits cannot hold, so abs returns -32768.
    // Callers cannot assume a result of zero or more.
    for (numbercase n : {numbercase{0, 0, 0}, numbercase{1, 1, 1}, numbercase{-1, -1, 1},
                         numbercase{32767, 1, 32767}, numbercase{-32767, -1, 32767},
                         numbercase{-32768, -1, -32768}}) {
        EXPECT_EQ(muralo::sgn(n.v), n.sign) << n.v;
        EXPECT_EQ(muralo::abs(n.v), n.magnitude) << n.v;
    }
}

TEST(Helpers, AtoiReadsTheLeadingNumberCutToSixteenBits) {
    struct textcase {
        const char* text;
        int16_t value;
    };
    // The value is reduced modulo 65536 and read as signed: 40000 - 65536 = -25536, and 1000000 -
    // 15 * 65536 = 16960. One sign is accepted and a digit must follow it directly, so "- 5" and
    // "+-5" give 0.
    for (textcase t : {textcase{"123", 123}, textcase{"  -42x", -42}, textcase{"+7", 7},
                       textcase{"\t\n 12 34", 12}, textcase{"007", 7}, textcase{"32767", 32767},
                       textcase{"32768", -32768}, textcase{"-32768", -32768},
                       textcase{"40000", -25536}, textcase{"65536", 0}, textcase{"1000000", 16960},
                       textcase{"-1000000", -16960}, textcase{"", 0}, textcase{"abc", 0},
                       textcase{"- 5", 0}, textcase{"+-5", 0}, textcase{"x12", 0}}) {
        EXPECT_EQ(muralo::atoi(t.text), t.value) << '"' << t.text << '"';
    }
}

TEST(Helpers, PeekReadsSixteenBitsOfTheBiosTickCount) {
    pc::reset();
    uint32_t start = pc::ticks();
    // The step is larger than 16 bits, so the high word at offset 6Eh changes too and both reads
    // are tested.
    pc::advance_ticks(0x12345);
    uint32_t now = start + 0x12345;
    EXPECT_EQ(muralo::peek(0x40, 0x6C), static_cast<uint16_t>(now & 0xFFFF));
    EXPECT_EQ(muralo::peek(0x40, 0x6E), static_cast<uint16_t>(now >> 16));
    // seg:off wraps to 20 bits: 0000:046C is the same byte.
    EXPECT_EQ(muralo::peek(0, 0x46C), static_cast<uint16_t>(now & 0xFFFF));
}

// The products truncate toward zero in 16 bits; one that 16 bits cannot hold comes out as
// -32768 instead of being undefined.
TEST(Vector, StartsAtZeroAndScalesWithTruncation) {
    muralo::vectortype<int16_t> v;
    // The OR of the six fields is 0 only when every one of them is 0.
    EXPECT_EQ(v.x1 | v.y1 | v.x2 | v.y2 | v.deltax | v.deltay, 0);
    v.init(3, -7, 10, 20);
    // The deltas are second point minus first: 10 - 3 = 7 and 20 - (-7) = 27.
    EXPECT_EQ(v.deltax, 7);
    EXPECT_EQ(v.deltay, 27);
    const muralo::vectortype<int16_t> half = v * 1.5f;
    // 4.5 becomes 4, -10.5 becomes -10 rather than -11, and 27 * 1.5 = 40.5 becomes 40.
    EXPECT_EQ(half.x1, 4);
    EXPECT_EQ(half.y1, -10);
    EXPECT_EQ(half.deltay, 40);
    EXPECT_EQ(v.x1, 3) << "operator* leaves its operand alone";
    // 27 * 3000 = 81000 is out of range in either direction, and the result is -32768 whatever the
    // sign.
    for (float f : {3000.0f, -3000.0f, NAN, INFINITY}) {
        const muralo::vectortype<int16_t> big = v * f;
        EXPECT_EQ(big.deltay, -32768) << f;
    }
    EXPECT_EQ((v * 1000.0f).x1, 3000);
}

} // namespace
