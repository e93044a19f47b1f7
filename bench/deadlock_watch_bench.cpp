// What the deadlock watcher costs with a hundred writers of the lesson
// running in one order (so that they wait for each other's locks all the
// time, and never deadlock): the real program on Qt (offscreen), driven
// through its automation. Counter: the watcher's thread's share of a core.
// The target: under 1 %.

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "qt_program.h"
#include "thread_time.h"
#include "windows/main_frame.h"

namespace {

using namespace std::chrono_literals;

constexpr int kWriters = 100;
constexpr int kOrder12Button = 1;
constexpr auto kSettle = 2s;
constexpr auto kMeasured = 20s;
constexpr double kPercent = 100.0;
// The watcher's name as the system keeps it, cut to 15 characters.
constexpr const char* kWatcherThread = "VigiaInterbloqu";

void DeadlockWatcherWithHundredLessonWriters(benchmark::State& state) {
  double percent = 0;
  bench::runOnQt("lumo-bench-watch", [&](rt::ui::Automation& ui) {
    ui.chooseMenu(lumo::lessonMenuCommand("Interbloqueo"));
    const auto launcher = bench::windowCalled(ui, "Interbloqueo");
    for (int i = 0; i < kWriters; ++i) ui.press(launcher, kOrder12Button);
    bench::windowCalled(ui, "Orden 1-2: QueueLock, luego TallyLock", kWriters);
    std::this_thread::sleep_for(kSettle);
    const pid_t watcher = bench::threadCalled(kWatcherThread);
    if (watcher == 0) {
      state.SkipWithError("the deadlock watcher's thread is not running");
      return;
    }
    for (auto _ : state) {
      const double before = bench::threadSeconds(watcher);
      const auto start = std::chrono::steady_clock::now();
      std::this_thread::sleep_for(kMeasured);
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      percent = (bench::threadSeconds(watcher) - before) / seconds * kPercent;
      state.SetIterationTime(seconds);
    }
  });
  state.counters["watcher_percent_of_a_core"] = percent;
}
BENCHMARK(DeadlockWatcherWithHundredLessonWriters)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
