#pragma once
// For tests that force an interleaving of GlobalQueue's steps: a thread that
// marks itself parks at one step until the test lets it go on.

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "shared_state/global_queue.h"

namespace queue_test {

inline constexpr auto kPatience = std::chrono::seconds(60);

// Parks a marked thread the nth time it reaches one step of GlobalQueue,
// until release(). Threads mark themselves with markThisThread().
class Pause {
 public:
  explicit Pause(rt::RecordQueue::Step step, int nth = 1) : step_(step), nth_(nth) {
    lumo::GlobalQueue.setStepHook([this](rt::RecordQueue::Step s) { onStep(s); });
  }
  ~Pause() { lumo::GlobalQueue.setStepHook({}); }  // after the threads have ended

  static void markThisThread() { marked_ = true; }

  bool waitParked() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kPatience, [&] { return parked_; });
  }
  void release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  void onStep(rt::RecordQueue::Step step) {
    if (!marked_ || step != step_) return;
    std::unique_lock lock(mutex_);
    if (++seen_ != nth_) return;
    parked_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return released_; });
  }

  static inline thread_local bool marked_ = false;
  const rt::RecordQueue::Step step_;
  const int nth_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int seen_ = 0;
  bool parked_ = false;
  bool released_ = false;
};

}  // namespace queue_test
