#include "step_race/stepped_writer.h"

#include "runtime/basics/contract.h"
#include "runtime/threads/thread_number.h"

namespace lumo {

namespace {

thread_local SteppedWriter* writerOnThisThread = nullptr;

}  // namespace

SteppedWriter::SteppedWriter(rt::RecordQueue& queue, rt::CriticalSection& lock,
                             std::function<int()> draw)
    : queue_(queue), lock_(lock), draw_(std::move(draw)), thread_([this] { run(); }) {}

SteppedWriter::~SteppedWriter() {
  {
    std::lock_guard lock(mutex_);
    quitting_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

SteppedWriter* SteppedWriter::onThisThread() {
  return writerOnThisThread;
}

void SteppedWriter::run() {
  writerOnThisThread = this;
  std::unique_lock lock(mutex_);
  threadNumber_ = rt::threadNumber();
  for (;;) {
    if (rewinding_) {
      rewound_ = true;
      changed_.notify_all();
      changed_.wait(lock, [&] { return !rewinding_ || quitting_; });
      rewound_ = false;
    }
    if (quitting_) return;
    const bool locked = locked_;
    lock.unlock();
    pair(locked);
    lock.lock();
  }
}

// The writers' own pair: the draw, the queue's read and write-back (which
// stop at the queue's step points) and, with the lock, the wait and release.
void SteppedWriter::pair(bool locked) {
  if (locked) {
    stopAt(StepLine::Wait);
    {
      std::lock_guard lock(mutex_);
      waitingForLock_ = true;
    }
    changed_.notify_all();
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
  const int n = chosen ? *chosen : draw_();
  std::lock_guard lock(mutex_);
  row_ = n;
  // The read that follows begins the thread's next pair.
  pair_ = rt::RecordQueue::lastCopierOnThisThread().pair + 1;
  return n;
}

void SteppedWriter::stopAt(StepLine line) {
  std::unique_lock lock(mutex_);
  if (rewinding_ || quitting_) return;
  stop_ = line;
  stopped_ = true;
  waitingForLock_ = false;
  ++stops_;
  changed_.notify_all();
  changed_.wait(lock, [&] { return go_ || rewinding_ || quitting_; });
  go_ = false;
  stopped_ = false;
}

void SteppedWriter::start(bool locked) {
  std::unique_lock lock(mutex_);
  rt::expects(rewinding_, "SteppedWriter::start: after construction or beginRewind()");
  changed_.wait(lock, [&] { return rewound_; });
  locked_ = locked;
  rewinding_ = false;
  chosen_.reset();
  row_ = 0;
  changed_.notify_all();
  changed_.wait(lock, [&] { return stopped_; });
}

void SteppedWriter::beginRewind() {
  {
    std::lock_guard lock(mutex_);
    rewinding_ = true;
  }
  changed_.notify_all();
}

void SteppedWriter::awaitRewound() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return rewound_; });
}

SteppedWriter::Outcome SteppedWriter::step(std::optional<int> chosen, bool expectLockWait,
                                           std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  rt::expects(stopped_ && !go_, "SteppedWriter::step: the writer stands at a stop");
  chosen_ = chosen;
  go_ = true;
  const std::uint64_t before = stops_;
  changed_.notify_all();
  const bool moved = changed_.wait_for(
      lock, timeout, [&] { return stops_ != before || (expectLockWait && waitingForLock_); });
  if (!moved) return Outcome::Late;
  return stops_ != before ? Outcome::Stopped : Outcome::WaitsForLock;
}

bool SteppedWriter::awaitStop(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return stopped_ && !go_; });
}

StepLine SteppedWriter::stop() const {
  std::lock_guard lock(mutex_);
  rt::expects(stopped_, "SteppedWriter::stop: the writer stands at a stop");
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
