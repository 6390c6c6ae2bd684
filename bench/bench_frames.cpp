// Frames: going to the next frame of 100 x 100 (the frame kept, the next one shown, the grid
// repainted), and writing 64 frames of 100 x 100 as a sheet PNG and as a GIF.
#include <benchmark/benchmark.h>

#include <vector>

#include <muralo/graphics.h>
#include <muralo/pc.h>

#include "editor/editor.h"
#include "editor/editor_test_access.h"
#include "editor/frames.h"
#include "editor/gif.h"
#include "editor/sheet.h"

namespace {

void fill_picture(int seed) {
    for (int16_t j = 0; j < 100; ++j)
        for (int16_t i = 0; i < 100; ++i)
            muralo::putpixel(static_cast<int16_t>(220 + i), static_cast<int16_t>(95 + j),
                             static_cast<uint8_t>(i * 3 + j * 5 + seed), 0);
}

void BM_next_frame_100x100(benchmark::State& st) {
    pc::set_host(nullptr);
    pc::reset();
    muralo::test_access::reset_editor_state();
    muralo::initscrn(19);
    muralo::set_grid_size(100, 100);
    muralo::reset_frames();
    fill_picture(0);
    muralo::add_frame(true);
    fill_picture(7);
    for (auto _ : st) {
        muralo::next_frame();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_next_frame_100x100);

muralo::sheettype sixty_four_frames() {
    muralo::sheettype sheet;
    sheet.width = sheet.height = 100;
    for (int n = 0; n < 64; ++n) {
        std::vector<uint8_t> f(100 * 100);
        for (int k = 0; k < 100 * 100; ++k)
            f[static_cast<std::size_t>(k)] = static_cast<uint8_t>((k % 100) / 10 * 16 + n % 16);
        sheet.frames.push_back(std::move(f));
        sheet.durations.push_back(0);
    }
    return sheet;
}

void BM_sheet_png_64x100x100(benchmark::State& st) {
    const muralo::sheettype sheet = sixty_four_frames();
    const muralo::palettetype colours{};
    for (auto _ : st)
        benchmark::DoNotOptimize(muralo::sheet_to_png(sheet, colours));
}
BENCHMARK(BM_sheet_png_64x100x100)->Unit(benchmark::kMillisecond);

void BM_gif_64x100x100(benchmark::State& st) {
    const muralo::sheettype sheet = sixty_four_frames();
    const muralo::palettetype colours{};
    for (auto _ : st)
        benchmark::DoNotOptimize(muralo::sheet_to_gif(sheet, colours));
}
BENCHMARK(BM_gif_64x100x100)->Unit(benchmark::kMillisecond);

} // namespace
