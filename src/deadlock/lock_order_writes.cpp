#include "deadlock/lock_order_writes.h"

#include "shared_state/first_damage.h"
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
  OrderedPass pass;
  for (; pass.pairs < pairs; ++pass.pairs) {
    if (!waiter.enter(first, giveUp)) {
      pass.gaveUp = true;
      break;
    }
    if (!(trying ? waiter.tryEnter(second, giveUpSecond) : waiter.enter(second, giveUp))) {
      waiter.leave(first);
      // Whoever waits for the first lock may have it now: this writer will
      // not come back before its next tick.
      lockOf(first).wakeOldest();
      pass.deadline = late;
      pass.gaveUp = !late;
      break;
    }
    const int row = rewriteRandomRow();
    waiter.leave(second);
    waiter.leave(first);
    checkFirstDamage(row);
  }
  return pass;
}

}  // namespace lumo
