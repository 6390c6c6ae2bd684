// Repainting the whole grid view from the picture area: the default 24 x 20 grid at scale 8 and
// the largest picture, 100 x 100 at scale 1.
#include <benchmark/benchmark.h>

#include <muralo/graphics.h>
#include <muralo/pc.h>

#include "editor/editor.h"
#include "editor/editor_test_access.h"

namespace {

// Every call puts the emulated machine and the editor back to a known state before the picture is
// painted, so neither benchmark inherits anything from the other. Both run it ahead of their
// timing loop, which leaves only update_grid in the measurement.
void setup_grid(int16_t cells_x, int16_t cells_y, int16_t cell_scale) {
    pc::set_host(nullptr);
    pc::reset();
    muralo::test_access::reset_editor_state();
    muralo::initscrn(19);
    muralo::xgridsize = cells_x;
    muralo::ygridsize = cells_y;
    muralo::scale = cell_scale;
    // The pattern gives neighbouring cells different colours. The cast wraps it modulo 256: cell
    // (99, 99) gives 297 + 495 = 792, stored as 24.
    for (int16_t j = 0; j < cells_y; ++j)
        for (int16_t i = 0; i < cells_x; ++i)
            muralo::putpixel(static_cast<int16_t>(220 + i), static_cast<int16_t>(95 + j),
                             static_cast<uint8_t>(i * 3 + j * 5), 0);
    muralo::draw_grid();
}

void BM_update_grid_24x20_scale8(benchmark::State& st) {
    setup_grid(24, 20, 8);
    for (auto _ : st) {
        muralo::update_grid();
        // Makes the compiler treat the painted memory as observed, so the writes cannot be
        // dropped.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_update_grid_24x20_scale8);

void BM_update_grid_100x100_scale1(benchmark::State& st) {
    setup_grid(100, 100, 1);
    for (auto _ : st) {
        muralo::update_grid();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_update_grid_100x100_scale1);

} // namespace
