// The drawing primitives the tools lean on: flood fill of the largest picture (open and as a
// one-pixel serpentine), a 100-pixel line and a clipped radius-50 circle.
#include <benchmark/benchmark.h>

#include <muralo/graphics.h>
#include <muralo/pc.h>

namespace {

void setup_picture(bool serpentine) {
    pc::set_host(nullptr);
    pc::reset();
    muralo::initscrn(19);
    if (!serpentine) return;
    // Odd rows are walls with one gap, at alternating ends.
    for (int16_t j = 1; j < 100; j += 2) {
        const int16_t gap = (j / 2) % 2 == 0 ? 99 : 0;
        for (int16_t i = 0; i < 100; ++i)
            if (i != gap)
                muralo::putpixel(static_cast<int16_t>(220 + i), static_cast<int16_t>(95 + j), 1, 0);
    }
}

// Each pass fills the patch back and forth between two colours, so every pass does the whole fill.
void run_spill(benchmark::State& st) {
    int16_t fill = 2;
    for (auto _ : st) {
        muralo::spill(220, 95, fill, {220, 95, 319, 194});
        fill = static_cast<int16_t>(fill == 2 ? 0 : 2);
        benchmark::ClobberMemory();
    }
}

void BM_spill_full_100x100(benchmark::State& st) {
    setup_picture(false);
    run_spill(st);
}
BENCHMARK(BM_spill_full_100x100);

void BM_spill_serpentine_100x100(benchmark::State& st) {
    setup_picture(true);
    run_spill(st);
}
BENCHMARK(BM_spill_serpentine_100x100);

void BM_line_100_pixels(benchmark::State& st) {
    setup_picture(false);
    for (auto _ : st) {
        muralo::line(220, 95, 319, 150, 7, 1);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_line_100_pixels);

void BM_limcircle_radius_50(benchmark::State& st) {
    setup_picture(false);
    for (auto _ : st) {
        // The circle tool's case: centred in the picture, clipped to it, in XOR.
        muralo::limcircle(270, 145, 50, 7, 1, 220, 95, 319, 194);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_limcircle_radius_50);

} // namespace
