// The tools that act on the whole picture, at square picture sizes 10 to 100 with the grid at the
// scale the size rule gives: the repaint alone, then replace, envelop, highlight and spill, each
// including its repaint. Every pass does the same work. tools/bench_plot.sh plots the figures.
#include <benchmark/benchmark.h>

#include <muralo/graphics.h>
#include <muralo/pc.h>

#include "editor/editor.h"
#include "editor/editor_test_access.h"

namespace {

// A picture of bars of colour 3 on 0, two columns wide, the pointer over cell (0, 0), which is
// part of a bar.
void setup_tool(benchmark::State& st) {
    const auto n = static_cast<int16_t>(st.range(0));
    pc::set_host(nullptr);
    pc::reset();
    muralo::test_access::reset_editor_state();
    muralo::initscrn(19);
    for (int16_t j = 0; j < n; ++j)
        for (int16_t i = 0; i < n; ++i)
            muralo::putpixel(static_cast<int16_t>(220 + i), static_cast<int16_t>(95 + j),
                             (i / 2) % 2 == 0 ? 3 : 0, 0);
    muralo::set_grid_size(n, n);
    // The driver counts x in half pixels in mode 19.
    pc::mouse_position(2 * (muralo::gridx + muralo::scale / 2), muralo::gridy + muralo::scale / 2);
    pc::mouse_buttons(1);
    st.counters["cells"] = static_cast<double>(n) * n;
}

void BM_repaint(benchmark::State& st) {
    setup_tool(st);
    for (auto _ : st) {
        muralo::update_grid();
        benchmark::ClobberMemory();
    }
}

// The bars swap between colours 3 and 9 on each pass.
void BM_replace(benchmark::State& st) {
    setup_tool(st);
    muralo::colour = 9;
    for (auto _ : st) {
        muralo::handle_replacement();
        muralo::colour = muralo::colour == 9 ? 3 : 9;
        benchmark::ClobberMemory();
    }
}

// Drawing colour 0: every pass finds and paints the same outline pixels and changes nothing.
void BM_envelop(benchmark::State& st) {
    setup_tool(st);
    muralo::colour = 0;
    for (auto _ : st) {
        muralo::handle_envelopment();
        benchmark::ClobberMemory();
    }
}

// The column right of each bar takes colour 5, then 6, and so on by turns.
void BM_highlight(benchmark::State& st) {
    setup_tool(st);
    muralo::highlight_direction = 3;
    muralo::colour = 5;
    for (auto _ : st) {
        muralo::handle_highlighting(0, 0);
        muralo::colour = muralo::colour == 5 ? 6 : 5;
        benchmark::ClobberMemory();
    }
}

// The whole picture, cleared first, filled with 4 and with 0 by turns.
void BM_spill(benchmark::State& st) {
    setup_tool(st);
    const auto n = static_cast<int16_t>(st.range(0));
    muralo::box(220, 95, static_cast<int16_t>(219 + n), static_cast<int16_t>(94 + n), 0, 0);
    muralo::update_grid();
    muralo::colour = 4;
    for (auto _ : st) {
        muralo::handle_spill(0, 0);
        muralo::colour = muralo::colour == 4 ? 0 : 4;
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_repaint)->DenseRange(10, 100, 10);
BENCHMARK(BM_replace)->DenseRange(10, 100, 10);
BENCHMARK(BM_envelop)->DenseRange(10, 100, 10);
BENCHMARK(BM_highlight)->DenseRange(10, 100, 10);
BENCHMARK(BM_spill)->DenseRange(10, 100, 10);

} // namespace
