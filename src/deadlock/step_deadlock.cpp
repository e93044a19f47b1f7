#include "deadlock/step_deadlock.h"

#include <cstdint>
#include <mutex>
#include <span>

#include "runtime/basics/contract.h"
#include "runtime/threads/stepped_thread.h"

namespace lumo {
using enum LessonLine;

// One writer: a stepped thread that runs its next line when told to and
// stands still between lines. Its line and counts are under its mutex; the
// locks it holds are its thread's own business, let go when it ends.
class StepDeadlock::Writer {
 public:
  Writer(StepDeadlock& owner, ThreadLetter me, std::span<const LessonLine> program)
      : owner_(owner),
        me_(me),
        program_(program),
        thread_([this](rt::SteppedThread&) { run(); }, rt::SteppedThread::Begins::Held) {}

  // Gives up a wait, lets go of what it holds and ends the thread: thread_
  // goes first of the members.
  ~Writer() = default;
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // Lets the writer run its next line; true once it ended the line, or
  // began to wait in its take when expectWait says the lock is held,
  // within timeout.
  bool go(bool expectWait, std::chrono::milliseconds timeout) {
    return thread_.go(expectWait, timeout) != rt::SteppedThread::Outcome::Late;
  }

  // True once the writer stands still (or waits, when orWaiting), within
  // timeout.
  bool awaitStill(std::chrono::milliseconds timeout, bool orWaiting) const {
    return thread_.awaitStill(timeout, orWaiting);
  }

  LessonLine next() const {
    std::lock_guard lock(mutex_);
    return program_[line_];
  }
  bool waiting() const { return thread_.waitingInLock(); }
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
    while (thread_.stop()) runLine(next());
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
    bool in = false;
    {
      const rt::SteppedThread::LockWait waiting(thread_);
      in = !owner_.lockOf(taken).enter(number(), &thread_.giveUp()).gaveUp;
    }
    if (!in) return;
    held_[slotOf(taken)] = true;
    advance();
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
  const ThreadLetter me_;
  const std::span<const LessonLine> program_;
  std::array<bool, std::size(kLessonLocks)> held_{};  // its thread's only

  mutable std::mutex mutex_;
  // Both below under mutex_.
  std::size_t line_ = 0;
  int pairs_ = 0;
  int giveUps_ = 0;

  rt::SteppedThread thread_;  // last: starts when everything above is ready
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
  for (const ThreadLetter w : kThreadLetters)
    writers_[slotOf(w)] = std::make_unique<Writer>(*this, w, lockProgram(orderOf(scenario_, w)));
}

void StepDeadlock::stop() {
  for (auto& writer : writers_) writer.reset();
}

StepDeadlock::Writer& StepDeadlock::writer(ThreadLetter w) const {
  return *writers_[slotOf(w)];
}

rt::CriticalSection& StepDeadlock::lockOf(LessonLock lock) const {
  return *locks_[slotOf(lock)];
}

void StepDeadlock::settle() const {
  for (const ThreadLetter w : kThreadLetters) writer(w).awaitStill(stepTimeout_, true);
}

StepDeadlock::Answer StepDeadlock::step(ThreadLetter w) {
  settle();
  Writer& stepped = writer(w);
  if (stepped.waiting()) return Answer::CannotMove;
  const LessonLine line = stepped.next();
  const std::optional<LessonLock> taken = lockTakenAt(line);
  const bool expectWait = taken && holder(*taken) == otherThread(w);
  // The other writer, waiting for what this line lets go of, gets it now.
  const std::optional<LessonLock> waited = lockTakenAt(writer(otherThread(w)).next());
  const bool tryFails = line == TryQueue && holder(LessonLock::Queue) == otherThread(w);
  const bool letsIn = writer(otherThread(w)).waiting() && waited &&
                      ((line == ReleaseQueue && *waited == LessonLock::Queue) ||
                       (line == ReleaseTally && *waited == LessonLock::Tally) ||
                       (tryFails && *waited == LessonLock::Tally));
  taken_.push_back(
      {.writer = w, .line = line, .waited = expectWait, .gaveUp = tryFails, .letIn = letsIn});
  if (!stepped.go(expectWait, stepTimeout_)) return Answer::Late;
  if (letsIn) writer(otherThread(w)).awaitStill(stepTimeout_, false);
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

LessonLine StepDeadlock::next(ThreadLetter w) const {
  return writer(w).next();
}

bool StepDeadlock::waiting(ThreadLetter w) const {
  return writer(w).waiting();
}

std::optional<ThreadLetter> StepDeadlock::holder(LessonLock lock) const {
  const std::uint32_t holder = lockOf(lock).holder();
  if (holder == 0) return std::nullopt;
  return static_cast<ThreadLetter>(holder);
}

int StepDeadlock::pairs(ThreadLetter w) const {
  return writer(w).pairs();
}

int StepDeadlock::giveUps() const {
  return writer(ThreadLetter::B).giveUps();
}

WaitForGraph StepDeadlock::waits() const {
  return waitsOf(*this);
}

}  // namespace lumo
