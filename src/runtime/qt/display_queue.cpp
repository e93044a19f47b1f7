#include "runtime/qt/display_queue.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace rt::qt {

DisplayQueue::DisplayQueue()
    : displayThread_(std::this_thread::get_id()),
      wakeFd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
      wakeNotifier_(wakeFd_, QSocketNotifier::Read) {
  QObject::connect(&wakeNotifier_, &QSocketNotifier::activated, [this] { drain(); });
}

DisplayQueue::~DisplayQueue() {
  wakeNotifier_.setEnabled(false);
  close(wakeFd_);
}

void DisplayQueue::post(DisplayTask& task) {
  bool needsWake = false;
  {
    std::lock_guard lock(mutex_);
    task.next_ = nullptr;
    if (tail_ != nullptr)
      tail_->next_ = &task;
    else
      head_ = &task;
    tail_ = &task;
    needsWake = !wakePending_;
    wakePending_ = true;
  }
  if (needsWake) wake();
}

void DisplayQueue::wake() {
  const std::uint64_t one = 1;
  // Cannot fail short of a counter overflow, which one pending wake-up at
  // a time rules out.
  [[maybe_unused]] const ssize_t written = write(wakeFd_, &one, sizeof one);
}

// Runs the tasks queued so far. Tasks queued meanwhile get a fresh wake-up,
// so a steady stream of work never keeps the display from painting. Each
// task is taken off the queue only when its turn comes, so a task that
// never returns (the display went: the program is ended from inside it)
// leaves the ones after it to be run by whoever drains next.
void DisplayQueue::drain() {
  std::uint64_t count = 0;
  [[maybe_unused]] const ssize_t consumed = read(wakeFd_, &count, sizeof count);
  DisplayTask* last = nullptr;
  {
    std::lock_guard lock(mutex_);
    last = tail_;
  }
  for (DisplayTask* task = last != nullptr ? takeFirst() : nullptr; task != nullptr;
       task = takeFirst()) {
    const bool wasLast = task == last;  // the task may be gone once it has run
    task->run();
    if (wasLast) break;
  }
  bool again = false;
  {
    std::lock_guard lock(mutex_);
    again = head_ != nullptr;
    wakePending_ = again;
  }
  if (again) wake();
}

DisplayTask* DisplayQueue::takeFirst() {
  std::lock_guard lock(mutex_);
  DisplayTask* const first = head_;
  if (first == nullptr) return nullptr;
  head_ = first->next_;
  if (head_ == nullptr) tail_ = nullptr;
  return first;
}

bool DisplayQueue::serveUntil(const std::function<bool()>& done,
                              std::chrono::steady_clock::time_point deadline) {
  using std::chrono::milliseconds;
  for (;;) {
    drain();
    if (done()) return true;
    const auto left = std::chrono::ceil<milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left <= milliseconds::zero()) return false;
    pollfd woken{wakeFd_, POLLIN, 0};
    ::poll(&woken, 1, static_cast<int>(std::min<milliseconds::rep>(left.count(), INT_MAX)));
  }
}

}  // namespace rt::qt
