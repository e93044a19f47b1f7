#pragma once
// A real thread that runs its program one step at a time: it stands still at
// every stop its program reaches until its controller lets it take one step,
// and says when it begins to wait in a lock on the way there. Set to run to
// its park, it runs through its stops to the top of its program's loop and
// waits there; ending it also gives up its waits (quitting()). One
// controller thread drives it; the step windows' threads of every scenario
// run on it.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace rt {

class SteppedThread {
 public:
  // What a step came to: the thread stands at its next stop, it waits in a
  // lock, or it had done neither within the time-out and is on its way.
  enum class Outcome { Stopped, WaitsInLock, Late };
  // Whether the program begins held (it stops at its first stop) or parked
  // (it waits at its first park() until unpark()).
  enum class Begins { Held, Parked };
  using Program = std::function<void(SteppedThread&)>;

  // Starts the thread on program, which runs until it returns; it must
  // return once park() says so.
  SteppedThread(Program program, Begins begins);
  // Lets the program run through its stops, gives its lock waits up and
  // joins it.
  ~SteppedThread();
  SteppedThread(const SteppedThread&) = delete;
  SteppedThread& operator=(const SteppedThread&) = delete;

  // The controller's side.

  // Lets a still thread take one step. With expectWait (the lock its next
  // line takes is held), the step also ends when it begins to wait in it.
  Outcome go(bool expectWait, std::chrono::milliseconds timeout);
  // True once it stands at a stop (or waits in a lock, with orWaiting),
  // waiting at most timeout.
  bool awaitStill(std::chrono::milliseconds timeout, bool orWaiting = false) const;
  // Lets it run through its stops up to its next park(); awaitParked()
  // waits until it is there.
  void runToPark();
  void awaitParked();
  // Holds a parked thread again, and waits until it stands at its next stop.
  void unpark();
  bool still() const;  // it stands at a stop, not yet told to go
  bool waitingInLock() const;

  // The program's side, on the thread.

  // Stands still here until the controller says go, and returns true; false
  // at once while it runs to its park or ends.
  bool stop();
  // At the top of the program's loop: while it runs to its park, waits
  // here until unpark(). False once the thread ends: the program returns.
  bool park();
  // A wait in a lock, from its start to its end; the controller's step ends
  // at its start when it expected the wait.
  class LockWait {
   public:
    explicit LockWait(SteppedThread& thread);
    ~LockWait();
    LockWait(const LockWait&) = delete;
    LockWait& operator=(const LockWait&) = delete;

   private:
    SteppedThread& thread_;
  };
  // A lock wait's give-up: true once the thread ends.
  const std::function<bool()>& giveUp() const { return giveUp_; }

 private:
  void setWaitingInLock(bool waiting);

  const Program program_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  // All below under mutex_; quitting_ is also read by a lock wait's give-up.
  bool toPark_;
  bool parked_ = false;
  bool still_ = false;
  bool go_ = false;
  bool waitingInLock_ = false;
  std::uint64_t stops_ = 0;
  std::atomic<bool> quitting_{false};
  const std::function<bool()> giveUp_ = [this] {
    return quitting_.load(std::memory_order_relaxed);
  };

  std::thread thread_;  // last: starts when everything above is ready
};

}  // namespace rt
