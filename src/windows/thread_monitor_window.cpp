#include "windows/thread_monitor_window.h"

#include <cstdlib>

#include "lesson/lessons.h"
#include "runtime/basics/contract.h"
#include "runtime/capture/capture_history.h"
#include "runtime/capture/thread_capture.h"
#include "runtime/threads/event_loop.h"
#include "runtime/windowing/message.h"
#include "runtime/windowing/window.h"
#include "thread_monitor/thread_monitor_board.h"
#include "ui/column_format.h"
#include "window_skeleton/procedure_window.h"
#include "window_skeleton/refreshed_window.h"
#include "window_skeleton/test_window_look.h"
#include "windows/trace_saving.h"

namespace lumo {
namespace {

// The lanes move on four times a second, in quarter-second steps, at a small
// share of a processor with a hundred threads.
constexpr rt::ui::TimerInterval kRefresh{25};
// The figures (the table, what the lanes tell a screen reader) change once a
// second: often enough to follow, seldom enough to read, and each change told
// costs a screen reader a round trip.
constexpr int kRefreshesPerFigures = 4;

// The locks' list: its last column holds the waiters' names, or a
// deadlock's whole cycle, and takes what the table's width leaves. It has
// no picture, so that no name is cut, however many threads wait.
constexpr const char* kLockFormat =
    "60L(2)|~Cerrojo~@s20@70L(2)|~Lo tiene~@s40@36R(2)|~Esperan~@s12@"
    "324L(2)|~Quiénes esperan~";
// The table's last column names whom a thread's notifies woke: two names
// ("Consumidor 3, Consumidor 2") fit at the window's first size; it has no
// picture, so that a screen reader hears every name, however many.
constexpr const char* kTableFormat =
    "70L(2)|M~Hilo~@s40@32R(2)|M~Ticks/s~@s12@44R(2)|M~Pares/s~@s12@36R(2)|M~% espera~@s12@"
    "38R(2)|M~Media ms~@s12@32R(2)|M~P99 ms~@s12@34R(2)|M~Entregas~@s12@"
    "40R(2)|M~Renuncias~@s12@36R(2)|M~Perdidos~@s12@128L(2)|M~Despertó a~";

// The monitor's controls stand this far from its edges, in dialog units.
constexpr int kMonitorMargin = 4;
// The room a list's vertical scroll bar takes, in dialog units, with some to
// spare: a table with more threads than it shows still shows its last
// column whole.
constexpr int kScrollBarRoom = 16;

// As wide as the table's columns and a scroll bar beside them; the lanes
// and the lock's line are as wide.
int monitorTableWidth() {
  const auto columns = rt::ui::parseColumnFormat(kTableFormat);
  const auto* parsed = std::get_if<std::vector<rt::ui::Column>>(&columns);
  rt::expects(parsed != nullptr, "the monitor's table has a column format that parses");
  int width = kScrollBarRoom;
  for (const rt::ui::Column& column : *parsed) width += column.width;
  return width;
}

// The figures of the monitor that runs on the calling thread. They live as
// long as the thread, so they outlive the window whose controls read them
// until it is gone, after its manager.
ThreadMonitorBoard& threadBoard() {
  thread_local ThreadMonitorBoard board;
  return board;
}

class MonitorWindow final : public RefreshedWindow {
 public:
  explicit MonitorWindow(rt::Window& window) : RefreshedWindow("MonitorDeHilos", window) {
    window.bindLanes(&board_);
    window.bindList(kMonitorLock, &board_.locks());
    window.bindList(kMonitorTable, &board_.table());
  }

  Level takeAccepted() override {
    const Level level = ProcedureWindow::takeAccepted();
    if (rt::acceptedControl() == kMonitorSave) save();
    return level;
  }

 private:
  static std::int64_t now() { return rt::capture::sinceEpoch(rt::capture::Clock::now()); }

  // The stretch shown ends where the capture was last collected, so that
  // no thread seems idle for what is only not collected yet.
  void show() override {
    Activities activities;
    for (const auto& capture : rt::capture::allCaptures())
      if (!capture->ended()) activities.emplace_back(capture->number(), capture->activity());
    tally_.take(rt::capture::history().newSince(read_));
    const Detail detail = sinceFigures_ == 0 ? Detail::Figures : Detail::Drawing;
    sinceFigures_ = (sinceFigures_ + 1) % kRefreshesPerFigures;
    board_.put(tally_.view(locksNow(), activities, detail), detail);
  }

  // Every lesson's locks and the faults its watcher confirmed.
  static LocksNow locksNow() {
    return {.locks = lessonLocks(), .faults = lessonFaults(rt::capture::captureName)};
  }

  void save() {
    const auto span =
        std::chrono::duration_cast<std::chrono::nanoseconds>(rt::capture::kMonitorSpan);
    const std::string path = savedTracePath(std::time(nullptr));
    if (saveTrace(path, rt::capture::history().snapshot(now() - span.count())))
      rt::messageBox(traceSavedBox(path));
  }

  ThreadMonitorBoard& board_ = threadBoard();
  rt::capture::ReadMark read_;
  int sinceFigures_ = 0;  // refreshes since the figures were last worked out
  MonitorTally tally_;
};

}  // namespace

rt::ui::WindowDefinition monitorDeHilosDefinition() {
  const int width = monitorTableWidth();
  rt::ui::WindowDefinition d = testWindowLook(rt::ui::WindowKind::Owned, "Monitor de Hilos",
                                              width + 2 * kMonitorMargin, 282);
  d.attributes.timer = kRefresh.count();
  d.controls = {
      {.kind = rt::ui::ControlKind::Lanes,
       .label = "?LANES",
       .x = kMonitorMargin,
       .y = 4,
       .width = width,
       .height = 128},
      {.kind = rt::ui::ControlKind::List,
       .label = "?LOCK",
       .x = kMonitorMargin,
       .y = 136,
       .width = width,
       .height = 44,
       .format = kLockFormat},
      {.kind = rt::ui::ControlKind::List,
       .label = "?THREADS",
       .x = kMonitorMargin,
       .y = 184,
       .width = width,
       .height = 76,
       .format = kTableFormat},
      {.kind = rt::ui::ControlKind::Button,
       .label = "?SAVETRACE",
       .text = "Guardar Traza...",
       .x = kMonitorMargin,
       .y = 264,
       .width = 80,
       .height = 14},
  };
  return d;
}

std::string savedTracePath(std::time_t now) {
  std::tm local{};
  localtime_r(&now, &local);
  char name[64];
  std::strftime(name, sizeof name, "lumo-traza-%Y%m%d-%H%M%S.json", &local);
  const char* home = std::getenv("HOME");
  return home != nullptr && *home != '\0' ? std::string(home) + "/" + name : name;
}

void MonitorDeHilos() {
  rt::capture::nameThisThread(kMonitorThreadName);
  runProcedure<MonitorWindow>(monitorDeHilosDefinition());
}

}  // namespace lumo
