#include "condition/buffer_thread_window.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "condition/condition_buffer.h"
#include "condition/condition_threads.h"
#include "runtime/capture/thread_capture.h"
#include "runtime/threads/event_loop.h"
#include "runtime/threads/thread_priority.h"
#include "runtime/threads/timer_beat.h"
#include "runtime/windowing/window.h"
#include "ui/events.h"
#include "window_skeleton/procedure_window.h"
#include "window_skeleton/test_window_look.h"

namespace lumo {
namespace {

// Every thread works once a tick, on the beat every writer keeps.
constexpr rt::ui::TimerInterval kTick{1};
constexpr std::chrono::milliseconds kTickSpan{10};

// The windows in which the faults happen, widened so that each shows
// within a few ticks rather than by chance:
// - the producer, coming on the beat, holds the lock this long before it
//   puts its item, so that a consumer coming meanwhile queues for the lock
//   ahead of the one the item's notify wakes;
constexpr std::chrono::milliseconds kPutSpan{4};
// - and this long after the notify, so that the woken consumer queues
//   behind it rather than finding the lock free;
constexpr std::chrono::milliseconds kAfterNotify{1};
// - consumers come this long after the beat, once the producer is inside
//   (a tick that comes late, after a sleep, waits for the next beat's
//   moment: a consumer coming at once would find the item taken and sleep
//   again before every item, and the faults would wait for chance);
constexpr std::chrono::milliseconds kConsumerLag{2};
// - the consumer without the lock lets this long pass between its look at
//   the count and taking the lock, long enough for the producer's item;
constexpr std::chrono::milliseconds kUncheckedGap{4};
// - the producer rests one tick in this many, so that consumers, one as
//   fast as it, find the buffer empty now and then and both end up asleep
//   before its next item: the moments the faults start from.
constexpr int kProducerRestsEvery = 4;

// A thread's window is its caption bar and a sliver of client area, in
// dialog units, as a writer's is.
constexpr int kWindowWidth = 160, kWindowHeight = 8;

enum class Role { Producer, Consumer, IfConsumer, UncheckedConsumer };

const char* roleName(Role role) {
  switch (role) {
    case Role::Producer: return "Productor";
    case Role::Consumer: return "Consumidor";
    case Role::IfConsumer: return "Consumidor con if";
    case Role::UncheckedConsumer: return "Consumidor sin cerrojo";
  }
  return "";
}

// The lesson's threads are numbered together, from 1 in each process, and
// its items from 1.
std::atomic<int> threadsOpened{0};
std::atomic<int> itemsMade{0};

class BufferThreadWindow final : public ProcedureWindow {
 public:
  BufferThreadWindow(rt::Window& window, Role role, std::string caption)
      : ProcedureWindow(roleName(role), window),
        role_(role),
        caption_(caption),
        me_(captureAs(std::move(caption)).number()) {
    joinBufferThreads(me_, caption_, role == Role::Producer);
  }
  ~BufferThreadWindow() override { leaveBufferThreads(me_); }

  Level takeWindowEvent() override {
    const Level level = ProcedureWindow::takeWindowEvent();
    if (rt::currentEvent() == rt::ui::kEventTimer && !rt::Window::frameClosing()) {
      if (role_ == Role::Producer)
        produce();
      else
        consume();
      setBufferThreadState(me_, BufferThreadState::Working);
    }
    return level;
  }

 private:
  static rt::capture::ThreadCapture& captureAs(std::string name) {
    rt::capture::nameThisThread(std::move(name));
    return rt::capture::thisThread();
  }

  BufferThread self() const { return {.number = me_, .name = caption_}; }

  bool enter() {
    setBufferThreadState(me_, BufferThreadState::Locking);
    if (buffer_.lock().enter(me_, &giveUp_).gaveUp) return false;
    setBufferThreadState(me_, BufferThreadState::Inside);
    return true;
  }
  void leave() { buffer_.lock().leave(); }

  // Inside the lock: one sleep; false when given up (the lock is gone).
  bool sleepFor(BufferWait what) {
    setBufferThreadState(me_, what == BufferWait::Room ? BufferThreadState::AsleepForRoom
                                                       : BufferThreadState::AsleepForItems);
    checkAllAsleep(me_);
    if (!buffer_.sleep(what, &giveUp_)) return false;
    setBufferThreadState(me_, BufferThreadState::Inside);
    return true;
  }
  bool sleepWhileFull() {
    while (buffer_.full())
      if (!sleepFor(BufferWait::Room)) return false;
    return true;
  }
  bool sleepWhileEmpty() {
    while (buffer_.empty())
      if (!sleepFor(BufferWait::Items)) return false;
    return true;
  }

  // Puts an item, then, holding on, waits for room for its next one.
  void produce() {
    if (++ticks_ % kProducerRestsEvery == 0) return;
    if (!enter() || !sleepWhileFull()) return;
    std::this_thread::sleep_for(kPutSpan);
    buffer_.put(++itemsMade);
    buffer_.notify(BufferWait::Items);
    countMovedItem(me_);
    std::this_thread::sleep_for(kAfterNotify);
    if (sleepWhileFull()) leave();
  }

  static void awaitConsumersMoment() {
    const rt::beat::TimePoint now = rt::beat::now();
    const rt::beat::TimePoint next = rt::beat::nextBeat(kTickSpan, now);
    const rt::beat::TimePoint moment = next - kTickSpan + kConsumerLag;
    std::this_thread::sleep_until(now <= moment ? moment : next + kConsumerLag);
  }

  void consume() {
    awaitConsumersMoment();
    // Its look without the lock; an empty look sleeps once, whatever the
    // buffer holds when the lock is in hand.
    const bool lookedEmpty = role_ == Role::UncheckedConsumer && buffer_.countWithoutLock() == 0;
    if (lookedEmpty) std::this_thread::sleep_for(kUncheckedGap);
    if (!enter()) return;
    if (lookedEmpty) {
      if (!buffer_.empty()) nameBufferFault(lostWakeUpFault(buffer_.countWithoutLock(), self()));
      if (!sleepFor(BufferWait::Items)) return;
    }
    const bool awake = role_ == Role::IfConsumer ? !buffer_.empty() || sleepFor(BufferWait::Items)
                                                 : sleepWhileEmpty();
    if (!awake) return;
    if (buffer_.take()) {
      buffer_.notify(BufferWait::Room);
      countMovedItem(me_);
    } else {
      nameBufferFault(emptyTakeFault(self()));
    }
    leave();
  }

  const Role role_;
  const std::string caption_;
  const std::uint32_t me_;
  int ticks_ = 0;
  ConditionBuffer& buffer_ = conditionBuffer();
  const rt::BusyShare share_{rt::TakesLocks::Yes};
  const rt::ConditionVariable::GiveUp giveUp_ = [] {
    return rt::EventLoop::current().closeWaiting() || rt::Window::frameClosing();
  };
};

void runBufferThread(Role role) {
  std::string caption = std::string(roleName(role)) + " " + std::to_string(++threadsOpened);
  rt::ui::WindowDefinition d =
      testWindowLook(rt::ui::WindowKind::Child, caption, kWindowWidth, kWindowHeight);
  d.attributes.timer = kTick.count();
  runProcedure<BufferThreadWindow>(std::move(d), {}, role, caption);
}

}  // namespace

void Productor() {
  runBufferThread(Role::Producer);
}
void Consumidor() {
  runBufferThread(Role::Consumer);
}
void ConsumidorConIf() {
  runBufferThread(Role::IfConsumer);
}
void ConsumidorSinCerrojo() {
  runBufferThread(Role::UncheckedConsumer);
}

}  // namespace lumo
