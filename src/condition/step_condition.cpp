/*
 * Steps consumers A and B and producer C one line at a time on a real CriticalSection and two real
 * ConditionVariables, through rt::SteppedThread. A ConditionModel is advanced beside them to
 * predict each step. move asks the model whether the thread can move at all, records a Taken from
 * the model's before and after, lets the thread go, then waits for any thread the model says was
 * woken or let in, so that place() reads a settled state. start builds a fresh lock, fresh
 * conditions and counters before the workers, and stop destroys the workers. reset, setSettings
 * and undo rebuild by stop and start, and undo replays the kept moves.
 */
#include "condition/step_condition.h"

#include <algorithm>
#include <mutex>
#include <thread>

#include "runtime/basics/contract.h"
#include "runtime/threads/stepped_thread.h"

namespace lumo {
using enum BufferProgramLine;

// One thread of the lesson: a stepped thread that runs its next line when
// told to and stands still between lines, and at the wait's points. Its
// line is under its mutex; whether it holds the lock is its thread's own
// business, let go when it ends.
class StepCondition::Worker {
 public:
  // Begins::Held: the thread runs no line until go. thread_ is declared last, so it is built after
  // line_ and mutex_ exist.
  Worker(StepCondition& owner, ThreadLetter me)
      : owner_(owner),
        me_(me),
        thread_([this](rt::SteppedThread&) { run(); }, rt::SteppedThread::Begins::Held) {}

  // Gives up a wait, lets go of the lock and ends the thread: thread_ goes
  // first of the members.
  ~Worker() = default;
  // The thread's body captures this, so a copy or a move would leave it pointing at the old
  // object.
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // Lets it run its next line; true once it stands at its next stop, or
  // waits (for the lock, or asleep) when expectWait, within timeout.
  bool go(bool expectWait, std::chrono::milliseconds timeout) {
    // Every outcome but Late counts as reaching the stop.
    return thread_.go(expectWait, timeout) != rt::SteppedThread::Outcome::Late;
  }
  bool awaitStill(std::chrono::milliseconds timeout, bool orWaiting) const {
    return thread_.awaitStill(timeout, orWaiting);
  }
  BufferProgramLine line() const {
    // The worker thread writes line_ and the window's thread reads it, hence the mutex.
    std::lock_guard lock(mutex_);
    return line_;
  }
  // In the lock's line or asleep: both stand still in a wait.
  bool waiting() const { return thread_.waitingInLock(); }
  std::uint32_t number() const { return static_cast<std::uint32_t>(me_); }

 private:
  void run() {
    while (thread_.stop()) runLine(line());
    // A thread ending while it holds the lock lets go of it, so the lock is not left held by a
    // thread that is gone.
    if (holds_) owner_.lock_->leave();
  }

  void runLine(BufferProgramLine line) {
    const ConditionSettings& settings = owner_.settings_;
    switch (line) {
      case TakeLock: take(); return;
      case Check: {
        // count_ changes only in moveItem, under the lock this thread holds now, so a relaxed load
        // sees the latest value. Example: a consumer that finds 0 goes to Sleep.
        setLine(mustWait(me_, owner_.count_.load(std::memory_order_relaxed)) ? Sleep : Move);
        return;
      }
      case Sleep: sleep(); return;
      case Move: moveItem(); return;
      case Notify: {
        rt::ConditionVariable& condition = owner_.condition(notifies(me_, settings));
        if (settings.notifyAll)
          condition.notifyAll(number());
        else
          condition.notifyOne(number());
        setLine(ReleaseLock);
        return;
      }
      case ReleaseLock:
        // Cleared before leave, so the end of run never lets go of a lock a second time.
        holds_ = false;
        owner_.lock_->leave();
        setLine(TakeLock);
        return;
      case Woken:
      // These lines are stepped only inside sleep()'s points. Reaching them here breaks the
      // contract.
      case Retake: break;
    }
    rt::expects(false, "StepCondition: the wait's steps are taken inside the wait");
  }

  void take() {
    bool in = false;
    {
      // LockWait marks the thread as waiting while enter blocks, so go(expectWait) and
      // awaitStill(orWaiting) treat it as standing. giveUp lets the destructor break the wait.
      const rt::SteppedThread::LockWait waiting(thread_);
      in = !owner_.lock_->enter(number(), &thread_.giveUp()).gaveUp;
    }
    // Gave up: the thread is ending, and line_ stays at TakeLock.
    if (!in) return;
    holds_ = true;
    setLine(Check);
  }

  // The wait in its three steps: asleep, it stands in a wait until woken;
  // woken, it stands still at "despertado" and then at "toma el cerrojo",
  // and waits in the lock's line if it is held.
  void sleep() {
    // Optional because the points come in order: asleep marks the wait, and woken ends it before
    // its two stops.
    std::optional<rt::SteppedThread::LockWait> waiting;
    bool stepping = true;
    const rt::ConditionVariable::Points points{.asleep =
                                                   [&] {
                                                     setLine(Woken);
                                                     waiting.emplace(thread_);
                                                   },
                                               .woken =
                                                   [&] {
                                                     waiting.reset();
                                                     // Two stops, at Woken and then at Retake. If either
                                                     // returns false the thread is ending, and the rest
                                                     // is skipped.
                                                     stepping = thread_.stop();
                                                     if (stepping) setLine(Retake);
                                                     stepping = stepping && thread_.stop();
                                                     if (stepping) waiting.emplace(thread_);
                                                   }};
    // The wait lets go of the lock. If it gives up, holds_ stays false and run does not leave
    // again.
    holds_ = false;
    const rt::ConditionVariable::Woken woken =
        owner_.condition(sleepsOn(me_, owner_.settings_))
            .wait(*owner_.lock_, number(), &thread_.giveUp(), &points);
    waiting.reset();
    if (woken.gaveUp) return;
    holds_ = true;
    // stepping is false when the thread was told to end during the points, and its line is then
    // left as it stands.
    if (stepping) setLine(lineAfterWait(me_, owner_.settings_));
  }

  void moveItem() {
    std::atomic<int>& count = owner_.count_;
    if (isProducer(me_)) {
      // The model lets a producer reach Move only with room. A consumer on an empty buffer sets
      // emptyTake_ instead of driving count_ below zero.
      rt::expects(count.load() < kSteppedSlots, "StepCondition: the producer puts into room");
      count.fetch_add(1);
    } else if (count.load() == 0) {
      owner_.emptyTake_.store(true);
    } else {
      count.fetch_sub(1);
    }
    setLine(Notify);
  }

  void setLine(BufferProgramLine line) {
    std::lock_guard lock(mutex_);
    line_ = line;
  }

  StepCondition& owner_;
  const ThreadLetter me_;
  bool holds_ = false;  // its thread's only

  mutable std::mutex mutex_;
  BufferProgramLine line_ = TakeLock;  // under mutex_

  rt::SteppedThread thread_;  // last: starts when everything above is ready
};

StepCondition::StepCondition(ConditionSettings settings, std::chrono::milliseconds stepTimeout)
    : stepTimeout_(stepTimeout), settings_(settings), expected_(settings) {
  start();
}

StepCondition::~StepCondition() {
  stop();
}

// The lock and conditions are made before the workers, which use them. Fresh ones carry no holder
// or sleeper over from before.
void StepCondition::start() {
  lock_ = std::make_unique<rt::CriticalSection>();
  for (auto& condition : conditions_) condition = std::make_unique<rt::ConditionVariable>();
  count_ = 0;
  emptyTake_ = false;
  expected_ = ConditionModel(settings_);
  for (const ThreadLetter t : kThreeThreadLetters)
    workers_[slotOf(t)] = std::make_unique<Worker>(*this, t);
}

void StepCondition::stop() {
  // Destroying a worker gives up its wait and ends its thread. The lock and conditions stay until
  // the next start.
  for (auto& worker : workers_) worker.reset();
}

StepCondition::Worker& StepCondition::worker(ThreadLetter t) const {
  return *workers_[slotOf(t)];
}

rt::ConditionVariable& StepCondition::condition(BufferWait what) const {
  return *conditions_[sleepersSlot(what)];
}

void StepCondition::settle() const {
  // orWaiting true: a thread asleep or queued for the lock counts as still.
  for (const ThreadLetter t : kThreeThreadLetters) worker(t).awaitStill(stepTimeout_, true);
}

StepCondition::Answer StepCondition::move(ConditionMove m) {
  settle();
  if (m == ConditionMove::WakeSpuriously) return wakeSpuriously();
  const ThreadLetter t = stepperOf(m);
  // In these two cases nothing runs and nothing is recorded.
  if (expected_.thread(t).asleep) return Answer::Asleep;
  if (expected_.thread(t).waitsForLock) return Answer::InLockLine;
  return stepThread(t);
}

StepCondition::Answer StepCondition::stepThread(ThreadLetter t) {
  // The copy is kept to compare before and after. cannotGoOn means the step left the thread at
  // Sleep, that is, Check sent it there.
  const ConditionModel before = expected_;
  expected_.step(t);
  const ConditionThreadState now = expected_.thread(t);
  Taken taken{.move = stepOf(t),
              .thread = t,
              .line = before.thread(t).line,
              .waited = now.waitsForLock,
              .cannotGoOn = now.line == Sleep,
              .emptyTake = expected_.place.emptyTake && !before.place.emptyTake};
  // woke lists the other threads the step took out of sleep. letIn is the one that left the lock's
  // line.
  for (const ThreadLetter other : kThreeThreadLetters) {
    if (other == t) continue;
    if (before.thread(other).asleep && !expected_.thread(other).asleep) taken.woke.push_back(other);
    if (before.thread(other).waitsForLock && !expected_.thread(other).waitsForLock)
      taken.letIn = other;
  }
  // Recorded before the thread runs, so undo replays even a step that came back Late.
  taken_.push_back(taken);
  if (!worker(t).go(now.waitsForLock || now.asleep, stepTimeout_)) return Answer::Late;
  // The real lock must show as many queued threads as the model's line before returning, so that
  // later takes queue behind them in step order.
  if (now.waitsForLock && !awaitQueued(static_cast<int>(expected_.place.lockLine.size())))
    return Answer::Late;
  // Waits for woken or let-in threads to reach their next stop, so that place() does not catch
  // them in motion.
  for (const ThreadLetter woken : taken.woke) worker(woken).awaitStill(stepTimeout_, false);
  if (taken.letIn) worker(*taken.letIn).awaitStill(stepTimeout_, false);
  if (now.waitsForLock) return Answer::WaitsForLock;
  return now.asleep ? Answer::Sleeps : Answer::Moved;
}

bool StepCondition::awaitQueued(int threads) const {
  const auto deadline = std::chrono::steady_clock::now() + stepTimeout_;
  // Busy-waits with yield. The deadline covers the whole wait, not each pass.
  while (lock_->queued() < threads) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

StepCondition::Answer StepCondition::wakeSpuriously() {
  // The model picks whom to wake. With nobody asleep, nothing is recorded or changed.
  const std::optional<ThreadLetter> wakee = expected_.spuriousWakee();
  if (!wakee) return Answer::NobodyAsleep;
  taken_.push_back(
      {.move = ConditionMove::WakeSpuriously, .thread = *wakee, .line = Woken, .woke = {*wakee}});
  // The model is advanced before the real wake, matching stepThread's order.
  expected_.wakeSpuriously();
  const bool woken =
      condition(sleepsOn(*wakee, settings_)).wakeWithoutNotify(worker(*wakee).number());
  if (!woken || !worker(*wakee).awaitStill(stepTimeout_, false)) return Answer::Late;
  return Answer::Moved;
}

bool StepCondition::undo() {
  if (taken_.empty()) return false;
  // Copied because reset clears taken_. The replayed moves' answers are ignored.
  std::vector<Taken> again = taken_;
  again.pop_back();
  reset();
  for (const Taken& taken : again) move(taken.move);
  return true;
}

void StepCondition::reset() {
  stop();
  start();
  taken_.clear();
}

void StepCondition::setSettings(const ConditionSettings& settings) {
  settings_ = settings;
  // Any settings change rebuilds everything, as the threads' lines depend on it.
  reset();
}

ConditionPlace StepCondition::place() const {
  ConditionPlace place;
  // Sleepers come from the real conditions. A worker's number is its letter's value, hence the
  // cast back.
  for (const BufferWait what : {BufferWait::Items, BufferWait::Room})
    for (const std::uint32_t sleeper : condition(what).sleepers())
      place.sleepers[sleepersSlot(what)].push_back(static_cast<ThreadLetter>(sleeper));
  for (const ThreadLetter t : kThreeThreadLetters) {
    const bool asleep =
        std::ranges::count(place.sleepers[sleepersSlot(sleepsOn(t, settings_))], t) == 1;
    place.threads[slotOf(t)] = {
        .line = worker(t).line(), .asleep = asleep, .waitsForLock = worker(t).waiting() && !asleep};
  }
  place.count = count_.load();
  // Holder 0 means the lock is free, and holder is then left unset.
  if (const std::uint32_t holder = lock_->holder(); holder != 0)
    place.holder = static_cast<ThreadLetter>(holder);
  place.emptyTake = emptyTake_.load();
  return place;
}

int StepCondition::lockQueued() const {
  return lock_->queued();
}

}  // namespace lumo
