#include "race/queue_writer_window.h"

#include <chrono>
#include <optional>
#include <string>

#include "frame_status/writer_passes.h"
#include "runtime/capture/thread_capture.h"
#include "runtime/queue/record_queue.h"
#include "runtime/threads/event_loop.h"
#include "runtime/threads/thread_priority.h"
#include "runtime/windowing/window.h"
#include "shared_state/first_damage.h"
#include "shared_state/queue_writes.h"
#include "shared_state/row_writes.h"
#include "ui/events.h"
#include "window_skeleton/procedure_window.h"
#include "window_skeleton/test_window_look.h"

namespace lumo {
namespace {

// A writer's timer ticks every hundredth of a second.
constexpr rt::ui::TimerInterval kTick{1};
// How many passes in a row that outlast their tick make a writer give its
// processor back.
constexpr int kSlowPassesToStepBack = 5;

// A writer: on every timer tick, kPairsPerTick read/write-back pairs on
// random rows, with or without QueueLock around each pair; each finished
// pass is counted, and captured under the writer's name and number
// ("AccesoSeguro 1"). Every writer holds a busy thread's share of the
// processors, locked or not. Unlocked writers race only while they run at the same
// time: the first ones take a processor each, so that their passes, which
// start on the same timer beat, overlap even on a machine busy with other
// programs; locked writers gain nothing from running side by side. A writer
// stops writing once the frame closes, so that every writer gets its turn
// to close promptly.
template <bool kLocked>
class WriterWindow final : public ProcedureWindow {
 public:
  explicit WriterWindow(rt::Window& window)
      : ProcedureWindow(kLocked ? "AccesoSeguro" : "AccesoInseguro", window),
        capture_(captureAs(std::string(name()) + " " + std::to_string(passes_.writer()))) {
    if (!kLocked) place_.emplace();
  }

  Level takeWindowEvent() override {
    const Level level = ProcedureWindow::takeWindowEvent();
    if (rt::currentEvent() == rt::ui::kEventTimer && !rt::Window::frameClosing()) {
      const auto started = std::chrono::steady_clock::now();
      capture_.passBegan(started);
      const std::uint32_t pairsBefore = rt::RecordQueue::lastCopierOnThisThread().pair;
      if (kLocked)
        safePass(kPairsPerTick);
      else
        unsafePass(kPairsPerTick);
      const auto ended = std::chrono::steady_clock::now();
      capture_.passEnded(ended, kPairsPerTick,
                         {pairsBefore, rt::RecordQueue::lastCopierOnThisThread().pair});
      passes_.passDone();
      // Passes that outlast their tick, one after another, cannot keep the
      // beat: a processor of its own buys nothing then, and would starve
      // every writer behind it. One long pass is only a busy moment.
      const bool slow = ended - started >= kTick;
      slowPassesInARow_ = slow ? slowPassesInARow_ + 1 : 0;
      if (place_ && slowPassesInARow_ >= kSlowPassesToStepBack) place_->stepBack();
    }
    return level;
  }

 private:
  static rt::capture::ThreadCapture& captureAs(std::string name) {
    rt::capture::nameThisThread(std::move(name));
    return rt::capture::thisThread();
  }

  WriterPassCounter passes_{kLocked};
  rt::capture::ThreadCapture& capture_;
  const rt::BusyShare share_{kLocked ? rt::TakesLocks::Yes : rt::TakesLocks::No};
  std::optional<rt::ProcessorPlace> place_;
  // Counted among the queue's writers, for the first damages it may take part in.
  QueueWriting writing_{kLocked};
  // Its write-backs, counted for the rows' accounts.
  RowWriteCounting rowWrites_;
  int slowPassesInARow_ = 0;
};

}  // namespace

rt::ui::WindowDefinition accesoSeguroDefinition() {
  rt::ui::WindowDefinition d =
      testWindowLook(rt::ui::WindowKind::Child, "Modificando Global Queue", 194, 30);
  d.attributes.timer = kTick.count();
  return d;
}

rt::ui::WindowDefinition accesoInseguroDefinition() {
  rt::ui::WindowDefinition d =
      testWindowLook(rt::ui::WindowKind::Child, "Modificando Global Queue", 144, 8);
  d.attributes.timer = kTick.count();
  return d;
}

void AccesoSeguro() {
  runProcedure<WriterWindow<true>>(accesoSeguroDefinition());
}
void AccesoInseguro() {
  runProcedure<WriterWindow<false>>(accesoInseguroDefinition());
}

}  // namespace lumo
