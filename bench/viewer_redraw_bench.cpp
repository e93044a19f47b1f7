// How often a viewer redraws while eight unlocked writers change the queue:
// the real program on Qt (offscreen), driven through its automation. The
// figure to compare is redraws_per_second against the display's frame rate.

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "qt_program.h"

namespace {

using namespace std::chrono_literals;

// Runs the program with eight unsafe writers and a viewer, and counts the
// viewer's redraws over a stretch of measured time.
void ViewerRedrawsWithEightWriters(benchmark::State& state) {
  double redrawsPerSecond = 0;
  const double frameRate = bench::runOnQt("lumo-bench-redraw", [&](rt::ui::Automation& ui) {
    ui.chooseMenu(-5);
    const auto launcher = bench::windowCalled(ui, "Caption");
    for (int i = 0; i < 8; ++i) ui.press(launcher, 2);
    bench::windowCalled(ui, "Modificando Global Queue", 8);
    ui.press(launcher, 3);
    const auto viewer = bench::windowCalled(ui, "Global Queue");
    for (auto _ : state) {
      const int before = ui.listRedraws(viewer, 1);
      const auto start = std::chrono::steady_clock::now();
      std::this_thread::sleep_for(2s);
      const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
      redrawsPerSecond = (ui.listRedraws(viewer, 1) - before) / elapsed.count();
      state.SetIterationTime(elapsed.count());
    }
  });
  state.counters["redraws_per_second"] = redrawsPerSecond;
  state.counters["frame_rate"] = frameRate;
}
BENCHMARK(ViewerRedrawsWithEightWriters)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
