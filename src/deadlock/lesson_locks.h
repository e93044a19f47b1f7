#pragma once
// The deadlock lesson's two program locks, QueueLock and TallyLock, and the
// writers that wait for them saying so: each LockWaiter tells which lock it
// waits for while it waits, so that the watcher (deadlock_watch.h) can draw
// who waits for whom without touching the locking path of anybody else.

#include <atomic>
#include <cstdint>
#include <string>

#include "deadlock/wait_for_graph.h"
#include "runtime/sync/critical_section.h"

namespace lumo {

// TallyLock: the lesson's second lock, which its writers hold together with
// QueueLock around each pair. Nothing else takes it.
extern rt::CriticalSection TallyLock;

// The lesson's locks by number, as the wait-for graph names them.
enum class LessonLock : std::uint32_t { Queue = 1, Tally = 2 };
inline constexpr LessonLock kLessonLocks[] = {LessonLock::Queue, LessonLock::Tally};
rt::CriticalSection& lockOf(LessonLock lock);
std::string lockName(LessonLock lock);
// A lesson lock by the number the wait-for graph and the trace give it;
// empty for a number no lesson lock has.
std::string numberedLockName(std::uint32_t lock);

// A writer of the lesson, listed for the watcher while it exists. thread
// is what it names itself by to the locks (its capture number). One thread
// uses it.
class LockWaiter {
 public:
  explicit LockWaiter(std::uint32_t thread);
  ~LockWaiter();
  LockWaiter(const LockWaiter&) = delete;
  LockWaiter& operator=(const LockWaiter&) = delete;

  // Enters lock, telling the watcher while it waits; the entry says
  // gaveUp when giveUp gave the wait up (the lock is not held then).
  rt::CriticalSection::Entry enter(LessonLock lock, const rt::CriticalSection::GiveUp& giveUp);
  // The same for a try, whose giveUp gives up by itself in time: no wait
  // that could last for ever, so the watcher is not told.
  rt::CriticalSection::Entry tryEnter(LessonLock lock, const rt::CriticalSection::GiveUp& giveUp);
  // The hand-over the leave made (CriticalSection::leave).
  std::uint32_t leave(LessonLock lock);
  // The same for a writer giving its pair up: the lock goes to the oldest
  // waiting for it (CriticalSection::leaveToOldest).
  std::uint32_t leaveToOldest(LessonLock lock);

  std::uint32_t thread() const { return thread_; }
  // The lock it waits for now, 0 for none. Any thread.
  std::uint32_t waitingFor() const { return waitingFor_.load(std::memory_order_acquire); }
  // When its wait began to queue, on the capture's clock (within the lock's
  // give-up look); 0 until then. Read after waitingFor() says it waits, it
  // is that wait's.
  std::int64_t waitingSince() const { return waitingSince_.load(std::memory_order_relaxed); }

 private:
  // Asked by the lock while enter() waits: dates the wait at its first
  // ask, then asks the caller's giveUp.
  bool datedGiveUp();

  const std::uint32_t thread_;
  const rt::CriticalSection::GiveUp* callersGiveUp_ = nullptr;  // during enter()
  const rt::CriticalSection::GiveUp dated_ = [this] { return datedGiveUp(); };
  std::atomic<std::int64_t> waitingSince_{0};
  std::atomic<std::uint32_t> waitingFor_{0};
};

// Who waits for whom now: every listed writer's wait and each lesson lock's
// owner, read one after another (a moment's picture may mix two moments).
WaitForGraph currentWaits();

}  // namespace lumo
