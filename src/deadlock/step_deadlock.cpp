#include "deadlock/step_deadlock.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <thread>

#include "runtime/basics/contract.h"

namespace lumo {
using enum LessonLine;

// One writer: a thread that runs its next line when told to and stands
// still between lines. Its state is under its mutex; the locks it holds are
// its thread's own business, let go when it quits.
class StepDeadlock::Writer {
 public:
  Writer(StepDeadlock& owner, LockWriter me, std::span<const LessonLine> program)
      : owner_(owner), me_(me), program_(program), thread_([this] { run(); }) {}

  // Gives up a wait, lets go of what it holds and ends the thread.
  ~Writer() {
    {
      std::lock_guard lock(mutex_);
      quitting_.store(true, std::memory_order_relaxed);
    }
    changed_.notify_all();
    thread_.join();
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // Lets the writer run its next line; true once it ended the line, or
  // began to wait in its take when expectWait says the lock is held,
  // within timeout.
  bool go(bool expectWait, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    rt::expects(!moving_, "StepDeadlock: a writer takes a step only when it stands still");
    go_ = moving_ = true;
    const std::uint64_t before = stops_;
    changed_.notify_all();
    return changed_.wait_for(lock, timeout,
                             [&] { return stops_ != before || (expectWait && waiting_); });
  }

  // True once the writer stands still (or waits, when orWaiting), within
  // timeout.
  bool awaitStill(std::chrono::milliseconds timeout, bool orWaiting) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return !moving_ || (orWaiting && waiting_); });
  }

  LessonLine next() const {
    std::lock_guard lock(mutex_);
    return program_[line_];
  }
  bool waiting() const {
    std::lock_guard lock(mutex_);
    return waiting_;
  }
  int pairs() const {
    std::lock_guard lock(mutex_);
    return pairs_;
  }
  int giveUps() const {
    std::lock_guard lock(mutex_);
    return giveUps_;
  }

 private:
  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] { return go_ || quitting_.load(std::memory_order_relaxed); });
      if (quitting_.load(std::memory_order_relaxed)) break;
      go_ = false;
      const LessonLine line = program_[line_];
      lock.unlock();
      runLine(line);
      lock.lock();
      moving_ = false;
      ++stops_;
      changed_.notify_all();
    }
    lock.unlock();
    for (const LessonLock held : kLessonLocks)
      if (held_[slotOf(held)]) owner_.lockOf(held).leave();
  }

  void runLine(LessonLine line) {
    switch (line) {
      case TakeQueue:
      case TakeTally: take(*lockTakenAt(line)); return;
      case TryQueue: tryQueue(); return;
      case DoPair: {
        std::lock_guard lock(mutex_);
        ++pairs_;
        break;
      }
      case ReleaseQueue: release(LessonLock::Queue); break;
      case ReleaseTally: release(LessonLock::Tally); break;
    }
    advance();
  }

  void take(LessonLock taken) {
    {
      std::lock_guard lock(mutex_);
      waiting_ = true;
    }
    changed_.notify_all();
    const bool in = !owner_.lockOf(taken).enter(number(), &giveUp_).gaveUp;
    std::lock_guard lock(mutex_);
    waiting_ = false;
    if (!in) return;
    held_[slotOf(taken)] = true;
    line_ = (line_ + 1) % program_.size();
  }

  // A try never waits: held by the other, it is given up at the first look,
  // and TallyLock with it, and the writer starts its lines over.
  void tryQueue() {
    static const rt::CriticalSection::GiveUp atOnce = [] { return true; };
    if (!owner_.lockOf(LessonLock::Queue).enter(number(), &atOnce).gaveUp) {
      held_[slotOf(LessonLock::Queue)] = true;
      advance();
      return;
    }
    release(LessonLock::Tally);
    std::lock_guard lock(mutex_);
    ++giveUps_;
    line_ = 0;
  }

  void release(LessonLock lock) {
    rt::expects(held_[slotOf(lock)], "StepDeadlock: a writer lets go only of a lock it holds");
    held_[slotOf(lock)] = false;
    owner_.lockOf(lock).leave();
  }

  void advance() {
    std::lock_guard lock(mutex_);
    line_ = (line_ + 1) % program_.size();
  }

  std::uint32_t number() const { return static_cast<std::uint32_t>(me_); }

  StepDeadlock& owner_;
  const LockWriter me_;
  const std::span<const LessonLine> program_;
  std::array<bool, std::size(kLessonLocks)> held_{};  // its thread's only

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  // All below under mutex_; quitting_ is also read by a wait, as its give-up.
  std::size_t line_ = 0;
  bool go_ = false;
  bool moving_ = false;  // told to go, and not yet still again
  bool waiting_ = false;
  std::uint64_t stops_ = 0;
  int pairs_ = 0;
  int giveUps_ = 0;
  std::atomic<bool> quitting_{false};
  const rt::CriticalSection::GiveUp giveUp_ = [this] {
    return quitting_.load(std::memory_order_relaxed);
  };

  std::thread thread_;  // last: starts when everything above is ready
};

StepDeadlock::StepDeadlock(LockScenario scenario, std::chrono::milliseconds stepTimeout)
    : stepTimeout_(stepTimeout), scenario_(scenario) {
  start();
}

StepDeadlock::~StepDeadlock() {
  stop();
}

void StepDeadlock::start() {
  for (auto& lock : locks_) lock = std::make_unique<rt::CriticalSection>();
  for (const LockWriter w : kLockWriters)
    writers_[slotOf(w)] = std::make_unique<Writer>(*this, w, lockProgram(orderOf(scenario_, w)));
}

void StepDeadlock::stop() {
  for (auto& writer : writers_) writer.reset();
}

StepDeadlock::Writer& StepDeadlock::writer(LockWriter w) const {
  return *writers_[slotOf(w)];
}

rt::CriticalSection& StepDeadlock::lockOf(LessonLock lock) const {
  return *locks_[slotOf(lock)];
}

void StepDeadlock::settle() const {
  for (const LockWriter w : kLockWriters) writer(w).awaitStill(stepTimeout_, true);
}

StepDeadlock::Answer StepDeadlock::step(LockWriter w) {
  settle();
  Writer& stepped = writer(w);
  if (stepped.waiting()) return Answer::CannotMove;
  const LessonLine line = stepped.next();
  const std::optional<LessonLock> taken = lockTakenAt(line);
  const bool expectWait = taken && holder(*taken) == otherWriter(w);
  // The other writer, waiting for what this line lets go of, gets it now.
  const std::optional<LessonLock> waited = lockTakenAt(writer(otherWriter(w)).next());
  const bool tryFails = line == TryQueue && holder(LessonLock::Queue) == otherWriter(w);
  const bool letsIn = writer(otherWriter(w)).waiting() && waited &&
                      ((line == ReleaseQueue && *waited == LessonLock::Queue) ||
                       (line == ReleaseTally && *waited == LessonLock::Tally) ||
                       (tryFails && *waited == LessonLock::Tally));
  taken_.push_back(
      {.writer = w, .line = line, .waited = expectWait, .gaveUp = tryFails, .letIn = letsIn});
  if (!stepped.go(expectWait, stepTimeout_)) return Answer::Late;
  if (letsIn) writer(otherWriter(w)).awaitStill(stepTimeout_, false);
  return expectWait ? Answer::Waits : Answer::Moved;
}

bool StepDeadlock::undo() {
  if (taken_.empty()) return false;
  std::vector<Taken> again = taken_;
  again.pop_back();
  reset();
  for (const Taken& taken : again) step(taken.writer);
  return true;
}

void StepDeadlock::reset() {
  stop();
  start();
  taken_.clear();
}

void StepDeadlock::setScenario(LockScenario scenario) {
  scenario_ = scenario;
  reset();
}

LessonLine StepDeadlock::next(LockWriter w) const {
  return writer(w).next();
}

bool StepDeadlock::waiting(LockWriter w) const {
  return writer(w).waiting();
}

std::optional<LockWriter> StepDeadlock::holder(LessonLock lock) const {
  const std::uint32_t holder = lockOf(lock).holder();
  if (holder == 0) return std::nullopt;
  return static_cast<LockWriter>(holder);
}

int StepDeadlock::pairs(LockWriter w) const {
  return writer(w).pairs();
}

int StepDeadlock::giveUps() const {
  return writer(LockWriter::B).giveUps();
}

WaitForGraph StepDeadlock::waits() const {
  return waitsOf(*this);
}

}  // namespace lumo
