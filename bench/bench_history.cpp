// Undo and redo: what a stroke costs per move with the history kept and without it (--classic),
// what taking a change into the history costs once per stroke, and how long an undo or a redo
// takes to redraw the screen.
#include <benchmark/benchmark.h>

#include <muralo/graphics.h>
#include <muralo/pc.h>

#include "editor/editor.h"
#include "editor/editor_test_access.h"
#include "editor/history.h"

namespace {

// A picture of cells_x x cells_y pixels, every one non-zero, on the editor's start-up screen.
void setup_picture(int16_t cells_x, int16_t cells_y, bool classic) {
    pc::set_host(nullptr);
    pc::reset();
    muralo::test_access::reset_editor_state();
    muralo::classic_mode = classic;
    muralo::initscrn(19);
    muralo::erase_grid();
    muralo::set_grid_size(cells_x, cells_y);
    for (int16_t j = 0; j < cells_y; ++j)
        for (int16_t i = 0; i < cells_x; ++i)
            muralo::putpixel(static_cast<int16_t>(220 + i), static_cast<int16_t>(95 + j),
                             static_cast<uint8_t>(1 + (i * 3 + j * 5) % 250), 0);
    muralo::update_grid();
    muralo::reset_history();
}

// A pencil stroke along the diagonal of a 100 x 100 picture: one press, 100 cells, one
// release, as the main loop runs it. Reported per move.
void BM_pencil_stroke_per_move(benchmark::State& st) {
    const bool classic = st.range(0) == 0;
    setup_picture(100, 100, classic);
    uint8_t c = 1;
    for (auto _ : st) {
        muralo::colour = c;
        muralo::begin_action(true);
        for (int16_t n = 0; n < 100; ++n)
            muralo::handle_pencil(n, n);
        muralo::end_action();
        c = static_cast<uint8_t>(c % 250 + 1);
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * 100);
    st.SetLabel(classic ? "without history (--classic)" : "with history");
}
BENCHMARK(BM_pencil_stroke_per_move)->Arg(0)->Arg(1);

// Taking one change of a full 100 x 100 picture: the screen read, compared and kept.
void BM_take_change_100x100(benchmark::State& st) {
    setup_picture(100, 100, false);
    uint8_t c = 1;
    for (auto _ : st) {
        muralo::begin_action(true);
        muralo::putpixel(220, 95, c, 0);
        muralo::end_action();
        c = static_cast<uint8_t>(c % 250 + 1);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_take_change_100x100);

// One undo (or redo) with its redraw: the grid taken away and drawn again, the picture area
// and the colour registers put back, every cell repainted.
void BM_undo_redraw(benchmark::State& st) {
    setup_picture(static_cast<int16_t>(st.range(0)), static_cast<int16_t>(st.range(1)), false);
    muralo::begin_action(true);
    muralo::putpixel(221, 96, 7, 0);
    muralo::end_action();
    bool back = true;
    for (auto _ : st) {
        if (back)
            muralo::undo_change();
        else
            muralo::redo_change();
        back = !back;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_undo_redraw)->Args({24, 20})->Args({100, 100});

} // namespace
