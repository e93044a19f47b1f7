#include "deadlock/lesson_locks.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "runtime/basics/contract.h"
#include "runtime/capture/thread_capture.h"
#include "shared_state/queue_lock.h"

namespace lumo {

rt::CriticalSection TallyLock;

namespace {

// The writers listed now; changed as they come and go, read by the watcher.
std::mutex listMutex;
std::vector<const LockWaiter*> listed;

}  // namespace

rt::CriticalSection& lockOf(LessonLock lock) {
  return lock == LessonLock::Queue ? QueueLock : TallyLock;
}

std::string lockName(LessonLock lock) {
  return lock == LessonLock::Queue ? "QueueLock" : "TallyLock";
}

std::string numberedLockName(std::uint32_t lock) {
  for (const LessonLock known : kLessonLocks)
    if (static_cast<std::uint32_t>(known) == lock) return lockName(known);
  return {};
}

LockWaiter::LockWaiter(std::uint32_t thread) : thread_(thread) {
  std::lock_guard lock(listMutex);
  listed.push_back(this);
}

LockWaiter::~LockWaiter() {
  std::lock_guard lock(listMutex);
  std::erase(listed, this);
}

rt::CriticalSection::Entry LockWaiter::enter(LessonLock lock,
                                             const rt::CriticalSection::GiveUp& giveUp) {
  waitingSince_.store(0, std::memory_order_relaxed);
  waitingFor_.store(static_cast<std::uint32_t>(lock), std::memory_order_release);
  callersGiveUp_ = &giveUp;
  const rt::CriticalSection::Entry entry = lockOf(lock).enter(thread_, &dated_);
  callersGiveUp_ = nullptr;
  waitingFor_.store(0, std::memory_order_release);
  return entry;
}

// The lock asks whether to give up only once the thread waits in its line:
// the first ask dates the wait, so that a free lock costs no reading of the
// clock.
bool LockWaiter::datedGiveUp() {
  rt::expects(callersGiveUp_ != nullptr,
              "LockWaiter: the lock asks to give up only inside enter()");
  if (waitingSince_.load(std::memory_order_relaxed) == 0)
    waitingSince_.store(rt::capture::sinceEpoch(rt::capture::Clock::now()),
                        std::memory_order_relaxed);
  return (*callersGiveUp_)();
}

rt::CriticalSection::Entry LockWaiter::tryEnter(LessonLock lock,
                                                const rt::CriticalSection::GiveUp& giveUp) {
  return lockOf(lock).enter(thread_, &giveUp);
}

std::uint32_t LockWaiter::leave(LessonLock lock) {
  return lockOf(lock).leave();
}

std::uint32_t LockWaiter::leaveToOldest(LessonLock lock) {
  return lockOf(lock).leaveToOldest();
}

WaitForGraph currentWaits() {
  WaitForGraph graph;
  for (const LessonLock lock : kLessonLocks)
    if (const std::uint32_t owner = lockOf(lock).holder(); owner != 0)
      graph.owners.push_back({static_cast<std::uint32_t>(lock), owner});
  const auto ownerOf = [&](std::uint32_t lock) {
    const auto found = std::find_if(graph.owners.begin(), graph.owners.end(),
                                    [&](const LockOwner& o) { return o.lock == lock; });
    return found == graph.owners.end() ? 0 : found->owner;
  };
  std::lock_guard lock(listMutex);
  for (const LockWaiter* waiter : listed) {
    const std::uint32_t waited = waiter->waitingFor();
    // A writer that has just got in still says it waits, for a moment.
    if (waited != 0 && ownerOf(waited) != waiter->thread())
      graph.waits.push_back({waiter->thread(), waited, waiter->waitingSince()});
  }
  return graph;
}

}  // namespace lumo
