/*
 * Keeps a count no higher than maximum_, and in counted_ the number of each release still counted,
 * oldest first. wait() registers the calling event loop, so that release() wakes it to run
 * tryTake() again.
 */
#include "runtime/sync/semaphore.h"

#include "runtime/threads/event_loop.h"

namespace rt {

bool Semaphore::tryTake(std::uint64_t* release) {
  std::lock_guard lock(mutex_);
  if (count_ == 0) return false;
  --count_;
  // A count the semaphore was created with came from no release.
  const std::uint64_t taken =
      counted_.size() > static_cast<std::size_t>(count_) ? counted_.front() : 0;
  if (taken != 0) counted_.pop_front();
  if (release != nullptr) *release = taken;
  return true;
}

bool Semaphore::wait(std::uint64_t* release) {
  EventLoop& loop = EventLoop::current();
  {
    std::lock_guard lock(mutex_);
    waiting_.insert(&loop);
  }
  const bool taken = loop.waitUntil([this, release] { return tryTake(release); }, true);
  std::lock_guard lock(mutex_);
  waiting_.erase(&loop);
  return taken;
}

std::uint64_t Semaphore::release() {
  std::lock_guard lock(mutex_);
  std::uint64_t number = 0;
  if (count_ < maximum_) {
    ++count_;
    number = ++releases_;
    counted_.push_back(number);
  }
  // Waiters are woken even at the maximum, and those that lose the count go on waiting.
  for (EventLoop* loop : waiting_) loop->wake();
  return number;
}

int Semaphore::count() const {
  std::lock_guard lock(mutex_);
  return count_;
}

}  // namespace rt
