#include "shared_state/queue_writes.h"

#include <mutex>

#include "runtime/capture/thread_capture.h"
#include "runtime/queue/random.h"
#include "runtime/threads/event_loop.h"
#include "shared_state/first_damage.h"
#include "shared_state/global_queue.h"
#include "shared_state/queue_lock.h"
#include "shared_state/queue_turn.h"
#include "shared_state/row_state.h"
#include "shared_state/row_writes.h"
#include "shared_state/writer_pause.h"

namespace lumo {

namespace {

// Refills are rare, and readers want the count and the time together.
std::mutex refillMutex;
RefillRecord refillRecord;

// The pair itself, inlined into the passes below: a call per pair is a
// store more (its return address), on a pair bound by its stores.
inline int rewriteRow() {
  GlobalQueue.read(rt::random(1, kQueueRows));
  // A pause catches the buffer as this pair left it; given up, the pair
  // still ends, and the pass then stops at its next pair.
  pausePoint();
  const int row = GlobalQueue.writeBack();
  countRowWrite(row);
  return row;
}

}  // namespace

int rewriteRandomRow() {
  return rewriteRow();
}

void refillGlobalQueue() {
  GlobalQueue.clear();
  for (int i = 1; i <= kQueueRows; ++i) {
    GlobalQueue.setBuffer(0, rowRecord(i));
    GlobalQueue.append();
  }
  forgetFirstDamages();
  std::lock_guard lock(refillMutex);
  ++refillRecord.refills;
  refillRecord.finished = std::chrono::steady_clock::now();
}

RefillRecord lastRefill() {
  std::lock_guard lock(refillMutex);
  return refillRecord;
}

namespace {

// What a pair returns when it gave up its wait for QueueLock.
constexpr int kGaveUp = -1;

// Up to pairs calls of pair, which returns the row it wrote back, each after
// a pause point and followed by a look for the row's first damage; a thread
// that gives a wait up (its window is closing, or the program ends) writes
// no more. The pairs done.
template <typename Pair>
int passOf(int pairs, const Pair& pair) {
  int done = 0;
  for (; done < pairs && pausePoint(); ++done) {
    const int row = pair();
    if (row == kGaveUp) break;
    checkFirstDamage(row);
  }
  return done;
}

// A locked writer waiting for QueueLock behind a paused or slow holder
// gives the wait up when its window is closing or the program ends.
bool closing() {
  return rt::EventLoop::hasCurrent() && rt::EventLoop::current().closeWaiting();
}

}  // namespace

void safePass(int pairs) {
  rt::capture::ThreadCapture& capture = rt::capture::thisThread();
  // A locked writer beside an unlocked one may write a damaged row too.
  static const rt::CriticalSection::GiveUp giveUp = closing;
  const int done = passOf(pairs, [&capture] {
    const rt::CriticalSection::Entry entry = QueueLock.enter(capture.number(), &giveUp);
    if (entry.gaveUp) return kGaveUp;
    const int row = rewriteRow();
    const std::uint32_t handOver = QueueLock.leave();
    recordQueueTurn(capture, entry, handOver);
    return row;
  });
  QueueLock.wakeOldest();
  capture.lockEntries(static_cast<std::uint64_t>(done));
}

void unsafePass(int pairs) {
  passOf(pairs, rewriteRow);
}

}  // namespace lumo
