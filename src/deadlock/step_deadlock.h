#pragma once
// The deadlock lesson step by step: two real threads, writers A and B, each
// running its lines (lock_order_model.h) on two real locks of their own that
// stand for QueueLock and TallyLock, one line a step as the learner says. A
// take of a lock the other holds really waits in the lock; two such waits
// are a real deadlock, which undo and reset end by giving the waits up. It
// keeps the steps taken, so that undo plays all but the last again from the
// start. One thread (the window's) drives it.

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "deadlock/lock_order_model.h"
#include "runtime/sync/critical_section.h"

namespace lumo {

class StepDeadlock {
 public:
  // How long a step may take before it is reported late.
  static constexpr std::chrono::milliseconds kStepTimeout{1000};

  // What asking a writer for a step came to.
  enum class Answer {
    Moved,       // it ran its line and stands at its next one
    Waits,       // its take found the lock held by the other: it really waits
    CannotMove,  // it waits for a lock: nothing changed
    Late,        // the line had not ended within the time-out; it goes on meanwhile
  };

  // A step taken: who ran which line; whether its take found the lock held
  // (it waits since) or its try did (it gave TallyLock up); whether what it
  // let go of went to the other writer, which waited for it.
  struct Taken {
    ThreadLetter writer = ThreadLetter::A;
    LessonLine line = LessonLine::TakeQueue;
    bool waited = false;
    bool gaveUp = false;
    bool letIn = false;
    bool operator==(const Taken&) const = default;
  };

  explicit StepDeadlock(LockScenario scenario = LockScenario::OppositeOrders,
                        std::chrono::milliseconds stepTimeout = kStepTimeout);
  ~StepDeadlock();
  StepDeadlock(const StepDeadlock&) = delete;
  StepDeadlock& operator=(const StepDeadlock&) = delete;

  Answer step(ThreadLetter writer);
  // Starts over and plays every step taken but the last; false, changing
  // nothing, when no step was taken.
  bool undo();
  // Starts over: both writers at their first line, both locks free.
  void reset();
  // Starts over with B's lines as the scenario has them.
  void setScenario(LockScenario scenario);
  LockScenario scenario() const { return scenario_; }

  // What the window shows, read from the threads and the real locks.
  LessonLine next(ThreadLetter writer) const;
  bool waiting(ThreadLetter writer) const;
  std::optional<ThreadLetter> holder(LessonLock lock) const;
  int pairs(ThreadLetter writer) const;
  int giveUps() const;
  const std::vector<Taken>& taken() const { return taken_; }
  // The locks' holders and the writers' waits, as the model draws them.
  WaitForGraph waits() const;
  bool deadlocked() const { return waiting(ThreadLetter::A) && waiting(ThreadLetter::B); }

 private:
  class Writer;

  void start();
  void stop();
  Writer& writer(ThreadLetter w) const;
  rt::CriticalSection& lockOf(LessonLock lock) const;
  // Waits, at most the time-out each, until no writer is still on its way.
  void settle() const;

  const std::chrono::milliseconds stepTimeout_;
  LockScenario scenario_;
  // The locks outlive the writers that use them.
  std::array<std::unique_ptr<rt::CriticalSection>, 2> locks_;
  std::array<std::unique_ptr<Writer>, 2> writers_;
  std::vector<Taken> taken_;
};

}  // namespace lumo
