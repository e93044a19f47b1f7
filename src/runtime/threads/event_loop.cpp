/*
 * Serves the thread that built it with one queue of sent calls, one of posted window events, and
 * its own timers. Other threads append under mutex_ and set woken_ before notifying. The owning
 * thread drains the queues in next() or waitUntil(): sent calls first and without the lock, then
 * queued events, then at most one due timer tick, and only then does it sleep. A process-wide set
 * of loops and one atomic flag let shutdown wake every loop, and StartGates chain the procedures
 * this thread starts so they begin in order.
 */
#include "runtime/threads/event_loop.h"

#include <algorithm>
#include <atomic>
#include <set>

#include "runtime/basics/contract.h"
#include "runtime/threads/start_gate.h"
#include "runtime/threads/timer_beat.h"
#include "ui/events.h"

namespace rt {
namespace {

thread_local EventLoop* currentLoop = nullptr;
thread_local int currentCode = 0;
thread_local int currentControl = 0;
thread_local int currentLine = 0;

std::atomic<bool> shutdownInterrupt{false};

// Every loop alive, so that shutdown can wake them all. Never destroyed:
// detached threads may still be ending while the process exits.
std::mutex& loopsMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}
std::set<EventLoop*>& loops() {
  static auto* all = new std::set<EventLoop*>;
  return *all;
}

}  // namespace

EventLoop::EventLoop() {
  currentLoop = this;
  std::lock_guard lock(loopsMutex());
  loops().insert(this);
}

EventLoop::~EventLoop() {
  // Pending starts are released first, so procedures this thread started still begin when it ends
  // without waiting again.
  releasePendingStarts();
  {
    std::lock_guard lock(loopsMutex());
    loops().erase(this);
  }
  if (currentLoop == this) currentLoop = nullptr;
}

EventLoop& EventLoop::current() {
  expects(currentLoop != nullptr,
          "EventLoop::current() called on a thread the runtime did not start");
  return *currentLoop;
}
bool EventLoop::hasCurrent() {
  return currentLoop != nullptr;
}

void EventLoop::send(std::function<void()> call) {
  {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
    // Setting woken_ under the lock before notifying means a waiter that checks its predicate
    // after this cannot sleep through the call.
    woken_ = true;
  }
  wakeup_.notify_one();
}

void EventLoop::post(const Event& event) {
  {
    std::lock_guard lock(mutex_);
    events_.push_back(event);
    woken_ = true;
  }
  wakeup_.notify_one();
}

bool EventLoop::closeWaiting() {
  if (interrupted()) return true;
  std::lock_guard lock(mutex_);
  return std::any_of(events_.begin(), events_.end(), [](const Event& event) {
    return event.code == ui::kEventCloseWindow || event.code == ui::kEventCloseDown;
  });
}

void EventLoop::wake() {
  {
    std::lock_guard lock(mutex_);
    woken_ = true;
  }
  wakeup_.notify_one();
}

// The next tick falls on the process-wide beat after the one just taken: a
// late wake-up does not lengthen the intervals after it, and a tick taken a
// whole interval or more late was the one waiting tick, the others missed.
std::chrono::steady_clock::time_point EventLoop::nextDue(
    const Timer& timer, std::chrono::steady_clock::time_point now) {
  return beat::nextBeat(timer.interval, now);  // taken when due, so now is past it
}

void EventLoop::setTimer(EventTarget* target, std::chrono::milliseconds interval) {
  // One timer per target: an earlier one is dropped, and an interval of zero or less just removes
  // it.
  std::erase_if(timers_, [&](const Timer& t) { return t.target == target; });
  if (interval.count() > 0)
    timers_.push_back({target, interval, beat::nextBeat(interval, beat::now())});
}

void EventLoop::forget(EventTarget* target) {
  std::erase_if(timers_, [&](const Timer& t) { return t.target == target; });
  std::lock_guard lock(mutex_);
  std::erase_if(events_, [&](const Event& e) { return e.target == target; });
}

bool EventLoop::runCalls() {
  bool ran = false;
  for (;;) {
    std::function<void()> call;
    {
      std::lock_guard lock(mutex_);
      if (calls_.empty()) return ran;
      call = std::move(calls_.front());
      calls_.pop_front();
    }
    // Runs without mutex_, so a call may send or post to this same loop; calls it adds are picked
    // up on the next pass.
    call();
    ran = true;
  }
}

void EventLoop::markBegun() {
  if (!ownGate_) return;
  ownGate_->begun();
  ownGate_.reset();
}

std::optional<Event> EventLoop::next() {
  releasePendingStarts();
  markBegun();
  for (;;) {
    runCalls();
    // Checked only after the calls ran, so a stop() made by a sent call ends this next() at once.
    if (stopRequested_) {
      stopRequested_ = false;
      return std::nullopt;
    }
    const auto now = beat::now();
    std::unique_lock lock(mutex_);
    if (!events_.empty()) {
      const Event event = events_.front();
      events_.pop_front();
      return event;
    }
    // Calls sent after runCalls() released the lock go first, so it loops back rather than
    // sleeping.
    if (!calls_.empty()) continue;
    auto earliest = std::min_element(timers_.begin(), timers_.end(),
                                     [](const Timer& a, const Timer& b) { return a.due < b.due; });
    // One tick per call, from the earliest due timer; other timers that are due too tick on later
    // calls.
    if (earliest != timers_.end() && earliest->due <= now) {
      earliest->due = nextDue(*earliest, now);
      return Event{earliest->target, ui::kEventTimer, 0};
    }
    const auto woken = [&] { return woken_; };
    if (earliest != timers_.end())
      wakeup_.wait_for(lock, earliest->due - now, woken);
    else
      wakeup_.wait(lock, woken);
    // Cleared after a timeout too, so a wake that came during the wait is consumed and everything
    // is checked again.
    woken_ = false;
  }
}

bool EventLoop::waitUntil(const std::function<bool()>& condition, bool interruptible,
                          std::optional<std::chrono::steady_clock::time_point> deadline) {
  markBegun();
  for (;;) {
    runCalls();
    if (condition()) return true;
    if (interruptible && interrupted()) return false;
    std::unique_lock lock(mutex_);
    if (!calls_.empty()) continue;
    // A wake that came while the condition or the calls ran is consumed here, and the condition is
    // checked again before sleeping.
    if (woken_) {
      woken_ = false;
      continue;
    }
    if (deadline) {
      if (std::chrono::steady_clock::now() >= *deadline) {
        lock.unlock();
        return condition();
      }
      wakeup_.wait_until(lock, *deadline, [&] { return woken_; });
    } else {
      wakeup_.wait(lock, [&] { return woken_; });
    }
    woken_ = false;
  }
}

void EventLoop::addPendingStart(std::shared_ptr<StartGate> gate) {
  pendingStarts_.push_back(std::move(gate));
}

void EventLoop::releasePendingStarts() {
  // Chains the gates: with A and B pending and no earlier start, A opens at once and B opens once
  // A has begun; a later C then follows B.
  for (auto& gate : pendingStarts_) {
    if (lastStarted_)
      lastStarted_->openAfter(gate);
    else
      gate->open();
    lastStarted_ = gate;
  }
  pendingStarts_.clear();
}

bool EventLoop::interrupted() {
  return shutdownInterrupt.load();
}

void EventLoop::interruptAll() {
  // The flag is set before the wakes, so every woken waitUntil sees it on its next check.
  shutdownInterrupt.store(true);
  std::lock_guard lock(loopsMutex());
  for (EventLoop* loop : loops()) loop->wake();
}

void EventLoop::clearInterrupt() {
  shutdownInterrupt.store(false);
}

int currentEvent() {
  return currentCode;
}
int acceptedControl() {
  return currentCode == ui::kEventAccepted ? currentControl : 0;
}
int chosenLine() {
  return currentCode == ui::kEventAccepted ? currentLine : 0;
}
void setCurrentEvent(const Event& event) {
  currentCode = event.code;
  currentControl = event.control;
  currentLine = event.line;
}

}  // namespace rt
