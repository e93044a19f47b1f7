// What the thread monitor costs with a hundred locked writers running: the
// real program on Qt (offscreen), driven through its automation. Counters:
// the monitor's own thread's share of a core, what it adds to the display
// thread's share, the two together, and how many times a second its lanes
// are drawn again. The targets: 2 % of a core in all, at most 30 redraws a
// second.

#include <benchmark/benchmark.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QApplication>
#include <QMetaObject>
#include <chrono>
#include <thread>

#include "qt_program.h"
#include "runtime/qt/lanes_control.h"
#include "thread_time.h"
#include "windows/main_frame.h"
#include "windows/thread_monitor_window.h"

namespace {

using namespace std::chrono_literals;

constexpr int kWriters = 100;
constexpr int kLockedWriterButton = 1;
// For the writers, and then each time the monitor opens, to settle.
constexpr auto kSettle = 2s;
// Stretches measured without the monitor and with it, alternately.
constexpr int kRounds = 4;
constexpr auto kMeasured = 5s;
constexpr double kPercent = 100.0;

// How many times the lanes on screen have been drawn, read on the display
// thread, where the controls live.
int laneRedraws() {
  int redraws = 0;
  QMetaObject::invokeMethod(
      qApp,
      [&redraws] {
        for (QWidget* widget : QApplication::allWidgets())
          if (const auto* lanes = qobject_cast<rt::qt::LanesControl*>(widget))
            redraws += lanes->redraws();
      },
      Qt::BlockingQueuedConnection);
  return redraws;
}

// Measured stretches added up: wall time, the processor time of the threads
// asked for, and the lanes' redraws.
struct Tally {
  double seconds = 0, display = 0, monitor = 0;
  int redraws = 0, tableRedraws = 0;
  double percent(double cpu) const { return seconds > 0 ? cpu / seconds * kPercent : 0; }
};

// window: the monitor's, 0 when it is not open.
void measureInto(Tally& tally, rt::ui::Automation& ui, pid_t display, rt::ui::WindowId window,
                 pid_t monitor) {
  const auto tableRedraws = [&] {
    return window != 0 ? ui.listRedraws(window, lumo::kMonitorTable) : 0;
  };
  const double displayBefore = bench::threadSeconds(display);
  const double monitorBefore = monitor != 0 ? bench::threadSeconds(monitor) : 0;
  const int redrawsBefore = laneRedraws();
  const int tableBefore = tableRedraws();
  const auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(kMeasured);
  tally.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  tally.display += bench::threadSeconds(display) - displayBefore;
  if (monitor != 0) tally.monitor += bench::threadSeconds(monitor) - monitorBefore;
  tally.redraws += laneRedraws() - redrawsBefore;
  tally.tableRedraws += tableRedraws() - tableBefore;
}

// The display thread's load follows the writers', which drifts: stretches
// without and with the monitor alternate, so that both see the same drift.
void MonitorWithHundredLockedWriters(benchmark::State& state) {
  const auto display = static_cast<pid_t>(syscall(SYS_gettid));
  Tally without, with;
  bench::runOnQt("lumo-bench-monitor", [&](rt::ui::Automation& ui) {
    ui.chooseMenu(lumo::lessonMenuCommand("Secciones Criticas"));
    const auto launcher = bench::windowCalled(ui, "Caption");
    for (int i = 0; i < kWriters; ++i) ui.press(launcher, kLockedWriterButton);
    bench::windowCalled(ui, "Modificando Global Queue", kWriters);
    std::this_thread::sleep_for(kSettle);
    for (auto _ : state) {
      for (int round = 0; round < kRounds; ++round) {
        measureInto(without, ui, display, 0, 0);
        ui.chooseMenu(lumo::kMenuThreadMonitor);
        const auto monitor = bench::windowCalled(ui, "Monitor de Hilos");
        std::this_thread::sleep_for(kSettle);
        measureInto(with, ui, display, monitor, bench::threadCalled("MonitorDeHilos"));
        ui.close(monitor);
        rt::ui::waitUntil(ui, [] { return bench::threadCalled("MonitorDeHilos") == 0; });
      }
      state.SetIterationTime(without.seconds + with.seconds);
    }
  });
  state.counters["monitor_thread_percent"] = with.percent(with.monitor);
  state.counters["display_without_percent"] = without.percent(without.display);
  state.counters["display_added_percent"] =
      with.percent(with.display) - without.percent(without.display);
  state.counters["monitor_in_all_percent"] =
      with.percent(with.monitor + with.display) - without.percent(without.display);
  state.counters["lane_redraws_per_second"] = with.seconds > 0 ? with.redraws / with.seconds : 0;
  state.counters["table_redraws_per_second"] =
      with.seconds > 0 ? with.tableRedraws / with.seconds : 0;
}
BENCHMARK(MonitorWithHundredLockedWriters)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
