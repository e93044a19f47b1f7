#include "shared_state/queue_writes.h"

#include <mutex>

#include "runtime/capture/thread_capture.h"
#include "runtime/queue/random.h"
#include "shared_state/first_damage.h"
#include "shared_state/global_queue.h"
#include "shared_state/queue_lock.h"
#include "shared_state/queue_turn.h"
#include "shared_state/row_state.h"

namespace lumo {

namespace {

// Refills are rare, and readers want the count and the time together.
std::mutex refillMutex;
RefillRecord refillRecord;

}  // namespace

int rewriteRandomRow() {
  GlobalQueue.read(rt::random(1, kQueueRows));
  return GlobalQueue.writeBack();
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

// pairs calls of pair, which returns the row it wrote back; each row is
// checked for a first damage only while a trace watches for them. The
// switch is read once a pass, so that an untraced pass runs the bare pairs.
template <typename Pair>
void passOf(int pairs, const Pair& pair) {
  if (firstDamagesWatched())
    for (int i = 0; i < pairs; ++i) checkFirstDamage(pair());
  else
    for (int i = 0; i < pairs; ++i) pair();
}

}  // namespace

void safePass(int pairs) {
  rt::capture::ThreadCapture& capture = rt::capture::thisThread();
  // A locked writer beside an unlocked one may write a damaged row too.
  passOf(pairs, [&capture] {
    const rt::CriticalSection::Entry entry = QueueLock.enter(capture.number());
    const int row = rewriteRandomRow();
    const std::uint32_t handOver = QueueLock.leave();
    recordQueueTurn(capture, entry, handOver);
    return row;
  });
  QueueLock.wakeOldest();
  capture.lockEntries(static_cast<std::uint64_t>(pairs));
}

void unsafePass(int pairs) {
  passOf(pairs, rewriteRandomRow);
}

}  // namespace lumo
