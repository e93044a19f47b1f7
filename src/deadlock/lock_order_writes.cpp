#include "deadlock/lock_order_writes.h"

#include "runtime/capture/thread_capture.h"
#include "shared_state/first_damage.h"
#include "shared_state/queue_turn.h"
#include "shared_state/queue_writes.h"

namespace lumo {

OrderedPass orderedPass(LockOrder order, int pairs, LockWaiter& waiter,
                        const rt::CriticalSection::GiveUp& giveUp,
                        std::chrono::steady_clock::time_point tryUntil) {
  const LessonLock first =
      order == LockOrder::QueueThenTally ? LessonLock::Queue : LessonLock::Tally;
  const LessonLock second = first == LessonLock::Queue ? LessonLock::Tally : LessonLock::Queue;
  const bool trying = order == LockOrder::TallyThenTryQueue;
  bool late = false;
  const rt::CriticalSection::GiveUp giveUpSecond = [&] {
    late = std::chrono::steady_clock::now() >= tryUntil;
    return late || giveUp();
  };
  rt::capture::ThreadCapture& capture = rt::capture::thisThread();
  std::uint64_t queueEntries = 0;
  OrderedPass pass;
  for (; pass.pairs < pairs; ++pass.pairs) {
    // QueueLock's turn in this pair: how it was entered, and what its leave
    // handed over, recorded as the queue's locked writers record theirs.
    rt::CriticalSection::Entry queueEntry;
    std::uint32_t queueHandOver = 0;
    const auto entered = [&](LessonLock lock, const rt::CriticalSection::Entry& entry) {
      if (entry.gaveUp) return false;
      if (lock == LessonLock::Queue) {
        queueEntry = entry;
        ++queueEntries;
      }
      return true;
    };
    // Leaving the pair done, or handing the first lock to whoever waits for
    // it when the pair is given up: this writer will not finish it before
    // its next tick, and must not take the lock back before that one runs.
    const auto leave = [&](LessonLock lock, bool givingUp = false) {
      const std::uint32_t handOver = givingUp ? waiter.leaveToOldest(lock) : waiter.leave(lock);
      if (lock == LessonLock::Queue) queueHandOver = handOver;
    };
    if (!entered(first, waiter.enter(first, giveUp))) {
      pass.gaveUp = true;
      break;
    }
    if (!entered(second,
                 trying ? waiter.tryEnter(second, giveUpSecond) : waiter.enter(second, giveUp))) {
      leave(first, true);
      recordQueueTurn(capture, queueEntry, queueHandOver);
      pass.deadline = late;
      pass.gaveUp = !late;
      break;
    }
    const int row = rewriteRandomRow();
    leave(second);
    leave(first);
    recordQueueTurn(capture, queueEntry, queueHandOver);
    checkFirstDamage(row);
  }
  capture.lockEntries(queueEntries);
  return pass;
}

}  // namespace lumo
