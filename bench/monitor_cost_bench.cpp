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
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "qt_program.h"
#include "runtime/qt/lanes_control.h"
#include "windows/main_frame.h"

namespace {

using namespace std::chrono_literals;

constexpr int kWriters = 100;
constexpr int kLockedWriterButton = 1;
// Long enough for the clock's ticks (a hundredth of a second) to count
// little; the first is for the writers and the monitor to settle.
constexpr auto kSettle = 3s;
constexpr auto kMeasured = 10s;
constexpr double kPercent = 100.0;

// The processor time thread tid of this process has used, in seconds.
double threadSeconds(pid_t tid) {
  std::ifstream file("/proc/self/task/" + std::to_string(tid) + "/stat");
  std::string text;
  std::getline(file, text);
  // After the name in parentheses come the state (the third field) and the
  // rest; user and system time are the 14th and 15th fields, in clock ticks.
  std::istringstream rest(text.substr(text.rfind(')') + 2));
  const std::vector<std::string> fields{std::istream_iterator<std::string>(rest), {}};
  constexpr std::size_t kUserTime = 14 - 3, kSystemTime = 15 - 3;
  if (fields.size() <= kSystemTime) return 0;
  return (std::stod(fields[kUserTime]) + std::stod(fields[kSystemTime])) /
         static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The thread of this process that the system knows by name, 0 if none.
pid_t threadCalled(const std::string& name) {
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string seen;
    std::getline(comm, seen);
    if (seen == name) return static_cast<pid_t>(std::stol(task.path().filename().string()));
  }
  return 0;
}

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

// A stretch of measured time: the processor time of the threads asked for
// over it, as shares of a core, and the lanes' redraws a second.
struct Shares {
  double display = 0, monitor = 0, redraws = 0;
};
Shares measureOver(pid_t display, pid_t monitor) {
  const double displayBefore = threadSeconds(display);
  const double monitorBefore = monitor != 0 ? threadSeconds(monitor) : 0;
  const int redrawsBefore = laneRedraws();
  const auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(kMeasured);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  Shares s;
  s.display = (threadSeconds(display) - displayBefore) / seconds * kPercent;
  if (monitor != 0) s.monitor = (threadSeconds(monitor) - monitorBefore) / seconds * kPercent;
  s.redraws = (laneRedraws() - redrawsBefore) / seconds;
  return s;
}

void MonitorWithHundredLockedWriters(benchmark::State& state) {
  const auto display = static_cast<pid_t>(syscall(SYS_gettid));
  Shares without, with;
  bench::runOnQt("lumo-bench-monitor", [&](rt::ui::Automation& ui) {
    ui.chooseMenu(lumo::kMenuCriticalSections);
    const auto launcher = bench::windowCalled(ui, "Caption");
    for (int i = 0; i < kWriters; ++i) ui.press(launcher, kLockedWriterButton);
    bench::windowCalled(ui, "Modificando Global Queue", kWriters);
    for (auto _ : state) {
      std::this_thread::sleep_for(kSettle);
      without = measureOver(display, 0);
      ui.chooseMenu(lumo::kMenuThreadMonitor);
      bench::windowCalled(ui, "Monitor de Hilos");
      std::this_thread::sleep_for(kSettle);
      with = measureOver(display, threadCalled("MonitorDeHilos"));
      state.SetIterationTime(std::chrono::duration<double>(2 * kMeasured).count());
    }
  });
  state.counters["monitor_thread_percent"] = with.monitor;
  state.counters["display_added_percent"] = with.display - without.display;
  state.counters["monitor_in_all_percent"] = with.monitor + with.display - without.display;
  state.counters["lane_redraws_per_second"] = with.redraws;
}
BENCHMARK(MonitorWithHundredLockedWriters)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
