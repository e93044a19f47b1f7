/*
 * Runs one writer of the race on a stepped thread that parks between runs and stops before each
 * line until step() lets it on. start() stores whether to use the lock and unparks; run() then
 * runs one pair per unpark. pair() stops at Wait, Draw and Release itself, while the queue's read
 * and write-back reach stopAt() through onThisThread(). The controller and the writer's thread
 * share locked_, chosen_, stop_, row_, pair_ and threadNumber_ under mutex_.
 */
#include "step_race/stepped_writer.h"

#include "runtime/basics/contract.h"
#include "runtime/threads/thread_number.h"

namespace lumo {

namespace {

// Set in run(), it lets queue code on the writer's thread find its writer without being handed it.
thread_local SteppedWriter* writerOnThisThread = nullptr;

}  // namespace

SteppedWriter::SteppedWriter(rt::RecordQueue& queue, rt::CriticalSection& lock,
                             std::function<int()> draw)
    : queue_(queue),
      lock_(lock),
      draw_(std::move(draw)),
      thread_([this](rt::SteppedThread& thread) { run(thread); },
              rt::SteppedThread::Begins::Parked) {}

// The thread ends, running through its stops, when thread_ goes, first of
// the members.
SteppedWriter::~SteppedWriter() = default;

SteppedWriter* SteppedWriter::onThisThread() {
  return writerOnThisThread;
}

void SteppedWriter::run(rt::SteppedThread& thread) {
  writerOnThisThread = this;
  {
    std::lock_guard lock(mutex_);
    threadNumber_ = rt::threadNumber();
  }
  // Each time park() returns true a new pair begins, with the locked flag read at that moment;
  // false ends the thread.
  while (thread.park()) {
    bool locked = false;
    {
      std::lock_guard lock(mutex_);
      locked = locked_;
    }
    pair(locked);
  }
}

// The writers' own pair: the draw, the queue's read and write-back (which
// stop at the queue's step points) and, with the lock, the wait and release.
void SteppedWriter::pair(bool locked) {
  if (locked) {
    stopAt(StepLine::Wait);
    const rt::SteppedThread::LockWait waiting(thread_);
    lock_.enter();
  }
  stopAt(StepLine::Draw);
  const int n = drawRow();
  queue_.read(n);
  queue_.writeBack();
  if (locked) {
    stopAt(StepLine::Release);
    lock_.leave();
  }
}

int SteppedWriter::drawRow() {
  std::optional<int> chosen;
  {
    std::lock_guard lock(mutex_);
    chosen = chosen_;
  }
  // A row picked by the controller wins over draw_; chosen_ is copied under mutex_ and draw_ is
  // called outside it.
  const int n = chosen ? *chosen : draw_();
  std::lock_guard lock(mutex_);
  row_ = n;
  // The read that follows begins the thread's next pair.
  pair_ = rt::RecordQueue::lastCopierOnThisThread().pair + 1;
  return n;
}

void SteppedWriter::stopAt(StepLine line) {
  {
    std::lock_guard lock(mutex_);
    // stop_ is set before thread_.stop(), so a controller that sees the thread still reads this
    // line from stop().
    stop_ = line;
  }
  thread_.stop();
}

void SteppedWriter::start(bool locked) {
  {
    std::lock_guard lock(mutex_);
    locked_ = locked;
    // Clearing chosen_ and row_ makes row() read 0 until the first draw of the new run.
    chosen_.reset();
    row_ = 0;
  }
  thread_.unpark();
}

void SteppedWriter::beginRewind() {
  thread_.runToPark();
}

void SteppedWriter::awaitRewound() {
  thread_.awaitParked();
}

SteppedWriter::Outcome SteppedWriter::step(std::optional<int> chosen, bool expectLockWait,
                                           std::chrono::milliseconds timeout) {
  {
    std::lock_guard lock(mutex_);
    // chosen_ is read only when the writer reaches a draw, and it stays until the next step() or
    // start().
    chosen_ = chosen;
  }
  return thread_.go(expectLockWait, timeout);
}

bool SteppedWriter::awaitStop(std::chrono::milliseconds timeout) {
  return thread_.awaitStill(timeout);
}

StepLine SteppedWriter::stop() const {
  // stop() may be called only while the thread stands still at a stop.
  rt::expects(thread_.still(), "SteppedWriter::stop: the writer stands at a stop");
  std::lock_guard lock(mutex_);
  return stop_;
}

std::uint32_t SteppedWriter::threadNumber() const {
  std::lock_guard lock(mutex_);
  return threadNumber_;
}

int SteppedWriter::row() const {
  std::lock_guard lock(mutex_);
  return row_;
}

std::uint32_t SteppedWriter::pair() const {
  std::lock_guard lock(mutex_);
  return pair_;
}

}  // namespace lumo
