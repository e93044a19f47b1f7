#include "runtime/threads/halt.h"

#include <mutex>

#include "runtime/threads/event_loop.h"

namespace rt {
namespace {

// Where a halt on a started thread is sent: the program main thread's loop
// while main runs or waits for the started threads; null before and after.
struct HaltTarget {
  std::mutex mutex;
  EventLoop* mainLoop = nullptr;
  bool sent = false;
};

HaltTarget& haltTarget() {
  static HaltTarget target;
  return target;
}

}  // namespace

bool runUntilHalt(const std::function<void()>& work) {
  try {
    work();
    return true;
  } catch (const HaltRequest&) {
    return false;
  }
}

void setHaltTarget(EventLoop* mainLoop) {
  HaltTarget& target = haltTarget();
  std::lock_guard lock(target.mutex);
  target.mainLoop = mainLoop;
  target.sent = false;
}

void haltProgram() {
  HaltTarget& target = haltTarget();
  std::lock_guard lock(target.mutex);
  if (target.mainLoop == nullptr || target.sent) return;
  target.sent = true;
  // Thrown from between the main thread's events, as halt() itself would,
  // unless main has meanwhile gone on to the termination.
  target.mainLoop->send([] {
    HaltTarget& still = haltTarget();
    std::unique_lock inner(still.mutex);
    if (still.mainLoop == nullptr) return;
    inner.unlock();
    throw HaltRequest{};
  });
}

}  // namespace rt
