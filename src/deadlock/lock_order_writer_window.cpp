#include "deadlock/lock_order_writer_window.h"

#include <atomic>
#include <chrono>
#include <string>

#include "deadlock/lock_order_writes.h"
#include "runtime/capture/thread_capture.h"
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

// A writer's timer ticks every hundredth of a second, as the queue's writers'.
constexpr rt::ui::TimerInterval kTick{1};
constexpr std::chrono::milliseconds kTickSpan{10};
// The TryEnter writer tries for QueueLock half a tick at most: the other
// half is left to the writer it stood in the way of, which its give-up
// handed TallyLock to.
constexpr auto kTryQueueFor = kTickSpan / 2;

// The lesson's writers are numbered together, from 1 in each process.
std::atomic<int> writersOpened{0};

const char* procedureName(LockOrder order) {
  switch (order) {
    case LockOrder::QueueThenTally: return "OrdenA";
    case LockOrder::TallyThenQueue: return "OrdenB";
    case LockOrder::TallyThenTryQueue: return "ConTryEnter";
  }
  return "";
}

// A writer of the lesson: on every tick a pass of pairs inside both locks
// in its order, captured under its name and number ("OrdenA 1"), run as a
// busy thread as the queue's writers are. Its waits are given up once a
// close of its window waits behind the tick, or the frame closes.
template <LockOrder kOrder>
class LockOrderWriter final : public ProcedureWindow {
 public:
  explicit LockOrderWriter(rt::Window& window)
      : ProcedureWindow(procedureName(kOrder), window),
        capture_(captureAs(std::string(name()) + " " + std::to_string(++writersOpened))),
        waiter_(capture_.number()) {}

  Level takeWindowEvent() override {
    const Level level = ProcedureWindow::takeWindowEvent();
    if (rt::currentEvent() == rt::ui::kEventTimer && !rt::Window::frameClosing()) {
      const auto started = std::chrono::steady_clock::now();
      capture_.passBegan(started);
      const OrderedPass pass =
          orderedPass(kOrder, kPairsPerTick, waiter_, giveUp_, started + kTryQueueFor);
      capture_.passEnded(std::chrono::steady_clock::now(), pass.pairs);
      if (pass.deadline) capture_.tryGivenUp();
    }
    return level;
  }

 private:
  static rt::capture::ThreadCapture& captureAs(std::string name) {
    rt::capture::nameThisThread(std::move(name));
    return rt::capture::thisThread();
  }

  rt::capture::ThreadCapture& capture_;
  const rt::BusyShare share_{rt::TakesLocks::Yes};
  // Its pairs inside QueueLock write GlobalQueue's rows too.
  QueueWriting writing_{true};
  // Its write-backs, counted for the rows' accounts.
  RowWriteCounting rowWrites_;
  LockWaiter waiter_;
  const rt::CriticalSection::GiveUp giveUp_ = [] {
    return rt::EventLoop::current().closeWaiting() || rt::Window::frameClosing();
  };
};

rt::ui::WindowDefinition writerDefinition(std::string caption) {
  rt::ui::WindowDefinition d =
      testWindowLook(rt::ui::WindowKind::Child, std::move(caption), 194, 8);
  d.attributes.timer = kTick.count();
  return d;
}

}  // namespace

rt::ui::WindowDefinition ordenADefinition() {
  return writerDefinition("Orden 1-2: QueueLock, luego TallyLock");
}
rt::ui::WindowDefinition ordenBDefinition() {
  return writerDefinition("Orden 2-1: TallyLock, luego QueueLock");
}
rt::ui::WindowDefinition conTryEnterDefinition() {
  return writerDefinition("Con TryEnter: TallyLock, luego intenta QueueLock");
}

void OrdenA() {
  runProcedure<LockOrderWriter<LockOrder::QueueThenTally>>(ordenADefinition());
}
void OrdenB() {
  runProcedure<LockOrderWriter<LockOrder::TallyThenQueue>>(ordenBDefinition());
}
void ConTryEnter() {
  runProcedure<LockOrderWriter<LockOrder::TallyThenTryQueue>>(conTryEnterDefinition());
}

}  // namespace lumo
