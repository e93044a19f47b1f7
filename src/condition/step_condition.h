#pragma once
// The producer-consumer lesson step by step on real threads: consumers A
// and B and producer C run their lines (condition_model.h) on a real lock
// and real condition variables of their own, one line a step as the
// learner says; a wait's three steps are points inside the real wait, and
// a spurious wake-up really wakes a sleeper without a notify. The plain
// model runs beside them to know what each step must wait for (a thread
// let in, a sleeper woken); what is shown is read from the threads. It
// keeps the moves made, so that undo plays all but the last again from the
// start. One thread (the window's) drives it.

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "condition/condition_model.h"
#include "runtime/sync/condition_variable.h"
#include "runtime/sync/critical_section.h"

namespace lumo {

class StepCondition {
 public:
  // How long a step may take before it is reported late.
  static constexpr std::chrono::milliseconds kStepTimeout{1000};

  // What a move came to.
  enum class Answer {
    Moved,         // the thread ran its line and stands at its next one
    WaitsForLock,  // its take found the lock held: it really waits
    Sleeps,        // it let the lock go and sleeps
    Asleep,        // it sleeps, nobody woke it: nothing changed
    InLockLine,    // it waits for the lock: nothing changed
    NobodyAsleep,  // a spurious wake-up found nobody: nothing changed
    Late,          // the line had not ended within the time-out
  };

  // A move made: who ran which line (a spurious wake-up: whom it woke);
  // whether a take found the lock held or a look sent the thread to sleep;
  // whom a notify woke; who got the lock the thread let go.
  struct Taken {
    ConditionMove move = ConditionMove::StepA;
    ThreadLetter thread = ThreadLetter::A;
    BufferProgramLine line = BufferProgramLine::TakeLock;
    bool waited = false;
    bool cannotGoOn = false;
    bool emptyTake = false;
    std::vector<ThreadLetter> woke;
    std::optional<ThreadLetter> letIn;
    bool operator==(const Taken&) const = default;
  };

  explicit StepCondition(ConditionSettings settings = {},
                         std::chrono::milliseconds stepTimeout = kStepTimeout);
  ~StepCondition();
  StepCondition(const StepCondition&) = delete;
  StepCondition& operator=(const StepCondition&) = delete;

  Answer move(ConditionMove m);
  // Starts over and plays every move made but the last; false, changing
  // nothing, when none was made.
  bool undo();
  // Starts over: an empty buffer, the lock free, every thread at its top.
  void reset();
  // Starts over with settings.
  void setSettings(const ConditionSettings& settings);
  const ConditionSettings& settings() const { return settings_; }

  // Where everything stands, read from the threads, the lock and the
  // conditions; the lock shows how many queue for it, not in which order,
  // so lockLine is left empty and lockQueued() counts them.
  ConditionPlace place() const;
  int lockQueued() const;
  const std::vector<Taken>& taken() const { return taken_; }

 private:
  class Worker;

  void start();
  void stop();
  Worker& worker(ThreadLetter t) const;
  rt::ConditionVariable& condition(BufferWait what) const;
  // Waits, at most the time-out each, until no thread is on its way.
  void settle() const;
  // The answer to a step of t that the model says may be taken.
  Answer stepThread(ThreadLetter t);
  Answer wakeSpuriously();
  // Waits, at most the time-out, until threads queue for the lock: queued
  // in the order of the steps, they are let in in that order.
  bool awaitQueued(int threads) const;

  const std::chrono::milliseconds stepTimeout_;
  ConditionSettings settings_;
  ConditionModel expected_;  // what the moves made lead to
  // The lock, conditions and buffer outlive the threads that use them.
  std::unique_ptr<rt::CriticalSection> lock_;
  std::array<std::unique_ptr<rt::ConditionVariable>, 2> conditions_;  // by BufferWait
  std::atomic<int> count_{0};
  std::atomic<bool> emptyTake_{false};
  std::array<std::unique_ptr<Worker>, std::size(kThreeThreadLetters)> workers_;
  std::vector<Taken> taken_;
};

}  // namespace lumo
