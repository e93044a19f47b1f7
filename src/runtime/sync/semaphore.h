#pragma once
// An unnamed counting semaphore with a maximum count. wait() blocks until
// the count is above 0 and takes one; while it blocks the thread keeps
// running calls sent to it, and the program's shutdown interrupts it.
// release() adds one, up to the maximum; beyond it changes nothing.
// Releases that add one are numbered, so a wait can tell which let it in.

#include <cstdint>
#include <deque>
#include <mutex>
#include <set>

namespace rt {

class EventLoop;

class Semaphore {
 public:
  Semaphore(int initial, int maximum) : count_(initial), maximum_(maximum) {}
  Semaphore(const Semaphore&) = delete;
  Semaphore& operator=(const Semaphore&) = delete;

  // True when it took one; false when the program shut down first. Then
  // *release, when given, is the number of the release it took.
  bool wait(std::uint64_t* release = nullptr);
  // The number of this release (from 1) when it added one, else 0.
  std::uint64_t release();
  int count() const;

 private:
  bool tryTake(std::uint64_t* release);

  mutable std::mutex mutex_;
  int count_;
  const int maximum_;
  std::set<EventLoop*> waiting_;
  std::uint64_t releases_ = 0;
  std::deque<std::uint64_t> counted_;  // the releases behind the count, oldest first
};

}  // namespace rt
