#pragma once
// What the deadlock lesson's writers do on each tick: read/write-back pairs
// of random rows of GlobalQueue, each inside QueueLock and TallyLock taken
// in the writer's order and let go in reverse; or, with TryEnter, TallyLock
// taken and QueueLock only tried, given up with TallyLock for the tick when
// it cannot be had in time.

#include <chrono>

#include "deadlock/lesson_locks.h"

namespace lumo {

enum class LockOrder {
  QueueThenTally,     // "Orden 1-2"
  TallyThenQueue,     // "Orden 2-1"
  TallyThenTryQueue,  // "Con TryEnter"
};

struct OrderedPass {
  int pairs = 0;          // pairs done
  bool gaveUp = false;    // a wait was given up: the pass ended there
  bool deadline = false;  // with TryEnter: QueueLock could not be had in time
};

// Up to pairs pairs, as waiter. A wait ends, and the pass with it, once
// giveUp says so; the TryEnter writer's try for QueueLock also once
// tryUntil has passed. Every lock taken is let go before it returns. The
// calling thread's capture counts its entries into QueueLock and records
// their waits and hand-overs, as safePass's.
OrderedPass orderedPass(LockOrder order, int pairs, LockWaiter& waiter,
                        const rt::CriticalSection::GiveUp& giveUp,
                        std::chrono::steady_clock::time_point tryUntil);

}  // namespace lumo
