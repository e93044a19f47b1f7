/*
 * Couples the controller and the program thread through one mutex and one condition variable.
 * stop() marks the thread still and counts the stop; go() clears it and waits until the count
 * moves or, when asked, a lock wait begins. Parking and quitting make stop() return false at once,
 * so the program runs freely to park(), which holds it until unpark() or the destructor sets
 * quitting_.
 */
#include "runtime/threads/stepped_thread.h"

#include <utility>

#include "runtime/basics/contract.h"

namespace rt {

SteppedThread::SteppedThread(Program program, Begins begins)
    : program_(std::move(program)),
      toPark_(begins == Begins::Parked),
      thread_([this] { program_(*this); }) {}

SteppedThread::~SteppedThread() {
  {
    std::lock_guard lock(mutex_);
    // Stored under the lock so a waiter between its predicate check and its sleep cannot miss it.
    quitting_.store(true, std::memory_order_relaxed);
  }
  changed_.notify_all();
  thread_.join();
}

SteppedThread::Outcome SteppedThread::go(bool expectWait, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  expects(still_ && !go_, "SteppedThread::go: the thread stands still at a stop");
  go_ = true;
  // Stops counted so far: the step has ended once a new stop() raises this count.
  const std::uint64_t before = stops_;
  changed_.notify_all();
  const bool moved = changed_.wait_for(
      lock, timeout, [&] { return stops_ != before || (expectWait && waitingInLock_); });
  if (!moved) return Outcome::Late;
  // When both a new stop and a lock wait happened within the timeout, the stop wins.
  return stops_ != before ? Outcome::Stopped : Outcome::WaitsInLock;
}

bool SteppedThread::awaitStill(std::chrono::milliseconds timeout, bool orWaiting) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout,
                           [&] { return (still_ && !go_) || (orWaiting && waitingInLock_); });
}

void SteppedThread::runToPark() {
  {
    std::lock_guard lock(mutex_);
    toPark_ = true;
  }
  changed_.notify_all();
}

void SteppedThread::awaitParked() {
  std::unique_lock lock(mutex_);
  expects(toPark_, "SteppedThread::awaitParked: after runToPark()");
  changed_.wait(lock, [&] { return parked_; });
}

void SteppedThread::unpark() {
  std::unique_lock lock(mutex_);
  expects(toPark_, "SteppedThread::unpark: after runToPark() or a parked beginning");
  changed_.wait(lock, [&] { return parked_; });
  toPark_ = false;
  changed_.notify_all();
  // Waits until the thread, freed from park(), reaches its next stop.
  changed_.wait(lock, [&] { return still_; });
}

bool SteppedThread::still() const {
  std::lock_guard lock(mutex_);
  return still_ && !go_;
}

bool SteppedThread::waitingInLock() const {
  std::lock_guard lock(mutex_);
  return waitingInLock_;
}

bool SteppedThread::stop() {
  std::unique_lock lock(mutex_);
  const auto runsOn = [&] { return toPark_ || quitting_.load(std::memory_order_relaxed); };
  if (runsOn()) return false;
  still_ = true;
  ++stops_;
  changed_.notify_all();
  changed_.wait(lock, [&] { return go_ || runsOn(); });
  // told is false when parking or quitting released the wait rather than go().
  const bool told = go_;
  go_ = false;
  still_ = false;
  return told;
}

bool SteppedThread::park() {
  std::unique_lock lock(mutex_);
  // Waits only while told to park; it returns true so the program loops on, or false once
  // quitting.
  if (toPark_ && !quitting_.load(std::memory_order_relaxed)) {
    parked_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return !toPark_ || quitting_.load(std::memory_order_relaxed); });
    parked_ = false;
  }
  return !quitting_.load(std::memory_order_relaxed);
}

void SteppedThread::setWaitingInLock(bool waiting) {
  {
    std::lock_guard lock(mutex_);
    waitingInLock_ = waiting;
  }
  changed_.notify_all();
}

SteppedThread::LockWait::LockWait(SteppedThread& thread) : thread_(thread) {
  thread_.setWaitingInLock(true);
}

SteppedThread::LockWait::~LockWait() {
  thread_.setWaitingInLock(false);
}

}  // namespace rt
