// The step-by-step race on Qt (offscreen): from a press of "Paso A" or
// "Paso B" (what their keys do) to the step's sentence in the window's
// history list as the display thread shows it. Reported as the median and
// the 90th percentile of the presses, in milliseconds.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "qt_program.h"
#include "step_window/step_window.h"
#include "windows/main_frame.h"

namespace {

// Steps between two restarts, so the history stays a few screens long.
constexpr std::size_t kStepsPerRun = 100;

void StepKeyToScreen(benchmark::State& state) {
  std::vector<double> millis;
  bench::runOnQt("lumo-bench-step-race", [&](rt::ui::Automation& ui) {
    ui.chooseMenu(lumo::kMenuStepRace);
    const auto window = bench::windowCalled(ui, "Carrera Paso a Paso");
    const auto historyIs = [&](std::size_t lines) {
      return rt::ui::waitUntil(
          ui, [&] { return ui.listLines(window, lumo::kHistoryList).size() == lines; });
    };
    std::size_t taken = 0;
    for (auto _ : state) {
      if (taken == kStepsPerRun) {
        ui.press(window, lumo::kResetButton);
        historyIs(taken = 0);
      }
      const int button = taken % 2 == 0 ? lumo::kStepAButton : lumo::kStepBButton;
      const auto start = std::chrono::steady_clock::now();
      ui.press(window, button);
      if (!historyIs(++taken)) state.SkipWithError("the step did not show");
      const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
      state.SetIterationTime(elapsed.count());
      millis.push_back(elapsed.count() * 1000);
    }
  });
  std::sort(millis.begin(), millis.end());
  if (millis.empty()) return;
  state.counters["median_ms"] = millis[millis.size() / 2];
  state.counters["p90_ms"] = millis[millis.size() * 9 / 10];
}
BENCHMARK(StepKeyToScreen)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
